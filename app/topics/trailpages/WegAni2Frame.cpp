/*
 * Builds a page on which a trail is chosen, walked along, shown as a height profile, saved and
 * looked up online. A new selection in the topic frame reaches SelectTrail, which loads the line
 * into selected_, resets the painter that borrows it and fills the start and end lists. Those
 * lists move the painter's start and end, and RangeChanged then brings the check box and an open
 * profile up to date. While the walk runs, the timer calls Tick, which moves the painter, the
 * check box and the profile's marker together. The online panel hooks into the page through
 * onTrailChanged.
 */
#include "WegAni2Frame.h"

#include "browser/core/BrowserInterface.h"
#include "formats/xml/FileTypes.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "frame/Basis.h"
#include "frame/PopupMenu.h"
#include "map/window/MapWindowInterface.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/StreamIODevice.h"
#include "platform/Text.h"
#include "tables/QdbBase64Stream.h"
#include "topics/topinfo/TopInfoPageHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <array>
#include <cmath>

using TopInfoPages::Guarded;

namespace {

const char* const kSaveFilter = "OVL-Datei (*.ovl)|*.ovl|GPX-Datei (*.gpx)|*.gpx";
constexpr int kSymbolSize = 72;

// The section from point `from` to point `to` in walking order as one line of the overlay
// format; points the line refuses are left out.
void WriteTrailSection(XML_StreamTarget& target, const std::string& name,
                       const Wanderweg::LineData& line, unsigned from, unsigned to) {
    target.StartElement("Quarnet");
    target.AttributeString("Type", "Overlay");
    target.AttributeString("Version", "2.0");
    target.StartElement("LineArea");
    target.AttributeString("Name", name);
    target.StartElement("LineData");
    target.AttributeInt("Width", 3);
    target.AttributeInt("Style", 0);
    target.AttributeString("Color", "#FF00FF");
    target.EndElement();
    target.StartElement("Points");
    const int step = from <= to ? 1 : -1;
    Coord point;
    // The end is tested after the body, so the point at `to` is written too and a section with
    // from equal to to gives one point. A section from 5 to 2 is written as 5, 4, 3, 2.
    for (int64_t i = from;; i += step) {
        if (line.GetPoint(unsigned(i), point)) {
            target.StartElement("Point");
            target.AttributeInt("Type", 1);
            target.AttributeInt("SubType", 0);
            target.AttributeDouble("X", point.x);
            target.AttributeDouble("Y", point.y);
            target.EndElement();
        }
        if (i == int64_t(to))
            break;
    }
    target.EndElement(); // Points
    target.EndElement(); // LineArea
    target.EndElement(); // Quarnet
}

// Without a Basis the message simply has an empty title.
void ReportSaveFailure(const std::string& name) {
    const Modul::Basis* basis = Modul::Basis::Instance();
    Platform::ShowMessage(basis ? Platform::FromAnsi(basis->AppName()) : QString(),
                          QStringLiteral("Der Weg konnte nicht als „%1“ gespeichert werden.")
                              .arg(Platform::FromAnsi(name)),
                          Platform::MsgButtons::Ok, Platform::MsgIcon::Warning);
}

} // namespace

namespace Wanderweg {

InfoFrame::InfoFrame(TWegAni2Frame& page) : TTopInfoFrame(&page), page_(page) {
    ShortInfoPanel->hide();
    chkAutoCenter->setChecked(false);
    // The walk centres the map itself; the centring row takes no room.
    pnlCenter->hide();
    ArrangeControlPanel();
}

void InfoFrame::OnSelectionChanged() {
    // The base class goes first, so that the key read below belongs to the new selection.
    TTopInfoFrame::OnSelectionChanged();
    // The cache keeps every trail while the layer shows the whole category.
    page_.SelectTrail(GetSelectedKey(), chkShow->isChecked() && cmbShow->currentIndex() == 1);
}

LineDataManager* InfoFrame::GetLineDataManager() {
    return &page_.Lines();
}

TrailAnimation* InfoFrame::GetAnimationPainter() {
    return &page_.Painter();
}

} // namespace Wanderweg

