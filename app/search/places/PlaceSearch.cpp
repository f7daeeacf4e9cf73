/*
 * Finds a place by name in one of two tables shown in the same grid, and moves the map to it.
 * Search text and grid row both set the current record of the shown dataset, and the place
 * handlers, the switch between the tables and the jump all read that record. Enter in the search
 * edit and a double click in the grid both click a hidden button, which calls the handlers and
 * then centres and marks the place. The module owns the marker and lends it to the card; it also
 * keeps the factories of extension frames, so these can be added before or after the card is made.
 */
#include "PlaceSearch.h"

#include "tables/DataSetTableModel.h"
#include "tables/DatabaseCodeword.h"

#include "frame/EscapedException.h"
#include "frame/Paths.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/PointPainter.h"
#include "platform/Text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>

namespace {

// Qt carries no exception through a signal connection: each handler shows its own.
template <typename Handler> void Guarded(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        ShowEscapedException(std::current_exception());
    }
}

// The grid's columns: the fields ORT and ORTS_TEIL under their German titles.
class PlaceColumns : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The column is found by its header, not its position, so the titles stay right whatever the
    // order of the fields in the table.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const QVariant header = QSortFilterProxyModel::headerData(section, orientation, role);
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            if (const Column* column = Find(header.toString()))
                return QString::fromUtf8(column->title);
        return header;
    }

    struct Column {
        const char* field;
        const char* title;
        int width;
    };
    // Accepts both spellings because callers have different ones: the column filter asks with the
    // source model's field name, ShowDataSet with the title already put in its place. Other texts
    // give null; a result points into static data and stays valid.
    static const Column* Find(const QString& text) {
        static constexpr Column kColumns[] = {{"ORT", "Gemeinde", 128},
                                              {"ORTS_TEIL", "Gemeindeteil", 108}};
        for (const Column& column : kColumns)
            if (text.compare(QLatin1String(column.field), Qt::CaseInsensitive) == 0 ||
                text == QLatin1String(column.title))
                return &column;
        return nullptr;
    }

protected:
    // Asks the source model, whose headers are still the field names, and so drops every field
    // outside the list.
    bool filterAcceptsColumn(int column, const QModelIndex&) const override {
        return Find(sourceModel()->headerData(column, Qt::Horizontal).toString()) != nullptr;
    }
};

// The table's file in the data folder; an empty path when there is none, so that the table does
// not open.
void OpenPlaceTable(TQDBDataSet& table, const char* fileName) {
    const Singletons::Paths& paths = Singletons::Paths::Instance();
    if (const auto file = paths.File(paths.GetDataDir() + fileName))
        table.SetPathName(file->string());
    table.SetCodeword(DatabaseCodeword());
    table.Open();
}

} // namespace

TSearchSubFrame::TSearchSubFrame(QWidget* parent)
    : QWidget(parent), lblSearch(new QLabel(QStringLiteral("&Suchen"), this)),
      sleSearch(new QLineEdit(this)), lblCategory(new QLabel(QStringLiteral("&nach"), this)),
      cmbCategory(new QComboBox(this)) {
    setObjectName(QStringLiteral("SearchSubFrame1"));
    lblSearch->setBuddy(sleSearch);
    lblCategory->setBuddy(cmbCategory);
    // The order matters: index 0 selects tblWOPLA1 and any other index tblWOPLA2 in the category
    // handler.
    cmbCategory->addItems({QStringLiteral("Gemeinde"), QStringLiteral("Gemeindeteil")});
    cmbCategory->setCurrentIndex(0);
    // The edit takes what the pane's width leaves; the drop-down keeps its whole text and arrow.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    row->addWidget(lblSearch);
    row->addWidget(sleSearch, 1);
    row->addWidget(lblCategory);
    row->addWidget(cmbCategory);
    sleSearch->setMinimumWidth(60);
    resize(324, 28);
}

