/*
 * Runs the drawing page: a tree of drawings, a tool bar and an attribute list. The nodes hold
 * their elements, so code that adds one releases its unique_ptr after InsertIntoTree succeeds, and
 * removal goes through DeleteNode or, at the end, FreeNodeData. The element being edited is kept
 * in edited_; moving to another node, toggling its visibility or deleting ends that edit through
 * btnFinishClick. Tree signals lead to the handlers near the end, while mouse and drag events of
 * the viewport pass eventFilter first. Drawings with a scale range are locked, which inserting,
 * editing and deleting elements test with IsLockedNode.
 */
#include "ZeichnenV3Frame.h"

#include "AttrValueFrame.h"
#include "TreeManager.h"
#include "ZeichnenV3Popups.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/ElementTarget.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/DrawFunctions.h"
#include "draw/module/DrawLayer.h"
#include "draw/module/ZeichnenV3.h"

#include "draw/files/QntTree.h"
#include "formats/xml/FileTypes.h"
#include "formats/xml/Xml_Exception.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "frame/Basis.h"
#include "frame/ModularActionToolbar.h"
#include "map/coords/DrawCoordTransformer.h"
#include "map/window/MapEvents.h"
#include "map/window/MapFunction.h"
#include "platform/PromptService.h"
#include "platform/ReplacingFile.h"
#include "platform/Text.h"
#include "util/TreeUtils.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <set>

using UD4::ElementInfo;
namespace TreeAttrView = UD4::TreeAttrView;
namespace TreeNodes = UD4::TreeNodes;

namespace {

constexpr int kButtonPanelHeight = 32;
constexpr int kAttributeHeight = 100;

Modul::ZeichnenV3::Class* Module() {
    return Modul::ZeichnenV3::Class::Instance();
}

TreeAttrView::Base* ViewOf(const QTreeWidgetItem* node) {
    ElementInfo* element = TreeNodes::GetElement(node);
    return element ? element->GetTreeAttrView() : nullptr;
}

// Doubles as the test for a drawing node: null for a folder or any other view type, and for a node
// without a view.
TreeAttrView::FileOnDisk* DrawingOf(const QTreeWidgetItem* node) {
    return dynamic_cast<TreeAttrView::FileOnDisk*>(ViewOf(node));
}

QTreeWidgetItem* TopLevelOf(QTreeWidgetItem* node) {
    while (node && node->parent())
        node = node->parent();
    return node;
}

// The way back from an element to its node, through the view; null when the element has no view or
// its view no node.
QTreeWidgetItem* NodeOf(ElementInfo* element) {
    TreeAttrView::Base* view = element ? element->GetTreeAttrView() : nullptr;
    return view ? view->Node() : nullptr;
}

void BindAgain(QTreeWidgetItem* node) {
    if (TreeAttrView::Base* view = ViewOf(node))
        view->Bind(node);
}

// Changes A to Z only. Bytes outside ASCII, such as umlauts in Windows-1252, stay as they are,
// whatever the locale.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Cuts at each bar: "A|*.a|B|*.b" gives four parts, with the patterns at the odd indexes 1 and 3,
// which SaveDrawingAs relies on. An empty filter gives one empty part.
std::vector<std::string> SplitFilter(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t bar = filter.find('|', start);
        // Without a further bar the length is npos - start, which substr cuts down to the rest of
        // the text.
        parts.push_back(filter.substr(start, bar - start));
        if (bar == std::string::npos)
            return parts;
        start = bar + 1;
    }
}

// The tool bar's pictures (20 x 20): folder, finish, delete, load, save.
QIcon ToolPicture(int index) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor folder(0xF0, 0xD0, 0x60);
    switch (index) {
    case 0: // a folder with a plus
        p.setPen(QColor(0x80, 0x60, 0x00));
        p.setBrush(folder);
        p.drawRect(QRectF(1.5, 6.5, 14, 10));
        p.setPen(QPen(Qt::darkGreen, 2));
        p.drawLine(QPointF(15, 1), QPointF(15, 9));
        p.drawLine(QPointF(11, 5), QPointF(19, 5));
        break;
    case 1: // a check mark
        p.setPen(QPen(Qt::darkGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{3, 10}, {8, 16}, {17, 4}}));
        break;
    case 2: // a red cross
        p.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(16, 16));
        p.drawLine(QPointF(16, 4), QPointF(4, 16));
        break;
    case 3: // an open folder
        p.setPen(QColor(0x80, 0x60, 0x00));
        p.setBrush(folder);
        p.drawRect(QRectF(1.5, 5.5, 15, 11));
        p.setBrush(QColor(0xFF, 0xE8, 0x90));
        p.drawPolygon(QPolygonF({{1.5, 16.5}, {5.5, 9.5}, {19.5, 9.5}, {15.5, 16.5}}));
        break;
    default: // a disk
        p.setPen(Qt::black);
        p.setBrush(QColor(0x30, 0x50, 0xA0));
        p.drawRect(QRectF(2.5, 2.5, 15, 15));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.drawRect(QRectF(5.5, 11.5, 9, 6));
        break;
    }
    return QIcon(pixmap);
}

