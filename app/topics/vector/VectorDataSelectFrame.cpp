/*
 * Lists the stored drawings in a tree, loads them on demand and puts them on the map. A press on a
 * row's check box or picture comes in through the event filter and ends in SetState or
 * SetVisibility, which keep two values per node consistent: a visible node is on, and a node
 * switched off is hidden. The first switching on reads the file into a Node with its own hidden
 * tree, manager and draw layer. The map layer walks the page's tree and passes paint and hint
 * events to those draw layers. Top-level index, slot in nodes_ and store number must stay in step.
 */
#include "VectorDataSelectFrame.h"

#include "draw/addons/ObjSearchForm.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/TreeNodes.h"
#include "frame/ModuleResources.h"
#include "frame/Paths.h"
#include "map/functions/MapFunctionActions.h"
#include "map/functions/MapFunctions.h"
#include "map/window/MapWindowInterface.h"
#include "platform/PromptService.h"
#include "platform/Text.h"
#include "platform/WaitCursor.h"
#include "topics/topinfo/TopInfoPageHelpers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The visibility lives in the item's data under this role; the state has no role of its own and is
// read from the check mark.
constexpr int kVisibilityRole = Qt::UserRole + 1;

// The visibility pictures: an open ring for hidden, a filled disc for visible.
QIcon VisibilityPicture(int visibility) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 90, 0), 1.5));
    painter.setBrush(visibility == TVectorDataSelectFrame::kVisible ? QBrush(QColor(40, 170, 40))
                                                                    : QBrush(Qt::NoBrush));
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
}

// A stored file's name as the node shows it: without its extension and, when it has a "_",
// only what follows the first one.
QString NodeText(const std::string& pathName) {
    // The last four characters go whatever they are, and a shorter name gives an empty text.
    // "01_Harz_Nord.abc" becomes "01_Harz_Nord" and then "Harz_Nord".
    std::string text = pathName.size() >= 4 ? pathName.substr(0, pathName.size() - 4) : "";
    if (const size_t underscore = text.find('_'); underscore != std::string::npos)
        text = text.substr(underscore + 1);
    return Platform::FromAnsi(text);
}

void RepaintMap() {
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
}

} // namespace

namespace Modul::VectorData {

// Each member is built on the one before it, so their order of declaration in the class matters.
Node::Node(QWidget* owner)
    : tree_(new QTreeWidget(owner)), manager_(tree_), frame_(manager_), layer_(frame_) {
    tree_->hide();
}

Node::~Node() {
    // The pointer has become null if the owner deleted the tree first; deleting it again is
    // avoided that way.
    if (!tree_)
        return;
    // The data hanging on the items is released while the items still exist, hence before the tree
    // is deleted.
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        UD4::TreeManager::FreeNodeData(tree_->topLevelItem(i));
    delete tree_;
}

void Node::Load(Platform::TStream* stream) {
    if (stream)
        drawing_ = manager_.LoadFromStream(stream);
}

} // namespace Modul::VectorData

void VectorDataLayer::OnPaint(MapEventInfo& event) {
    QTreeWidget* tree = frame_.Tree;
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* node = tree->topLevelItem(i);
        Modul::VectorData::Node* data = frame_.NodeData(node);
        // The state needs no test here, because SetVisibility switches a node on when it shows it
        // and SetState hides a node when it switches it off.
        if (data && TVectorDataSelectFrame::Visibility(node) == TVectorDataSelectFrame::kVisible)
            data->Layer().OnPaint(event);
    }
}

bool VectorDataLayer::HintAtEvent(const MapEventInfo& event, QString& hint) {
    QTreeWidget* tree = frame_.Tree;
    // With four nodes and the third selected, the order is 3, 1, 2, 4. The first drawing that has
    // a hint ends the search.
    QList<QTreeWidgetItem*> order = tree->selectedItems();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (!tree->topLevelItem(i)->isSelected())
            order.append(tree->topLevelItem(i));
    for (QTreeWidgetItem* node : order) {
        Modul::VectorData::Node* data = frame_.NodeData(node);
        // The state decides, not the visibility, so a drawing that is on but hidden still answers
        // hints.
        if (data && TVectorDataSelectFrame::State(node) == TVectorDataSelectFrame::kOn &&
            data->Layer().HintAtEvent(event, hint))
            return true;
    }
    return false;
}

TVectorDataTree::TVectorDataTree(QWidget* owner) : QTreeWidget(owner) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Fills in a style option as the delegate would and lets the style compute the part's place, so
// hit areas follow the platform's look. A row that is not shown gives an empty rectangle, which
// contains no point.
QRect TVectorDataTree::SubRect(QTreeWidgetItem* node, int element) const {
    const QRect cell = visualItemRect(node);
    if (cell.isEmpty())
        return {};
    // The row as the item delegate lays it out: check indicator, picture, text.
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.rect = cell;
    // The style reserves room only for the features named here; without the check indicator the
    // picture and text would move.
    option.features = QStyleOptionViewItem::HasCheckIndicator |
                      QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.checkState = node->checkState(0);
    option.icon = node->icon(0);
    // A view without an icon size of its own uses the style's small icon size.
    option.decorationSize = iconSize().isValid()
                                ? iconSize()
                                : QSize(style()->pixelMetric(QStyle::PM_SmallIconSize),
                                        style()->pixelMetric(QStyle::PM_SmallIconSize));
    option.text = node->text(0);
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.widget = this;
    return style()->subElementRect(static_cast<QStyle::SubElement>(element), &option, this);
}

