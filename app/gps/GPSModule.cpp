/*
 * Offers the GPS panel as a menu action and keeps one dialog with one panel for it. Execute builds
 * both on first use, then shows the dialog and starts the link; closing only stops the GPS work
 * and hides the window.
 */
#include "GPSModule.h"

#include "GPSSingleFrame.h"

#include "forms/FrameDialog.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "frame/ModularAction.h"
#include "frame/ModuleResources.h"

#include <QPointer>
#include <QPushButton>

namespace Modul::GPS_AsSingleDialog {

namespace {
// These become null by themselves when Qt destroys the objects, and the next Execute then builds
// new ones.
QPointer<TFrameDialog> dialog;
QPointer<TGPSSingleFrame> frame;
} // namespace

void Create() {
    auto* action = new TModularFunctionAction([](TModularFunctionAction&) { Execute(); });
    action->MenuPath = QStringLiteral("&Anzeige|&GPS-Koordinaten");
    action->SetHint(QStringLiteral("GPS-Position anzeigen"));
    action->ToolbarCategory = QStringLiteral("CAT_VIEW");
    SetActionToolbarBitmap(*action, QStringLiteral("Modul_GPS_AsSingleDialog"));
    RegisterModularAction(*action);
}

void Execute() {
    if (!dialog) {
        Modul::Basis* basis = Modul::Basis::Instance();
        dialog = new TFrameDialog(basis ? basis->MainWindow() : nullptr, QStringLiteral("GPS"));
        frame = new TGPSSingleFrame(dialog);
        dialog->SetCloseCallback([](QObject*, CloseAction& action) {
            if (frame)
                frame->CloseGps();
            action = CloseAction::Hide;
        });
        // Closing through the dialog makes the button take the same way as closing the window.
        QObject::connect(frame->btnClose, &QPushButton::clicked, dialog.data(),
                         [] { dialog->close(); });
        dialog->SetFrame(frame);
    }
    dialog->show();
    frame->StartGps();
}

TFrameDialog* Dialog() {
    return dialog;
}

TGPSSingleFrame* Frame() {
    return frame;
}

} // namespace Modul::GPS_AsSingleDialog
