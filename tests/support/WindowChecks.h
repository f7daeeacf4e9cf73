#pragma once
// Helpers of the window tests: showing the main window, choosing a tab, reaching tabs by clicks,
// finding texts their controls cut, finding a menu item, clicking a part of a scroll bar and
// looking for marks in a control's picture.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace TestSupport {

// Shows the window in its normal state at 1000 x 700 pixels (without a window manager a
// maximised window keeps its small size) and waits until it is exposed.
inline bool ShowWindow(QWidget* window) {
    window->setWindowState(Qt::WindowNoState);
    window->resize(1000, 700);
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

// Makes the tab with that caption current in whichever tab control below the window holds it;
// false when none does.
inline bool SelectTab(QWidget* window, const QString& caption) {
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption) {
                tabs->setCurrentIndex(i);
                return true;
            }
    return false;
}

// Clicks a grid of points over the part of the page control's tab bar that lies in the control
// (sparing scroll arrows), each click from the first tab, and answers for every tab the bounds
// of the points that chose it. Only the bar takes part: its signals stay blocked.
inline std::map<int, QRect> TabsUnderClicks(QTabWidget* pages) {
    QTabBar* bar = pages->tabBar();
    const QSignalBlocker blocker(bar);
    const int before = bar->currentIndex();
    const QRect area = bar->rect() & QRect(bar->mapFrom(pages, QPoint(0, 0)), pages->size());
    std::map<int, QRect> reached;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3) {
            const QPoint point(x, y);
            if (bar->childAt(point))
                continue;
            bar->setCurrentIndex(0);
            QTest::mouseClick(bar, Qt::LeftButton, {}, point);
            reached[bar->currentIndex()] |= QRect(point, QSize(1, 1));
        }
    bar->setCurrentIndex(before);
    return reached;
}

// The texts that the visible controls below the widget cut: of labels (not word-wrapped ones),
// push buttons, check boxes, radio buttons, group box titles, and every entry of a drop-down
// list, which the list shows once chosen. Each as: class "text" width.
inline QStringList ClippedTexts(const QWidget* root) {
    QStringList clipped;
    const auto plain = [](QString text) {
        return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
            .remove(QLatin1Char('&'))
            .replace(QLatin1Char('\x01'), QLatin1Char('&'));
    };
    for (const QWidget* control : root->findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        const QFontMetrics metrics = control->fontMetrics();
        const auto check = [&](const QString& text, int needed, int room) {
            if (needed > room)
                clipped << QStringLiteral("%1 \"%2\" %3 > %4")
                               .arg(QString::fromLatin1(control->metaObject()->className()), text)
                               .arg(needed)
                               .arg(room);
        };
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            if (label->wordWrap() || Qt::mightBeRichText(label->text()))
                continue;
            const int room = label->contentsRect().width() - 2 * label->margin();
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                check(line, metrics.horizontalAdvance(label->buddy() ? plain(line) : line), room);
        } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
            if (button->text().isEmpty())
                continue;
            // What the style puts around a button's contents.
            const QStyle* style = button->style();
            const int around =
                style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            check(button->text(), metrics.horizontalAdvance(plain(button->text())) + around + icon,
                  button->width());
        } else if (qobject_cast<const QCheckBox*>(control) ||
                   qobject_cast<const QRadioButton*>(control)) {
            // Their size hint is the indicator, the spacing and the text.
            check(static_cast<const QAbstractButton*>(control)->text(), control->sizeHint().width(),
                  control->width());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            option.frame = combo->hasFrame();
            const int room = combo->style()
                                 ->subControlRect(QStyle::CC_ComboBox, &option,
                                                  QStyle::SC_ComboBoxEditField, combo)
                                 .width();
            for (int i = 0; i < combo->count(); ++i)
                check(combo->itemText(i), metrics.horizontalAdvance(combo->itemText(i)), room);
        } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
            if (!group->title().isEmpty())
                check(group->title(), metrics.horizontalAdvance(plain(group->title())),
                      group->width());
        }
    }
    return clipped;
}

// The item of a menu of the menu bar, both by their captions; null when there is none.
inline QAction* MenuAction(QMenuBar* bar, const QString& menu, const QString& item) {
    for (QAction* top : bar->actions())
        if (top->text() == menu && top->menu())
            for (QAction* action : top->menu()->actions())
                if (action->text() == item)
                    return action;
    return nullptr;
}

// A click on a part of a scroll bar: the arrows step a line, the groove beside the thumb a page.
inline void ClickScrollBarPart(QScrollBar& bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.subControls = QStyle::SC_All;
    const QRect rect = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
    ASSERT_FALSE(rect.isEmpty());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, rect.center());
}

// The pixels of the image in that colour.
inline int CountPixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// The pure red pixels of the control's picture in the square of 20 pixels around the point.
inline int RedPixelsAround(QWidget* control, QPoint at) {
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = at.y() - 20; y <= at.y() + 20; ++y)
        for (int x = at.x() - 20; x <= at.x() + 20; ++x)
            count += image.valid(x, y) && image.pixel(x, y) == qRgb(255, 0, 0);
    return count;
}

} // namespace TestSupport
