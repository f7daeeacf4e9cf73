/*
 * Provides two point pages, one over the table Berge1 and one over RETTUNG. Create installs a
 * factory on a static page; when run, it builds the data source, the painter and then the control
 * panels, which borrow from the other two. Accept decides which records enter the list, mainly
 * those on the open map, and Paint draws them and returns a click target for screen output.
 * Checkboxes change painter flags and repaint the map, while a new height range or another map
 * refills the list.
 */
#include "TopInfoBerge.h"

#include "topics/topinfo/TopInfoFrame.h"
#include "topics/topinfo/TopInfoPageHelpers.h"

#include "frame/DataPages.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/PointPainter.h"
#include "map/window/VaskWindow.h"
#include "platform/DeviceContext.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "util/SmallDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using TopInfoPages::AddLeftPage;
using TopInfoPages::Guarded;
using TopInfoPages::ShowInfoPageOnFront;

namespace {

constexpr COLORREF kMountainColour = 102; // dark red
constexpr COLORREF kRed = TALVORA_RGB(255, 0, 0);
constexpr COLORREF kRescueOutline = TALVORA_RGB(255, 128, 128);

void RepaintMap() {
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
}

// found reports only that the table has the column. Without it the result is 0, so callers must
// check found before taking 0 as a value.
double FieldValue(const QDB::QDBRecords& cursor, const char* name, bool& found) {
    const QDB::RowField* field = cursor.File().FindField(name);
    found = field != nullptr;
    double value = 0;
    if (field)
        field->GetDouble(cursor, value);
    return value;
}

// Whether the map point lies on the open map: converted to a pixel of the whole map without
// clamping, within its width and height.
bool OnOpenMap(const Coord& point) {
    Interface::MapWindow* map = Interface::GetMapWindow();
    TVaskWindow* window = map ? map->GetVaskWindow() : nullptr;
    if (!window)
        return false;
    // Without the flag, a point outside the map could be moved onto its border and pass the test
    // below.
    Coord pixel{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_NOCLAMP, 0, 0, 0};
    // The negated comparisons also reject NaN, which a test for less than 0 would let through.
    if (!map->TransformCoords(point, pixel) || !(pixel.x >= 0) || !(pixel.y >= 0))
        return false;
    const QSize size = window->MapSize();
    return !size.isEmpty() && pixel.x <= size.width() && pixel.y <= size.height();
}

Platform::FontSpec LabelFont() {
    Platform::FontSpec font;
    font.family = QStringLiteral("Arial");
    font.pixelHeight = 20;
    font.bold = true;
    return font;
}

// Writes the text centred on x, its top at y.
void CentredText(Platform::DeviceContext& canvas, int x, int y, const QString& text) {
    const QSize extent = canvas.TextExtent(text);
    canvas.TextOut(x - extent.width() / 2, y, text);
}

// Radius 5 at x 100 gives a rectangle that starts at 95 and is 10 wide. The brush and pen stay
// selected, so the painters call this between Save and Restore.
void Circle(Platform::DeviceContext& canvas, const QPoint& at, int radius, COLORREF fill,
            const Platform::Pen& outline) {
    canvas.SetBrush(Platform::Brush{Platform::BrushStyle::Solid, fill});
    canvas.SetPen(outline);
    canvas.Ellipse(QRect(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius));
}

// The client pixel of the object; none when it does not convert or lies 30000 pixels or more
// away (or is no number).
std::optional<QPoint> ObjectPixel(TopInfoPaintContext& context) {
    Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    // This canvas check is what lets both Paint methods dereference event.canvas once they have a
    // pixel.
    if (!context.event.canvas ||
        !context.event.TransformCoords(context.object.GetPosition(), pixel))
        return std::nullopt;
    return MarkerPixel(pixel);
}

// A whole number of 32 bits, or nothing; an empty text counts as 0 (see `empty`).
std::optional<int32_t> WholeNumber(const QString& text) {
    if (text.isEmpty())
        return 0;
    const std::string ansi = Platform::ToAnsi(text);
    size_t used = 0;
    const std::optional<long long> value = Platform::ParseInt(ansi, &used);
    // A number followed by other characters, such as 12a, is refused because used falls short of
    // the text's length. The range is tested before the cast, which would otherwise change the
    // value.
    if (!value || used != ansi.size() || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(*value);
}

// Turns a stored limit back into the metres that were typed: 1000 is stored as 9995 for a lower
// and 10004 for an upper limit, and (9995 + 5) / 10 and (10004 + 5) / 10 both give 1000. A limit
// of 0 means none and shows as an empty field.
QString BoundText(int64_t bound) {
    return bound == 0 ? QString() : QString::number((bound + 5) / 10);
}

QCheckBox* CheckBox(QGroupBox* group, const QString& caption) {
    auto* box = new QCheckBox(caption, group);
    box->setChecked(true);
    group->layout()->addWidget(box);
    return box;
}

QGroupBox* DrawGroup(QWidget* frame) {
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* group = new QGroupBox(QStringLiteral("Einzeichnen"), frame);
    new QVBoxLayout(group);
    layout->addWidget(group);
    return group;
}

} // namespace

bool TopInfoDataSource_Berge::Height(const QDB::QDBRecords& cursor, int64_t& decimetres) {
    bool found = false;
    const double value = FieldValue(cursor, "HOEHE_DEZI", found);
    // The clamp keeps llround within the range of its result, and a value that is not finite
    // becomes 0. A stored 12344.6 is returned as 12345.
    decimetres = std::isfinite(value) ? int64_t(std::llround(std::clamp(value, -1e15, 1e15))) : 0;
    return found;
}

// A missing column switches off the test that needs it: without HOEHE_DEZI no height is refused,
// and without RE_WERT or HO_WERT the record is kept wherever it lies.
bool TopInfoDataSource_Berge::Accept(QDB::QDBRecords& cursor) {
    int64_t height = 0;
    if (Height(cursor, height)) {
        // A limit of 0 is off. Both ends belong to the range: limits of 9995 and 20004 keep these
        // two heights but refuse 9994 and 20005.
        if (MinHeight != 0 && height < MinHeight)
            return false;
        if (MaxHeight != 0 && height > MaxHeight)
            return false;
    }
    bool hasEasting = false, hasNorthing = false;
    const double easting = FieldValue(cursor, "RE_WERT", hasEasting);
    const double northing = FieldValue(cursor, "HO_WERT", hasNorthing);
    if (!hasEasting || !hasNorthing)
        return true;
    return OnOpenMap(Coord{VSK_KIND_GK, 0, northing, easting});
}

TopInfoBergClickableObject::TopInfoBergClickableObject(TTopInfoFrame* frame, int x, int y,
                                                       std::string key, const std::string& name)
    : frame_(frame), x_(x), y_(y), key_(std::move(key)), name_(Platform::FromAnsi(name)) {}

// Compares squared distances; the 64-bit operands keep the subtraction from overflowing. A click 5
// pixels to the side gives 25 and hits, while 5 across and 1 down gives 26 and misses.
bool TopInfoBergClickableObject::HitTest(int x, int y) {
    const int64_t dx = int64_t(x) - x_;
    const int64_t dy = int64_t(y) - y_;
    return dx * dx + dy * dy < 26;
}

bool TopInfoBergClickableObject::Click() {
    if (!frame_)
        return false;
    frame_->SelectKey(key_);
    // The key is read back, so the result is true only if the frame really has this object
    // selected afterwards.
    return frame_->GetSelectedKey() == key_;
}

// bit is a position, not a mask: position 2 stands for the value 4. An unchanged result returns
// before the repaint.
void TopInfoPointCatPainter::SetFlag(int bit, bool on) {
    const int changed = on ? flags_ | (1 << bit) : flags_ & ~(1 << bit);
    if (changed == flags_)
        return;
    flags_ = changed;
    RepaintMap();
}

// Draws up to three parts around one pixel, each under its own flag: the name above, the point
// itself and the height below. The result is non-null only when the point is drawn and the output
// is the screen, so with the point switched off the labels remain but cannot be clicked.
std::unique_ptr<TopInfoClickableObject> TopInfoBergCatPainter::Paint(TopInfoPaintContext& context) {
    const std::optional<QPoint> at = ObjectPixel(context);
    if (!at)
        return nullptr;
    MapEventInfo& event = context.event;
    Platform::DeviceContext& canvas = *event.canvas;
    const double s = event.DeviceScale();
    const std::string name = context.object.GetName();
    // The font, colours, brush and pen set below are undone by Restore, so no return may come
    // between the two calls.
    const int saved = canvas.Save();
    canvas.SetFont(LabelFont());
    canvas.SetTextColor(kMountainColour);
    canvas.SetBkMode(Platform::BkMode::Transparent);
    if (flags_ & (1 << kDrawName)) {
        const QString text = Platform::FromAnsi(name);
        // Subtracting the text's own height puts its lower edge 8 scaled pixels above the centre.
        // At scale 1.5 that is 12, while the circle's radius is 7, or 9 when selected.
        CentredText(canvas, at->x(), at->y() - int(8 * s) - canvas.TextExtent(text).height(), text);
    }
    std::unique_ptr<TopInfoClickableObject> clickable;
    if (flags_ & (1 << kDrawPoint)) {
        if (context.selected)
            Circle(canvas, *at, int(6 * s), kMountainColour,
                   Platform::Pen{Platform::PenStyle::Solid, int(3 * s), kRed});
        else
            Circle(canvas, *at, int(5 * s), kMountainColour,
                   Platform::Pen{Platform::PenStyle::Null, 1, 0});
        if (event.IsScreen())
            clickable = std::make_unique<TopInfoBergClickableObject>(frame_, at->x(), at->y(),
                                                                     context.object.GetKey(), name);
    }
    int64_t decimetres = 0;
    QDB::QDBRecords* records = context.object.GetRecords();
    // Adding 5 before the division rounds to whole metres: 29625 becomes 29630 / 10 = 2963. A
    // table without the height column gets no label.
    if ((flags_ & (1 << kDrawHeight)) && records &&
        TopInfoDataSource_Berge::Height(*records, decimetres))
        CentredText(canvas, at->x(), at->y() + int(8 * s), QString::number((decimetres + 5) / 10));
    canvas.Restore(saved);
    return clickable;
}

// Follows the same steps as the mountain painter, with two parts. kDrawHeight governs the label
// under the point here, and that label is the object's name, not a height.
std::unique_ptr<TopInfoClickableObject>
TopInfoRettungCatPainter::Paint(TopInfoPaintContext& context) {
    const std::optional<QPoint> at = ObjectPixel(context);
    if (!at)
        return nullptr;
    MapEventInfo& event = context.event;
    Platform::DeviceContext& canvas = *event.canvas;
    const double s = event.DeviceScale();
    const std::string name = context.object.GetName();
    const int saved = canvas.Save();
    std::unique_ptr<TopInfoClickableObject> clickable;
    if (flags_ & (1 << kDrawPoint)) {
        if (context.selected)
            Circle(canvas, *at, int(7 * s), kRed,
                   Platform::Pen{Platform::PenStyle::Solid, int(3 * s), kRescueOutline});
        else
            Circle(canvas, *at, int(6 * s), kRed, Platform::Pen{Platform::PenStyle::Null, 1, 0});
        if (event.IsScreen())
            clickable = std::make_unique<TopInfoRettungClickableObject>(
                frame_, at->x(), at->y(), context.object.GetKey(), name);
    }
    if (flags_ & (1 << kDrawHeight)) {
        canvas.SetFont(LabelFont());
        canvas.SetTextColor(kRed);
        canvas.SetBkMode(Platform::BkMode::Transparent);
        CentredText(canvas, at->x(), at->y() + int(9 * s), Platform::FromAnsi(name));
    }
    canvas.Restore(saved);
    return clickable;
}

// --- drawing frames ---

TBergDrawFrame::TBergDrawFrame(QWidget* owner, TopInfoBergCatPainter& painter, int sequenceEntry)
    : QWidget(owner), painter_(painter), entry_(sequenceEntry) {
    grpDraw = DrawGroup(this);
    chkName = CheckBox(grpDraw, QStringLiteral("Bergname"));
    chkPoint = CheckBox(grpDraw, QStringLiteral("H\u00f6henpunkt"));
    chkHeight = CheckBox(grpDraw, QStringLiteral("H\u00f6henangabe"));
    for (QCheckBox* box : {chkName, chkPoint, chkHeight})
        connect(box, &QCheckBox::clicked, this, [this, box] { onCheckboxClick(box); });
    resize(sizeHint());
    AddMapEventListener(&listener_);
    // The names take the state of the map open now.
    MapNotify();
}

TBergDrawFrame::~TBergDrawFrame() {
    // The listener is a member of this frame, so it must be unregistered before the frame is gone,
    // or the next map event would reach a dead object.
    RemoveMapEventListener(&listener_);
}

void TBergDrawFrame::onCheckboxClick(QCheckBox* box) {
    const int bit = box == chkName ? kDrawName : box == chkPoint ? kDrawPoint : kDrawHeight;
    painter_.SetFlag(bit, box->isChecked());
}

void TBergDrawFrame::MapListener::OnMapNotify(MapEventInfo& event) {
    frame_.MapNotify();
    MapEventListener::OnMapNotify(event);
}

// Keeps two states of chkName, one for the map at entry_ and one for all others, and swaps them
// when the display crosses between the two. With entry_ 3, going from 1 to 3 saves the box in
// otherNameState_ and loads entryNameState_; going from 3 to 2 does the reverse; going from 1 to 2
// changes nothing. An entry_ of 0 turns this off.
void TBergDrawFrame::MapNotify() {
    if (entry_ == 0)
        return;
    const int shown = Modul::Kartenfolge::CurrentMapSequenceIndex();
    // Must be read before lastShown_ is overwritten, since a crossing shows only by comparing the
    // previous map with the new one.
    const bool wasOnEntry = lastShown_ == entry_;
    const bool onEntry = shown == entry_;
    lastShown_ = shown;
    const bool before = chkName->isChecked();
    if (onEntry && !wasOnEntry) {
        otherNameState_ = before;
        chkName->setChecked(entryNameState_);
    } else if (!onEntry && wasOnEntry) {
        entryNameState_ = before;
        chkName->setChecked(otherNameState_);
    }
    // setChecked does not emit clicked, so onCheckboxClick does not run and the painter has to be
    // told here.
    if (chkName->isChecked() != before)
        painter_.SetFlag(kDrawName, chkName->isChecked());
}

TRettungDrawFrame::TRettungDrawFrame(QWidget* owner, TopInfoRettungCatPainter& painter)
    : QWidget(owner) {
    grpDraw = DrawGroup(this);
    chkPoint = CheckBox(grpDraw, QStringLiteral("Punkt"));
    chkHeight = CheckBox(grpDraw, QStringLiteral("Nummer"));
    connect(chkPoint, &QCheckBox::clicked, this,
            [this, &painter] { painter.SetFlag(kDrawPoint, chkPoint->isChecked()); });
    connect(chkHeight, &QCheckBox::clicked, this,
            [this, &painter] { painter.SetFlag(kDrawHeight, chkHeight->isChecked()); });
    resize(sizeHint());
}

// --- height filter ---

std::function<bool(TBergFilterForm& form)> RunBergFilterForm = [](TBergFilterForm& form) {
    return form.exec() == QDialog::Accepted;
};

TBergFilterForm::TBergFilterForm(QWidget* owner) : QDialog(owner, SmallDialog::kFlags) {
    setWindowTitle(QStringLiteral("Liste der Berge einschr\u00e4nken"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Liste der Berge einschr\u00e4nken auf Berge"), this));
    auto* row = new QHBoxLayout;
    sleMin = new QLineEdit(this);
    sleMax = new QLineEdit(this);
    row->addWidget(new QLabel(QStringLiteral("von"), this));
    row->addWidget(sleMin);
    row->addWidget(new QLabel(QStringLiteral("bis"), this));
    row->addWidget(sleMax);
    row->addWidget(new QLabel(QStringLiteral("Meter H\u00f6he"), this));
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sleMin, &QLineEdit::textChanged, this, [this] { onTextChanged(); });
    connect(sleMax, &QLineEdit::textChanged, this, [this] { onTextChanged(); });
}

// Enables OK only for usable input. A filled upper field must hold a number other than 0 that is
// not below the lower one: 1000 to 900 is refused, while 1000 with an empty upper field is
// accepted.
void TBergFilterForm::onTextChanged() {
    const std::optional<int32_t> min = WholeNumber(sleMin->text());
    const std::optional<int32_t> max = WholeNumber(sleMax->text());
    bool ok = min && max;
    if (ok && !sleMax->text().isEmpty())
        ok = *max != 0 && *max >= *min;
    btnOK->setEnabled(ok);
}

TBergFilterFrame::TBergFilterFrame(QWidget* owner, TTopInfoFrame& topicFrame,
                                   TopInfoDataSource_Berge& source)
    : QWidget(owner), topicFrame_(topicFrame), source_(source) {
    lblFilterCaption = new QLabel(QStringLiteral("Einschr\u00e4nkung:"), this);
    lblFilterText = new QLabel(QStringLiteral("keine"), this);
    btnChangeFilter = new QPushButton(QStringLiteral("\u00c4ndern..."), this);
    btnChangeFilter->resize(btnChangeFilter->sizeHint());
    const int labels = lblFilterCaption->sizeHint().height() * 2 + 2;
    resize(240, std::max(labels, btnChangeFilter->height()) + 4);
    connect(btnChangeFilter, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnChangeFilterClick(); }); });
    // A widget that is not yet shown gets its resize event only later, so the controls are placed
    // once directly.
    FrameResize();
}

void TBergFilterFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FrameResize();
}

// Centres the labels and the button as one block. With a width of 240, labels 100 wide and a
// button 80 wide, a is 188, the labels start at 26 and the button spans 134 to 214, which leaves 8
// pixels between them. In a narrow frame the block's edges are held at 0 and at the width.
void TBergFilterFrame::FrameResize() {
    for (QLabel* label : {lblFilterCaption, lblFilterText})
        label->resize(label->sizeHint());
    const int a =
        btnChangeFilter->width() + std::max(lblFilterCaption->width(), lblFilterText->width()) + 8;
    const int w = width();
    const int left = std::max(0, (w - a) / 2);
    lblFilterCaption->move(left, 2);
    lblFilterText->move(left, 2 + lblFilterCaption->height());
    const int right = std::min(w, (a + w) / 2);
    btnChangeFilter->move(right - btnChangeFilter->width(),
                          (height() - btnChangeFilter->height()) / 2);
}

void TBergFilterFrame::btnChangeFilterClick() {
    // The form is kept between clicks. The QPointer turns null when the form's owner deletes it,
    // and the next click builds a new one.
    static QPointer<TBergFilterForm> form;
    if (!form)
        form = new TBergFilterForm(TopInfoPages::DialogOwner());
    form->sleMin->setText(BoundText(source_.MinHeight));
    form->sleMax->setText(BoundText(source_.MaxHeight));
    // setText with an unchanged text emits no signal, so the state of OK is settled here in any
    // case.
    form->onTextChanged();
    if (!RunBergFilterForm(*form))
        return;
    const int64_t c = WholeNumber(form->sleMin->text()).value_or(0);
    const int64_t d = WholeNumber(form->sleMax->text()).value_or(0);
    // Widens whole metres to the decimetres that round to them: 1000 to 2000 metres becomes 9995
    // to 20004. A height of 999.5 metres is then inside and 2000.5 outside, in line with the
    // rounded heights on the map.
    source_.MinHeight = c == 0 ? 0 : c * 10 - 5;
    source_.MaxHeight = d == 0 ? 0 : d * 10 + 4;
    if (c == 0 && d == 0)
        lblFilterText->setText(QStringLiteral("keine"));
    else if (d == 0)
        lblFilterText->setText(QStringLiteral("ab %1 Meter H\u00f6he").arg(c));
    else if (c == 0)
        lblFilterText->setText(QStringLiteral("bis %1 Meter H\u00f6he").arg(d));
    else
        lblFilterText->setText(QStringLiteral("von %1 bis %2 Meter H\u00f6he").arg(c).arg(d));
    lblFilterCaption->setText(c == 0 && d == 0 ? QStringLiteral("Einschr\u00e4nkung:")
                                               : QStringLiteral("Einschr\u00e4nkung: nur Berge"));
    FrameResize();
    // Accept reads the limits while the list is filled, so they must be stored before this call.
    topicFrame_.RefillElements();
}

