#pragma once
// The drawing page's tool bar action "Objekt suchen": finds a drawn element by name among the
// drawings of the tree's selection and selects it alone.

namespace Modul::ZeichnenV3::ObjektSuchen {

// Runs the search on the drawing page: nothing without the page; on "&Auswählen" with a chosen
// element, that element becomes the tree's only selection.
void Execute();

// Adds the action to the drawing page's tool bar; `center` is the first state of
// "bei Auswahl zentrieren". The drawing module must exist.
void Create(bool center);

} // namespace Modul::ZeichnenV3::ObjektSuchen
