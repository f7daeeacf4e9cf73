#pragma once
// The back and forward buttons above the information browser's control.

#include <QFrame>

class QToolBar;
class QToolButton;
class TWebBrowser;

class TBrowserForwardBackFrame : public QFrame {
    Q_OBJECT
public:
    // Placed in the control's parent, above the control; follows the control's reports of its
    // history commands. Both buttons start enabled.
    explicit TBrowserForwardBackFrame(TWebBrowser& control);

    QToolButton* BrowseBack() const { return browseBack_; }
    QToolButton* BrowseForward() const { return browseForward_; }

private:
    void CommandStateChange(int command, bool enabled);

    TWebBrowser& control_;
    QToolBar* browserBar_;
    QToolButton* browseBack_;
    QToolButton* browseForward_;
};

namespace Modul::Browser_AddForwardBack {
// Adds the frame to the information browser's control; nothing before the control exists.
void Create();
} // namespace Modul::Browser_AddForwardBack
