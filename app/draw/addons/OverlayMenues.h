#pragma once
// The menu items "&Karte|(CAT_OVERLAY)|Overlay &laden..." and "...|Overlay &speichern...": the
// drawing page's load and save commands reached from the main menu.

namespace Modul::ZeichnenV3::OverlayMenues {

// Shows the drawing page, runs its load command and shows the map page.
void LoadOverlay();
// Shows the drawing page and the map page, then saves: the selected node's drawing when the page
// was already shown and exactly one node is selected, else the first drawing of the tree. The
// drawing's lock does not stop it (the page's save command never refuses a locked drawing).
void SaveOverlay();

// Adds both items to the main menu.
void Create();

} // namespace Modul::ZeichnenV3::OverlayMenues
