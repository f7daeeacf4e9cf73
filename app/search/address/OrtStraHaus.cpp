/*
 * Completes a town, street and house number against one sorted address table while the user types,
 * and marks the result on the map. Each level searches only the records under its key prefix:
 * EditEnter narrows the card's dataset to that prefix, EditChange looks the typed text up there,
 * and the record found yields the prefix of the level below, so the levels have to be filled from
 * the top down. The card and the painter each open their own dataset on the same table, so
 * painting the houses of a street does not move the card's range or record. The module owns the
 * painter and keeps it registered for map events for its whole life.
 */
#include "OrtStraHaus.h"

#include "tables/DataSetTableModel.h"
#include "tables/DatabaseCodeword.h"

#include "frame/EscapedException.h"
#include "frame/Paths.h"
#include "map/window/MapEvents.h"
#include "map/window/MapWindowInterface.h"
#include "platform/DeviceContext.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace AddressSearch {

namespace {

constexpr std::string_view kBlanks = " ";

// The result is a view into the caller's characters, so these have to outlive it. A text of blanks
// only gives an empty view.
std::string_view TrimRight(std::string_view text) {
    const size_t end = text.find_last_not_of(kBlanks);
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view Trim(std::string_view text) {
    text = TrimRight(text);
    const size_t start = text.find_first_not_of(kBlanks);
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// Counts bytes, not characters: "Haupt" and "Hauser" share 3.
size_t CommonPrefix(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// Unsigned byte order, as the table keys its records: umlauts come after "Z".
bool Greater(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    // Without the casts a signed char would make umlaut bytes negative and sort them before "A",
    // against the order of the table.
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]);
    // After an equal beginning the longer text is the greater one: "10" is greater than "1". Equal
    // texts are not greater, which makes the search in Lookup go on to the right of them.
    return a.size() > b.size();
}

} // namespace

// A binary search over the record numbers of the active filter range, which has to be sorted by
// the field. With the names 1, 10, 12, 2 and the text "13", lo goes 1, 3, 4 and stops at "2",
// which shares nothing with the text; the predecessor "12" shares one byte, so record 3 is
// returned with common 1.
Match Lookup(TQDBDataSet& data, int fieldNo, std::string_view text) {
    const int32_t count = data.RecordCount();
    if (text.empty() || count < 1)
        return {};
    // Field numbers start at 1, while Field() counts from 0.
    std::vector<char> buffer(data.Field(fieldNo - 1).FileField().GetTextCapacity());
    // The name as the table stores and orders it, with its padding blanks: "1" + blanks comes
    // before "10" and is greater than the typed "1", so an exact name wins over longer ones.
    const auto stored = [&](int32_t recNo) {
        // A record that cannot be read counts as an empty name, which is never greater than the
        // text, so the search moves on past it.
        if (!data.GetFieldText(recNo, fieldNo, buffer.data()))
            return std::string();
        return std::string(buffer.data());
    };
    const auto name = [&](int32_t recNo) { return std::string(TrimRight(stored(recNo))); };
    int32_t lo = 1;
    // Starting at the last record, not one past it, keeps lo on an existing record when no name is
    // greater.
    int32_t hi = count;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (Greater(stored(mid), text))
            hi = mid;
        else
            lo = mid + 1;
    }
    Match match{lo, name(lo), 0};
    match.common = CommonPrefix(text, match.name);
    if (lo > 1) {
        std::string before = name(lo - 1);
        // Only a strictly longer common beginning moves the result back; on a tie the greater name
        // stays.
        const size_t common = CommonPrefix(text, before);
        if (common > match.common)
            match = Match{lo - 1, std::move(before), common};
    }
    return match;
}

// From the prefix "G " and the ADD_ID "0042 " comes "O0042" for the streets; from that and the
// ADD_ID "007" comes "S0042007" for the houses. The letter is replaced at each step, while the IDs
// add up.
std::string ChildPrefix(char nextLetter, std::string_view prefix, std::string_view addId) {
    const std::string_view parent = Trim(prefix);
    std::string child(1, nextLetter);
    // substr(1) throws on an empty view, so a blank prefix adds nothing.
    if (!parent.empty())
        child.append(parent.substr(1));
    child.append(TrimRight(addId));
    return child;
}