QRect TVectorDataTree::StateRect(QTreeWidgetItem* node) const {
    return SubRect(node, QStyle::SE_ItemViewItemCheckIndicator);
}

QRect TVectorDataTree::PictureRect(QTreeWidgetItem* node) const {
    return SubRect(node, QStyle::SE_ItemViewItemDecoration);
}

TVectorDataTree::HitArea TVectorDataTree::HitAreaAt(QTreeWidgetItem* node,
                                                    const QPoint& point) const {
    // The tree gives no item for a point below the last row, and callers rely on None for it.
    if (!node)
        return HitArea::None;
    if (StateRect(node).contains(point))
        return HitArea::State;
    if (PictureRect(node).contains(point))
        return HitArea::Picture;
    return HitArea::Other;
}

TVectorDataSelectFrame::TVectorDataSelectFrame(QWidget* owner,
                                               const std::filesystem::path& dataFolder)
    : QWidget(owner), store_(std::make_unique<QdbFileSystem>(dataFolder, "VEKTOR", this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar = new QToolBar(this);
    btnSearch = new QToolButton(ToolBar);
    btnSearch->setIcon(
        ModuleResources::ToolbarBitmap(QStringLiteral("Modul_ZeichnenV3_ObjektSuchen")));
    btnSearch->setToolTip(QStringLiteral("Objekt suchen"));
    btnSearch->setEnabled(false);
    ToolBar->addWidget(btnSearch);
    layout->addWidget(ToolBar);
    Tree = new TVectorDataTree(this);
    layout->addWidget(Tree);

    const int32_t count = store_->GetCount();
    // The store counts its files from 1, the tree and nodes_ from 0: file 1 is top-level item 0
    // and slot 0. The slot stays null until the drawing is loaded.
    for (int32_t n = 1; n <= count; ++n) {
        auto* node = new QTreeWidgetItem(Tree);
        node->setText(0, NodeText(store_->GetPathName(n)));
        // Not user-checkable: Qt would toggle the box itself.
        node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        node->setCheckState(0, Qt::Unchecked);
        node->setData(0, kVisibilityRole, kHidden);
        node->setIcon(0, VisibilityPicture(kHidden));
        nodes_.emplace_back();
    }

    // Qt delivers the mouse events of a scrolling view to its viewport, so a filter on the tree
    // itself would not see the presses.
    Tree->viewport()->installEventFilter(this);
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] { TreeDblClick(); });
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this] { TreeChange(); });
    connect(btnSearch, &QToolButton::clicked, this, [this] { btnSearchClick(); });

    // Registered last, since painting and hints use the tree and the slots filled above.
    layer_ = std::make_unique<VectorDataLayer>(*this);
    AddMapEventListener(layer_.get());
}

TVectorDataSelectFrame::~TVectorDataSelectFrame() {
    // Must happen here: the members are destroyed after this body, and the listener list would
    // otherwise keep a pointer to a deleted layer.
    RemoveMapEventListener(layer_.get());
}

int TVectorDataSelectFrame::State(const QTreeWidgetItem* node) {
    return node->checkState(0) == Qt::Checked ? kOn : kOff;
}

int TVectorDataSelectFrame::Visibility(const QTreeWidgetItem* node) {
    return node->data(0, kVisibilityRole).toInt();
}

Modul::VectorData::Node* TVectorDataSelectFrame::NodeData(const QTreeWidgetItem* node) const {
    // The index is -1 for an item that is not top-level; such an item has no data.
    const int index = Tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(node));
    return index >= 0 && size_t(index) < nodes_.size() ? nodes_[size_t(index)].get() : nullptr;
}

// Works together with SetVisibility, and each may call the other. The early return ends that
// circle, as a node already in the wanted state is left alone.
void TVectorDataSelectFrame::SetState(QTreeWidgetItem* node, int state) {
    if (State(node) == state)
        return;
    // Set before loading, because LoadIfNeeded reads the state from the check mark.
    node->setCheckState(0, state == kOn ? Qt::Checked : Qt::Unchecked);
    LoadIfNeeded(node);
    // Switching off only hides the drawing. It stays in its slot, so switching on again does not
    // read the file a second time.
    if (state == kOff)
        SetVisibility(node, kHidden);
}

void TVectorDataSelectFrame::SetVisibility(QTreeWidgetItem* node, int visibility) {
    const int was = Visibility(node);
    node->setData(0, kVisibilityRole, visibility);
    node->setIcon(0, VisibilityPicture(visibility));
    // Loads the drawing if necessary, and comes before the repaint so that the map finds it in its
    // slot.
    if (visibility == kVisible)
        SetState(node, kOn);
    if (was != visibility)
        RepaintMap();
}

