/*
 * Maps the folder set onto table cells: the icon with index i sits in row i / columns, column i %
 * columns. No icon is stored in a cell. Painting, the hint and the selection all work out the
 * index from the current column count, so a change to the set or to the width needs a new Layout.
 * Bind must run first, because Layout and SelectIcon use the grid without a check. The mouse-move
 * filter writes the hint into the grid's tooltip, and the cell painter shows it from there.
 */
#include "SymbolIconGrid.h"

#include "SymbolIcon.h"

#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolTip>

#include <algorithm>

namespace SymbolIcon::VCL {

namespace {

// Paints a cell's icon centred over the usual cell background and focus, and shows the grid's
// hint, which follows the mouse, as the tooltip.
class CellPainter : public QStyledItemDelegate {
public:
    CellPainter(const GridPeer& peer, QObject* parent) : QStyledItemDelegate(parent), peer_(peer) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base call draws background, selection and focus first. Called after the picture, it
        // would cover the icon.
        QStyledItemDelegate::paint(painter, option, index);
        const AbstractSI* icon = peer_.GetIconAt(index.column(), index.row());
        if (!icon)
            return;
        const QImage& picture = icon->GetPicture();
        const QRect& cell = option.rect;
        // Half of the spare room goes to each side: a 32 pixel picture in a 42 pixel cell starts 5
        // pixels from the left edge.
        painter->drawImage(QPoint(cell.left() + (cell.width() - picture.width()) / 2,
                                  cell.top() + (cell.height() - picture.height()) / 2),
                           picture);
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        // Only the tooltip request is replaced. The text comes from the view, where
        // GridPeer::eventFilter put it on the last mouse move, not from the cell's own data.
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // An empty text hides the tooltip.
        QToolTip::showText(event->globalPos(), view->toolTip(), view);
        return true;
    }

private:
    // Borrowed. Bind makes the painter a child of this same peer, so the reference does not
    // outlive its target.
    const GridPeer& peer_;
};

// The lead of the message about files that could not be added, by the number of chosen files and
// of failures.
QString AddFailureLead(int chosen, int failed) {
    // The order of the tests matters: one file chosen and failed would also match the two tests
    // below. With 5 chosen, 1 failure takes the second text and 5 failures take the third. The
    // caller asks only when at least one file failed.
    if (chosen == 1)
        return QStringLiteral("Das gewählte Bild konnte");
    if (failed == 1)
        return QStringLiteral("Eins der gewählten Bilder konnte");
    if (failed == chosen)
        return QStringLiteral("Die gewählten Bilder konnten");
    return QStringLiteral("Einige der gewählten Bilder konnte");
}

} // namespace

void GridPeer::Bind(QTableWidget* grid, Platform::FileRequest* openDialog) {
    grid_ = grid;
    openDialog_ = openDialog;
    // The table does not take ownership of a delegate, so the peer is passed as the parent that
    // deletes it.
    grid_->setItemDelegate(new CellPainter(*this, this));
    // Without tracking, move events arrive only while a button is held, and the hint would not
    // follow the mouse. The filter sits on the viewport because that is the widget which receives
    // the mouse events.
    grid_->viewport()->setMouseTracking(true);
    grid_->viewport()->installEventFilter(this);
    Layout();
}

// Starts from the present cell size, so cells grow but never shrink. With a width of 40, a picture
// 48 pixels wide makes every column 58.
void GridPeer::UpdateCellSize() {
    int width = grid_->horizontalHeader()->defaultSectionSize();
    int height = grid_->verticalHeader()->defaultSectionSize();
    const Set::IndexedSet& set = GetFolderSet();
    for (size_t i = 0; i < set.Count(); ++i) {
        const QImage& picture = set.GetItem(i)->GetPicture();
        width = std::max(width, picture.width() + 10);
        height = std::max(height, picture.height() + 10);
    }
    grid_->horizontalHeader()->setDefaultSectionSize(width);
    grid_->verticalHeader()->setDefaultSectionSize(height);
}