// HOWERT comes before REWERT in the point. The factor turns centimetres into metres: 540012345
// becomes 5400123.45.
Coord AddressPoint(double howert, double rewert) {
    return Coord{VSK_KIND_GK, 0, howert * 0.01, rewert * 0.01};
}

} // namespace AddressSearch

namespace {

// Indexed by level: 0 town, 1 street, 2 house number.
constexpr char kLevelLetters[] = {'G', 'O', 'S'};
constexpr COLORREF kYellow = TALVORA_RGB(255, 255, 0);
constexpr COLORREF kWhite = TALVORA_RGB(255, 255, 255);
// Labels further out than this are not drawn.
constexpr int kLabelLimit = 32000;

std::string Trimmed(std::string_view text) {
    return std::string(AddressSearch::Trim(text));
}

// The grid shows the dataset's NAME column only, under its own title.
class NameGridModel : public DataSetTableModel {
public:
    using DataSetTableModel::DataSetTableModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringLiteral("M\u00f6gliche Werte");
        return DataSetTableModel::headerData(section, orientation, role);
    }
};

} // namespace

// --- painter ---

OrtStraHausPainter::OrtStraHausPainter() : PointPainter(true) {}

// The page's factory calls this for each new card while the painter lives on, so a dataset still
// open from an earlier card is closed first.
void OrtStraHausPainter::Open(const std::filesystem::path& table) {
    data_.Close();
    data_.SetPathName(table.string());
    data_.SetCodeword(DatabaseCodeword());
    data_.Open();
    // No key starts with this byte: nothing is shown before a street is chosen.
    data_.SetFilterFirst("\xFF");
}

void OrtStraHausPainter::SetMode(int mode) {
    if (mode == mode_)
        return;
    mode_ = mode;
    if (Interface::MapWindow* mapWindow = Interface::GetMapWindow())
        mapWindow->Invalidate();
}

// The range is set in every mode, so a later switch to mode 2 shows the current street at once;
// only the repaint depends on the mode.
void OrtStraHausPainter::SetFilterFirst(const std::string& prefix) {
    data_.SetFilterFirst(prefix);
    if (mode_ != 2)
        return;
    if (Interface::MapWindow* mapWindow = Interface::GetMapWindow())
        mapWindow->Invalidate();
}

// The ring of mode 1 is the base class's own painting. Mode 2 needs a canvas, because PaintLabels
// uses it without a further test.
void OrtStraHausPainter::OnPaint(MapEventInfo& event) {
    if (mode_ == 1)
        PointPainter::OnPaint(event);
    else if (mode_ == 2 && event.canvas)
        PaintLabels(event);
}

void OrtStraHausPainter::PaintLabels(MapEventInfo& event) {
    const TQDBField* name = data_.FindField("NAME");
    const TQDBField* rewert = data_.FindField("REWERT");
    const TQDBField* howert = data_.FindField("HOWERT");
    // A table lacking one of the three fields gets no labels.
    if (!name || !rewert || !howert)
        return;
    Platform::DeviceContext& canvas = *event.canvas;
    Platform::FontSpec font;
    font.bold = true;
    canvas.SetFont(font);
    canvas.SetBrush(Platform::Brush{Platform::BrushStyle::Solid, kYellow});
    canvas.SetBkColor(kYellow);
    canvas.SetBkMode(Platform::BkMode::Opaque);
    // Walks the whole filter range and leaves the dataset at its end; nothing else in the painter
    // reads its current record.
    for (data_.First(); !data_.Eof(); data_.Next()) {
        const QString label = Platform::FromAnsi(Trimmed(name->AsString()));
        Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
        if (!event.TransformCoords(
                AddressSearch::AddressPoint(howert->AsFloat(), rewert->AsFloat()), pixel))
            continue;
        // Checked before the casts below, since converting a double outside the range of int is
        // undefined. Written as a negation, the test also drops a NaN.
        if (!(std::abs(pixel.x) < kLabelLimit && std::abs(pixel.y) < kLabelLimit))
            continue;
        const QSize extent = canvas.TextExtent(label);
        // Centres the label on the house: one of 40 by 16 pixels at (200, 100) starts at (180,
        // 92).
        canvas.TextOut(static_cast<int>(pixel.x) - extent.width() / 2,
                       static_cast<int>(pixel.y) - extent.height() / 2, label);
    }
    // The canvas comes with the event and is used by others after this painter, so the bold font
    // and the yellow background are taken back.
    font.bold = false;
    canvas.SetFont(font);
    canvas.SetBrush(Platform::Brush{Platform::BrushStyle::Solid, kWhite});
    canvas.SetBkColor(kWhite);
}

