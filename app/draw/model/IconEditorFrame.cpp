/*
 * Shows a grid of icons with buttons to add pictures and to accept or reject the choice. The frame
 * places its own widgets, while the bound peer lays out the grid's contents and maps cells to
 * icons. A change of the current cell updates the current icon, and OK and Cancel only close the
 * surrounding dialog.
 */
#include "IconEditorFrame.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {
constexpr int kMargin = 8;
constexpr int kButtonHeight = 25;
} // namespace

TUD4_Attribute_IconEditorFrame::TUD4_Attribute_IconEditorFrame(QWidget* parent)
    : QWidget(parent), IconGrid(new QTableWidget(100, 100, this)),
      btnAddIcon(new QPushButton(QStringLiteral("&Bild hinzufügen..."), this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancel(new QPushButton(QStringLiteral("Abbrechen"), this)) {
    setObjectName(QStringLiteral("UD4_Attribute_IconEditorFrame"));
    resize(625, 354);
    setMinimumSize(185, 185);

    IconGrid->setObjectName(QStringLiteral("IconGrid"));
    IconGrid->horizontalHeader()->hide();
    IconGrid->verticalHeader()->hide();
    for (QHeaderView* header : {IconGrid->horizontalHeader(), IconGrid->verticalHeader()}) {
        header->setMinimumSectionSize(1);
        header->setDefaultSectionSize(32);
    }
    IconGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    IconGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnAddIcon->setObjectName(QStringLiteral("btnAddIcon"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    IconOpenDialog.filter = QStringLiteral("Bitmap-Dateien (*.bmp)|*.bmp");
    IconOpenDialog.multiple = true;
    Arrange();

    // The peer receives the address of the dialog settings, which are filled in before this point,
    // and is bound before any signal can reach it.
    peer_.Bind(IconGrid, &IconOpenDialog);
    connect(btnAddIcon, &QPushButton::clicked, this, [this] { peer_.AddPictures(); });
    connect(IconGrid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // The signal delivers row then column, but GetIconAt takes column first. A cell without an
        // icon leaves the previous choice in place.
        if (SymbolIcon::AbstractSI* icon = peer_.GetIconAt(column, row))
            current_ = icon;
    });
    // OK and Cancel end the dialog that shows the frame.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // Does nothing when the top-level window is not a QDialog.
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->reject();
    });
}

void TUD4_Attribute_IconEditorFrame::Arrange() {
    // At the initial 625 x 354 the buttons start at 354 - 8 - 25 = 321 and the grid is 609 x 305,
    // ending 8 pixels above them. Cancel starts at 542 and OK at 459, again with a gap of 8.
    const int buttonsTop = height() - kMargin - kButtonHeight;
    IconGrid->setGeometry(kMargin, kMargin, width() - 2 * kMargin, buttonsTop - 2 * kMargin);
    btnAddIcon->setGeometry(kMargin, buttonsTop, 130, kButtonHeight);
    btnCancel->setGeometry(width() - kMargin - 75, buttonsTop, 75, kButtonHeight);
    btnOK->setGeometry(width() - 2 * kMargin - 150, buttonsTop, 75, kButtonHeight);
}

void TUD4_Attribute_IconEditorFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grid takes its new size first, so the peer lays out against the current geometry.
    Arrange();
    peer_.Layout();
}

void TUD4_Attribute_IconEditorFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Laying out moves the current cell, and with it the current icon: keep the one to select.
    SymbolIcon::AbstractSI* icon = current_;
    peer_.Layout();
    peer_.SelectIcon(icon);
}