TOrteTabCard::TOrteTabCard(QWidget* parent)
    : QWidget(parent), panControl(new QWidget(this)),
      SearchSubFrame1(new TSearchSubFrame(panControl)), DBGrid1(new QTableView(this)),
      pshCenter(new QPushButton(this)), shown_(&tblWOPLA1), columns_(new PlaceColumns(this)),
      vbox_(panControl, 8, 0) {
    setObjectName(QStringLiteral("TOrteTabCard"));
    OpenPlaceTable(tblWOPLA1, "WOPLA1.QDB");
    OpenPlaceTable(tblWOPLA2, "WOPLA2.QDB");
    // Each table keeps its own model for the card's life, so switching tables only changes the
    // proxy's source.
    model1_ = std::make_unique<DataSetTableModel>(tblWOPLA1);
    model2_ = std::make_unique<DataSetTableModel>(tblWOPLA2);

    panControl->setGeometry(0, 0, 324, 44);
    SearchSubFrame1->move(1, 0);
    vbox_.Add(SearchSubFrame1, true);

    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid keeps this proxy for good. Setting another model would give the grid a new
    // selection model, and the row connection made below would no longer fire.
    DBGrid1->setModel(columns_);
    // The hidden default button: one pixel, reached by Enter and a double click.
    pshCenter->setGeometry(0, 0, 1, 1);
    pshCenter->setFlat(true);
    pshCenter->setFocusPolicy(Qt::NoFocus);
    // Called before the row signal is connected, so the first selection follows the dataset
    // without writing back to it.
    ShowDataSet(tblWOPLA1);
    // The user's row becomes the dataset's record.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Row 0 is record 1. An invalid index, as when the source model is exchanged,
                // leaves the record alone.
                if (current.isValid())
                    shown_->SetRecNo(current.row() + 1);
            });

    connect(SearchSubFrame1->sleSearch, &QLineEdit::textChanged, this,
            [this] { SearchSubFrame1sleSearchChange(); });
    connect(SearchSubFrame1->sleSearch, &QLineEdit::returnPressed, pshCenter, &QPushButton::click);
    connect(SearchSubFrame1->cmbCategory, &QComboBox::currentIndexChanged, this,
            [this] { SearchSubFrame1cmbCategoryChange(); });
    connect(DBGrid1, &QTableView::doubleClicked, pshCenter, &QPushButton::click);
    connect(pshCenter, &QPushButton::clicked, this, [this] { pshCenterClick(); });
}

TOrteTabCard::~TOrteTabCard() {
    // The grid goes before the models it shows.
    delete DBGrid1;
}

void TOrteTabCard::ShowDataSet(TQDBDataSet& dataSet) {
    // Set before the source changes, so a row signal raised on the way already concerns the new
    // table.
    shown_ = &dataSet;
    columns_->setSourceModel(&dataSet == &tblWOPLA1 ? model1_.get() : model2_.get());
    // The columns are new after the change of source, so their widths are set again.
    for (int c = 0; c < columns_->columnCount(); ++c)
        if (const auto* column =
                PlaceColumns::Find(columns_->headerData(c, Qt::Horizontal).toString()))
            DBGrid1->setColumnWidth(c, column->width);
    // Comes last, since the change of source loses the grid's current row.
    FollowDataSet();
}

// Selects the row of the dataset's record; below 1 there is none. Record n is row n - 1 because
// the proxy filters columns but neither filters nor sorts rows.
void TOrteTabCard::FollowDataSet() {
    if (shown_->RecNo() < 1)
        return;
    const QModelIndex row = columns_->index(shown_->RecNo() - 1, 0);
    DBGrid1->setCurrentIndex(row);
    DBGrid1->scrollTo(row);
}

// Handlers run in the order they were added. With callNow the new one also gets the shown dataset
// at once, without waiting for the first click.
void TOrteTabCard::AddPlaceHandler(PlaceHandler handler, bool callNow) {
    placeHandlers_.push_back(std::move(handler));
    // The parameter has been moved from, so the stored handler is called.
    if (callNow)
        placeHandlers_.back()(Shown());
}

// The factory may return null to add nothing. The frame keeps its own height and takes the panel's
// width.
void TOrteTabCard::AddExtensionFrame(const FrameFactory& factory) {
    QWidget* frame = factory(*this, panControl);
    if (!frame)
        return;
    frame->setGeometry(1, frame->y(), panControl->width() - 2, frame->height());
    // Qt leaves a child hidden when it is added to a parent already on screen.
    frame->show();
    extensions_.push_back(frame);
    vbox_.Add(frame, false);
    FrameResize();
}

void TOrteTabCard::SearchSubFrame1sleSearchChange() {
    Guarded([this] {
        const std::string text =
            Platform::UpperAnsi(Platform::ToAnsi(SearchSubFrame1->sleSearch->text()));
        if (text.empty())
            return;
        // Empty text and a failed search both leave the grid's row where it is.
        if (Shown().FindNearest(text))
            FollowDataSet();
    });
}

