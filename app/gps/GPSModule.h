#pragma once
// The module of the GPS link: the action "&Anzeige|&GPS-Koordinaten" shows the GPS panel in its
// stay-on-top dialog.

class TFrameDialog;
class TGPSSingleFrame;

namespace Modul::GPS_AsSingleDialog {

// Registers the action (start-up step 28).
void Create();
// Shows the panel (made on first use, kept) and starts the link.
void Execute();
// The dialog and the panel; null before the first Execute.
TFrameDialog* Dialog();
TGPSSingleFrame* Frame();

} // namespace Modul::GPS_AsSingleDialog
