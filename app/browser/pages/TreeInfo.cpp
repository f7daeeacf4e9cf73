/*
 * Builds a tree of topics from a table and shows the page of the selected topic in the information
 * browser. The reader walks the records once to create the nodes, and each node keeps only its
 * record number. Showing a page moves the same reader back to that record and fetches the file
 * name, so the reader has to live as long as the tree. The page and the pointer to its card are
 * function statics shared by the free functions at the end.
 */
#include "TreeInfo.h"

#include "browser/core/BrowserInterface.h"

#include "frame/DataPages.h"
#include "frame/Paths.h"
#include "platform/Text.h"
#include "tables/DatabaseCodeword.h"
#include "tables/QDBFile.h"

#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Strips blanks only, not tabs or line ends; a text of nothing but blanks becomes empty.
std::string TrimEnd(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

TreeDataReader::TreeDataReader() {
    const auto& paths = Singletons::Paths::Instance();
    const auto file = paths.File(paths.GetDataDir() + "ATLAS.QDB");
    if (!file)
        return;
    auto table = std::make_shared<QDB::QDBFile>(*file, DatabaseCodeword());
    if (!table->IsOpen())
        return;
    cursor_ = std::make_unique<QDB::QDBRecords>(table);
    level_ = table->FindField("EBENE");
    // If one field is missing everything is dropped again, so a null cursor_ is the single sign of
    // an unusable table that the other methods test.
    if (!text_.Bind(*cursor_, "TEXT") || !fileName_.Bind(*cursor_, "FILENAME") || !level_)
        Close();
}

bool TreeDataReader::SetRecNo(int n) {
    recNo_ = n;
    if (!cursor_)
        return false;
    // A damaged table can claim records its pages do not hold: the walk ends at the first.
    return cursor_->SetRecNo(n);
}

// A level that cannot be read counts as 0, just like a missing table; Build lifts it to 1.
int TreeDataReader::GetLevel() {
    int32_t level = 0;
    if (!cursor_ || level_->GetInteger(*cursor_, level) != TALVORA_S_OK)
        return 0;
    return level;
}

std::string TreeDataReader::GetText() {
    return cursor_ ? TrimEnd(text_.GetText()) : std::string();
}

std::string TreeDataReader::GetFileName() {
    return cursor_ ? TrimEnd(fileName_.GetText()) : std::string();
}

void TreeDataReader::Close() {
    text_ = {};
    fileName_ = {};
    level_ = nullptr;
    cursor_.reset();
}

TTreeInfoView::TTreeInfoView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("trTree"));
    setHeaderHidden(true);
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    setMouseTracking(true);
    connect(this, &QTreeView::collapsed, this, &TTreeInfoView::Collapsed);
}

// The button is taken to be the strip one indentation wide just left of the item's rectangle. With
// an indentation of 19 and an item starting at x = 38, it covers x = 19 to 37. Nodes without
// children have no button.
QTreeWidgetItem* TTreeInfoView::ExpandButtonAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    QTreeWidgetItem* item = itemFromIndex(index);
    if (!item || item->childCount() == 0)
        return nullptr;
    const QRect rect = visualRect(index);
    const QRect button(rect.left() - indentation(), rect.top(), indentation(), rect.height());
    return button.contains(point) ? item : nullptr;
}

