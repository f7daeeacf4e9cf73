/*
 * Puts the information browser on its data page and passes requests on to the Quarnet_Browser that
 * the page's frame holds. The page manager calls back through page_ to build the frame and to tell
 * of showing and hiding. The control is built with the frame or, while a first paint is awaited,
 * holder_ stands in its place; navigations then queue in waitingNavigations_ until
 * BuildWaitingControl replays them. Schemes, vetoes and rewriters go into Quarnet_Browser's static
 * tables, so they can be registered before a control exists.
 */
#include "BrowserModule.h"

#include "util/AfterFirstPaint.h"

#include <QVBoxLayout>

#include <algorithm>
#include <utility>

Interface::Browser* TheBrowser = nullptr;

namespace Modul {

namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// An entry added twice is still in the list once after one removal; an entry that is not found
// changes nothing.
template <typename T> void RemoveFirst(std::vector<T>& list, T entry) {
    const auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end())
        list.erase(it);
}

} // namespace

Browser::Browser(BaseDataPageManager* pages, QWidget* paintFirst) : pages_(pages) {
    if (paintFirst) {
        waitForPaint_ = true;
        AfterFirstPaint(paintFirst, [this] { BuildWaitingControl(); });
    }
    page_.side = DataPageInfo::kRight;
    page_.path = "Information";
    page_.frameFactory = [this](QWidget* owner) { return CreateFrame(owner); };
    page_.onShow = [this](DataPageInfo&) { PageShown(); };
    page_.onHide = [this](DataPageInfo&) { PageHidden(); };
    if (pages_)
        pages_->AddPage(page_);
    TheBrowser = this;
}

Browser::~Browser() {
    if (TheBrowser == this)
        TheBrowser = nullptr;
}

Browser* Browser::Create(QWidget* paintFirst) {
    static std::unique_ptr<Browser> module;
    // The new module is complete before the assignment destroys an earlier one. TheBrowser then
    // already points to the new module, and the old destructor leaves it alone.
    module = std::make_unique<Browser>(DataPageManager(), paintFirst);
    return module.get();
}

QWidget* Browser::CreateFrame(QWidget* owner) {
    // When the frame is asked for again, the old control goes before its replacement is built.
    browser_.reset();
    if (waitForPaint_) {
        holder_ = new QWidget(owner);
        auto* layout = new QVBoxLayout(holder_);
        layout->setContentsMargins(0, 0, 0, 0);
        return holder_;
    }
    browser_ = std::make_unique<Quarnet_Browser>(owner);
    return browser_->GetControl()->Widget();
}

// The page comes to the front now, as it would with the control there; the control navigates
// once it is built.
void Browser::WaitingNavigate(const std::string& url, bool activate, bool force) {
    if (activate)
        ShowPage();
    waitingNavigations_.push_back({url, force});
}

void Browser::BuildWaitingControl() {
    // From here on CreateFrame builds the control directly, which covers a page whose frame was
    // not asked for, or is gone again, by the time of the paint.
    waitForPaint_ = false;
    if (!holder_)
        return;
    browser_ = std::make_unique<Quarnet_Browser>(holder_);
    QWidget* control = browser_->GetControl()->Widget();
    holder_->layout()->addWidget(control);
    control->show();
    // Has to be cleared before PageShown below, which returns early while a holder is set.
    holder_ = nullptr;
    // The exchange empties the queue, so no entry is replayed twice. The page was already brought
    // forward by WaitingNavigate, hence no activation here.
    for (const Navigation& n : std::exchange(waitingNavigations_, {}))
        browser_->Navigate(n.url, false, n.force);
    // The page and its listeners are told of its showing once the control is there.
    if (IsPageVisible())
        PageShown();
}

void Browser::PageShown() {
    if (holder_)
        return; // the control is still to come
    // Opens a URL that was set while the page was hidden, before the listeners hear of the
    // showing.
    if (browser_)
        browser_->NavigatePending();
    // A listener may remove itself while it is called.
    const std::vector<DataPageInfo*> listeners = listeners_;
    for (DataPageInfo* listener : listeners)
        if (listener->onShow)
            listener->onShow(page_);
}

void Browser::PageHidden() {
    if (holder_)
        return;
    // The copy keeps the loop valid when a callback changes listeners_; a listener removed during
    // the round is still called in it, so it must live until the round ends.
    const std::vector<DataPageInfo*> listeners = listeners_;
    for (DataPageInfo* listener : listeners)
        if (listener->onHide)
            listener->onHide(page_);
}

void Browser::ShowPage() {
    if (pages_)
        pages_->ShowPage(page_);
}

bool Browser::IsPageVisible() {
    return pages_ && pages_->IsPageVisible(page_);
}

void Browser::Navigate(const std::string& url, bool activate, bool force) {
    if (browser_)
        browser_->Navigate(url, activate, force);
    else if (holder_)
        WaitingNavigate(url, activate, force);
}

bool Browser::PageExists(const std::string& path) {
    TQuarnet_BrowserServer* server = Quarnet_Browser::Server();
    // The server is shared by all wrappers, so its presence says nothing about this page: browser_
    // is checked as well, and the answer is false while the control waits for the paint.
    return browser_ && server && server->CanServe(path);
}

void Browser::RegisterScheme(const std::string& scheme, SchemeHandler handler) {
    // OnBeforeNavigate2 lowers a URL's scheme in the same way before its lookup, so the key must
    // be lowered here.
    Quarnet_Browser::Schemes[LowerAscii(scheme)] = handler;
}

void Browser::UnregisterScheme(const std::string& scheme) {
    Quarnet_Browser::Schemes.erase(LowerAscii(scheme));
}

void Browser::AddNavigateVeto(NavigateVeto veto) {
    Quarnet_Browser::Vetoes.push_back(veto);
}

void Browser::RemoveNavigateVeto(NavigateVeto veto) {
    RemoveFirst(Quarnet_Browser::Vetoes, veto);
}

void Browser::AddUrlRewriter(UrlRewriter rewriter) {
    Quarnet_Browser::Rewriters.push_back(rewriter);
}

void Browser::RemoveUrlRewriter(UrlRewriter rewriter) {
    RemoveFirst(Quarnet_Browser::Rewriters, rewriter);
}

void Browser::AddPageListener(DataPageInfo& listener) {
    listeners_.push_back(&listener);
}

void Browser::RemovePageListener(DataPageInfo& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener),
                     listeners_.end());
}

TWebBrowser* Browser::GetControl() {
    return browser_ ? browser_->GetControl() : nullptr;
}

} // namespace Modul
