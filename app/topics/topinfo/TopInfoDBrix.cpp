/*
 * Adds a topic page whose factory builds a frame over one table and registers a picture painter
 * for each of twelve category keys. The static page record owns the source and the painters, while
 * the frame and its layer get plain pointers to them.
 */
#include "TopInfoDBrix.h"

#include "TopInfoFrame.h"
#include "TopInfoLayer.h"
#include "TopInfoPageHelpers.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace Modul::TopInfo_DBrix {

namespace {

// The category keys "01" to "12" and their pictures.
constexpr const char* kCategoryBitmaps[] = {
    "Modul_TopInfo_DBrix_01", "Modul_TopInfo_DBrix_02", "Modul_TopInfo_DBrix_03",
    "Modul_TopInfo_DBrix_04", "Modul_TopInfo_DBrix_05", "Modul_TopInfo_DBrix_06",
    "Modul_TopInfo_DBrix_07", "Modul_TopInfo_DBrix_08", "Modul_TopInfo_DBrix_09",
    "Modul_TopInfo_DBrix_10", "Modul_TopInfo_DBrix_11", "Modul_TopInfo_DBrix_12"};

// The page and what its frame borrows; they live until the process ends.
struct Page {
    DataPageInfo info;
    QPointer<TTopInfoFrame> frame;
    std::unique_ptr<TopInfoDataSource_QDB32> source;
    std::vector<std::unique_ptr<TopInfoBitmapCatPainter>> painters;
};

QWidget* CreateFrame(Page& page, QWidget* owner) {
    auto* frame = new TTopInfoFrame(owner);
    frame->SetPageBase("TopInfo/");
    // The source does not depend on the frame and is reused if the factory runs again; the
    // painters are bound to a frame and are made anew.
    if (!page.source)
        page.source = std::make_unique<TopInfoDataSource_QDB32>("TopInfo3");
    frame->SetDataSource(page.source.get());
    page.painters.clear();
    for (const char* bitmap : kCategoryBitmaps) {
        const std::string name(bitmap);
        page.painters.push_back(
            std::make_unique<TopInfoBitmapCatPainter>(frame, QString::fromStdString(name)));
        // The key is the last two characters of the picture's name, "07" for
        // "Modul_TopInfo_DBrix_07", so each name must end in its key.
        frame->Layer().RegisterPainter(name.substr(name.size() - 2), page.painters.back().get());
    }
    page.frame = frame;
    return frame;
}

} // namespace

void Create(const std::string& pagePath) {
    static Page page;
    page.info.frameFactory = [](QWidget* owner) { return CreateFrame(page, owner); };
    TopInfoPages::ShowInfoPageOnFront(page.info, page.frame);
    TopInfoPages::AddLeftPage(page.info, pagePath);
}

} // namespace Modul::TopInfo_DBrix
