/*
 * Reads the map's layer records into a tree of ticks once, when the frame is built, and writes the
 * ticks back only in Apply; until then a click changes nothing but the tree. Each layer node
 * stores the index of its record, which is how Apply finds its way from node to layer. Layers
 * without a name get no node, yet Apply switches them too. The tree and `info_` are filled
 * together by Load, and without a map both stay empty. The action at the end hosts the frame in a
 * dialog.
 */
#include "LayerFrame.h"

#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"

#include "forms/FrameDialog.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "frame/ModuleResources.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Set on nodes made from a layer record only. The root has no such value and would read as 0, the
// index of a real layer, so Apply looks only at nodes below the root.
constexpr int kLayerIndexRole = Qt::UserRole;
constexpr int kButtonWidth = 75;
constexpr int kMenuButtonWidth = 25;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;

// The tree alone switches nodes, on clicks on their state icons.
void MakeReadOnly(QTreeWidgetItem* node) {
    // Leaving out Qt::ItemIsUserCheckable matters: with it, Qt's item delegate would toggle the
    // box again on the mouse release and undo what mousePressEvent did.
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

void SetSubtreeTicked(QTreeWidgetItem* node, bool ticked) {
    TLayerTree::SetTicked(node, ticked);
    for (int i = 0; i < node->childCount(); ++i)
        SetSubtreeTicked(node->child(i), ticked);
}

// Every node below the node, at any depth.
void ForEachBelow(QTreeWidgetItem* node, const std::function<void(QTreeWidgetItem*)>& visit) {
    for (int i = 0; i < node->childCount(); ++i) {
        visit(node->child(i));
        ForEachBelow(node->child(i), visit);
    }
}

} // namespace

