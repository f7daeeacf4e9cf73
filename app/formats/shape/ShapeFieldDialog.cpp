/*
 * Lets the user choose which columns of a shapefile's table become names and attributes.
 * ShowShapeFieldDialog fills the shared form through OpenDbf, runs it through the prompt service
 * and passes the reader and the chosen fields to the handler. A grid row and the item of entries_
 * at the same index describe one field; menu choices change the mode there and FillGrid redraws
 * the rows from it. After "OK" the form still owns the reader that the handler points to, so
 * DropReader must wait until the import has finished.
 */
#include "ShapeFieldDialog.h"

#include "formats/xml/FileTypes.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "platform/DataPathResolver.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <fstream>

namespace {

// Whether the code page file beside a table names UTF-8.
bool NamesUtf8(const std::filesystem::path& cpg) {
    // A file that cannot be opened leaves gcount at 0, so the name is empty and the answer is
    // false.
    std::ifstream in(cpg, std::ios::binary);
    std::string text(64, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than 64 bytes sets the stream's fail state, but gcount still tells how much
    // arrived. Trimming then lets "UTF-8" followed by a line break match.
    text.resize(static_cast<size_t>(in.gcount()));
    const QString name = QString::fromLatin1(text).trimmed();
    return name.compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("UTF8"), Qt::CaseInsensitive) == 0 ||
           name == QStringLiteral("65001");
}

} // namespace

// A miss gives the path back unchanged, so callers need no test of their own and meet the missing
// file when they open it.
std::filesystem::path FindIgnoringCase(const std::filesystem::path& path) {
    const Platform::DataPathResolver folder(path.parent_path());
    const auto found = folder.Resolve(path.filename().string());
    return found ? *found : path;
}

TShape_NameFieldSelectForm::TShape_NameFieldSelectForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Feldauswahl"));
    auto* layout = new QVBoxLayout(this);
    Label = new QLabel(QStringLiteral("Bitte wählen Sie die zu ladenden Felder aus:"), this);
    layout->addWidget(Label);
    Grid = new QTableWidget(0, 2, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(
        {QStringLiteral("Feld / laden als"), QStringLiteral("Inhalt für 1.Objekt")});
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place; a field's mode is changed through the context menu.
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt emits customContextMenuRequested only under this policy, and ShowPopup hangs on that
    // signal.
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(420, 320);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowPopup(position); });
}

TShape_NameFieldSelectForm::~TShape_NameFieldSelectForm() = default;

bool TShape_NameFieldSelectForm::OpenDbf(const std::string& shapefilePath) {
    DropReader();
    // Cuts the last four characters whatever they are: "roads.shp" gives "roads". A path shorter
    // than four characters gives an empty base.
    const std::string base =
        shapefilePath.substr(0, shapefilePath.size() >= 4 ? shapefilePath.size() - 4 : 0);
    const std::filesystem::path table = FindIgnoringCase(::UserDraw::LocalPath(base + ".dbf"));
    const std::filesystem::path cpg = FindIgnoringCase(::UserDraw::LocalPath(base + ".cpg"));
    reader_ = std::make_unique<DBF_Reader>(table, NamesUtf8(cpg));
    for (int i = 0; i < reader_->FieldCount(); ++i)
        entries_.push_back({DBF_Field(*reader_, i), 0});
    if (!reader_->IsOpen() || entries_.empty()) {
        DropReader();
        return false;
    }
    FillGrid();
    Grid->selectRow(0);
    return true;
}

void TShape_NameFieldSelectForm::DropReader() {
    // The fields were built on the reader, so they go before it does.
    entries_.clear();
    reader_.reset();
}

void TShape_NameFieldSelectForm::GetChosenFields(UserDraw::Shapefiles::ChosenFields& fields) const {
    // Slot 0 is reserved for the name even when it stays empty, because the handler reads
    // attributes from index 1 on. Fields A, B and C with modes 0, 3 and 2 give B, B, C: B once as
    // the name and once as an attribute.
    fields.assign(1, std::nullopt);
    for (const Entry& entry : entries_) {
        if (entry.mode & kAsName)
            fields[0] = entry.field;
    }
    for (const Entry& entry : entries_) {
        if (entry.mode & kAsAttribute)
            fields.emplace_back(entry.field);
    }
}

