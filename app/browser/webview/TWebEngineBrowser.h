#pragma once
// The program's web browser control: a QWebEngineView on an off-the-record profile shared by all
// of them (nothing is written to disk, page icons are not requested, pages that declare no
// character set are read as Windows-1252). Every navigation, also of schemes the view does not
// know, is put to the before-navigate handler; a scheme the view does not load itself never
// reaches the desktop's programs.

#include "browser/core/TWebBrowser.h"

#include <QWebEngineView>

class QWebEngineProfile;

class TWebEngineBrowser : public QWebEngineView, public TWebBrowser {
    Q_OBJECT
public:
    explicit TWebEngineBrowser(QWidget* owner);
    ~TWebEngineBrowser() override;

    QWidget* Widget() override { return this; }
    void Navigate(const std::string& url) override;
    void GoBack() override { back(); }
    void GoForward() override { forward(); }
    bool Print(QPrinter& printer, std::function<void(bool ok)> done) override;

    // The profile of every control; created with the first one. Chromium's sandbox is switched
    // off only when the process runs as root, where it cannot start.
    static QWebEngineProfile* Profile();

private:
    // Set while a print runs.
    std::function<void(bool ok)> printDone_;
};