void TOrteTabCard::SearchSubFrame1cmbCategoryChange() {
    Guarded([this] {
        TQDBDataSet& wanted =
            SearchSubFrame1->cmbCategory->currentIndex() == 0 ? tblWOPLA1 : tblWOPLA2;
        if (&wanted == shown_)
            return;
        // Read from the old table before the switch: RELATION is a record number in the other one.
        // A value of 17 sets its record 17, and ShowDataSet then selects row 16.
        const int32_t relation = Shown().FieldByName("RELATION").AsInteger();
        // A relation to no record leaves the other table where it is.
        wanted.SetRecNo(relation);
        ShowDataSet(wanted);
    });
}

void TOrteTabCard::pshCenterClick() {
    Guarded([this] {
        // A table with fields but no records holds no place to choose or jump to.
        if (Shown().FieldCount() > 0 && Shown().RecordCount() == 0)
            return;
        // The handlers run before the map moves. An exception from one skips the remaining
        // handlers and the jump, and is shown by Guarded.
        for (const PlaceHandler& handler : placeHandlers_)
            handler(Shown());
        JumpToPlace(true);
    });
}

// Does nothing without a marker, as after the module has gone. With ask false the map moves
// without the check of the shown map.
void TOrteTabCard::JumpToPlace(bool ask) {
    if (!marker_)
        return;
    TQDBDataSet& place = Shown();
    // H_WERT comes before R_WERT, and both are used unscaled.
    const Coord point{VSK_KIND_GK, 0, place.FieldByName("H_WERT").AsFloat(),
                      place.FieldByName("R_WERT").AsFloat()};
    // A refusal ends the jump before map or marker has changed.
    if (ask && !EnsureCoordInShownMap(point, "Ort anspringen", "Dieser Ort", "ihn"))
        return;
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->SetCenter(point, true);
    marker_->SetPoint(point);
    marker_->CenterOnPoint();
    marker_->ShowFor(5000);
}

void TOrteTabCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FrameResize();
}

// The order counts: the widths are set first, then the panel's frames are arranged, and the grid
// takes what is left below the panel.
void TOrteTabCard::FrameResize() {
    panControl->setGeometry(0, 0, width(), panControl->height());
    SearchSubFrame1->resize(panControl->width() - 2, SearchSubFrame1->height());
    // The extension frames keep to the panel's width.
    for (QWidget* frame : extensions_)
        frame->resize(panControl->width() - 2, frame->height());
    vbox_.Arrange();
    // With a card 300 high and a panel of 44 the grid gets 256; a card of 30 gives 0 instead of
    // -14.
    DBGrid1->setGeometry(0, panControl->height(), width(),
                         std::max(0, height() - panControl->height()));
}

namespace Modul {

namespace {
std::unique_ptr<OrtOrtsteil> module;
}

// A further call builds the new module before the old one is destroyed, which makes pointers from
// the earlier call invalid.
OrtOrtsteil* OrtOrtsteil::Create(const std::string& pagePath) {
    module = std::make_unique<OrtOrtsteil>(pagePath);
    return module.get();
}

// Null until Create has been called.
OrtOrtsteil* OrtOrtsteil::Instance() {
    return module.get();
}

OrtOrtsteil::OrtOrtsteil(const std::string& pagePath)
    : marker_(std::make_unique<TimedPointPainter>()) {
    AddMapEventListener(marker_.get());
    page_.side = DataPageInfo::kLeft;
    page_.path = pagePath;
    page_.frameFactory = [this](QWidget* owner) { return CreateFrame(owner); };
    page_.onShow = [](DataPageInfo&) {};
    // The marker belongs to this page's search, so it does not stay on the map when the page is
    // hidden.
    page_.onHide = [this](DataPageInfo&) { marker_->Hide(); };
    if (BaseDataPageManager* pages = DataPageManager())
        pages->AddPage(page_);
}

OrtOrtsteil::~OrtOrtsteil() {
    // The card belongs to its page and may outlive the module.
    if (card_)
        card_->SetMarker(nullptr);
}

TOrteTabCard* OrtOrtsteil::Card() const {
    return card_.data();
}

// The factory is kept for cards made later, and a card that already exists gets its frame
// immediately.
void OrtOrtsteil::AddExtensionFrame(TOrteTabCard::FrameFactory factory) {
    factories_.push_back(std::move(factory));
    if (card_)
        card_->AddExtensionFrame(factories_.back());
}

QWidget* OrtOrtsteil::CreateFrame(QWidget* owner) {
    auto* card = new TOrteTabCard(owner);
    card_ = card;
    // Set before the frames are added, so each factory receives a card that can already jump to a
    // place.
    card->SetMarker(marker_.get());
    for (const TOrteTabCard::FrameFactory& factory : factories_)
        card->AddExtensionFrame(factory);
    return card;
}

} // namespace Modul
