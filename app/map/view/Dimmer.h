#pragma once
// The dimmer actions: the engine's dimmer dialog, darkening by 20 percent and full brightness.

#include "frame/ModularAction.h"

// Sets the map control's dimmer to a new value made from the current one.
class ModularDimmerAction : public TModularAction {
    Q_OBJECT
public:
    ModularDimmerAction(double factor, int offset);

    // truncate(value x factor) + offset, kept within 0 .. 255.
    int NewValue(int value) const;

    // Sets the new value on the main map control, then shows the map page.
    void Execute() override;
    // Enabled while a map control exists and the new value differs from its current one.
    void Update() override;

private:
    double factor_;
    int offset_;
};

namespace Modul::View_Dimmer {
// "Abdunkeln (per Dialog)" in the menu "&Anzeige"; "Abdunkeln (um 20%)" and "Volle Helligkeit"
// on the tool bar only.
void Create();
} // namespace Modul::View_Dimmer
