/*
 * Checks that SetRelativeCtrlPos moves a control so that its anchor lands on a given point, read
 * in the parent's coordinates or in those of a reference control, and leaves its size alone.
 */
#include "util/ControlPos.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(SetRelativeCtrlPos, AnchorsAsTable) {
    // The cases fit anchor = 4 * column + row: 10 is right and bottom, hence (100 - 40, 50 - 10) =
    // (60, 40).
    struct Case {
        int anchor;
        QPoint topLeft;
    } cases[] = {
        {0, {100, 50}}, // left, top
        {5, {80, 45}},  // centre, middle
        {10, {60, 40}}, // right, bottom
        {8, {60, 50}},  // right, top
        {1, {100, 45}}, // left, middle
    };
    QWidget parent;
    parent.resize(400, 400);
    auto* control = new QWidget(&parent);
    control->resize(40, 10);
    for (const Case& c : cases) {
        SetRelativeCtrlPos(control, c.anchor, QPoint(100, 50), nullptr);
        EXPECT_EQ(control->pos(), c.topLeft) << "anchor " << c.anchor;
        EXPECT_EQ(control->size(), QSize(40, 10));
    }
}

TEST(SetRelativeCtrlPos, PointInTheReferenceControl) {
    QWidget parent;
    parent.resize(400, 400);
    auto* reference = new QWidget(&parent);
    reference->setGeometry(30, 20, 100, 100);
    auto* control = new QWidget(&parent);
    control->resize(40, 10);
    SetRelativeCtrlPos(control, 5, QPoint(10, 10), reference);
    EXPECT_EQ(control->pos(), QPoint(30 + 10 - 20, 20 + 10 - 5));
}
