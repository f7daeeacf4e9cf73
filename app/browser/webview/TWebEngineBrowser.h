#pragma once
// The program's web browser control: a QWebEngineView on an off-the-record profile shared by all
// of them (nothing is written to disk, page icons are not requested, pages that declare no
// character set are read as Windows-1252). Every navigation, also of schemes the view does not
// know, is put to the before-navigate handler; a scheme the view does not load itself never
// reaches the desktop's programs.
//
// The view draws through OpenGL, and a window that holds such a view anywhere, even on a hidden
// tab, is composed through OpenGL as a whole on every paint: without a GPU every small paint of
// the window then costs a copy of all of it. So the view is a window of its own, owned by a frame
// in the owner and shown in that frame through a window container; the owner's window keeps its
// plain painting.

#include "browser/core/TWebBrowser.h"

#include <QWebEngineView>

class QWebEngineProfile;

class TWebEngineBrowser : public QWebEngineView, public TWebBrowser {
    Q_OBJECT
public:
    explicit TWebEngineBrowser(QWidget* owner);
    ~TWebEngineBrowser() override;

    // The frame in the owner that shows the view.
    QWidget* Widget() override { return frame_; }
    void Navigate(const std::string& url) override;
    void GoBack() override { back(); }
    void GoForward() override { forward(); }
    bool Print(QPrinter& printer, std::function<void(bool ok)> done) override;

    // The profile of every control; created with the first one. Chromium's sandbox is switched
    // off only when the process runs as root, where it cannot start.
    static QWebEngineProfile* Profile();

private:
    void ShowInFrame();

    QWidget* frame_;
    // Set while a print runs.
    std::function<void(bool ok)> printDone_;
};
