#pragma once
// The map function "&Höhenprofil": the user clicks a line on the map (the line editor's clicks,
// drags and point popup) and the height-profile dialog shows its profile as it changes. The line
// is the function's for the program's life and starts empty at each activation.

#include "DHMDialog.h"

#include "map/measure/EditElement.h"

#include <QPointer>

class DHMProfileFunction : public UD2Function::EditElement {
public:
    DHMProfileFunction();
    ~DHMProfileFunction() override;

    // Empties the line, shows the map page and the dialog (made on first use, "Höhenprofil",
    // whose closing makes the default map function current) with an empty profile.
    void Activated(MapFunction* previous) override;
    // Hides the dialog; the line disappears from the map.
    bool Deactivate(MapFunction* next) override;
    // The profile follows the whole line.
    void Changed() override;

    // Null before the first activation.
    TDHMDialog* Dialog() const { return dialog_; }

private:
    QPointer<TDHMDialog> dialog_;
};

namespace Modul::Function_DHMProfile {
// Creates the function with its action "&Höhenprofil".
void Create();
} // namespace Modul::Function_DHMProfile