// Whether a top-level node is shown at the scale: any node but a drawing whose scale range
// leaves the scale out.
bool AdmitsScale(const QTreeWidgetItem* node, double scale) {
    const TreeAttrView::FileOnDisk* drawing = DrawingOf(node);
    if (!drawing)
        return true;
    // A MaxValue of 0 means no upper limit. With 5000 and 0, scale 4000 is left out and 90000
    // admitted; with 0 and 10000, scale 10000 is still admitted, since both ends belong to the
    // range.
    return double(drawing->MinValue) <= scale &&
           (drawing->MaxValue == 0 || scale <= double(drawing->MaxValue));
}

} // namespace

// Renaming in place: the edited text goes to the node's view, which may refuse it.
class TZeichnenV3Frame::NameDelegate : public QStyledItemDelegate {
public:
    // The tree is the parent and so deletes the delegate, which setItemDelegate itself would not
    // do. It must therefore exist before the delegate is made.
    explicit NameDelegate(TZeichnenV3Frame& frame)
        : QStyledItemDelegate(frame.Tree), frame_(frame) {}

    // The base class is not called, so the typed text is not written to the item directly; what
    // the node shows afterwards is up to its view.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* node = frame_.Tree->itemFromIndex(index);
        TreeAttrView::Base* view = ViewOf(node);
        if (!line || !view)
            return;
        view->SetName(Platform::ToAnsi(line->text()));
        frame_.RefreshAttributes();
    }

private:
    TZeichnenV3Frame& frame_;
};

