/*
 * Checks a dialog that takes its size from a frame widget placed inside it, and how it behaves
 * when closed. SetFrame makes the frame a child and fixes the dialog at the frame's size;
 * FitFrameToContents first shrinks the frame around its children and the dialog follows. Closing
 * asks an optional callback, which can change the proposed action to hide, refuse or free.
 */
#include "forms/FrameDialog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

TEST(FrameDialog, ClientAreaEqualsTheFrame) {
    TFrameDialog dialog(nullptr, "GPS");
    EXPECT_EQ(dialog.windowTitle(), "GPS");
    EXPECT_EQ(dialog.pos(), QPoint(10, 164));
    QWidget frame;
    frame.resize(232, 323);
    dialog.SetFrame(&frame);
    EXPECT_EQ(dialog.size(), QSize(232, 323));
    EXPECT_EQ(frame.parentWidget(), &dialog);
    EXPECT_EQ(frame.geometry(), QRect(0, 0, 232, 323));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    dialog.show();
    // The size stays the frame's; a new size of the frame comes with SetFrame.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    frame.resize(300, 400);
    dialog.SetFrame(&frame);
    EXPECT_EQ(dialog.size(), QSize(300, 400));
    EXPECT_EQ(frame.geometry(), QRect(0, 0, 300, 400)) << "the frame fills the dialog";
    frame.setParent(nullptr); // the frame is its creator's
}

TEST(FrameDialog, FitFrameToContents) {
    TFrameDialog dialog(nullptr, "Messen");
    auto* frame = new QWidget;
    frame->resize(400, 400);
    auto* a = new QWidget(frame);
    // A QRect built from two points includes both corners, so the right edge is 99 and the first
    // free column is 100.
    a->setGeometry(QRect(QPoint(8, 8), QPoint(99, 40)));
    auto* b = new QWidget(frame);
    b->setGeometry(QRect(QPoint(20, 200), QPoint(216, 280))); // right 217, bottom 281 exclusive
    auto* hidden = new QWidget(frame);
    hidden->setGeometry(300, 300, 50, 50);
    hidden->hide();
    dialog.SetFrame(frame);
    // Fits to the furthest edges plus 8: 217 + 8 = 225 wide and 281 + 8 = 289 high. The hidden
    // child reaching to 350 is left out. As the dialog is not shown yet, isVisible() is false for
    // a and b as well, so only explicit hiding can tell them apart.
    dialog.FitFrameToContents();
    EXPECT_EQ(frame->size(), QSize(225, 289));
    EXPECT_EQ(dialog.size(), QSize(225, 289));
    delete frame;
}

TEST(FrameDialog, FrameWithoutVisibleChildrenShrinksToNothing) {
    TFrameDialog dialog(nullptr, "x");
    QWidget frame;
    frame.resize(50, 50);
    (new QWidget(&frame))->hide();
    dialog.SetFrame(&frame);
    dialog.FitFrameToContents();
    // Without anything to measure the margin is dropped too: 0 by 0, not 8 by 8.
    EXPECT_EQ(frame.size(), QSize(0, 0));
    frame.setParent(nullptr);
}

// Every way of closing runs the same closing steps: the close button (a close event) and Escape,
// which Qt's dialogs answer with reject() and no close event.
TEST(FrameDialog, CloseActions) {
    struct Case {
        const char* name;
        std::optional<CloseAction> set; // none: no callback
        bool visibleAfter;
        bool destroyed;
    } cases[] = {
        {"no callback: the default hides", std::nullopt, false, false},
        {"callback keeps the default", CloseAction::Hide, false, false},
        {"callback refuses the close", CloseAction::None, true, false},
        {"callback frees the dialog", CloseAction::Free, false, true},
    };
    const std::pair<const char*, std::function<void(TFrameDialog&)>> ways[] = {
        {"close", [](TFrameDialog& d) { d.close(); }},
        {"Escape", [](TFrameDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto& [way, closeIt] : ways)
        for (const Case& c : cases) {
            SCOPED_TRACE(way);
            // On the heap, because in the Free case the dialog deletes itself; the QPointer then
            // turns null and tells whether the pointer may still be used.
            auto* dialog = new TFrameDialog(nullptr, "x");
            QPointer<TFrameDialog> alive(dialog);
            QObject* seenSender = nullptr;
            if (c.set)
                dialog->SetCloseCallback([&, set = *c.set](QObject* sender, CloseAction& action) {
                    seenSender = sender;
                    // The callback finds Hide already filled in, so leaving the action alone gives
                    // the same result as having no callback.
                    EXPECT_EQ(action, CloseAction::Hide);
                    action = set;
                });
            dialog->show();
            closeIt(*dialog);
            // A deferred delete waits for an event loop, and none runs here. Without this call the
            // freed dialog would still be alive at the next check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(alive.isNull(), c.destroyed) << c.name;
            if (alive) {
                EXPECT_EQ(dialog->isVisible(), c.visibleAfter) << c.name;
                if (c.set) {
                    EXPECT_EQ(seenSender, dialog);
                }
                delete dialog;
            }
        }
}
