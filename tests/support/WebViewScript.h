#pragma once
// Runs a script in a web view's page and waits for its answer, for the window tests of the
// controls that show pages.

#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace TestSupport {

// The script's result; a failed expectation when no answer came within ten seconds.
inline QVariant RunScript(QWebEngineView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << script.toStdString();
    return result;
}

} // namespace TestSupport