TZeichnenV3Frame::TZeichnenV3Frame(QWidget* owner) : QWidget(owner) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName("ButtonPanel");
    ButtonPanel->setFixedHeight(kButtonPanelHeight);
    auto* buttons = new QVBoxLayout(ButtonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    ToolBar = new QToolBar(ButtonPanel);
    ToolBar->setObjectName("ToolBar");
    ToolBar->setIconSize(QSize(20, 20));
    buttons->addWidget(ToolBar);
    layout->addWidget(ButtonPanel);
    // The picture number selects a case of ToolPicture. The handlers are lambdas without
    // parameters, so the checked flag of the triggered signal never reaches a click method.
    const auto button = [this](const char* name, const char* hint, int picture, auto handler) {
        QAction* action = ToolBar->addAction(ToolPicture(picture), QString::fromUtf8(hint));
        action->setObjectName(name);
        action->setToolTip(QString::fromUtf8(hint));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    btnCreateFolder =
        button("btnCreateFolder", "Ordner erzeugen", 0, [this] { btnCreateFolderClick(); });
    ToolBar->addSeparator();
    btnFinish = button("btnFinish", "Bearbeitung beenden", 1, [this] { btnFinishClick(); });
    ToolBar->addSeparator();
    btnDelete = button("btnDelete", "Element(e) löschen", 2, [this] { btnDeleteClick(); });
    ToolBar->addSeparator();
    btnLoad = button("btnLoad", "Overlay laden", 3, [this] { btnLoadClick(); });
    // No node is passed, so btnSaveClick falls back on the selected one.
    btnSave = button("btnSave", "Overlay speichern", 4, [this] { btnSaveClick(); });
    ToolBar->addSeparator();
    toolbarActions_ = new ModularActionToolbar(*ToolBar);

    TreeAttrPanel = new QWidget(this);
    TreeAttrPanel->setObjectName("TreeAttrPanel");
    auto* client = new QVBoxLayout(TreeAttrPanel);
    client->setContentsMargins(0, 0, 0, 0);
    TreeAttrSplitter = new QSplitter(Qt::Vertical, TreeAttrPanel);
    TreeAttrSplitter->setObjectName("TreeAttrSplitter");
    TreeAttrSplitter->setHandleWidth(8);
    TreeAttrSplitter->setChildrenCollapsible(false);
    client->addWidget(TreeAttrSplitter);
    layout->addWidget(TreeAttrPanel, 1);

    TreePanel = new QWidget(TreeAttrSplitter);
    TreePanel->setObjectName("TreePanel");
    auto* treeLayout = new QVBoxLayout(TreePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    Tree = new QTreeWidget(TreePanel);
    Tree->setObjectName("Tree");
    Tree->setHeaderHidden(true);
    Tree->setIndentation(19);
    Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Renaming starts with the edit key or through editItem; a double click does not open the
    // editor, as it belongs to OnDoubleClick.
    Tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    Tree->setItemDelegate(new NameDelegate(*this));
    // Drags start by themselves; drops are handled here, not moved by the view.
    Tree->setDragDropMode(QAbstractItemView::DragDrop);
    // In a scroll area the mouse and drag events arrive at the viewport, so a filter on the tree
    // widget itself would miss them.
    Tree->viewport()->installEventFilter(this);
    // InsertElement, ForEachSelected and btnDeleteClick depend on the order of selection and read
    // it through SelectionOrder; selectedItems promises no order and serves where just the number
    // or a single node counts.
    TreeUtils::SelectionOrder::Attach(Tree);
    treeLayout->addWidget(Tree);

    AttrValueFrame = new TUD3_AttrValueFrame(*this, TreeAttrSplitter);
    // Added in this order, the tree has index 0 and the attribute list index 1, which the stretch
    // factors and the setSizes call in resizeEvent depend on. The tree takes the height gained
    // when the page grows.
    TreeAttrSplitter->addWidget(TreePanel);
    TreeAttrSplitter->addWidget(AttrValueFrame);
    TreeAttrSplitter->setStretchFactor(0, 1);
    TreeAttrSplitter->setStretchFactor(1, 0);

    connect(Tree, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    // This signal comes for changes made by the program as well as for clicks; OnItemChanged has
    // to tell them apart.
    connect(Tree, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* node, int) { OnItemChanged(node); });
    connect(Tree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* node) { BindAgain(node); });
    connect(Tree, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* node) { BindAgain(node); });
    // Queued: the view ends its own handling of the mouse before the map takes over.
    connect(
        Tree, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* node) { OnDoubleClick(node); }, Qt::QueuedConnection);

    // The layer receives this page and is registered by plain pointer, so the destructor has to
    // take it off the listeners before the page goes.
    layer_ = std::make_unique<UserDraw3::DrawLayer>(*this);
    AddMapEventListener(layer_.get());
    btnFinish->setEnabled(false);
    AddDefaultDrawing();
    // Called directly because no selection signal has arrived yet; with nothing selected the
    // button starts disabled.
    UpdateSaveButton();
}

// The order matters: an open edit ends while its element still exists, the map listener leaves
// before the nodes lose their elements, and the elements are deleted before clear, which removes
// only the items.
TZeichnenV3Frame::~TZeichnenV3Frame() {
    if (edited_)
        btnFinishClick();
    RemoveMapEventListener(layer_.get());
    // The selection must not answer the nodes going away.
    Tree->blockSignals(true);
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        UD4::TreeManager::FreeNodeData(Tree->topLevelItem(i));
    Tree->clear();
}

// Hands over a maker, not a page: the page is built when the maker is called, with the caller's
// owner as its Qt parent.
void TZeichnenV3Frame::Register() {
    Modul::ZeichnenV3::SetFrameMaker([](QWidget* owner) { return new TZeichnenV3Frame(owner); });
}

// The drawing gets no file name. Its empty path is how btnSaveClick later recognises it and knows
// that a new default drawing is needed.
void TZeichnenV3Frame::AddDefaultDrawing() {
    auto drawing =
        ElementInfo::ElementInfoFromTreeView(std::make_unique<TreeAttrView::FileOnDisk>());
    if (drawing->GetTreeAttrView()->InsertIntoTree(Tree, nullptr, false))
        drawing.release(); // the node holds it now
}

void TZeichnenV3Frame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The first resize that lays the page out on the screen; the splitter places its parts only
    // once shown.
    if (resized_ || !isVisible())
        return;
    resized_ = true;
    // Tree and attribute list share the height; the attribute list starts at its design height.
    const int total = TreeAttrSplitter->height() - TreeAttrSplitter->handleWidth();
    int attributes = kAttributeHeight;
    int tree = total - attributes;
    // With 600 to share, the list starts at 100 and the tree at 500, d is 200 and both end at 300.
    // With 150 the tree has 50, d is negative and the list keeps its 100.
    const int d = (tree - attributes) / 2;
    if (d > 0) {
        tree -= d;
        attributes += d;
    }
    TreeAttrSplitter->setSizes({tree, attributes});
}

