#pragma once
// The comparison page: a map control beside the main map that marks the main map's visible area
// like the overview page, showing one of a list of comparison maps chosen above it, with zoom
// buttons.

#include "frame/DataPages.h"

#include <QWidget>

#include <string>
#include <vector>

class BaseDataPageManager;
class TMapTopSelectorFrame;
class TOverviewTabCard;

namespace Modul::ComparisonMap {

// One comparison map: its caption in the list and its path (a name of the data set). Texts are
// Windows-1252.
struct Info {
    std::string Caption;
    std::string Path;
};
using InfoVector = std::vector<Info>;

// What the edition sets before the module is created.
struct Settings {
    std::string PagePath = "Vergleichskarte";
    // While the page is shown, the left and right pages are about equally wide.
    bool EvenSplit = false;
    // Showing the page shows the map page too.
    bool ShowMapPage = false;
    // The comparison control has the size-all cursor.
    bool SizeAllCursor = false;
    InfoVector Maps;
};
Settings& State();

void AddComparisonMap(const Info& info);

class Class {
public:
    // Registers the page with the page manager (none: the page is never shown).
    explicit Class(BaseDataPageManager* pages);

    DataPageInfo& Page() { return page_; }

private:
    void Shown();
    void Hidden();

    BaseDataPageManager* pages_;
    DataPageInfo page_;
    // The left page's width before the page split the pages evenly; 0 for none.
    int leftWidth_ = 0;
};

// Creates the one module on the program's page manager.
Class* Create();

} // namespace Modul::ComparisonMap

class TComparisonMapFrame : public QWidget {
    Q_OBJECT
public:
    // The maps are not owned and must outlive the frame.
    TComparisonMapFrame(QWidget* owner, const Modul::ComparisonMap::InfoVector* maps);

    TOverviewTabCard* Overview;
    TMapTopSelectorFrame* SelectorFrame;

private:
    const Modul::ComparisonMap::InfoVector* maps_;
};