// Reads a drawing at most once. The slot is filled even if the file gave no drawing, so a failed
// read is not repeated; Drawing() is null then.
void TVectorDataSelectFrame::LoadIfNeeded(QTreeWidgetItem* node) {
    const int index = Tree->indexOfTopLevelItem(node);
    if (State(node) != kOn || index < 0 || nodes_[size_t(index)])
        return;
    {
        Platform::WaitCursor wait;
        auto data = std::make_unique<Modul::VectorData::Node>(this);
        std::unique_ptr<QdbBase64Stream> stream = store_->OpenFile(index + 1);
        data->Load(stream.get());
        nodes_[size_t(index)] = std::move(data);
    }
    // The current item has not changed, so no signal would enable the search button for the
    // drawing just loaded.
    TreeChange();
}

void TVectorDataSelectFrame::TreeMouseDown(QTreeWidgetItem* node, const QPoint& at) {
    switch (Tree->HitAreaAt(node, at)) {
    case TVectorDataTree::HitArea::State:
        // The two values are 1 and 2, so subtracting from 3 swaps them: 3 - 1 = 2 and 3 - 2 = 1.
        // The visibility below uses the same numbers.
        SetState(node, 3 - State(node));
        break;
    case TVectorDataTree::HitArea::Picture:
        SetVisibility(node, 3 - Visibility(node));
        break;
    default:
        break;
    }
}

bool TVectorDataSelectFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton)
            TreeMouseDown(Tree->itemAt(at), at);
    }
    // The press is only observed and goes on to the tree, which still selects the row.
    return QWidget::eventFilter(watched, event);
}

void TVectorDataSelectFrame::TreeDblClick() {
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node)
        return;
    // Showing the node also loads it, which is why the data is fetched again below. A drawing that
    // was loaded before keeps its visibility and is only centred on.
    if (!NodeData(node))
        SetVisibility(node, kVisible);
    Modul::VectorData::Node* data = NodeData(node);
    QTreeWidgetItem* leaf = data ? data->Drawing() : nullptr;
    if (!leaf)
        return;
    // Follows the first child down to the first leaf, the item to centre on.
    while (leaf->childCount() > 0)
        leaf = leaf->child(0);
    // A drawing without elements, an empty folder or an element without points has no point to
    // centre on; the drawing is only made visible then.
    if (const UD4::ElementInfo* element = UD4::TreeNodes::GetElement(leaf))
        element->CenterMapOnElement();
}

void TVectorDataSelectFrame::TreeChange() {
    QTreeWidgetItem* node = Tree->currentItem();
    btnSearch->setEnabled(node && NodeData(node));
}

void TVectorDataSelectFrame::btnSearchClick() {
    QTreeWidgetItem* node = Tree->currentItem();
    Modul::VectorData::Node* data = node ? NodeData(node) : nullptr;
    if (!data)
        return;
    // The form searches the drawings of the tree's selection: the loaded drawing alone.
    QTreeWidget* tree = data->Manager().Tree();
    tree->clearSelection();
    if (QTreeWidgetItem* drawing = data->Drawing())
        tree->setCurrentItem(drawing, 0, QItemSelectionModel::ClearAndSelect);
    TUD3_ObjSearchForm& form = TUD3_ObjSearchForm::Instance();
    form.SetModal(false);
    // The form works on the hidden tree of this one drawing, not on the tree of the page.
    form.SetTree(tree);
    // While the form is open, the element clicked in its list is the only one painted.
    form.SetClickHandler([this, node, data](QTreeWidgetItem* chosen) {
        if (Visibility(node) == kVisible && data->Manager().SetSingleNode(chosen))
            RepaintMap();
    });
    Platform::Prompts().Dialog(form);
    // The form is a shared instance, so the handler with its captured node and data is removed and
    // the modal setting restored for its next user.
    form.SetClickHandler({});
    form.SetModal(true);
    // Ends the restriction to a single element; the map is repainted only if there was one.
    if (data->Manager().SetSingleNode(nullptr))
        RepaintMap();
}

namespace Modul::VectorData_FromQNT {

void Create(const std::string& pagePath) {
    static DataPageInfo info;
    // Becomes null by itself when the page's widget is destroyed, so the hide and show handlers
    // can test it.
    static QPointer<TVectorDataSelectFrame> frame;
    info.frameFactory = [](QWidget* owner) -> QWidget* {
        const Singletons::Paths& paths = Singletons::Paths::Instance();
        frame = new TVectorDataSelectFrame(
            owner, paths.File(paths.GetDataDir()).value_or(std::filesystem::path()));
        return frame;
    };
    info.onHide = [](DataPageInfo&) {
        if (frame) {
            // Remembers on leaving whether the object-click function was the current one; showing
            // the page again activates it only in that case.
            const TMapFunctionAction* action = GetObjectClickAction();
            frame->reactivateObjectClick = action && action->isChecked();
        }
    };
    info.onShow = [](DataPageInfo&) {
        if (frame && frame->reactivateObjectClick)
            ExecuteObjectClickAction();
    };
    TopInfoPages::AddLeftPage(info, pagePath);
}

} // namespace Modul::VectorData_FromQNT