bool TZeichnenV3Frame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The popup is for the node under the mouse; the selection stays as it is.
            const QPoint at = mouse->position().toPoint();
            if (QTreeWidgetItem* node = Tree->itemAt(at))
                if (Modul::ZeichnenV3::Class* module = Module())
                    module->GetTreePopupBuilder().PopupAtClientPoint(node, Tree->viewport(), at);
            // Taken from the view even where no node lies under the mouse, because its own
            // handling of the press could change the selection.
            return true;
        }
    }
    if (watched == Tree->viewport())
        if (HandleDragEvent(event))
            return true;
    return QWidget::eventFilter(watched, event);
}

void TZeichnenV3Frame::ForEachVisibleElement(const MapEventInfo& event,
                                             UD4::Interface::ElementTarget& target, bool backward) {
    ForEachVisibleElement(target, &event, backward);
}

bool TZeichnenV3Frame::ForEachVisibleElement(UD4::Interface::ElementTarget& target,
                                             const MapEventInfo* event, bool backward) {
    // Without a map event the scale is 0: a drawing with a lower limit of 5000 is then left out,
    // while one ranging from 0 to 10000 is visited.
    const double scale = event ? MapScaleOfEvent(*event) : 0.0;
    DrawTreeUtils::VisitShownElements(Tree, target, backward, [scale](QTreeWidgetItem* node) {
        return AdmitsScale(node, scale);
    });
    return true;
}

bool TZeichnenV3Frame::ForEachSelected(UD4::Interface::ElementTarget& target) {
    target.Begin();
    bool result = true;
    const QList<QTreeWidgetItem*> selected = TreeUtils::SelectionOrder::Selected(Tree);
    // The node selected last comes first. A node without an element is passed over and does not
    // stop the walk.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        ElementInfo* element = TreeNodes::GetElement(*it);
        result = element ? target.Visit(element) : true;
        if (!result)
            break;
    }
    // End is called after an early stop too. The result is false only when Visit refused an
    // element; an empty selection gives true.
    target.End();
    return result;
}

// The caller's pointer is emptied only on success. After false the caller still owns the element
// and its destructor frees it, as happens to the folder in btnCreateFolderClick.
bool TZeichnenV3Frame::InsertElement(std::unique_ptr<ElementInfo>& element, bool renameInPlace) {
    const QList<QTreeWidgetItem*> selected = TreeUtils::SelectionOrder::Selected(Tree);
    // The node selected last decides the place. Null leaves the choice to InsertIntoTree.
    QTreeWidgetItem* target = selected.isEmpty() ? nullptr : selected.last();
    if (target && IsLockedNode(target)) {
        // A locked drawing takes no new elements, so the first top-level node stands in; if that
        // is locked as well, nothing is inserted.
        target = Tree->topLevelItem(0);
        if (IsLockedNode(target))
            return false;
    }
    TreeAttrView::Base* view = element->GetTreeAttrView();
    QTreeWidgetItem* node = view ? view->InsertIntoTree(Tree, target, false) : nullptr;
    if (!node)
        return false;
    element.release(); // the node holds it now
    Tree->setFocus();
    // Replaces the whole selection by the new node. The resulting signal runs OnSelectionChanged,
    // which ends an edit of another element.
    Tree->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    if (QTreeWidgetItem* parent = node->parent()) {
        parent->setExpanded(true);
        BindAgain(parent);
    }
    // Comes last, once the node is current and its parent open, so that the editor appears on a
    // visible row.
    if (renameInPlace)
        Tree->editItem(node, 0);
    return true;
}

// A request for an element in a locked drawing is ignored and leaves the present edit as it was.
// Null gets past that test and ends the edit.
void TZeichnenV3Frame::SetEditedElement(ElementInfo* element) {
    if (element && IsLockedNode(NodeOf(element)))
        return;
    edited_ = element;
    btnFinish->setEnabled(element != nullptr);
}

void TZeichnenV3Frame::SelectElement(ElementInfo* element) {
    QTreeWidgetItem* node = NodeOf(element);
    if (!node)
        return;
    Tree->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    BindAgain(node->parent());
    // Needed when the node was already selected: then no selection signal comes to refresh the
    // list.
    RefreshAttributes();
}