void TShape_NameFieldSelectForm::ChooseMode(int field, int mode) {
    // An index outside the entries throws here instead of reaching foreign memory.
    Entry& chosen = entries_.at(static_cast<size_t>(field));
    if (chosen.mode == mode)
        return;
    if (mode & kAsName) {
        // At most one field may carry the name bit, and the others keep their attribute bit. With
        // A at 3, choosing 1 for B leaves A at 2 and B at 1. The loop also strips the chosen
        // entry, so its mode must be set afterwards.
        for (Entry& entry : entries_)
            entry.mode &= ~kAsName;
    }
    chosen.mode = mode;
    FillGrid();
}

void TShape_NameFieldSelectForm::ChooseAttributeForAll(bool on) {
    // The name bit is left alone: mode 1 becomes 3 when switched on, and 3 becomes 1 when switched
    // off.
    for (Entry& entry : entries_)
        entry.mode = on ? entry.mode | kAsAttribute : entry.mode & ~kAsAttribute;
    FillGrid();
}

void TShape_NameFieldSelectForm::FillGrid() {
    // Indexed by the mode's two bits, so the order must follow kAsName = 1 and kAsAttribute = 2.
    static const char* const kModes[] = {"-", "Name", "Attr.", "Name & Attr."};
    Grid->setRowCount(static_cast<int>(entries_.size()));
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const QString texts[] = {Platform::FromAnsi(entry.field.GetName()) + " / " +
                                     kModes[entry.mode & 3],
                                 Platform::FromAnsi(entry.field.GetValue())};
        for (int column = 0; column < 2; ++column) {
            // Cells made by an earlier fill are reused; rows just added have none yet. setItem
            // passes ownership to the grid.
            QTableWidgetItem* item = Grid->item(static_cast<int>(i), column);
            if (!item) {
                item = new QTableWidgetItem;
                Grid->setItem(static_cast<int>(i), column, item);
            }
            item->setText(texts[column]);
        }
    }
}

void TShape_NameFieldSelectForm::ShowPopup(const QPoint& position) {
    // popup() returns while the menu is still showing, so the menu cannot be a local object. It
    // lives until the next right click or the end of the form.
    delete PopupMenu;
    PopupMenu = new QMenu(this);
    // Below the last row rowAt gives -1, and the menu then offers only the two choices for all
    // fields.
    const int row = Grid->rowAt(position.y());
    if (row >= 0 && row < static_cast<int>(entries_.size())) {
        // The position of a text is the mode it sets. A single & marks the shortcut key, a double
        // one shows as an ampersand.
        static const char* const kChoices[] = {"nicht laden (&0)", "als Name laden (&1)",
                                               "als Attribut laden (&2)",
                                               "als Name && Attr. laden (&3)"};
        for (int mode = 0; mode < 4; ++mode) {
            QAction* action = PopupMenu->addAction(QString::fromUtf8(kChoices[mode]));
            action->setCheckable(true);
            action->setChecked(Mode(row) == mode);
            connect(action, &QAction::triggered, this,
                    [this, row, mode] { ChooseMode(row, mode); });
        }
        PopupMenu->addSeparator();
    }
    connect(PopupMenu->addAction(QStringLiteral("&alle Felder als Attribut laden")),
            &QAction::triggered, this, [this] { ChooseAttributeForAll(true); });
    connect(PopupMenu->addAction(QStringLiteral("&kein Feld als Attribut laden")),
            &QAction::triggered, this, [this] { ChooseAttributeForAll(false); });
    PopupMenu->popup(Grid->viewport()->mapToGlobal(position));
}

TShape_NameFieldSelectForm& ShapeFieldForm() {
    // Becomes null when the main window destroys the form, so the next call makes a new one
    // instead of using a dangling pointer.
    static QPointer<TShape_NameFieldSelectForm> form;
    if (!form) {
        Modul::Basis* basis = Modul::Basis::Instance();
        form = new TShape_NameFieldSelectForm(basis ? basis->MainWindow() : nullptr);
    }
    return *form;
}

bool ShowShapeFieldDialog(UserDraw::Shapefiles::HandlerSHP& handler, const std::string& path) {
    TShape_NameFieldSelectForm& form = ShapeFieldForm();
    if (!form.OpenDbf(path))
        return true;
    if (Platform::Prompts().Dialog(form) != QDialog::Accepted) {
        form.DropReader();
        return false;
    }
    UserDraw::Shapefiles::ChosenFields fields;
    form.GetChosenFields(fields);
    // The handler gets a bare pointer into the form, so the table stays open here; the caller
    // drops it after parsing.
    handler.SetTable(form.Reader(), std::move(fields));
    return true;
}