// --- pages ---

namespace {

// A page and what its frame borrows; they live until the process ends.
template <class Painter> struct PointPage {
    DataPageInfo info;
    QPointer<TTopInfoFrame> frame;
    std::unique_ptr<TopInfoDataSource_Berge> source;
    std::unique_ptr<Painter> painter;
    int entry = 0;
};

// The cast holds only if data is a page of the same Painter type, which CreatePointFrame ensures
// by naming both together. Once the frame is deleted, page.frame is null and the call does
// nothing.
template <class Painter> void Refill(void* data, void*) {
    auto& page = *static_cast<PointPage<Painter>*>(data);
    if (page.frame)
        Guarded([&page] { page.frame->RefillElements(); });
}

// The topic frame over the table with its painter for every object; the list follows the open
// map. `addFrames` adds the page's own controls.
template <class Painter, class AddFrames>
QWidget* CreatePointFrame(PointPage<Painter>& page, QWidget* owner, const char* table,
                          AddFrames addFrames) {
    auto* frame = new TTopInfoFrame(owner);
    page.frame = frame;
    Guarded([&] {
        AddMapChangeHandler(&Refill<Painter>, &page);
        page.source = std::make_unique<TopInfoDataSource_Berge>(table);
        frame->SetDataSource(page.source.get());
        page.painter = std::make_unique<Painter>(frame);
        frame->Layer().RegisterPainter(std::string(), page.painter.get());
        // Comes last because the panels take references to the source and the painter, which the
        // page owns and the frame only points to.
        addFrames(*frame);
    });
    return frame;
}

// The static is built on first use and keeps its address, so the factory and the map change
// handler can hold on to it.
PointPage<TopInfoBergCatPainter>& Mountains() {
    static PointPage<TopInfoBergCatPainter> page;
    return page;
}

PointPage<TopInfoRettungCatPainter>& RescuePoints() {
    static PointPage<TopInfoRettungCatPainter> page;
    return page;
}

} // namespace