// A scale limit on the drawing locks it together with everything below. Limits 0 and 0 leave it
// free; 0 and 25000 lock it, even at a map scale inside that range. A node whose top-level node is
// not a drawing is not locked.
bool TZeichnenV3Frame::IsLockedNode(const QTreeWidgetItem* node) {
    while (node && node->parent())
        node = node->parent();
    const TreeAttrView::FileOnDisk* drawing = DrawingOf(node);
    return drawing && (drawing->MinValue != 0 || drawing->MaxValue != 0);
}

void TZeichnenV3Frame::AddToolbarAction(TModularAction& action) {
    toolbarActions_->AddAction(action);
}

void TZeichnenV3Frame::RefreshAttributes() {
    AttrValueFrame->Refresh();
}

void TZeichnenV3Frame::ReportFailure(const QString& text) {
    // Without the basis module the message still appears, with an empty caption.
    const Modul::Basis* basis = Modul::Basis::Instance();
    Platform::ShowMessage(basis ? Platform::FromAnsi(basis->AppName()) : QString(), text,
                          Platform::MsgButtons::Ok, Platform::MsgIcon::Warning);
}

// --- Commands ---

void TZeichnenV3Frame::btnCreateFolderClick() {
    auto folder = ElementInfo::ElementInfoFromTreeView(std::make_unique<TreeAttrView::Folder>());
    InsertElement(folder, true);
}

// May be called with no edit open, as btnDeleteClick does. If the drawing function has already
// reset edited_ by the time it returns, the last step has nothing to do.
void TZeichnenV3Frame::btnFinishClick() {
    if (Modul::ZeichnenV3::Class* module = Module())
        if (UserDraw3::MasterFunction* master = module->GetMasterFunction())
            master->FinishEditing();
    // Without the drawing function's edit the page only forgets its element.
    if (edited_)
        SetEditedElement(nullptr);
}

void TZeichnenV3Frame::btnDeleteClick() {
    // First, so that no edit still refers to an element deleted below.
    btnFinishClick();
    // From the last selected node to the first; each node once.
    std::vector<QTreeWidgetItem*> drawings, elements;
    std::set<QTreeWidgetItem*> taken;
    const auto take = [&taken](std::vector<QTreeWidgetItem*>& set, QTreeWidgetItem* node) {
        if (taken.insert(node).second)
            set.push_back(node);
    };
    DrawTreeUtils::ParentSelectionCache ancestors;
    const QList<QTreeWidgetItem*> selected = TreeUtils::SelectionOrder::Selected(Tree);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        QTreeWidgetItem* node = *it;
        // A node below a selected one goes with that ancestor. Taking both would delete it a
        // second time through a dangling pointer.
        if (ancestors.IsAncestorSelected(node))
            continue;
        if (node->parent()) {
            // The lock protects the elements inside a drawing; they are left out without a
            // message. The drawing itself can still be closed.
            if (!IsLockedNode(node))
                take(elements, node);
            continue;
        }
        TreeAttrView::Base* view = ViewOf(node);
        if (view && (view->GetFlags() & TreeAttrView::Base::kUnsavedDefault)) {
            // The default drawing is emptied, never closed.
            for (int i = 0; i < node->childCount(); ++i)
                take(elements, node->child(i));
        } else {
            take(drawings, node);
        }
    }
    std::vector<QTreeWidgetItem*> parents;
    // Drawings and elements are asked about separately, drawings first. A false answer from the
    // first call keeps the second question from appearing.
    if (!ConfirmAndDeleteNodes(drawings, true, parents) ||
        !ConfirmAndDeleteNodes(elements, false, parents))
        return;
    // These pointers are still good: a node with a selected ancestor was never taken, so no parent
    // of a deleted element was deleted itself. A parent of several deleted nodes is bound several
    // times.
    for (QTreeWidgetItem* parent : parents)
        BindAgain(parent);
    if (Modul::ZeichnenV3::Class* module = Module())
        module->NotifyChanged();
}