// --- page ---

TOrtStraHausTabCard::TOrtStraHausTabCard(QWidget* owner, bool upperCase,
                                         OrtStraHausPainter& painter,
                                         const std::filesystem::path& table)
    : QWidget(owner), upperCase_(upperCase), painter_(painter) {
    // Opened before any widget is made: the grid's model, showNameOnly and the closing EditEnter
    // all read this dataset.
    data_.SetPathName(table.string());
    data_.SetCodeword(DatabaseCodeword());
    data_.Open();

    auto* form = new QFormLayout;
    EditOrt = new QLineEdit(this);
    EditStrasse = new QLineEdit(this);
    EditHausnr = new QLineEdit(this);
    EditPLZ = new QLineEdit(this);
    EditPLZ->setReadOnly(true);
    form->addRow(QStringLiteral("&Ort"), EditOrt);
    form->addRow(QStringLiteral("&Stra\u00dfe"), EditStrasse);
    form->addRow(QStringLiteral("&Hausnr."), EditHausnr);
    form->addRow(QStringLiteral("PLZ"), EditPLZ);
    for (int row = 0; row < form->rowCount(); ++row)
        if (auto* label =
                qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            label->setBuddy(form->itemAt(row, QFormLayout::FieldRole)->widget());

    SelectGrid = new QTableView(this);
    auto* model = new NameGridModel(data_, SelectGrid);
    SelectGrid->setModel(model);
    SelectGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SelectGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SelectGrid->verticalHeader()->hide();
    // Field numbers start at 1 and columns at 0, hence the subtraction. Without a NAME field every
    // column is hidden. It runs again after each model reset, when the columns may have changed.
    const auto showNameOnly = [this, model] {
        const TQDBField* name = data_.FindField("NAME");
        for (int column = 0; column < model->columnCount(); ++column)
            SelectGrid->setColumnHidden(column, !name || column != name->FieldNo() - 1);
    };
    // The one shown column fills the grid whenever the grid's width changes, the first layout
    // included.
    SelectGrid->horizontalHeader()->setStretchLastSection(true);
    connect(model, &QAbstractItemModel::modelReset, this, showNameOnly);
    showNameOnly();

    CheckCenter = new QCheckBox(QStringLiteral("&Zentrieren"), this);
    CheckCenter->setChecked(true);
    auto* group = new QGroupBox(QStringLiteral("Anzeigen"), this);
    radShowNothing = new QRadioButton(QStringLiteral("nichts"), group);
    radShowCurrent = new QRadioButton(QStringLiteral("gew\u00e4hlte Stra\u00dfe / Hausnr."), group);
    radShowStreet =
        new QRadioButton(QStringLiteral("alle H\u00e4user in gew\u00e4hlter Stra\u00dfe"), group);
    radShowNothing->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    // The position in this array is the mode passed to the painter, so the order has to match
    // modes 0, 1 and 2.
    const std::array<QRadioButton*, 3> radios{radShowNothing, radShowCurrent, radShowStreet};
    for (size_t tag = 0; tag < radios.size(); ++tag) {
        groupLayout->addWidget(radios[tag]);
        connect(radios[tag], &QRadioButton::clicked, this,
                [this, tag] { painter_.SetMode(static_cast<int>(tag)); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(SelectGrid, 1);
    layout->addWidget(CheckCenter);
    layout->addWidget(group);

    // The order fixes the level numbers that index edits_, prefixes_ and kLevelLetters alike.
    edits_ = {EditOrt, EditStrasse, EditHausnr};
    for (size_t tag = 0; tag < edits_.size(); ++tag) {
        QLineEdit* edit = edits_[tag];
        edit->installEventFilter(this);
        // Only the user's typing searches; a text set here fires no textEdited.
        connect(edit, &QLineEdit::textEdited, this,
                [this, tag] { Guarded([&] { EditChange(static_cast<int>(tag)); }); });
    }
    EditPLZ->installEventFilter(this);
    connect(SelectGrid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        Guarded([&] { SelectGridCellClick(index.row()); });
    });
    connect(CheckCenter, &QCheckBox::clicked, this, [this] { CheckCenterClick(); });

    // Filters the dataset to the towns, so the grid is filled before the user enters an edit.
    EditEnter(0);
}

// The grid's model reads the card's dataset, which goes before the card's child widgets do.
TOrtStraHausTabCard::~TOrtStraHausTabCard() {
    delete SelectGrid;
}

template <class F> void TOrtStraHausTabCard::Guarded(F&& handler) {
    try {
        handler();
    } catch (const std::exception&) {
        ShowEscapedException(std::current_exception());
    }
}

// Events are only watched here and still reach their widget. EditKeyPress therefore sees the edit
// as it was before Backspace changes it.
bool TOrtStraHausTabCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The postcode is output only, so focus goes on to the town.
        if (watched == EditPLZ)
            EditOrt->setFocus();
        for (size_t tag = 0; tag < edits_.size(); ++tag)
            if (watched == edits_[tag])
                Guarded([&] { EditEnter(static_cast<int>(tag)); });
    } else if (event->type() == QEvent::KeyPress) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            EditKeyPress(edit, static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

// Makes a level the searched one. Its prefix is empty until a record is chosen on the level above;
// then focus is sent back up, and the resulting FocusIn calls this method again for that level.
void TOrtStraHausTabCard::EditEnter(int level) {
    if (prefixes_[static_cast<size_t>(level)].empty()) {
        Platform::MessageBeep();
        // The deepest level that can be searched: the one above the first unknown prefix.
        const auto firstEmpty = std::find_if(prefixes_.begin(), prefixes_.end(),
                                             [](const std::string& p) { return p.empty(); });
        // Entering the house number with only the town prefix known finds the first empty entry at
        // 1 and focuses edit 0. The index cannot become negative, because the town prefix is never
        // cleared.
        edits_[static_cast<size_t>(firstEmpty - prefixes_.begin() - 1)]->setFocus();
        return;
    }
    // level_ changes together with the filter: it names the level whose records the dataset
    // currently holds.
    data_.SetFilterFirst(prefixes_[static_cast<size_t>(level)]);
    level_ = level;
}

// Remembers a Backspace at the end of the text for EditChange. With "Be" completed to "Berlin" and
// "rlin" selected, Backspace leaves "Be", which would complete to "Berlin" again; EditChange
// shortens it to "B" instead.
void TOrtStraHausTabCard::EditKeyPress(QLineEdit* edit, QKeyEvent* event) {
    // An empty edit changes nothing, so no search would take the remembered edit back.
    if (event->key() != Qt::Key_Backspace || edit->text().isEmpty())
        return;
    const int selectionEnd =
        edit->hasSelectedText()
            ? edit->selectionStart() + static_cast<int>(edit->selectedText().size())
            : edit->cursorPosition();
    if (selectionEnd == static_cast<int>(edit->text().size()))
        backspaceEdit_ = edit;
}

void TOrtStraHausTabCard::EditChange(int level) {
    // The dataset is filtered to level_, so text of another level would be looked up among the
    // wrong records.
    if (level != level_)
        return;
    QLineEdit* edit = edits_[static_cast<size_t>(level)];
    std::string typed = Platform::ToAnsi(edit->text());
    // Backspace removed the completed tail; the user meant one typed character as well.
    if (backspaceEdit_ == edit && !typed.empty())
        typed.pop_back();
    backspaceEdit_ = nullptr;
    // Lookup compares exact bytes, so the case has to be settled before it.
    if (upperCase_)
        typed = Platform::UpperAnsi(typed);

    const TQDBField& nameField = data_.FieldByName("NAME");
    // An empty text gives record 0 and an empty name, which clears the postcode and the levels
    // below through the same path.
    const AddressSearch::Match match = AddressSearch::Lookup(data_, nameField.FieldNo(), typed);
    // An empty range has nothing to complete to: the text is refused like a mismatch.
    if (!typed.empty() && match.common < typed.size())
        Platform::MessageBeep();

    const QString result = Platform::FromAnsi(match.name);
    // The whole name replaces the text, so typed characters that match no name disappear.
    edit->setText(result);
    // common counts ANSI bytes while the edit counts QString positions, so the matched part is
    // converted before it is measured.
    const int kept =
        static_cast<int>(Platform::FromAnsi(match.name.substr(0, match.common)).size());
    // The negative length selects backwards and leaves the cursor at the end of the matched part,
    // where the next key replaces the tail: "Be" completed to "Berlin" gives setSelection(6, -4).
    edit->setSelection(static_cast<int>(result.size()), kept - static_cast<int>(result.size()));

    std::string child;
    if (match.recNo > 0) {
        // The fields read below are those of the current record, so the record is set first.
        data_.SetRecNo(match.recNo);
        EditPLZ->setText(Platform::FromAnsi(Trimmed(data_.FieldByName("PLZ").AsString())));
        painter_.SetPoint(AddressSearch::AddressPoint(data_.FieldByName("HOWERT").AsFloat(),
                                                      data_.FieldByName("REWERT").AsFloat()));
        // The house number has no level below it, and kLevelLetters ends there.
        if (level < 2)
            child = AddressSearch::ChildPrefix(kLevelLetters[level + 1],
                                               prefixes_[static_cast<size_t>(level)],
                                               data_.FieldByName("ADD_ID").AsString());
    } else {
        EditPLZ->clear();
        painter_.SetPoint(Coord{VSK_KIND_GK, 0, 0, 0});
    }
    if (CheckCenter->isChecked())
        painter_.CenterOnPoint();

    // A new choice on this level empties every level below it; only a chosen record makes the
    // next one searchable.
    for (int lower = level + 1; lower < 3; ++lower) {
        edits_[static_cast<size_t>(lower)]->clear();
        prefixes_[static_cast<size_t>(lower)].clear();
    }
    // Has to follow the loop, which has just cleared this entry. Choosing a town thus opens the
    // streets and leaves the house numbers closed until a street is chosen.
    if (level < 2)
        prefixes_[static_cast<size_t>(level + 1)] = child;
    // Without a chosen street the painter keeps the range it had.
    if (!prefixes_[2].empty())
        painter_.SetFilterFirst(prefixes_[2]);
}

// Puts the clicked name through EditChange as if it had been typed, so postcode, map and lower
// levels follow in the same way. Row 0 is record 1.
void TOrtStraHausTabCard::SelectGridCellClick(int row) {
    const TQDBField& name = data_.FieldByName("NAME");
    std::vector<char> text(name.FileField().GetTextCapacity());
    if (!data_.GetFieldText(row + 1, name.FieldNo(), text.data()))
        return;
    const int level = level_;
    edits_[static_cast<size_t>(level)]->setText(Platform::FromAnsi(Trimmed(text.data())));
    EditChange(level);
    // Comes after EditChange, which sets the prefix the next level needs; the focus change then
    // lists that level's records in the grid.
    if (level < 2)
        edits_[static_cast<size_t>(level + 1)]->setFocus();
}

void TOrtStraHausTabCard::CheckCenterClick() {
    if (CheckCenter->isChecked())
        painter_.CenterOnPoint();
}

// --- module ---

namespace Modul {

// The factory captures this module, and the card it makes keeps a reference to the painter, so the
// module has to outlive both the page's use of the factory and the card.
OrtStraHaus::OrtStraHaus(bool upperCase, const std::string& pagePath) : upperCase_(upperCase) {
    AddMapEventListener(&painter_);
    page_.side = DataPageInfo::kLeft;
    page_.path = pagePath;
    page_.frameFactory = [this](QWidget* owner) -> QWidget* {
        const Singletons::Paths& paths = Singletons::Paths::Instance();
        // A missing file gives an empty path, which the painter and the card both receive.
        const std::filesystem::path table =
            paths.File(paths.GetDataDir() + "ADRESSEN.QDB").value_or(std::filesystem::path());
        painter_.Open(table);
        return new TOrtStraHausTabCard(owner, upperCase_, painter_, table);
    };
    if (BaseDataPageManager* pages = DataPageManager())
        pages->AddPage(page_);
}

OrtStraHaus::~OrtStraHaus() {
    // Done before the painter member is destroyed, or map events would still be sent to it.
    RemoveMapEventListener(&painter_);
}

// The module stays owned here. A further call builds the new module before destroying the old one,
// after which pointers from the earlier call are invalid.
OrtStraHaus* OrtStraHaus::Create(bool upperCase, const std::string& pagePath) {
    static std::unique_ptr<OrtStraHaus> module;
    module = std::make_unique<OrtStraHaus>(upperCase, pagePath);
    return module.get();
}

} // namespace Modul
