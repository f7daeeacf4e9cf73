#pragma once
// Typing into a page's edits for the targets that drive pages with QTest (they link Qt6::Test).

#include <QString>
#include <QTest>
#include <QWidget>

namespace FuzzPages {

// Types the text into the widget key by key, as a user would. QTest's own keyClicks takes only
// characters that name a key of the US keyboard; umlauts and the like arrive as key events with
// their text, as a German keyboard sends them.
inline void Type(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace FuzzPages