// False stops the whole delete command, true lets it go on with the next group. Parents of deleted
// nodes are appended, so one list can serve both calls.
bool TZeichnenV3Frame::ConfirmAndDeleteNodes(const std::vector<QTreeWidgetItem*>& nodes,
                                             bool drawings,
                                             std::vector<QTreeWidgetItem*>& parents) {
    if (nodes.empty())
        return true;
    const bool one = nodes.size() == 1;
    const char* caption = drawings
                              ? (one ? "Zeichnung schließen" : "Zeichnungen schließen")
                              : (one ? "Zeichnungselement löschen" : "Zeichnungselemente löschen");
    const char* question =
        drawings ? (one ? "Soll die gewählte Zeichnung wirklich geschlossen werden?"
                        : "Sollen die gewählten Zeichnungen wirklich geschlossen werden?")
                 : (one ? "Soll das gewählte Element wirklich gelöscht werden?"
                        : "Sollen die gewählten Elemente wirklich gelöscht werden?");
    const char* warning = drawings ? "ACHTUNG: Evtl. gehen ungespeicherte Änderungen verloren!"
                                   : "ACHTUNG: Dies kann nicht rückgängig gemacht werden!";
    const Platform::MsgResult answer = Platform::ShowMessage(
        QString::fromUtf8(caption),
        QString::fromUtf8(question) + QStringLiteral("\r\n\r\n") + QString::fromUtf8(warning),
        Platform::MsgButtons::YesNo, Platform::MsgIcon::Warning);
    // No keeps this group but is not a cancel: after No to closing the drawings, the question
    // about the elements still follows.
    if (answer == Platform::MsgResult::No)
        return true;
    if (answer != Platform::MsgResult::Yes)
        return false;
    for (QTreeWidgetItem* node : nodes) {
        // Read before DeleteNode, after which the node is gone. A drawing is top-level and adds
        // nothing here.
        if (QTreeWidgetItem* parent = node->parent())
            parents.push_back(parent);
        DeleteNode(node);
    }
    return true;
}

// Works in three passes: listeners hear of each element while it and its node still exist, then
// the elements are deleted, then the nodes. Dispatching later would hand out dangling pointers.
void TZeichnenV3Frame::DeleteNode(QTreeWidgetItem* node) {
    if (Modul::ZeichnenV3::Class* module = Module())
        for (QTreeWidgetItem* next : TreeNodes::Subtree(node)) // a parent before its children
            if (ElementInfo* element = TreeNodes::GetElement(next))
                module->ElementDeletedDispatcher().Dispatch(element);
    UD4::TreeManager::FreeNodeData(node);
    TreeNodes::DeleteSubtree(node);
}

void TZeichnenV3Frame::btnLoadClick() {
    Platform::FileRequest request;
    request.kind = Platform::FileRequest::Kind::Open;
    request.filter = Platform::FromAnsi(UserDraw::FileLoader::GetFilter());
    request.fileName = QStringLiteral("*.qnt");
    request.defaultExt = QStringLiteral("qnt");
    const std::optional<Platform::FileAnswer> answer = Platform::Prompts().File(request);
    // The name is tested before ToAnsi, which would otherwise already have replaced the characters
    // it cannot express.
    if (answer && KeepsItsName(answer->path))
        LoadDrawingFile(Platform::ToAnsi(answer->path));
}

bool TZeichnenV3Frame::KeepsItsName(const QString& path) {
    // Drawing paths are Windows-1252 texts: a character without such a form would become '?',
    // and the program would read or write another file than the one chosen.
    if (Platform::HasAnsiForm(path))
        return true;
    ReportFailure(QStringLiteral("Der Dateiname „%1“ enthält Zeichen, die das Programm nicht "
                                 "verwenden kann. Bitte wählen Sie einen anderen Namen.")
                      .arg(path));
    return false;
}

QTreeWidgetItem* TZeichnenV3Frame::LoadDrawingFile(const std::string& path) {
    auto view = std::make_unique<TreeAttrView::FileOnDisk>();
    view->SetAttribute(UD4::Attribute::kFileName, path);
    auto drawing = ElementInfo::ElementInfoFromTreeView(std::move(view));
    // Kept as a plain pointer because the unique_ptr is empty after release. It is good as long as
    // the node keeps its element, so not after DeleteNode.
    TreeAttrView::Base* drawingView = drawing->GetTreeAttrView();
    // The node must be in the tree before loading, since the target builds the elements below it.
    // The last argument puts the drawing at the end of the top level.
    QTreeWidgetItem* node = drawingView->InsertIntoTree(Tree, nullptr, true);
    if (!node)
        return nullptr;
    drawing.release(); // the node holds it now
    bool ok = false;
    UserDraw::FileLoader* loader = UserDraw::FileLoader::FindByFileName(path);
    // Only a regular file is read: a folder would read as nothing and a pipe would never end.
    std::error_code error;
    // With the error code the test does not throw. A missing file or an unknown extension leaves
    // ok false and ends in the same message as a failed load.
    if (loader && std::filesystem::is_regular_file(UserDraw::LocalPath(path), error)) {
        try {
            UD4::LoadSave::TreeFromStreamTarget target(Tree, node);
            ok = loader->Load(path, target);
        } catch (...) {
            // Whatever stopped the loader, the half-built drawing goes below.
            ok = false;
        }
        if (ok)
            if (Modul::ZeichnenV3::Class* module = Module())
                module->NotifyChanged();
    }
    if (!ok) {
        // DeleteNode and not FreeNodeData alone, so that listeners also hear of elements that were
        // read before the failure.
        DeleteNode(node);
        ReportFailure(QStringLiteral("Die Zeichnung „%1“ konnte nicht geladen werden.")
                          .arg(Platform::FromAnsi(path)));
        return nullptr;
    }
    node->setExpanded(true);
    Tree->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
    drawingView->Bind(node);
    return node;
}

