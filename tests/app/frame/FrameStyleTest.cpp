// The program's style draws as the platform's style does; the tool bar's extension button, whose
// picture the style gives only when it first shows, shows the platform style's picture.

#include "frame/FrameStyle.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

TEST(FrameStyle, ExtensionButtonShowsThePlatformStylesPicture) {
    TFrameStyle style;
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(style.baseStyle()->name()));
    ASSERT_TRUE(plain);
    for (const auto standardIcon :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
        for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(testing::Message() << standardIcon << " " << direction);
            QStyleOption option;
            option.direction = direction;
            const QIcon late = style.standardIcon(standardIcon, &option);
            const QIcon expected = plain->standardIcon(standardIcon, &option);
            ASSERT_FALSE(expected.isNull());
            EXPECT_EQ(late.actualSize(QSize(16, 16)), expected.actualSize(QSize(16, 16)));
            EXPECT_EQ(late.pixmap(16).toImage(), expected.pixmap(16).toImage());
        }

    // A tool bar too narrow for its buttons shows the button with the picture, under the style
    // as the program sets it.
    QApplication::setStyle(new TFrameStyle);
    QMainWindow window;
    auto* toolbar = new QToolBar(&window);
    window.addToolBar(toolbar);
    for (int i = 0; i < 20; ++i)
        toolbar->addAction(QStringLiteral("Knopf %1").arg(i));
    window.resize(200, 100);
    window.show();
    auto* extension = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(extension, nullptr);
    EXPECT_TRUE(extension->isVisible());
    EXPECT_EQ(
        extension->icon().pixmap(16).toImage(),
        plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage());
}