void GridPeer::Layout() {
    const int oldColumns = std::max(grid_->columnCount(), 1);
    // The index must be taken before the grid is reshaped, while the old column count still
    // applies. Row 2, column 1 of 4 columns is index 9, which becomes row 1, column 4 of 5 columns
    // at the end. Without a current cell the row is -1 and the result is raised to 0.
    const long long index = std::max(0LL, static_cast<long long>(grid_->currentRow()) * oldColumns +
                                              std::max(grid_->currentColumn(), 0));
    UpdateCellSize();
    // At least one column, since a viewport narrower than a cell would give 0 and the divisions
    // below would fail.
    const int columns =
        std::max(1, grid_->viewport()->width() / grid_->horizontalHeader()->defaultSectionSize());
    const long long count = static_cast<long long>(GetFolderSetCount());
    // Rounds up: 10 icons in 4 columns give 9 / 4 + 1 = 3 rows. The count is signed so that an
    // empty set gives -1 / 4 + 1 = 1 row instead of wrapping round.
    const int rows = static_cast<int>((count - 1) / columns + 1);
    // Removes the disabled items of the previous layout, whose cells may now hold an icon and must
    // be selectable again.
    grid_->clearContents();
    grid_->setColumnCount(columns);
    grid_->setRowCount(rows);
    // Cells without an icon cannot be selected: disabled cells take no clicks or cursor moves.
    for (long long i = count; i < static_cast<long long>(rows) * columns; ++i) {
        auto* empty = new QTableWidgetItem();
        empty->setFlags(Qt::NoItemFlags);
        grid_->setItem(static_cast<int>(i / columns), static_cast<int>(i % columns), empty);
    }
    grid_->setCurrentCell(static_cast<int>(index / columns), static_cast<int>(index % columns));
}

AbstractSI* GridPeer::GetIconAt(int column, int row) const {
    // The column limit keeps a cell from standing for one in the next row: column 4 of a 4 column
    // grid would otherwise read index 4, the first icon of row 1.
    if (!grid_ || column < 0 || row < 0 || column >= grid_->columnCount())
        return nullptr;
    return GetByIndex(static_cast<size_t>(column) +
                      static_cast<size_t>(row) * static_cast<size_t>(grid_->columnCount()));
}

void GridPeer::SelectIcon(const AbstractSI* icon) {
    size_t index = 0;
    const int columns = grid_->columnCount();
    // The column test guards the divisions in a grid that has not been laid out yet.
    if (columns > 0 && IndexInFolderSet(icon, index))
        grid_->setCurrentCell(static_cast<int>(index / static_cast<size_t>(columns)),
                              static_cast<int>(index % static_cast<size_t>(columns)));
    else
        grid_->setCurrentCell(0, 0);
}

void GridPeer::AddPictures() {
    if (!openDialog_)
        return;
    const auto answer = Platform::Prompts().File(*openDialog_);
    if (!answer)
        return;
    const int chosen = static_cast<int>(answer->paths.size());
    int failed = 0;
    // A file that fails does not stop the ones after it.
    for (const QString& path : answer->paths)
        if (!AddFromFile(Platform::ToAnsi(path)))
            ++failed;
    if (failed > 0)
        Platform::ShowMessage(
            QStringLiteral("Bildsymbol(e) hinzufügen"),
            AddFailureLead(chosen, failed) +
                QStringLiteral(" nicht zur Liste hinzugefügt werden\nUrsache: falsches "
                               "Bildformat oder Bild zu groß."),
            Platform::MsgButtons::Ok, Platform::MsgIcon::Error);
    // Needed even after a failure message, because other files may have enlarged the set or
    // brought a larger picture.
    Layout();
}

bool GridPeer::eventFilter(QObject* watched, QEvent* event) {
    if (grid_ && watched == grid_->viewport() && event->type() == QEvent::MouseMove) {
        const QModelIndex cell =
            grid_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const AbstractSI* icon = cell.isValid() ? GetIconAt(cell.column(), cell.row()) : nullptr;
        grid_->setToolTip(Platform::FromAnsi(GetDisplayName(icon)));
    }
    // The base filter returns false, so the table still handles the move itself.
    return QObject::eventFilter(watched, event);
}

} // namespace SymbolIcon::VCL