// Saves the whole drawing that the node belongs to, even when the node is an element deep inside
// it. A given sender is used whatever is selected; without one, exactly one node must be selected.
void TZeichnenV3Frame::btnSaveClick(QTreeWidgetItem* sender) {
    QTreeWidgetItem* node = sender;
    if (!node) {
        const QList<QTreeWidgetItem*> selected = Tree->selectedItems();
        if (selected.size() != 1)
            return;
        node = selected.front();
    }
    QTreeWidgetItem* top = TopLevelOf(node);
    TreeAttrView::FileOnDisk* drawing = DrawingOf(top);
    if (!drawing)
        return;
    std::string path = drawing->Path();
    const bool wasDefault = path.empty();
    // The path changes only when saving succeeded, so after a cancel or a failure the drawing
    // keeps its name and a default drawing remains the default.
    if (!SaveDrawingAs(top, path))
        return;
    drawing->SetAttribute(UD4::Attribute::kFileName, path);
    if (wasDefault)
        AddDefaultDrawing(); // there is always one "Neue Zeichnung"
    // Clearing first makes the later selection a real change even if the node was selected before,
    // so OnSelectionChanged runs and the attribute list and save button follow the new file name.
    Tree->clearSelection();
    drawing->Bind(top);
    Tree->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
}

// Asks until a name is usable or the user cancels. The path goes in as the suggestion and is
// overwritten only after the document was written.
bool TZeichnenV3Frame::SaveDrawingAs(QTreeWidgetItem* drawing, std::string& path) {
    const std::string filter = UserDraw::FileSaver::GetFilter();
    const std::vector<std::string> parts = SplitFilter(filter);
    Platform::FileRequest request;
    request.kind = Platform::FileRequest::Kind::Save;
    request.title = QStringLiteral("Overlay speichern");
    request.filter = Platform::FromAnsi(filter);
    request.defaultExt = QStringLiteral("qnt");
    // A known extension picks its filter; the name goes into the dialog without it.
    request.filterIndex = 1;
    request.fileName = Platform::FromAnsi(path);
    // The dot counts only when no separator follows it: "C:\a.b\plan" ends its search at the
    // backslash and has no extension, "C:\a\plan.qnt" finds the dot.
    const size_t mark = path.find_last_of("\\/.:");
    if (mark != std::string::npos && path[mark] == '.') {
        const std::string pattern = Lower("*" + path.substr(mark));
        for (size_t i = 1; i < parts.size(); i += 2)
            if (Lower(parts[i]) == pattern) {
                // Filter numbers start at 1 while patterns sit at odd indexes: i = 1 gives 1, i =
                // 3 gives 2, i = 5 gives 3.
                request.filterIndex = static_cast<int>(i / 2 + 1);
                request.fileName = Platform::FromAnsi(path.substr(0, mark));
                break;
            }
    }
    std::string name;
    UserDraw::FileSaver* saver = nullptr;
    for (;;) {
        const std::optional<Platform::FileAnswer> answer = Platform::Prompts().File(request);
        if (!answer)
            return false;
        if (!KeepsItsName(answer->path)) {
            // The rejected name and the chosen filter go back into the dialog, so the user can
            // correct them instead of starting again.
            request.fileName = answer->path;
            request.filterIndex = answer->filterIndex;
            continue;
        }
        // The extension is settled here, because both the write-protection test and the choice of
        // the saver need the final name.
        name = UserDraw::NameWithFilterExtension(Platform::ToAnsi(answer->path), filter,
                                                 answer->filterIndex);
        if (Platform::IsWriteProtected(UserDraw::LocalPath(name))) {
            ReportFailure(QStringLiteral("Die Datei „%1“ ist schreibgeschützt und wird nicht "
                                         "überschrieben. Bitte wählen Sie einen anderen Namen.")
                              .arg(Platform::FromAnsi(name)));
        } else {
            saver = UserDraw::FileSaver::FindByFileName(name);
            // Without a saver for the name, or when the format is declined, the dialog opens again
            // with this name. The loop is left by this break alone when a name was accepted, so
            // the saver is not null below.
            if (saver && saver->ConfirmFormat())
                break;
        }
        request.fileName = Platform::FromAnsi(name);
        request.filterIndex = answer->filterIndex;
    }
    const bool ok = UserDraw::SaveDocument(*saver, name, [drawing](XML_StreamTarget& target) {
        UD4::LoadSave::WriteTreeToXml(drawing, target);
    });
    if (!ok) {
        ReportFailure(QStringLiteral("Die Zeichnung konnte nicht als „%1“ gespeichert werden.")
                          .arg(Platform::FromAnsi(name)));
        return false;
    }
    path = name;
    return true;
}

