#pragma once
// "&Höhenprofil zeigen" in the drawing tree's popup: the height profile of a line in the profile
// window, kept up to date while the line changes.

#include "FollowedElement.h"

#include "frame/PopupMenu.h"

#include <QObject>
#include <QPointer>

class TDHMDialog;

namespace Modul::ZeichnenV3::DHM {

class Class : public QObject, public PopupMenuHandler, public FollowedElement {
public:
    // Registers under "LineArea" with the module's tree popup.
    explicit Class(Modul::ZeichnenV3::Class& module);
    ~Class() override;

    // "&Höhenprofil zeigen" for lines.
    void AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) override;
    // Shows the element's profile in the window (made on first use); nothing without an element.
    void Show(UD4::ElementInfo* element);

    // Null before the first profile.
    TDHMDialog* Window() const { return window_; }

protected:
    void Fill() override;
    void Close() override;
    // Closing the window, Escape included, runs Close instead.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TDHMDialog> window_;
};

// Creates the handler once; the drawing module must exist.
void Create();

} // namespace Modul::ZeichnenV3::DHM
