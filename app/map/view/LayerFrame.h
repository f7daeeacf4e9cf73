#pragma once
// The layer dialog "Folien auswählen": a tree of check boxes over the shown map's layers, grouped
// for many-layer maps under the root "Karte", applied with "OK" or "Übernehmen"; and the action
// that opens it from the menu "Anzeige".

#include "ManyLayersInfo.h"

#include "frame/ModularAction.h"

#include <QTreeWidget>
#include <QWidget>

#include <memory>

class QMenu;
class QPushButton;

// Read-only, without root lines. A node's state icon is its check box: only a click on it
// counts, and it ticks or clears the node with everything below it; ticking ticks the node's
// ancestors too.
class TLayerTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TLayerTree(QWidget* owner);

    // Where the node's state icon lies in the viewport; empty for a node not shown.
    QRect StateIconRect(QTreeWidgetItem* node) const;

    static bool IsTicked(const QTreeWidgetItem* node);
    static void SetTicked(QTreeWidgetItem* node, bool ticked);
    // The layer index a layer node stores.
    static int LayerIndex(const QTreeWidgetItem* node);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class TLayerFrame : public QWidget {
    Q_OBJECT
public:
    // Loads the layers of the map in the map page's control, showing the page.
    explicit TLayerFrame(QWidget* owner);
    ~TLayerFrame() override;

    TLayerTree* Tree;
    // Applies and closes its dialog with OK.
    QPushButton* btnOK;
    // Applies and leaves the dialog open.
    QPushButton* btnSet;
    QPushButton* btnCancel;
    // Opens `pmnuPopup` at its top-right corner.
    QPushButton* btnMenu;
    QMenu* pmnuPopup;

    // The node "Karte"; null when no map was loaded.
    QTreeWidgetItem* Root() const;
    // The layers of the map loaded; null when there was none.
    ManyLayersInfo* Info() const { return info_.get(); }

    // Fills the tree below the root and answers whether any layer is switched on; without layer
    // records the tree stays empty and the answer is whether the palette layer mask is not 0.
    bool BuildLayerTree(QTreeWidgetItem* root);
    // Switches the map's layers as the tree shows them and repaints the map.
    void Apply();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Load();
    // Ends the dialog the frame sits in, when it sits in one, with that result.
    void CloseDialog(int result);

    std::unique_ptr<ManyLayersInfo> info_;
};

// Opens the layer dialog; disabled for a map of the map sequence whose layers are locked.
class TLayersAction : public TModularAction {
    Q_OBJECT
public:
    void Execute() override;
    void Update() override;
};

namespace Modul::View_Layers2 {
// The action "&Folien..." of the menu "&Anzeige".
void Create();
} // namespace Modul::View_Layers2