namespace Modul::DBrix_Berge {

void Create(int sequenceEntry, const std::string& pagePath) {
    auto& page = Mountains();
    // The factory reads this when it builds the draw panel, so it is stored before the page is
    // handed on.
    page.entry = sequenceEntry;
    page.info.frameFactory = [&page](QWidget* owner) {
        return CreatePointFrame(page, owner, "Berge1", [&page](TTopInfoFrame& frame) {
            frame.AddControlPanel(new TBergDrawFrame(&frame, *page.painter, page.entry));
            frame.AddControlPanel(new TBergFilterFrame(&frame, frame, *page.source));
        });
    };
    ShowInfoPageOnFront(page.info, page.frame);
    AddLeftPage(page.info, pagePath);
}

TTopInfoFrame* Frame() {
    // Null until the factory has run, and again once the frame is deleted.
    return Mountains().frame;
}

DataPageInfo& Page() {
    return Mountains().info;
}

} // namespace Modul::DBrix_Berge

namespace Modul::Daten_Rettungspunkte {

void Create(const std::string& pagePath) {
    auto& page = RescuePoints();
    page.info.frameFactory = [&page](QWidget* owner) {
        return CreatePointFrame(page, owner, "RETTUNG", [&page](TTopInfoFrame& frame) {
            // No height filter panel is added, so nothing on this page changes the limits of its
            // source.
            frame.AddControlPanel(new TRettungDrawFrame(&frame, *page.painter));
        });
    };
    ShowInfoPageOnFront(page.info, page.frame);
    AddLeftPage(page.info, pagePath);
}

TTopInfoFrame* Frame() {
    return RescuePoints().frame;
}

DataPageInfo& Page() {
    return RescuePoints().info;
}

} // namespace Modul::Daten_Rettungspunkte