TLayerTree::TLayerTree(QWidget* owner) : QTreeWidget(owner) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QRect TLayerTree::StateIconRect(QTreeWidgetItem* node) const {
    const QRect cell = visualItemRect(node);
    // A node inside a collapsed parent has no rectangle, so no click can hit its box.
    if (cell.isEmpty())
        return {};
    // The style computes the box's place from the same kind of option the view paints with, so the
    // clickable area follows the platform's look. HasCheckIndicator has to be set, or there is no
    // box to locate.
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.rect = cell;
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = IsTicked(node) ? Qt::Checked : Qt::Unchecked;
    option.text = node->text(0);
    option.font = font();
    option.fontMetrics = fontMetrics();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.widget = this;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

bool TLayerTree::IsTicked(const QTreeWidgetItem* node) {
    return node->checkState(0) == Qt::Checked;
}

void TLayerTree::SetTicked(QTreeWidgetItem* node, bool ticked) {
    node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

int TLayerTree::LayerIndex(const QTreeWidgetItem* node) {
    return node->data(0, kLayerIndexRole).toInt();
}

// Ticking goes down and up, clearing goes down only. With Karte > A > A1 all clear, a click on A1
// ticks A1, A and Karte; a second click clears A1 alone and leaves A and Karte ticked. A ticked
// node thus never hangs below one that this click left clear.
void TLayerTree::mousePressEvent(QMouseEvent* event) {
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    if (node && event->button() == Qt::LeftButton &&
        StateIconRect(node).contains(event->position().toPoint())) {
        const bool ticked = !IsTicked(node);
        SetSubtreeTicked(node, ticked);
        if (ticked)
            for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
                SetTicked(up, true);
        viewport()->update();
    }
    // Passed on in both cases, so that selecting and the rest of the tree's normal mouse handling
    // still work.
    QTreeWidget::mousePressEvent(event);
}

TLayerFrame::TLayerFrame(QWidget* owner) : QWidget(owner) {
    Tree = new TLayerTree(this);
    // Wider than their width where the platform's font needs more room for the text.
    const auto button = [this](const QString& text, int width) {
        auto* b = new QPushButton(text, this);
        const int margins = 2 * (b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                                 b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
        // The "&" only marks the shortcut letter and takes no room on the button, so it is left
        // out of the measurement.
        const int needed =
            b->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + margins;
        b->resize(std::max(width, needed), kButtonHeight);
        return b;
    };
    btnOK = button(QStringLiteral("OK"), kButtonWidth);
    btnSet = button(QStringLiteral("Ü&bernehmen"), kButtonWidth);
    btnCancel = button(QStringLiteral("Abbrechen"), kButtonWidth);
    btnMenu = button(QStringLiteral(">>"), kMenuButtonWidth);
    btnOK->setDefault(true);

    pmnuPopup = new QMenu(this);
    pmnuPopup->addAction(QStringLiteral("&Alle Folien zeigen"), this,
                         [this] { Tree->expandAll(); });
    pmnuPopup->addAction(QStringLiteral("Nur &Hauptfolien zeigen"), this, [this] {
        Tree->collapseAll();
        if (QTreeWidgetItem* root = Root())
            root->setExpanded(true);
    });

    // Apply has to come before closing: the close callback set in TLayersAction::Execute clears
    // the tree, and Apply on a tree without a root would switch all layers off.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        Apply();
        CloseDialog(QDialog::Accepted);
    });
    connect(btnSet, &QPushButton::clicked, this, &TLayerFrame::Apply);
    connect(btnCancel, &QPushButton::clicked, this, [this] { CloseDialog(QDialog::Rejected); });
    connect(btnMenu, &QPushButton::clicked, this,
            [this] { pmnuPopup->popup(btnMenu->mapToGlobal(QPoint(btnMenu->width(), 0))); });

    // Wide enough that resizeEvent has room left to share. With the nominal button widths this is
    // 75 + 75 + 75 + 25 + 16 + 32 = 298, which wins over 280.
    resize(std::max(280, btnOK->width() + btnSet->width() + btnCancel->width() + btnMenu->width() +
                             16 + 4 * kMargin),
           320);
    // Last, because it fills `Tree`.
    Load();
}

TLayerFrame::~TLayerFrame() = default;

QTreeWidgetItem* TLayerFrame::Root() const {
    return Tree->topLevelItem(0);
}

void TLayerFrame::Load() {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    TVaskWindow* window = mapWindow ? mapWindow->ShowMapPage() : nullptr;
    if (!window || !window->Map())
        return;
    // Set only when there is a map; Apply takes a null `info_` as the sign that there is nothing
    // to write.
    info_ = std::make_unique<ManyLayersInfo>(window->Map());
    auto* root = new QTreeWidgetItem(Tree, {QStringLiteral("Karte")});
    MakeReadOnly(root);
    // The root is ticked when at least one layer is on, which is known only after the walk over
    // the records.
    TLayerTree::SetTicked(root, BuildLayerTree(root));
    root->setExpanded(true);
}

// Turns the flat list into a tree with a stack of open groups, the innermost on top. Take four
// layers A, B, C, D where A has 2 members and the others none: A hangs under the root and opens a
// level with 2 left, B and C go under A and use that up, and D hangs under the root again.
bool TLayerFrame::BuildLayerTree(QTreeWidgetItem* root) {
    const int count = info_->GetCount();
    // No layer list: the root alone stands for the whole mask, and Apply writes it back the same
    // way.
    if (count == 0)
        return VSK_GetLayerActivation(info_->Map()) != 0;

    // Each group takes the layers after it as members, up to its member count.
    struct Level {
        QTreeWidgetItem* parent;
        int64_t remaining;
    };
    std::vector<Level> stack{{root, count}};
    bool anyActive = false;
    // An index that cannot be read uses up no count, so the stack alone need not empty: the walk
    // also ends at the count.
    for (int i = 0; i < count && !stack.empty(); ++i) {
        ManyLayerInfo layer{};
        if (!info_->GetInfo(i, layer))
            continue;
        QTreeWidgetItem* parent = stack.back().parent;
        QTreeWidgetItem* node = nullptr;
        if (layer.name && *layer.name) {
            node = new QTreeWidgetItem(parent, {Platform::FromAnsi(layer.name)});
            MakeReadOnly(node);
            node->setData(0, kLayerIndexRole, i);
            TLayerTree::SetTicked(node, layer.active != 0);
        }
        anyActive = anyActive || layer.active != 0;
        // Each record read counts against every open level, so a group's member count includes the
        // members of groups nested in it. This runs before the record's own level is pushed, so a
        // group does not count itself.
        for (Level& level : stack)
            --level.remaining;
        // Cuts from the first used-up level to the top: when an outer group ends, the groups
        // inside it end as well, even if they still claim members.
        stack.erase(std::find_if(stack.begin(), stack.end(),
                                 [](const Level& level) { return level.remaining <= 0; }),
                    stack.end());
        // An unnamed group has no node: its members hang where the group would have hung.
        if (layer.memberCount != 0)
            stack.push_back({node ? node : parent, int64_t(layer.memberCount)});
    }
    return anyActive;
}

// Can run any number of times while the dialog is open, since it only reads the tree.
void TLayerFrame::Apply() {
    if (!info_)
        return;
    QTreeWidgetItem* root = Root();
    const bool rootTicked = root && TLayerTree::IsTicked(root);
    const int n = info_->GetCount();
    if (n == 0) {
        VSK_SetLayerActivation(info_->Map(), rootTicked ? 1 : 0);
    } else {
        // Layers without a node keep this starting value and so follow the root. With the root
        // ticked, layer 1 unnamed and layer 2 cleared, three layers give on, on, off. With the
        // root clear, everything goes off.
        std::vector<bool> flags(size_t(n), rootTicked);
        if (rootTicked)
            ForEachBelow(root, [&](QTreeWidgetItem* node) {
                const int index = TLayerTree::LayerIndex(node);
                if (index >= 0 && index < n)
                    flags[size_t(index)] = TLayerTree::IsTicked(node);
            });
        // From the last layer to the first, so a group's members, which follow it in the list, are
        // switched before the group itself.
        for (int i = n - 1; i >= 0; --i)
            info_->SetActive(i, flags[size_t(i)]);
    }
    // Asked for again rather than kept from Load, and null is allowed for.
    if (Interface::MapWindow* mapWindow = Interface::GetMapWindow())
        mapWindow->Invalidate();
}

void TLayerFrame::CloseDialog(int result) {
    // Null when the frame sits in a window that is not a dialog; the buttons then close nothing.
    auto* dialog = qobject_cast<QDialog*>(window());
    if (!dialog)
        return;
    // Closed rather than ended, so that the dialog's close handler runs as for its close box.
    dialog->setResult(result);
    dialog->close();
}

// The four buttons share the room they leave in fifths: OK and "Übernehmen" from the left,
// ">>" and "Abbrechen" from the right.
void TLayerFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int clientWidth = width();
    const int y = height() - kButtonHeight - kMargin;
    Tree->setGeometry(kMargin, kMargin, clientWidth - 2 * kMargin, y - 2 * kMargin);
    // The room the buttons leave, less 8 at each side. At the width 298 with nominal buttons it is
    // 32, so OK starts at 6 + 8 = 14, "Übernehmen" at 12 + 75 + 8 = 95, "Abbrechen" at 265 - 75 -
    // 12 = 178 and ">>" at 265 - 6 = 259.
    const int w = clientWidth -
                  (btnOK->width() + btnSet->width() + btnCancel->width() + btnMenu->width() + 16);
    btnOK->move(w / 5 + 8, y);
    btnSet->move(2 * w / 5 + btnOK->width() + 8, y);
    const int r = clientWidth - btnMenu->width() - 8;
    btnMenu->move(r - w / 5, y);
    btnCancel->move(r - btnCancel->width() - 2 * w / 5, y);
}