// The data source takes the name with "1" added, for example "WANDER1", while way points and lines
// take it as given. The tick runs from the timer, so it is guarded: an exception must not pass
// into Qt's event loop.
TWegAni2Frame::TWegAni2Frame(QWidget* owner, const std::string& dataName, PopupMenuBuilder& popup)
    : QWidget(owner), source_(std::make_unique<TopInfoDataSource_QDB32>(dataName + "1")),
      topicFrame_(nullptr), wayPoints_(dataName), lines_(dataName),
      painter_(std::make_unique<Wanderweg::AniDynaPainter>(
          selected_, [this] { Guarded([this] { Tick(); }); })),
      popup_(popup) {
    setObjectName(QStringLiteral("TWegAni2Frame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Made in the body because it reaches lines_ and painter_ through the page, and both have to
    // exist by then.
    topicFrame_ = new Wanderweg::InfoFrame(*this);
    layout->addWidget(topicFrame_, 1);

    auto* lower = new QWidget(this);
    auto* grid = new QGridLayout(lower);
    grid->setContentsMargins(4, 4, 4, 4);
    lstVon = new QComboBox;
    lstNach = new QComboBox;
    auto* lblVon = new QLabel(QStringLiteral("von"));
    auto* lblNach = new QLabel(QStringLiteral("nach"));
    lblVon->setBuddy(lstVon);
    lblNach->setBuddy(lstNach);
    grid->addWidget(lblVon, 0, 0);
    grid->addWidget(lstVon, 0, 1, 1, 2);
    grid->addWidget(lblNach, 1, 0);
    grid->addWidget(lstNach, 1, 1, 1, 2);

    WegSymbolBG = new QFrame;
    // Four pixels larger than the symbol, which sits at (2, 2) and so leaves a margin of two
    // pixels for the border.
    WegSymbolBG->setFixedSize(kSymbolSize + 4, kSymbolSize + 4);
    WegSymbol = new QLabel(WegSymbolBG);
    WegSymbol->setGeometry(2, 2, kSymbolSize, kSymbolSize);
    WegSymbol->setAlignment(Qt::AlignCenter);
    grid->addWidget(WegSymbolBG, 2, 0, 2, 2, Qt::AlignCenter);
    chkShowDHM = new QCheckBox(QStringLiteral("Höhenprofil zeigen"));
    PopupMenuButton = new QPushButton(QStringLiteral("GPS-Download >>"));
    grid->addWidget(chkShowDHM, 2, 2);
    grid->addWidget(PopupMenuButton, 3, 2);
    // The column beside the symbol takes the pane's width, for its texts.
    grid->setColumnStretch(2, 1);

    grpAnimate = new QGroupBox(QStringLiteral("Weg ablaufen"));
    auto* group = new QGridLayout(grpAnimate);
    chkAnimate = new QCheckBox(QStringLiteral("ablaufen"));
    chkHideAnimation = new QCheckBox(QStringLiteral("ausblenden"));
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"));
    trSpeed = new QSlider(Qt::Horizontal);
    trSpeed->setRange(0, 100);
    trSpeed->setValue(50);
    trSpeed->setSingleStep(3);
    trSpeed->setPageStep(10);
    trSpeed->setTickInterval(5);
    trSpeed->setTickPosition(QSlider::TicksBelow);
    // Three controls in a row do not fit the narrow pane: "Abbrechen" goes below the speed.
    group->addWidget(chkAnimate, 0, 0);
    group->addWidget(chkHideAnimation, 0, 1, 1, 2, Qt::AlignLeft);
    group->addWidget(new QLabel(QStringLiteral("Geschwindigkeit")), 1, 0, 1, 3, Qt::AlignHCenter);
    group->addWidget(new QLabel(QStringLiteral("langsam")), 2, 0);
    group->addWidget(trSpeed, 2, 1);
    group->addWidget(new QLabel(QStringLiteral("schnell")), 2, 2);
    group->addWidget(btnCancel, 3, 2);
    grid->addWidget(grpAnimate, 4, 0, 1, 3);
    layout->addWidget(lower);

    // QComboBox::activated and QCheckBox::clicked report the user's actions, not setCurrentIndex
    // or setChecked. Code that changes these controls therefore has to call the handler itself
    // where its effect is wanted.
    connect(lstVon, &QComboBox::activated, this, [this] { Guarded([this] { lstVonChange(); }); });
    connect(lstNach, &QComboBox::activated, this, [this] { Guarded([this] { lstNachChange(); }); });
    connect(chkAnimate, &QCheckBox::clicked, this, [this] { chkAnimateClick(); });
    connect(chkHideAnimation, &QCheckBox::clicked, this, [this] { chkHideAnimationClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(trSpeed, &QSlider::valueChanged, this, [this] { trSpeedChange(); });
    connect(chkShowDHM, &QCheckBox::clicked, this,
            [this] { Guarded([this] { chkShowDHMClick(); }); });
    connect(PopupMenuButton, &QPushButton::clicked, this, [this] { PopupMenuButtonClick(); });

    // Comes after the controls are built, because a change of selection leads to SelectTrail,
    // which writes to the lists and the symbol.
    topicFrame_->SetDataSource(source_.get());
    SelectTrail(topicFrame_->GetSelectedKey(), true);
    // The slider got its value before the signal was connected, so the painter's speed is set here
    // by hand.
    trSpeedChange();
}

// Left to QWidget's destructor, the child frame would be deleted only after the page's own
// members, such as source_ and painter_, were destroyed.
TWegAni2Frame::~TWegAni2Frame() {
    // The topic frame's layer reaches the page until the frame goes.
    delete topicFrame_;
}

// A missing stream and a picture that cannot be read both leave the image null and show the empty
// dotted box.
void TWegAni2Frame::LoadSymbol(const std::string& key) {
    QImage image;
    if (QdbBase64Stream* stream = lines_.GetPictureStream(key)) {
        Platform::StreamIODevice device(*stream);
        QImageReader reader(&device, "BMP");
        image = reader.read();
    }
    if (!image.isNull()) {
        // Keeps the proportions: a picture of 100 by 50 becomes 72 by 36, centred in the label.
        WegSymbol->setPixmap(QPixmap::fromImage(
            image.scaled(kSymbolSize, kSymbolSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        WegSymbol->show();
        WegSymbolBG->setStyleSheet(QStringLiteral("QFrame { background: white; "
                                                  "border: 1px solid black; }"));
    } else {
        WegSymbol->clear();
        WegSymbol->hide();
        WegSymbolBG->setStyleSheet(QStringLiteral("QFrame { background: palette(button); "
                                                  "border: 1px dotted black; }"));
    }
}

// The order matters: the painter borrows selected_, so the new line has to be assigned before
// Reset reads its point count and centres on its first point. The lists follow, because
// lstVonChange needs them filled. onTrailChanged comes last, when the page is complete.
void TWegAni2Frame::SelectTrail(const std::string& key, bool keepCache) {
    LoadSymbol(key);
    selected_.Assign(lines_.GetLineData(key));
    if (!keepCache)
        lines_.KeepOnly(std::string());
    wayPoints_.Select(key);
    painter_->Reset();
    {
        const QSignalBlocker blockVon(lstVon), blockNach(lstNach);
        lstVon->clear();
        lstNach->clear();
        // GoTo fails past the last way point, which ends the loop; a trail without way points
        // leaves both lists empty.
        for (int k = 0; wayPoints_.GoTo(k); ++k) {
            lstVon->addItem(Platform::FromAnsi(wayPoints_.GetName()));
            // The text stays empty here because it includes the distance from the start, which
            // lstVonChange works out.
            lstNach->addItem(QString());
        }
        lstVon->setCurrentIndex(lstVon->count() ? 0 : -1);
    }
    lstVonChange();
    {
        // The walk's end stays at the trail's last point until the user picks an end.
        const QSignalBlocker blockNach(lstNach);
        lstNach->setCurrentIndex(lstNach->count() - 1);
    }
    if (onTrailChanged)
        onTrailChanged();
}

// Needs both a current row and a selected key; otherwise the name is empty.
std::string TWegAni2Frame::SelectedTrailName() const {
    const QListWidgetItem* item = topicFrame_->lstElements->currentItem();
    return item && !topicFrame_->GetSelectedKey().empty() ? Platform::ToAnsi(item->text())
                                                          : std::string();
}

// Moves the shared way point cursor to k, so a caller cannot rely on its earlier place. Yields 0
// for a trail without points or an unknown way point.
unsigned TWegAni2Frame::WayPointIndex(int k) {
    const unsigned count = selected_.GetPointCount();
    if (count == 0 || !wayPoints_.GoTo(k))
        return 0;
    // A way point beyond the trail's points stands at its nearest end.
    const int32_t point = wayPoints_.GetPointNum();
    // On a trail of 120 points, way point number 130 gives 119 and a negative number gives 0.
    return point < 0 ? 0 : unsigned(point) >= count ? count - 1 : unsigned(point);
}

// Moves the walk to the chosen way point, which stops it, and rewrites the end list with the
// distances from there.
void TWegAni2Frame::lstVonChange() {
    const int k = lstVon->currentIndex();
    if (k < 0) {
        RangeChanged();
        return;
    }
    const unsigned start = WayPointIndex(k);
    painter_->SetStart(start);
    const std::vector<double>& distances = selected_.Distances();
    const auto along = [&](unsigned i) { return i < distances.size() ? distances[i] : 0.0; };
    for (int i = 0; i < lstNach->count(); ++i) {
        // The absolute value lets way points before the start count as well: 4200 m and 12400 m
        // give 8.2 km in either direction.
        const double km = std::abs(along(WayPointIndex(i)) - along(start)) / 1000;
        lstNach->setItemText(i, lstVon->itemText(i) + QStringLiteral(" (") +
                                    QString::fromStdString(Platform::FormatGerman(km, 1)) +
                                    QStringLiteral(" km)"));
    }
    RangeChanged();
}

void TWegAni2Frame::lstNachChange() {
    const int k = lstNach->currentIndex();
    if (k >= 0)
        painter_->SetEnd(WayPointIndex(k));
    RangeChanged();
}

// Runs after a change of start or end, either of which may have stopped the walk. An open profile
// is rebuilt because it covers the old section.
void TWegAni2Frame::RangeChanged() {
    chkAnimate->setChecked(painter_->IsRunning());
    if (dialog_ && dialog_->isVisible())
        ShowProfile();
}

// A running walk and a hidden one exclude each other. The other box is cleared before its handler
// is called, so that handler finds no conflict and does not call back.
void TWegAni2Frame::chkAnimateClick() {
    if (chkAnimate->isChecked() && chkHideAnimation->isChecked()) {
        chkHideAnimation->setChecked(false);
        chkHideAnimationClick();
    }
    painter_->SetRunning(chkAnimate->isChecked());
}

void TWegAni2Frame::chkHideAnimationClick() {
    if (chkHideAnimation->isChecked() && chkAnimate->isChecked()) {
        chkAnimate->setChecked(false);
        chkAnimateClick();
    }
    painter_->SetHidden(chkHideAnimation->isChecked());
}

// Hiding stops a running walk through chkHideAnimationClick. SetStart with the present start then
// puts the walker back and centres the map there; the chosen end stays.
void TWegAni2Frame::btnCancelClick() {
    chkHideAnimation->setChecked(true);
    chkHideAnimationClick();
    painter_->SetStart(painter_->From());
    UpdateProfileMarker();
}

void TWegAni2Frame::trSpeedChange() {
    // The speed grows by a constant factor, not a constant step: slider values 0, 50 and 100 give
    // 1, 5 and 25 metres per tick.
    painter_->SetSpeed(std::pow(25.0, double(trSpeed->value()) / trSpeed->maximum()));
}

// The dialog is made at first use and afterwards only hidden, with the page as its parent.
// Unticking the box in onClose does not come back here, as setChecked emits no clicked signal.
void TWegAni2Frame::chkShowDHMClick() {
    if (!chkShowDHM->isChecked()) {
        if (dialog_)
            dialog_->hide();
        return;
    }
    if (!dialog_) {
        dialog_ = new Wanderweg::DHMDialog(this);
        dialog_->onClose = [this] { chkShowDHM->setChecked(false); };
        dialog_->onJump = [this](double fraction) { Jump(fraction); };
    }
    ShowProfile();
}

// Needs an existing dialog; both callers see to that. The points are added in walking order, so
// the left edge of the profile is the walk's start even on a backward section.
void TWegAni2Frame::ShowProfile() {
    dialog_->hide();
    dialog_->ClearProfile();
    const unsigned from = painter_->From(), to = painter_->To();
    Coord point;
    if (selected_.GetPointCount() > 0)
        for (int64_t i = from;; i += from <= to ? 1 : -1) {
            if (selected_.GetPoint(unsigned(i), point))
                dialog_->AddProfilePoint(point);
            if (i == int64_t(to))
                break;
        }
    TopInfoDataSource::RangeIterator* current = topicFrame_->GetCurrent();
    dialog_->setWindowTitle(QStringLiteral("Höhenprofil: ") +
                            Platform::FromAnsi(current ? current->GetName() : std::string()));
    // Has to come before the marker update, which skips a hidden dialog.
    dialog_->show();
    UpdateProfileMarker();
}

void TWegAni2Frame::UpdateProfileMarker() {
    if (dialog_ && dialog_->isVisible())
        dialog_->SetPosition(painter_->GetFraction());
}

void TWegAni2Frame::PopupMenuButtonClick() {
    popup_.PopupAtClientPoint(nullptr, PopupMenuButton, PopupMenuButton->rect().topRight());
}

void TWegAni2Frame::Tick() {
    painter_->Tick();
    // The painter stops itself after reaching the end, and this is where the check box follows.
    if (!painter_->IsRunning())
        chkAnimate->setChecked(false);
    UpdateProfileMarker();
}

// The fraction counts from the walk's start, as the profile does, so 0.25 is a quarter of the way
// in either direction.
void TWegAni2Frame::Jump(double fraction) {
    painter_->SetFraction(fraction);
    UpdateProfileMarker();
}

void TWegAni2Frame::SaveTrail() {
    Platform::FileRequest request;
    request.kind = Platform::FileRequest::Kind::Save;
    request.title = QStringLiteral("Weg speichern");
    request.filter = QString::fromLatin1(kSaveFilter);
    request.filterIndex = 1;
    request.fileName = saveName_;
    const std::optional<Platform::FileAnswer> answer = Platform::Prompts().File(request);
    if (!answer)
        return;
    // Kept even if saving fails, so the next request proposes the same file.
    saveName_ = answer->path;
    // The file type follows from the completed name, so the extension has to be settled before a
    // saver is looked up.
    const std::string name = UserDraw::NameWithFilterExtension(Platform::ToAnsi(answer->path),
                                                               kSaveFilter, answer->filterIndex);
    UserDraw::FileSaver* saver = UserDraw::FileSaver::FindByFileName(name);
    const std::string trailName = SelectedTrailName();
    // A name that no saver accepts counts as a failure and is reported like a failed write.
    const bool saved =
        saver && UserDraw::SaveDocument(*saver, name, [&](XML_StreamTarget& target) {
            WriteTrailSection(target, trailName, selected_, painter_->From(), painter_->To());
        });
    if (!saved)
        ReportSaveFailure(name);
}

// --- the online information ---

std::string EncodeURL(const std::string& text) {
    // Built once: the bytes that go out as "%XX". A trail's name is one query value, so the
    // characters that end or split a value are encoded as well.
    static const std::array<bool, 256> encoded = [] {
        std::array<bool, 256> set{};
        for (int c = 0; c < 256; ++c)
            set[c] = c < 0x20 || c >= 0x80;
        // The percent sign is in the set too, so a name with "100%" goes out as "100%25" and is
        // not taken for an escape.
        for (unsigned char c : std::string(" \"<>#%{}~^|\\[]'&=+;?/"))
            set[c] = true;
        return set;
    }();
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // A plain char may be signed, and a byte such as 0xF6 would then be a negative index into
        // the table.
        const auto byte = static_cast<unsigned char>(c);
        if (encoded[byte]) {
            out += '%';
            // The high half of the byte comes first: 0xF6 gives 15 and 6, written as "%F6", and a
            // space becomes "%20".
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

TWanderwegOnlineFrame::TWanderwegOnlineFrame(TWegAni2Frame& page, std::string urlBase)
    : QWidget(&page.TopicFrame()), page_(page), urlBase_(std::move(urlBase)) {
    chkShowOnlineInfo = new QCheckBox(QStringLiteral("Online-Information zeigen"), this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(chkShowOnlineInfo);
    resize(sizeHint());
    connect(chkShowOnlineInfo, &QCheckBox::clicked, this,
            [this] { Guarded([this] { chkShowOnlineInfoClick(); }); });
    // The page has one such callback, so this replaces an earlier one. It captures this panel,
    // which as a child of the topic frame goes when that frame does.
    page_.onTrailChanged = [this] {
        if (chkShowOnlineInfo->isChecked())
            ShowOnlineInfo();
    };
}

void TWanderwegOnlineFrame::chkShowOnlineInfoClick() {
    const bool online = chkShowOnlineInfo->isChecked();
    // While online information is shown, centring on a new start must not bring the map page in
    // front of the browser.
    page_.Painter().SetShowMapPage(!online);
    if (online)
        ShowOnlineInfo();
    else if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->ShowMapPage();
}

// Does nothing without a current trail or a browser.
void TWanderwegOnlineFrame::ShowOnlineInfo() {
    TopInfoDataSource::RangeIterator* current = page_.TopicFrame().GetCurrent();
    if (!current || !TheBrowser)
        return;
    const std::string name = current->GetName();
    // Goes to the blank page first, so that the former trail's page is left before the new one is
    // requested.
    TheBrowser->Navigate("about:blank", true, false);
    TheBrowser->Navigate(urlBase_ + EncodeURL(name), true, false);
}
