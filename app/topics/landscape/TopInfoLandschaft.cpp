/*
 * Builds two topic pages, one for boundary stones and one for protected areas. Each keeps a static
 * record with its page info, its frame, and the source and painters the frame works with. Create
 * only stores a factory and adds the page; table and painters are made when the factory runs. The
 * web-service base is stored in the area record too, so it may be set before or after that page's
 * frame exists.
 */
#include "TopInfoLandschaft.h"

#include "topics/topinfo/TopInfoFrame.h"
#include "topics/topinfo/TopInfoLayer.h"
#include "topics/topinfo/TopInfoPageHelpers.h"

#include "browser/core/BrowserInterface.h"
#include "forms/SingleLineInput.h"
#include "frame/DataPages.h"
#include "platform/Text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

using TopInfoPages::AddLeftPage;
using TopInfoPages::Guarded;
using TopInfoPages::ShowInfoPageOnFront;

namespace {

// A frame of one control in a row.
QHBoxLayout* Row(QWidget* frame) {
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(4, 0, 4, 0);
    return row;
}

// findChildren searches the whole tree, so nested controls are reached too, but a panel added
// after the call keeps its accelerators.
void RemoveAccelerators(QWidget& topicFrame) {
    for (QAbstractButton* button : topicFrame.findChildren<QAbstractButton*>())
        button->setText(button->text().remove(QLatin1Char('&')));
    for (QLabel* label : topicFrame.findChildren<QLabel*>())
        label->setText(label->text().remove(QLatin1Char('&')));
}

} // namespace

// --- boundary stones ---

TRittersteinNrFrame::TRittersteinNrFrame(QWidget* owner, TTopInfoFrame& topicFrame)
    : QWidget(owner), topicFrame_(topicFrame) {
    btnSearchNr = new QPushButton(QStringLiteral("nach &Nummer suchen"), this);
    Row(this)->addWidget(btnSearchNr);
    resize(sizeHint());
    connect(btnSearchNr, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnSearchNrClick(); }); });
}

// For "7" the padded text is "0007" and the tail "007", so A007, B007 and so on up to H007 are
// tried. "1234" is cut to "234", and an empty text looks for "000".
std::string TRittersteinNrFrame::FindStone(TopInfoDataSource& source, const std::string& number) {
    const std::string padded = "000" + number;
    const std::string tail = padded.substr(padded.size() - 3);
    for (char letter = 'A'; letter <= 'H'; ++letter) {
        const std::string key = letter + tail;
        const auto it = source.CreateIterator(key);
        // The iterator stands on the first object whose key merely begins with the text, so the
        // full key is compared as well.
        if (it && it->GetKey() == key)
            return key;
    }
    return {};
}

void TRittersteinNrFrame::btnSearchNrClick() {
    TopInfoDataSource* source = topicFrame_.GetDataSource();
    if (!source)
        return;
    // The check uses the same lookup as the selection below, so both agree on which numbers have a
    // stone.
    if (!ShowSingleLineInput(
            QStringLiteral("Nummer des Rittersteins"), number_,
            [source](const std::string& text) { return !FindStone(*source, text).empty(); },
            QStringLiteral("Geben Sie die Nummer eines vorhandenen Rittersteins ein.")))
        return;
    topicFrame_.SelectKey(FindStone(*source, number_));
}

namespace {

// Owns what the frame is given by plain pointer. The QPointer turns null when the frame is
// deleted.
struct StonePage {
    DataPageInfo info;
    QPointer<TTopInfoFrame> frame;
    std::unique_ptr<TopInfoDataSource_QDB32> source;
    std::vector<std::unique_ptr<TopInfoBitmapCatPainter>> painters;
};

StonePage& Stones() {
    static StonePage page;
    return page;
}

} // namespace

namespace Modul::Daten_Rittersteine {

void Create(const std::string& pagePath) {
    StonePage& page = Stones();
    page.info.frameFactory = [&page](QWidget* owner) {
        auto* frame = new TTopInfoFrame(owner);
        // Set before the guarded part, so Frame() has an answer even when the table fails to load.
        page.frame = frame;
        Guarded([&] {
            page.source = std::make_unique<TopInfoDataSource_QDB32>("RITTERST");
            frame->SetDataSource(page.source.get());
            frame->AddControlPanel(new TRittersteinNrFrame(frame, *frame));
            page.painters.clear();
            for (char letter = 'A'; letter <= 'H'; ++letter) {
                // Letter C, for example, pairs the category key "C" with the picture
                // "RittersteinC".
                page.painters.push_back(std::make_unique<TopInfoBitmapCatPainter>(
                    frame, QStringLiteral("Ritterstein") + QLatin1Char(letter)));
                frame->Layer().RegisterPainter(std::string(1, letter), page.painters.back().get());
            }
        });
        return frame;
    };
    ShowInfoPageOnFront(page.info, page.frame);
    AddLeftPage(page.info, pagePath);
}

TTopInfoFrame* Frame() {
    return Stones().frame;
}

DataPageInfo& Page() {
    return Stones().info;
}

} // namespace Modul::Daten_Rittersteine