void TLayersAction::Execute() {
    Modul::Basis* basis = Modul::Basis::Instance();
    TFrameDialog dialog(basis ? basis->MainWindow() : nullptr, QStringLiteral("Folien auswählen"));
    // A child of the dialog on the stack, which deletes it; the close callback can therefore keep
    // the plain pointer.
    auto* frame = new TLayerFrame(&dialog);
    dialog.SetFrame(frame);
    dialog.SetCloseCallback([frame](QObject*, CloseAction&) { frame->Tree->clear(); });
    Platform::Prompts().Dialog(dialog);
}

void TLayersAction::Update() {
    Modul::Kartenfolge::Info info;
    // When no sequence information can be had, the action stays enabled.
    const bool locked = Modul::Kartenfolge::GetMapSequenceInfo(
                            Modul::Kartenfolge::CurrentMapSequenceIndex(), info) &&
                        info.LayersFlag == 1;
    setEnabled(!locked);
}

namespace Modul::View_Layers2 {

void Create() {
    auto* action = new TLayersAction;
    action->MenuPath = QStringLiteral("&Anzeige|(CAT_VIEW_MAP)|&Folien...");
    SetActionToolbarBitmap(*action, QStringLiteral("Modul_View_Layers2_1"));
    action->ToolbarCategory = QStringLiteral("CAT_VIEW");
    action->SetHint(QStringLiteral("Folien ein-/ausblenden"));
    RegisterModularAction(*action);
}

} // namespace Modul::View_Layers2
