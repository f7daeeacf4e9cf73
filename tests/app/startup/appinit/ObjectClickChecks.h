#pragma once
// Helpers of the start-up tests that click a topic page's object on the map: a pixel of an
// object, the object-click function of the main window's toolbar, and the click itself.

#include "frame/MainWindow.h"
#include "topics/topinfo/TopInfoFrame.h"
#include "topics/topinfo/TopInfoLayer.h"

#include <QAction>
#include <QListWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

// A client pixel where the layer has an object; none when there is none.
inline std::optional<QPoint> FindHit(TopInfoClickableLayer& layer, const QWidget* control) {
    for (int y = 0; y < control->height(); y += 2)
        for (int x = 0; x < control->width(); x += 2)
            if (layer.IsHit(x, y))
                return QPoint(x, y);
    return std::nullopt;
}

// The toolbar action of the object-click function; null when there is none.
inline QAction* ObjectClickAction(const TMainWindow& window) {
    QAction* found = nullptr;
    for (const QToolButton* button : window.tbToolbar()->findChildren<QToolButton*>())
        if (button->defaultAction() &&
            button->defaultAction()->toolTip().startsWith(QStringLiteral("Objekt identifizieren")))
            found = button->defaultAction();
    return found;
}

// With the object-click function current, a click on an object the page's layer drew selects it
// in the page's list; `hint` is the object's hint, the text its list item shows.
inline void ClickAnObjectOnTheMap(const TMainWindow& window, TTopInfoFrame& frame, QWidget* control,
                                  QString& hint) {
    const std::optional<QPoint> hit = FindHit(frame.Layer(), control);
    ASSERT_TRUE(hit);
    ASSERT_TRUE(frame.Layer().GetHint(hit->x(), hit->y(), hint));
    QAction* objectClick = ObjectClickAction(window);
    ASSERT_NE(objectClick, nullptr);
    objectClick->trigger();
    frame.SelectKey(std::string());
    QTest::mouseClick(control, Qt::LeftButton, {}, *hit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.GetSelectedKey().empty(); }, 5000));
    ASSERT_NE(frame.lstElements->currentItem(), nullptr);
    EXPECT_EQ(frame.lstElements->currentItem()->text(), hint);
}
