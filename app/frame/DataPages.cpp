/*
 * Builds two trees of tabs from the paths of the pages and creates the contents of a page only
 * when it is shown. AddPage walks down a path and makes the folders it lacks, while ShowPage and
 * IsActive climb from a sheet to the top through control and folder_. ShowPageFrame and
 * PageChanging go down from a folder to its active page. Tab changes by the user run through
 * CurrentChanged to the callbacks; those made by code are marked with a CodeChange and call
 * ShowPageFrame themselves where a page has to appear. The manager at the end forwards to the
 * frame as long as that exists.
 */
#include "DataPages.h"

#include "Basis.h"
#include "MainWindow.h"
#include "MultiRowTabBar.h"

#include "platform/Text.h"
#include "util/ClientAlign.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>

#include <vector>

// Without a factory the sheet stays empty, and ShowPageFrame asks again at the next show.
QWidget* DataPageInfo::CreateFrame(QWidget* owner) {
    return frameFactory ? frameFactory(owner) : nullptr;
}

// Keeps the letters on both sides of the "$": "z$Radwanderwege" becomes "zRadwanderwege". As "z"
// comes after "Z" in byte order, such a tab stands behind those whose keys start with a capital.
std::string TabSortKey(const std::string& piece) {
    std::string key;
    for (const char c : piece) {
        // With a signed char the umlauts would be negative and match none of the cases below.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            key += c;
            continue;
        }
        switch (b) { // Windows-1252
        case 0xC4:
            key += "Ae";
            break;
        case 0xD6:
            key += "Oe";
            break;
        case 0xDC:
            key += "Ue";
            break;
        case 0xE4:
            key += "ae";
            break;
        case 0xF6:
            key += "oe";
            break;
        case 0xFC:
            key += "ue";
            break;
        case 0xDF:
            key += "ss";
            break;
        default:
            break;
        }
    }
    return key;
}

std::string TabCaption(const std::string& piece) {
    const size_t dollar = piece.find('$');
    // A "$" at the very end is fine: substr() at the text's length gives an empty caption.
    return dollar == std::string::npos ? piece : piece.substr(dollar + 1);
}

namespace {

// Returns at least one piece, even for an empty path, so AddPage may rely on back(). Empty pieces
// are kept: "A||B" gives three.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t bar = path.find('|', start);
        // Without another bar the count is huge, and substr() cuts it down to the rest of the
        // text.
        pieces.push_back(path.substr(start, bar - start));
        if (bar == std::string::npos)
            return pieces;
        start = bar + 1;
    }
}

// Captions match when they are equal after dropping at most one "&" from each.
bool SameCaption(QString a, QString b) {
    if (const qsizetype i = a.indexOf('&'); i >= 0)
        a.remove(i, 1);
    if (const qsizetype i = b.indexOf('&'); i >= 0)
        b.remove(i, 1);
    return a == b;
}

QRect ClientAreaOnScreen(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Moves the rectangle into the area, size kept; when it is larger, its left and top edges win.
void MoveInto(QRect& rect, const QRect& area) {
    // In an area from 0 to 99, a rectangle 50 wide at 80 ends at 129 and moves left by 30 to 50.
    // One 150 wide at 0 first moves to -50, and the left edge check brings it back to 0.
    if (rect.right() > area.right())
        rect.moveLeft(rect.left() - (rect.right() - area.right()));
    if (rect.bottom() > area.bottom())
        rect.moveTop(rect.top() - (rect.bottom() - area.bottom()));
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
}

} // namespace

// A tab of a page control: either a folder holding a nested page control, or a page.
class TLeftRightFrame::TabSheet : public QWidget {
public:
    // Made without a parent; insertTab() hands the sheet over to the control.
    TabSheet(TExtPageControl* control, std::string key) : control(control), key(std::move(key)) {}

