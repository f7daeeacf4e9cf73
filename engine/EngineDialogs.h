#pragma once
// The engine's two modal dialogs: the layer selection and the dimmer. Each shows the root
// handle's setting and sets it only when the user confirms; the map changes on confirmation
// alone. Dialogs run through the prompt service, so a test can act on them with real events.

#include "MapHandle.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QScrollBar;

namespace Engine {

// The dialog's answer to its caller: the user confirmed and the setting changed.
constexpr int kDialogChanged = 1;
// Cancelled, or confirmed without a change.
constexpr int kDialogUnchanged = 2;

// "Folien auswählen": one entry per palette layer, selected while the layer is shown.
class LayerDialog : public QDialog {
public:
    LayerDialog(MapHandle& map, QWidget* parent);
    QListWidget* List() const { return list_; }

private:
    void Confirm();

    MapHandle& map_;
    QListWidget* list_;
};

// "Abdunkeln": a scroll bar 0 .. 255 and the brightness in percent beside it.
class DimmerDialog : public QDialog {
public:
    DimmerDialog(MapHandle& map, QWidget* parent);
    QScrollBar* Bar() const { return bar_; }
    QLabel* Percent() const { return percent_; }

    // The brightness as the dialog shows it: " 50.2%" for 128, with a point in every locale.
    static QString PercentText(int level);

private:
    void Confirm();

    MapHandle& map_;
    QScrollBar* bar_;
    QLabel* percent_;
};

// Runs the dialog through the prompt service, centred on its owner when there is one; true only
// when the user confirmed a change.
bool AskLayerActivation(MapHandle& map, QWidget* owner);
bool AskDimmer(MapHandle& map, QWidget* owner);

} // namespace Engine