// --- Tree events ---

void TZeichnenV3Frame::UpdateSaveButton() {
    const QList<QTreeWidgetItem*> selected = Tree->selectedItems();
    btnSave->setEnabled(selected.size() == 1 && !IsLockedNode(selected.front()));
}

void TZeichnenV3Frame::OnSelectionChanged() {
    RefreshAttributes();
    UpdateSaveButton();
    // The current item is compared, not the selection: clearing the selection leaves the current
    // item in place, and the edit goes on.
    if (edited_ && Tree->currentItem() != NodeOf(edited_))
        btnFinishClick();
}

void TZeichnenV3Frame::OnItemChanged(QTreeWidgetItem* node) {
    // A node being bound has no state picture yet.
    TreeAttrView::Base* view = ViewOf(node);
    if (!view || !node->data(0, Qt::CheckStateRole).isValid())
        return;
    const bool checked = node->checkState(0) == Qt::Checked;
    // Equal states mean that the program wrote the indicator, not the user. This also ends the
    // nested call when Bind below changes the item, which is why SetVisible has to come before
    // Bind.
    if (checked == view->Visible())
        return;
    // The check indicator was clicked: the view's visible flag follows it.
    view->SetVisible(checked);
    view->Bind(node);
    Tree->viewport()->update();
    // Walks up from the edited element, so a click on its own indicator or on that of a folder or
    // drawing above it ends the edit, whether it was shown or hidden.
    for (QTreeWidgetItem* edited = NodeOf(edited_); edited; edited = edited->parent())
        if (edited == node) {
            btnFinishClick();
            break;
        }
    for (QTreeWidgetItem* ancestor = node->parent(); ancestor; ancestor = ancestor->parent()) {
        const TreeAttrView::Base* above = ViewOf(ancestor);
        if (above && !above->Visible())
            return; // only the tree changes under a hidden ancestor
    }
    if (Modul::ZeichnenV3::Class* module = Module())
        module->NotifyChanged();
}

void TZeichnenV3Frame::OnDoubleClick(QTreeWidgetItem* node) {
    ElementInfo* element = TreeNodes::GetElement(node);
    if (!element)
        return;
    // Centring changes nothing in the drawing, so it also works for locked ones; the edit below
    // does not.
    element->CenterMapOnElement();
    if (IsLockedNode(node))
        return;
    Modul::ZeichnenV3::Class* module = Module();
    UserDraw3::MasterFunction* master = module ? module->GetMasterFunction() : nullptr;
    if (!master)
        return;
    MapFunction::Activate(master);
    master->SetEditedElement(element);
}

// --- Drag and drop ---

bool TZeichnenV3Frame::HandleDragEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (AcceptsDrag(drag->source()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        DropOnTree(drop->source(), drop->position().toPoint());
        // No move to the dragging view, which would otherwise remove the dragged nodes itself.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        return true;
    }
    default:
        return false;
    }
}

// Accepts drags that began in this tree. For a drag from another program Qt gives a null source,
// which is refused.
bool TZeichnenV3Frame::AcceptsDrag(const QObject* source) const {
    return source == Tree;
}

// Moves nothing itself: it offers a menu for the node under the mouse. Dropping on the empty area
// below the nodes has no effect.
void TZeichnenV3Frame::DropOnTree(const QObject* source, const QPoint& point) {
    if (!AcceptsDrag(source))
        return;
    QTreeWidgetItem* node = Tree->itemAt(point);
    if (!node)
        return;
    // popup returns at once, so the drop event is finished before a command is chosen. The point
    // is relative to the viewport and has to be mapped from there.
    if (QMenu* menu = TZeichnenV3Popups::Instance().GetDropMenu(Tree, node))
        menu->popup(Tree->viewport()->mapToGlobal(point));
}
