/*
 * Puts a small bar with a back and a forward button above a browser control. Clicks go straight to
 * the control's GoBack and GoForward, and the control's commandStateChange reports come back to
 * enable or disable the buttons. Create only registers a page listener; the bar itself is built
 * when a page is shown and the control exists.
 */
#include "BrowserForwardBack.h"

#include "browser/core/BrowserInterface.h"
#include "browser/core/TWebBrowser.h"

#include "frame/DataPages.h"
#include "util/ClientAlign.h"

#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kFrameHeight = 33;

QToolButton* AddButton(QToolBar* bar, const char* name, QStyle::StandardPixmap picture,
                       const QString& hint) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(bar->style()->standardIcon(picture));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

} // namespace

TBrowserForwardBackFrame::TBrowserForwardBackFrame(TWebBrowser& control)
    : QFrame(control.Widget()), control_(control), browserBar_(new QToolBar(this)) {
    setObjectName(QStringLiteral("BrowserForwardBackFrame"));
    setFixedHeight(kFrameHeight);
    browserBar_->setObjectName(QStringLiteral("BrowserBar"));
    browseBack_ = AddButton(browserBar_, "BrowseBack", QStyle::SP_ArrowBack,
                            QStringLiteral("Zur vorherigen Seite"));
    browseForward_ = AddButton(browserBar_, "BrowseForward", QStyle::SP_ArrowForward,
                               QStringLiteral("Zur n\u00E4chsten Seite"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browserBar_);
    connect(browseBack_, &QToolButton::clicked, this, [this] { control_.GoBack(); });
    connect(browseForward_, &QToolButton::clicked, this, [this] { control_.GoForward(); });

    // The frame sits in the control's parent, above the control, which fills the rest.
    QWidget* view = control.Widget();
    // setParent hides a widget, hence the show() at the end of this block. Without a parent the
    // bar stays a child of the control's own widget.
    if (QWidget* parent = view->parentWidget()) {
        setParent(parent);
        ClientAlign::Set(view, false);
        // A new column takes the view first, so that inserting the bar at index 0 puts it on top
        // in both cases.
        auto* column = qobject_cast<QVBoxLayout*>(parent->layout());
        if (!column) {
            column = new QVBoxLayout(parent);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(view);
        }
        column->insertWidget(0, this);
        show();
    }
    // The handler is a single slot: this assignment replaces whatever was set there before.
    control.handlers.commandStateChange = [this](int command, bool enabled) {
        CommandStateChange(command, enabled);
    };
}

// Any other command number leaves both buttons as they are.
void TBrowserForwardBackFrame::CommandStateChange(int command, bool enabled) {
    if (command == TWebBrowser::kCommandForward)
        browseForward_->setEnabled(enabled);
    else if (command == TWebBrowser::kCommandBack)
        browseBack_->setEnabled(enabled);
}

namespace Modul::Browser_AddForwardBack {

void Create() {
    // The browser's control is made when its page is first shown; each control gets its bar.
    static DataPageInfo listener;
    // A QPointer turns null when its widget is deleted, so a later control that gets the same
    // address is not mistaken for the one already served.
    static QPointer<QWidget> served;
    listener.onShow = [](DataPageInfo&) {
        TWebBrowser* control = TheBrowser ? TheBrowser->GetControl() : nullptr;
        if (!control || served == control->Widget())
            return;
        served = control->Widget();
        // Not deleted here: the frame belongs to its Qt parent and goes with it.
        new TBrowserForwardBackFrame(*control);
    };
    // TheBrowser must be set before Create runs, otherwise no listener is registered and no bar
    // appears.
    if (TheBrowser)
        TheBrowser->AddPageListener(listener);
}

} // namespace Modul::Browser_AddForwardBack