    TExtPageControl* control; // the control the tab is in
    std::string key;          // the sort key, with sorted tabs
    // AddPage sets either nested or page, never both, and the walks down the tree tell folders
    // from pages by nested.
    TExtPageControl* nested = nullptr;
    DataPageInfo* page = nullptr;
    // Null until the page is first shown, then kept for later shows.
    QWidget* frame = nullptr;
};

// Marks the tab changes made while it lives as made by code.
class TLeftRightFrame::CodeChange {
public:
    // A count instead of a flag, so that an inner scope ending does not lift the mark of an outer
    // one.
    explicit CodeChange(TLeftRightFrame& frame) : frame_(frame) { ++frame_.codeChanges_; }
    ~CodeChange() { --frame_.codeChanges_; }

private:
    TLeftRightFrame& frame_;
};

TExtPageControl::TExtPageControl(QWidget* parent) : QTabWidget(parent) {
    // The left pane is narrow: its tabs go into rows instead of behind scroll arrows.
    setTabBar(new TMultiRowTabBar(this));
}

TLeftRightFrame::TLeftRightFrame(QWidget* parent, bool sortedTabs)
    : QWidget(parent), sorted_(sortedTabs) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    split_ = new QSplitter(Qt::Horizontal, this);
    split_->setObjectName("splitPages");
    split_->setHandleWidth(4);
    split_->setChildrenCollapsible(false);
    layout->addWidget(split_);
    left_ = NewPageControl(split_, nullptr);
    left_->setObjectName("pageLeft");
    right_ = NewPageControl(split_, nullptr);
    right_->setObjectName("pageRight");
    // When the window grows, the extra width goes to the right pane.
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    split_->setSizes({289, 1000});
}

// The child controls are deleted by the base class, after the fields of this class are gone, so a
// late signal would run CurrentChanged on destroyed data.
TLeftRightFrame::~TLeftRightFrame() {
    // Qt changes tabs while it takes the controls apart; those changes are nobody's.
    for (TExtPageControl* control : findChildren<TExtPageControl*>())
        disconnect(control, nullptr, this, nullptr);
}

TExtPageControl* TLeftRightFrame::NewPageControl(QWidget* parent, QWidget* folder) {
    auto* control = new TExtPageControl(parent);
    control->folder_ = folder;
    connect(control, &QTabWidget::currentChanged, this,
            [this, control] { CurrentChanged(control); });
    return control;
}

// The second result tells whether the new tab is the current one, which Qt makes it when the
// control was empty.
std::pair<TLeftRightFrame::TabSheet*, bool> TLeftRightFrame::AddTabSheet(TExtPageControl* control,
                                                                         const std::string& piece) {
    auto* sheet = new TabSheet(control, sorted_ ? TabSortKey(piece) : std::string());
    int index = control->count();
    if (sorted_) {
        // The first tab whose key is not less than the new one: equal keys go after it.
        int low = 0;
        // Needs the tabs in key order, which holds because tabs are inserted only here. With the
        // keys A, B, B, D a new B looks at positions 2, 1 and 0 and lands at 1, before its equals.
        while (low < index) {
            const int mid = (low + index) / 2;
            if (static_cast<TabSheet*>(control->widget(mid))->key < sheet->key)
                low = mid + 1;
            else
                index = mid;
        }
    }
    const CodeChange byCode(*this);
    control->insertTab(index, sheet, Platform::FromAnsi(TabCaption(piece)));
    return {sheet, control->currentWidget() == sheet};
}

