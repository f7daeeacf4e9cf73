/*
 * Builds a side page with a comparison map and adjusts the page widths while it is shown. The
 * settings in State are filled first: Class reads the page path from them and registers its
 * callbacks, and the frame factory reads the maps and the cursor when the page's widget is made.
 * In the frame, a choice in the selector loads the map and then refreshes the overview card.
 */
#include "ComparisonMap.h"

#include "MapTopSelector.h"
#include "Overview.h"
#include "map/window/MapWindowInterface.h"

#include "platform/Text.h"

#include <QComboBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <memory>

namespace Modul::ComparisonMap {

namespace {

// The splitter between the left and the right pages; null without the program's page manager.
QSplitter* PageSplitter(BaseDataPageManager* pages) {
    auto* manager = dynamic_cast<LeftRightDataPageManager*>(pages);
    TLeftRightFrame* frame = manager ? manager->Frame() : nullptr;
    return frame ? frame->splitPages() : nullptr;
}

} // namespace

Settings& State() {
    static Settings settings;
    return settings;
}

void AddComparisonMap(const Info& info) {
    // A frame copies the list into its selector when built, so maps added later do not show up in
    // it.
    State().Maps.push_back(info);
}

Class::Class(BaseDataPageManager* pages) : pages_(pages) {
    page_.side = DataPageInfo::kLeft;
    page_.path = State().PagePath;
    page_.frameFactory = [](QWidget* owner) -> QWidget* {
        auto* frame = new TComparisonMapFrame(owner, &State().Maps);
        if (State().SizeAllCursor)
            frame->Overview->wndOverview->viewport()->setCursor(Qt::SizeAllCursor);
        return frame;
    };
    page_.onShow = [this](DataPageInfo&) { Shown(); };
    page_.onHide = [this](DataPageInfo&) { Hidden(); };
    if (pages_)
        pages_->AddPage(page_);
}

void Class::Shown() {
    QSplitter* split = PageSplitter(pages_);
    if (State().EvenSplit && split && split->count() >= 2) {
        const QList<int> sizes = split->sizes();
        // Kept for Hidden. Widths of 300 and 900 become 601 and 599, which add up to the old sum.
        leftWidth_ = sizes[0];
        const int sum = sizes[0] + sizes[1];
        const int left = sum / 2 + 1;
        split->setSizes({left, sum - left});
    }
    if (State().ShowMapPage)
        if (Interface::MapWindow* map = Interface::GetMapWindow())
            map->ShowMapPage();
}

void Class::Hidden() {
    QSplitter* split = PageSplitter(pages_);
    // Zero means there is no width to restore. The sum is taken anew, so if the pages have grown
    // to 1400 meanwhile, the left one gets its 300 back and the right one 1100.
    if (leftWidth_ > 0 && split && split->count() >= 2) {
        const QList<int> sizes = split->sizes();
        const int sum = sizes[0] + sizes[1];
        split->setSizes({leftWidth_, sum - leftWidth_});
    }
}

Class* Create() {
    static std::unique_ptr<Class> module;
    module = std::make_unique<Class>(DataPageManager());
    return module.get();
}

} // namespace Modul::ComparisonMap

TComparisonMapFrame::TComparisonMapFrame(QWidget* owner,
                                         const Modul::ComparisonMap::InfoVector* maps)
    : QWidget(owner), Overview(new TOverviewTabCard(this)),
      SelectorFrame(new TMapTopSelectorFrame(this)), maps_(maps) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SelectorFrame);
    layout->addWidget(Overview, 1);
    // The window has to be set before the first selection, since the selector ignores a choice
    // without one.
    SelectorFrame->SetMapWindow(Overview->wndOverview);
    connect(SelectorFrame, &TMapTopSelectorFrame::mapSelected, Overview,
            &TOverviewTabCard::RefreshOverviewFrame);
    for (const Modul::ComparisonMap::Info& info : *maps_)
        SelectorFrame->AddMap(Platform::FromAnsi(info.Caption), info.Path);
    // AddMap leaves nothing selected, so choosing entry 0 is a real change that loads the map.
    if (SelectorFrame->MapCount() > 0)
        SelectorFrame->MapSelection->setCurrentIndex(0);
    SelectorFrame->UpdateButtons();
}
