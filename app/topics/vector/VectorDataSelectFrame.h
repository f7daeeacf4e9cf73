#pragma once
// The page "Landschaft|Topografie": the drawings of the built-in file store "VEKTOR", one node
// per stored file. A node's check box is its state (on: the drawing is loaded and answers
// hints), its picture its visibility on the map. Switching a node on loads its drawing into a
// tree manager of its own; the visible drawings are painted by the page's map layer.

#include "draw/module/DrawLayer.h"
#include "draw/page/TreeManager.h"
#include "map/functions/ClickableLayer.h"
#include "tables/QdbFileSystem.h"

#include "TreeManagerFrame.h"

#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QToolBar;
class QToolButton;
class TVectorDataSelectFrame;

namespace Platform {
class TStream;
}

namespace Modul::VectorData {

// A loaded drawing: its tree manager over an invisible tree and the draw layer over that.
class Node {
public:
    // The invisible tree belongs to `owner`.
    explicit Node(QWidget* owner);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Reads the drawing; a drawing that does not read leaves none.
    void Load(Platform::TStream* stream);
    // The loaded drawing's node; null when the file did not read.
    QTreeWidgetItem* Drawing() const { return drawing_; }

    UD4::TreeManager& Manager() { return manager_; }
    UserDraw3::DrawLayer& Layer() { return layer_; }

private:
    QPointer<QTreeWidget> tree_;
    UD4::TreeManager manager_;
    TreeManagerFrame frame_;
    UserDraw3::DrawLayer layer_;
    QTreeWidgetItem* drawing_ = nullptr;
};

} // namespace Modul::VectorData

// Paints the visible drawings of the page and answers hints for the switched-on ones; takes no
// clicks.
class VectorDataLayer : public ClickableLayerWithHint {
public:
    explicit VectorDataLayer(TVectorDataSelectFrame& frame) : frame_(frame) {}
    // Last top-level node first, so the first lies on top.
    void OnPaint(MapEventInfo& event) override;
    // The selected nodes first, then the others in order.
    bool HintAtEvent(const MapEventInfo& event, QString& hint) override;

private:
    TVectorDataSelectFrame& frame_;
};

// The tree of the page: the check indicator shows the state, the picture the visibility; the
// items are not user-checkable, so a click on either is the page's to handle.
class TVectorDataTree : public QTreeWidget {
    Q_OBJECT
public:
    enum class HitArea { None, State, Picture, Other };
    explicit TVectorDataTree(QWidget* owner);
    // Where a point of the viewport lies on the node's row.
    HitArea HitAreaAt(QTreeWidgetItem* node, const QPoint& point) const;
    // The rectangles of the node's check indicator and picture in the viewport.
    QRect StateRect(QTreeWidgetItem* node) const;
    QRect PictureRect(QTreeWidgetItem* node) const;

private:
    QRect SubRect(QTreeWidgetItem* node, int element) const;
};

class TVectorDataSelectFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOff = 1;     // state: not loaded or switched off
    static constexpr int kOn = 2;      // state: loaded, answers hints
    static constexpr int kHidden = 1;  // visibility
    static constexpr int kVisible = 2; // visibility

    // The store "VEKTOR" of the data folder; its pool's datasets belong to the frame.
    TVectorDataSelectFrame(QWidget* owner, const std::filesystem::path& dataFolder);
    ~TVectorDataSelectFrame() override;

    QToolBar* ToolBar;
    QToolButton* btnSearch;
    TVectorDataTree* Tree;
    // Whether the object-click function becomes current again when the page is shown.
    bool reactivateObjectClick = true;

    static int State(const QTreeWidgetItem* node);
    static int Visibility(const QTreeWidgetItem* node);
    void SetState(QTreeWidgetItem* node, int state);
    void SetVisibility(QTreeWidgetItem* node, int visibility);
    // The node's loaded drawing; null before it was switched on.
    Modul::VectorData::Node* NodeData(const QTreeWidgetItem* node) const;

    void TreeDblClick();
    void btnSearchClick();
    void TreeChange();

    VectorDataLayer& Layer() { return *layer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadIfNeeded(QTreeWidgetItem* node);
    void TreeMouseDown(QTreeWidgetItem* node, const QPoint& at);

    std::unique_ptr<QdbFileSystem> store_;
    // By top-level index, in store order.
    std::vector<std::unique_ptr<Modul::VectorData::Node>> nodes_;
    std::unique_ptr<VectorDataLayer> layer_;
};

namespace Modul::VectorData_FromQNT {
// Adds the page at `pagePath` on the left; its frame registers its map layer when first made.
void Create(const std::string& pagePath);
} // namespace Modul::VectorData_FromQNT