void TLeftRightFrame::AddPage(DataPageInfo& page) {
    TExtPageControl* control = page.side == DataPageInfo::kRight ? right_ : left_;
    // Stays true only while each tab on the path is new and became current. The first page of an
    // empty side is therefore shown at once, while a second page in the same folder waits until it
    // is chosen.
    bool showNow = true;
    const std::vector<std::string> pieces = SplitPath(page.path);
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        const QString caption = Platform::FromAnsi(TabCaption(pieces[i]));
        TabSheet* folder = nullptr;
        // Compares captions, not sort keys: "a$Freizeit" and "z$Freizeit" share one folder, placed
        // by the key that came first. Page tabs of the same caption are passed over.
        for (int t = control->count() - 1; t >= 0 && !folder; --t) {
            auto* sheet = static_cast<TabSheet*>(control->widget(t));
            if (sheet->nested && SameCaption(control->tabText(t), caption))
                folder = sheet;
        }
        if (folder) {
            showNow = false;
        } else {
            bool active;
            std::tie(folder, active) = AddTabSheet(control, pieces[i]);
            showNow = showNow && active;
            folder->nested = NewPageControl(folder, folder);
            ClientAlign::Set(folder->nested, true);
        }
        control = folder->nested;
    }
    auto [sheet, active] = AddTabSheet(control, pieces.back());
    showNow = showNow && active;
    // The sheet gets its page only after the insertion, so showing it has to be a separate step
    // below.
    sheet->page = &page;
    sheets_[&page] = sheet;
    if (showNow)
        ShowPageFrame(sheet);
}

// Accepts a folder as well and goes down to its active page. A folder whose control has no current
// tab ends the walk with null, and nothing happens.
void TLeftRightFrame::ShowPageFrame(QWidget* widget) {
    auto* sheet = static_cast<TabSheet*>(widget);
    while (sheet && sheet->nested)
        sheet = static_cast<TabSheet*>(sheet->nested->currentWidget());
    if (!sheet || !sheet->page)
        return;
    if (!sheet->frame) {
        sheet->frame = sheet->page->CreateFrame(sheet);
        if (sheet->frame) {
            // The factory may have chosen another parent. Reparenting hides the frame, so show()
            // follows.
            sheet->frame->setParent(sheet);
            ClientAlign::Set(sheet->frame, true);
            sheet->frame->show();
        }
    }
    // Runs at each show, and after the frame was created, so the callback can count on the factory
    // having run.
    if (sheet->page->onShow)
        sheet->page->onShow(*sheet->page);
}

bool TLeftRightFrame::ShowPage(DataPageInfo& page) {
    const auto it = sheets_.find(&page);
    if (it == sheets_.end())
        return false;
    // The frame is built before the tabs switch, so the page does not come up empty.
    ShowPageFrame(it->second);
    // Without the mark CurrentChanged would call onShow a second time.
    const CodeChange byCode(*this);
    // From the page outwards: each control selects the sheet, then its folder becomes the sheet to
    // select one level up, until a top control has none.
    for (QWidget* sheet = it->second; sheet;) {
        TExtPageControl* control = static_cast<TabSheet*>(sheet)->control;
        control->setCurrentWidget(sheet);
        sheet = control->folder_;
    }
    return true;
}

bool TLeftRightFrame::IsPageVisible(const DataPageInfo& page) const {
    const auto it = sheets_.find(&page);
    return it != sheets_.end() && IsActive(it->second);
}

// A page can be current in its own control while its folder is not, so each level is checked. Null
// counts as active, so callers must test for it first.
bool TLeftRightFrame::IsActive(QWidget* sheet) {
    while (sheet) {
        TExtPageControl* control = static_cast<TabSheet*>(sheet)->control;
        if (control->currentWidget() != sheet)
            return false;
        sheet = control->folder_;
    }
    return true;
}

void TLeftRightFrame::SetPageTabVisible(DataPageInfo& page, bool visible) {
    const auto it = sheets_.find(&page);
    if (it == sheets_.end())
        return;
    TExtPageControl* control = it->second->control;
    QWidget* before = control->currentWidget();
    {
        const CodeChange byCode(*this);
        control->setTabVisible(control->indexOf(it->second), visible);
    }
    // Hiding the active tab makes Qt choose another one, which has to come with its frame.
    QWidget* now = control->currentWidget();
    // In a folder that is not active nothing is shown yet; ShowPageFrame finds the new tab when
    // the folder is opened.
    if (now != before && now && IsActive(now))
        ShowPageFrame(now);
}

