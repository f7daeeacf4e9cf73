/*
 * Fills registered link templates with the fields of the chosen place and loads the selected
 * address in the information browser. The links are shared, but each frame copies the titles into
 * its combo box when it is built, so links have to be registered before that. Choosing a place
 * rebuilds the frame's addresses; this and a new selection both end in ApplySelection, which
 * navigates only when the address differs from the last one.
 */
#include "WoPlaOnline.h"

#include "PlaceSearch.h"
#include "tables/TQDBDataSet.h"

#include "browser/core/BrowserInterface.h"
#include "platform/Text.h"

#include <QComboBox>
#include <QLabel>

namespace {

// The registered links, shared by every frame, in registration order.
std::vector<std::string> titles;
// Parallel to titles: one index in both lists is one link.
std::vector<std::string> templates;

void BrowseTo(const std::string& url) {
    if (TheBrowser)
        TheBrowser->Navigate(url, true, true);
}

} // namespace

std::string ExpandUrlTemplate(const std::string& urlTemplate, TQDBDataSet* dataSet) {
    std::string result;
    size_t at = 0;
    for (;;) {
        const size_t open = urlTemplate.find("$$(", at);
        const size_t close =
            open == std::string::npos ? std::string::npos : urlTemplate.find(')', open + 3);
        if (close == std::string::npos)
            return result + urlTemplate.substr(at);
        result += urlTemplate.substr(at, open - at);
        const std::string name = urlTemplate.substr(open + 3, close - open - 3);
        TQDBField* field = dataSet ? dataSet->FindField(name) : nullptr;
        // One missing field empties the whole address, so no half-filled link is loaded.
        if (!field)
            return {};
        result += Platform::TrimBlanks(field->AsString());
        at = close + 1;
    }
}

TWoPlaOnlineFrame::TWoPlaOnlineFrame(TOrteTabCard& card, QWidget* parent)
    : QWidget(parent), lblTitle(new QLabel(QStringLiteral("Online-Informationen zeigen:"), this)),
      lstWoPlaOnline(new QComboBox(this)) {
    setObjectName(QStringLiteral("TWoPlaOnlineFrame"));
    lblTitle->setBuddy(lstWoPlaOnline);
    lblTitle->setGeometry(4, 0, 200, 16);
    lstWoPlaOnline->setGeometry(4, 18, 200, 24);
    lstWoPlaOnline->addItem(QStringLiteral("(keine)"));
    for (const std::string& title : titles)
        lstWoPlaOnline->addItem(Platform::FromAnsi(title));
    lstWoPlaOnline->setCurrentIndex(0);
    resize(208, lstWoPlaOnline->geometry().bottom() + 1);
    connect(lstWoPlaOnline, &QComboBox::activated, this, [this] { lstWoPlaOnlineChange(); });
    // Comes after the list is filled, because the handler runs at once and reads the current
    // entry; entry 0 gives an empty address, equal to the initial currentUrl_, so nothing is
    // loaded yet.
    card.AddPlaceHandler([this](TQDBDataSet& dataSet) { PlaceChosen(dataSet); }, true);
}

void TWoPlaOnlineFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lblTitle->resize(width() - 8, lblTitle->height());
    lstWoPlaOnline->resize(width() - 8, lstWoPlaOnline->height());
}

void TWoPlaOnlineFrame::PlaceChosen(TQDBDataSet& dataSet) {
    urls_.clear();
    for (const std::string& urlTemplate : templates)
        urls_.push_back(ExpandUrlTemplate(urlTemplate, &dataSet));
    ApplySelection();
}

void TWoPlaOnlineFrame::lstWoPlaOnlineChange() {
    ApplySelection();
    if (TheBrowser)
        TheBrowser->ShowPage();
}

void TWoPlaOnlineFrame::ApplySelection() {
    const int entry = lstWoPlaOnline->currentIndex();
    // Entry 0 is "(keine)", so entry 2 takes urls_[1].
    const std::string url =
        entry > 0 && size_t(entry) <= urls_.size() ? urls_[size_t(entry) - 1] : std::string();
    if (url == currentUrl_)
        return;
    currentUrl_ = url;
    // Clears the previous place's page even when the new address is empty.
    BrowseTo("about:blank");
    if (!url.empty())
        BrowseTo(url);
}

namespace Modul::OrtOrtsteil_Online {

void Create() {
    if (Modul::OrtOrtsteil* places = Modul::OrtOrtsteil::Instance())
        places->AddExtensionFrame([](TOrteTabCard& card, QWidget* parent) -> QWidget* {
            return new TWoPlaOnlineFrame(card, parent);
        });
}

void AddLink(const std::string& title, const std::string& urlTemplate) {
    titles.push_back(title);
    templates.push_back(urlTemplate);
}

} // namespace Modul::OrtOrtsteil_Online