// --- protected areas ---

TNSGOnlineFrame::TNSGOnlineFrame(TTopInfoFrame& topicFrame, std::string urlBase)
    : QWidget(&topicFrame), topicFrame_(topicFrame), urlBase_(std::move(urlBase)) {
    chkShowOnline = new QCheckBox(QStringLiteral("Online-Information zeigen"), this);
    Row(this)->addWidget(chkShowOnline);
    resize(sizeHint());
    connect(chkShowOnline, &QCheckBox::clicked, this,
            [this] { Guarded([this] { chkShowOnlineClick(); }); });
    RemoveAccelerators(topicFrame_);
    // The frame belongs to the topic frame and goes with it: it stays registered for good.
    topicFrame_.SelectionDispatcher().Add(
        NotifyEvent::MethodOf<&TNSGOnlineFrame::SelectionChanged>(), this);
    // An object may already be selected when this panel is added, so its name is taken over here.
    // The box is still unchecked, so nothing is loaded yet.
    SelectionChanged(nullptr);
}

// The table's ANSI text is converted first, because the percent-encoding works on UTF-8: "ü"
// becomes "%C3%BC" and a blank "%20". The base is used as given.
std::string TNSGOnlineFrame::OnlineUrl(const std::string& urlBase, const std::string& name) {
    return urlBase + QUrl::toPercentEncoding(Platform::FromAnsi(name)).toStdString();
}

void TNSGOnlineFrame::SelectionChanged(void*) {
    TopInfoDataSource::RangeIterator* current = topicFrame_.GetCurrent();
    // key_ holds the object's name, not its key, since the address is built from the name. Without
    // a selection it becomes empty and the browser keeps its last page.
    key_ = current ? current->GetName() : std::string();
    if (!key_.empty())
        ShowOnlinePage();
}

void TNSGOnlineFrame::ShowOnlinePage() {
    if (!chkShowOnline->isChecked() || key_.empty() || !TheBrowser)
        return;
    TheBrowser->Navigate("about:blank", true, false);
    TheBrowser->Navigate(OnlineUrl(urlBase_, key_), true, false);
}

// Unticking loads nothing and just switches to the map. The radio button is clicked rather than
// set, so that it emits clicked and whatever is connected to that signal runs.
void TNSGOnlineFrame::chkShowOnlineClick() {
    ShowOnlinePage();
    // Brings the information page, or the map, to front.
    (chkShowOnline->isChecked() ? topicFrame_.radShowInfo : topicFrame_.radShowMap)->click();
}

namespace {

struct AreaPage {
    DataPageInfo info;
    QPointer<TTopInfoFrame> frame;
    // Kept here because the factory reads it after Create has returned.
    std::string dataKey;
    std::unique_ptr<TopInfoDataSource_QDB32> source;
    std::unique_ptr<TopInfoAreaCatPainter> painter;
    // Set once the online frame is wanted.
    std::optional<std::string> onlineBase;
};

AreaPage& Areas() {
    static AreaPage page;
    return page;
}

// Called both when the frame is made and when the base is set. Whichever happens first finds the
// other half missing and does nothing; the second adds the panel.
void AddOnlineFrame(AreaPage& page) {
    if (page.frame && page.onlineBase)
        page.frame->AddControlPanel(new TNSGOnlineFrame(*page.frame, *page.onlineBase));
}

} // namespace

namespace Modul::Gebiete {

void Create(const std::string& pagePath, const std::string& dataKey) {
    AreaPage& page = Areas();
    page.dataKey = dataKey;
    page.info.frameFactory = [&page](QWidget* owner) {
        auto* frame = new TTopInfoFrame(owner);
        page.frame = frame;
        Guarded([&] {
            page.source = std::make_unique<TopInfoDataSource_QDB32>(page.dataKey + "_G");
            frame->SetDataSource(page.source.get());
            // Comes after SetDataSource, so the frame already has its objects if the vertex table
            // fails.
            page.painter = std::make_unique<TopInfoAreaCatPainter>(frame, page.dataKey + "_B");
            frame->Layer().RegisterPainter(std::string(), page.painter.get());
        });
        // A vertex table that cannot be read leaves the areas undrawn, not the page without its
        // online frame.
        Guarded([&] { AddOnlineFrame(page); });
        return frame;
    };
    AddLeftPage(page.info, pagePath);
}

TTopInfoFrame* Frame() {
    return Areas().frame;
}

DataPageInfo& Page() {
    return Areas().info;
}

} // namespace Modul::Gebiete

namespace Modul::Gebiete_Naturschutz_Online {

void Create(const std::string& urlBase) {
    AreaPage& page = Areas();
    page.onlineBase = urlBase;
    AddOnlineFrame(page);
}

} // namespace Modul::Gebiete_Naturschutz_Online