void TLeftRightFrame::ActivateStartPages(int leftIndex, int rightIndex) {
    for (const auto& [control, index] :
         {std::pair{left_, leftIndex}, std::pair{right_, rightIndex}}) {
        // Skips -1 as well as an index past the end, such as 3 with three tabs.
        if (index < 0 || index >= control->count())
            continue;
        {
            const CodeChange byCode(*this);
            control->setCurrentIndex(index);
        }
        // A page selected here has to come with its frame.
        ShowPageFrame(control->currentWidget());
    }
}

void TLeftRightFrame::CurrentChanged(TExtPageControl* control) {
    QWidget* previous = control->previous_;
    // Recorded for changes by code too; otherwise the next click would send onHide to a page left
    // long before.
    control->previous_ = control->currentWidget();
    // The same sheet can be reported again when a tab inserted before it merely shifts its index.
    if (codeChanges_ > 0 || previous == control->previous_)
        return;
    // The user chose another tab: the page left behind hears of it, the new one is shown.
    if (previous)
        PageChanging(previous);
    if (control->currentWidget())
        ShowPageFrame(control->currentWidget());
}

// Leaving a folder tab means leaving the page seen inside it, so onHide goes to that one and not
// to the folder.
void TLeftRightFrame::PageChanging(QWidget* previous) {
    auto* sheet = static_cast<TabSheet*>(previous);
    while (sheet && sheet->nested)
        sheet = static_cast<TabSheet*>(sheet->nested->currentWidget());
    if (sheet && sheet->page && sheet->page->onHide)
        sheet->page->onHide(*sheet->page);
}

LeftRightDataPageManager::LeftRightDataPageManager(QMainWindow* form, bool sortedTabs)
    : frame_(new TLeftRightFrame(form, sortedTabs)) {
    form->setCentralWidget(frame_);
}

void LeftRightDataPageManager::AddPage(DataPageInfo& page) {
    if (frame_)
        frame_->AddPage(page);
}

bool LeftRightDataPageManager::ShowPage(DataPageInfo& page) {
    return frame_ && frame_->ShowPage(page);
}

bool LeftRightDataPageManager::IsPageVisible(const DataPageInfo& page) const {
    return frame_ && frame_->IsPageVisible(page);
}

void LeftRightDataPageManager::SetPageTabVisible(DataPageInfo& page, bool visible) {
    if (frame_)
        frame_->SetPageTabVisible(page, visible);
}

void LeftRightDataPageManager::PlaceOverPages(QWidget* window) {
    if (!frame_)
        return;
    // Taken with the window's title bar and borders, because move() also places the outer corner.
    QRect rect = window->frameGeometry();
    if (QWidget* page = frame_->pageLeft()->currentWidget())
        MoveInto(rect, ClientAreaOnScreen(page));
    // Goes from the smallest area to the largest. A later step may undo an earlier one, so staying
    // on the screen counts most.
    MoveInto(rect, ClientAreaOnScreen(frame_->pageLeft()));
    MoveInto(rect, ClientAreaOnScreen(frame_));
    MoveInto(rect, ClientAreaOnScreen(frame_->window()));
    if (const QScreen* screen = frame_->screen())
        MoveInto(rect, screen->availableGeometry());
    window->move(rect.topLeft());
}

namespace {
// Can outlive the frame, which the main window deletes; hence the null checks in the manager's
// methods.
std::unique_ptr<LeftRightDataPageManager> manager;
}

// Needs the application object to exist, since its main window is used without a check.
void CreateDataPageManager(bool sortedTabs) {
    manager = std::make_unique<LeftRightDataPageManager>(Modul::Basis::Instance()->MainWindow(),
                                                         sortedTabs);
}

BaseDataPageManager* DataPageManager() {
    return manager.get();
}

void ActivateStartPages(int leftIndex, int rightIndex) {
    if (manager && manager->Frame())
        manager->Frame()->ActivateStartPages(leftIndex, rightIndex);
}