void TTreeInfoView::mousePressEvent(QMouseEvent* event) {
    marked_ = nullptr;
    QTreeWidgetItem* item = ExpandButtonAt(event->position().toPoint());
    // Only a left press on the button of an expanded node is held back from the base class, which
    // would otherwise handle the collapse itself. Presses on collapsed nodes go on to it as usual.
    if (event->button() == Qt::LeftButton && item && item->isExpanded()) {
        // The collapse waits for the release over the same button.
        marked_ = item;
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TTreeInfoView::mouseReleaseEvent(QMouseEvent* event) {
    // The mark is cleared on every release. When there was one, the base class does not see the
    // release either, even if the mouse has left the button and nothing collapses.
    if (QTreeWidgetItem* marked = std::exchange(marked_, nullptr)) {
        if (event->button() == Qt::LeftButton &&
            ExpandButtonAt(event->position().toPoint()) == marked) {
            // setExpanded emits the collapsed signal before it returns, and Collapsed would reopen
            // the node at once if collapsing_ did not name it.
            collapsing_ = marked;
            marked->setExpanded(false);
            collapsing_ = nullptr;
        }
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void TTreeInfoView::Collapsed(const QModelIndex& index) {
    QTreeWidgetItem* item = itemFromIndex(index);
    if (item && item != collapsing_)
        item->setExpanded(true);
}

TTreeTabCard::TTreeTabCard(QWidget* owner, bool navigateOnChange)
    : QFrame(owner), trTree_(new TTreeInfoView(this)), navigateOnChange_(navigateOnChange) {
    setObjectName(QStringLiteral("TreeTabCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(trTree_);
    connect(trTree_, &QTreeWidget::itemClicked, this, [this] { ShowSelectedPage(); });
    connect(trTree_, &QTreeWidget::itemDoubleClicked, this, [this] { ShowSelectedPage(); });
    // Connected before Build runs, so with navigateOnChange_ set the selection made there already
    // reaches this handler.
    connect(trTree_, &QTreeWidget::currentItemChanged, this, [this] {
        if (navigateOnChange_)
            ShowSelectedPage();
    });
    Build();
}

void TTreeTabCard::Build() {
    // Slot L holds the last node of level L; a node of level L joins the one in slot L - 1.
    std::array<QTreeWidgetItem*, 10> parents{};
    trTree_->setUpdatesEnabled(false);
    for (int n = 1; reader_.SetRecNo(n); ++n) {
        // Levels are held to 1 to 9, so 0 becomes 1 and 12 becomes 9, and both slot indexes stay
        // inside the array. Slot 0 is never filled, which makes level 1 nodes top-level. For
        // levels 1, 2, 2 the second and third nodes both join the first. A node whose parent slot
        // is still empty also becomes top-level.
        const int level = std::clamp(reader_.GetLevel(), 1, int(parents.size()) - 1);
        QTreeWidgetItem* parent = parents[size_t(level - 1)];
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(trTree_);
        node->setText(0, Platform::FromAnsi(reader_.GetText()));
        node->setData(0, kRecordRole, n);
        parents[size_t(level)] = node;
        // Opening each parent as it gains a child leaves the whole tree expanded at the start.
        if (parent)
            parent->setExpanded(true);
    }
    trTree_->setUpdatesEnabled(true);
    if (QTreeWidgetItem* first = trTree_->topLevelItem(0)) {
        trTree_->setCurrentItem(first);
        ShowSelectedPage();
    }
}

// The current item may be unselected, so both states are checked. SetRecNo must succeed before
// GetFileName, which reads from wherever the reader stands.
bool TTreeTabCard::ShowSelectedPage() {
    QTreeWidgetItem* node = trTree_->currentItem();
    if (!node || !node->isSelected() || !TheBrowser ||
        !reader_.SetRecNo(node->data(0, kRecordRole).toInt()))
        return false;
    TheBrowser->Navigate(reader_.GetFileName(), true, true);
    return true;
}

namespace Modul::TreeInfo {

namespace {
// Create fills this one object and ShowPage passes the same one to the manager; a further Create
// overwrites its path and factory.
DataPageInfo& Page() {
    static DataPageInfo page;
    return page;
}
// The QPointer turns null when the card is deleted, so Card never returns a dangling pointer.
QPointer<TTreeTabCard>& CardPointer() {
    static QPointer<TTreeTabCard> card;
    return card;
}
} // namespace

void Create(const std::string& pagePath, bool navigateOnChange) {
    DataPageInfo& page = Page();
    page.side = DataPageInfo::kLeft;
    page.path = pagePath;
    page.frameFactory = [navigateOnChange](QWidget* owner) {
        CardPointer() = new TTreeTabCard(owner, navigateOnChange);
        return CardPointer().data();
    };
    if (BaseDataPageManager* pages = DataPageManager())
        pages->AddPage(page);
}

void ShowPage() {
    if (BaseDataPageManager* pages = DataPageManager())
        pages->ShowPage(Page());
}

TTreeTabCard* Card() {
    return CardPointer();
}

} // namespace Modul::TreeInfo
