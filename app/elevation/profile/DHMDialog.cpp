/*
 * Keeps one path with its flags and pen, lets the menus change it and leaves the drawing to
 * PaintProfile. The handlers write to path_ and then call update(), so the next paint event
 * redraws the chart from the path and refills drawn_. The options menu keeps no state of its own:
 * its items carry their flag bits as data, and the check marks are worked out from the path's
 * flags whenever the menu is about to show. Closing by button or by Escape runs through
 * closeEvent, which can also end the map function.
 */
#include "DHMDialog.h"

#include "DHMProfileWindow.h"
#include "ProfileExport.h"

#include "draw/ud2/UD2Element.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "map/window/MapFunction.h"
#include "platform/PromptService.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>

namespace {

// The interpolation items' tags 0, 1, 16 and 17 are exactly the values possible under this mask (1
// + 16).
constexpr DWORD kInterpolationBits = kDHMIntermediateSteps | kDHMBilinear;
// Two options that exclude each other: the slope labels count as on only when this mask leaves 2,
// not 3.
constexpr DWORD kLabelBits = kDHMIntermediateSteps | kDHMSlopeLabels;

// The tag travels as the action's data, from which the shared handlers read flag bits or a pen
// width. For mnuNone the 0 is a real value; for actions such as mnuColour it is not read.
QAction* Item(QMenu* menu, const char* name, const QString& caption, int tag, bool checkable) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setData(tag);
    action->setCheckable(checkable);
    return action;
}

} // namespace

TDHMDialog::TDHMDialog(QWidget* owner, bool endsMapFunction)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint), endsMapFunction_(endsMapFunction) {
    setObjectName("TDHMDialog");
    setGeometry(155, 116, 693, 231);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    PopupMenuButton = new QPushButton(">>", this);
    PopupMenuButton->setObjectName("PopupMenuButton");
    // No position is set here: Qt delivers a hidden widget's resize event when it is first shown,
    // and resizeEvent then puts the button at x = 693 - 35 = 658.
    PopupMenuButton->resize(35, 25);
    connect(PopupMenuButton, &QPushButton::clicked, this, &TDHMDialog::PopupMenuButtonClick);

    OptionMenu = new QMenu(this);
    OptionMenu->setObjectName("OptionMenu");
    mnuInterpolation = OptionMenu->addMenu("&Interpolation");
    auto* interpolation = new QActionGroup(this);
    mnuNone = Item(mnuInterpolation, "mnuNone", "&keine", 0, true);
    mnuPointsOnly = Item(mnuInterpolation, "mnuPointsOnly", "nur &Stützpunkte", 1, true);
    mnuGridOnly = Item(mnuInterpolation, "mnuGridOnly", "nur &Höhenraster", 16, true);
    mnuBoth = Item(mnuInterpolation, "mnuBoth", "&beides", 17, true);
    for (QAction* item : {mnuNone, mnuPointsOnly, mnuGridOnly, mnuBoth}) {
        interpolation->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, item] { SetInterpolation(DWORD(item->data().toInt())); });
    }
    mnuSlopes = Item(OptionMenu, "mnuSlopes", "&Steigungswerte", 2, true);
    connect(mnuSlopes, &QAction::triggered, this, &TDHMDialog::SetPercentage);
    mnuStatistics = Item(OptionMenu, "mnuStatistics", "St&atistik", 4, true);
    mnuGuideLines = Item(OptionMenu, "mnuGuideLines", "&Hilfslinien", 8, true);
    for (QAction* item : {mnuStatistics, mnuGuideLines})
        connect(item, &QAction::triggered, this,
                [this, item] { ToggleFlag(DWORD(item->data().toInt())); });
    OptionMenu->addSeparator();
    mnuColour = Item(OptionMenu, "mnuColour", "&Farbe", 0, false);
    connect(mnuColour, &QAction::triggered, this, &TDHMDialog::SelectColorClick);
    mnuWidth = OptionMenu->addMenu("&Dicke");
    mnuThin = Item(mnuWidth, "mnuThin", "&dünn", 1, false);
    mnuMedium = Item(mnuWidth, "mnuMedium", "&mittel", 3, false);
    mnuThick = Item(mnuWidth, "mnuThick", "d&ick", 5, false);
    for (QAction* item : {mnuThin, mnuMedium, mnuThick})
        connect(item, &QAction::triggered, this,
                [this, item] { PenWidthClick(item->data().toInt()); });
    OptionMenu->addSeparator();
    mnuSavePicture = Item(OptionMenu, "mnuSavePicture", "&Bild speichern", 0, false);
    connect(mnuSavePicture, &QAction::triggered, this,
            [this] { SaveDHMProfileBitmap(*this, path_); });
    mnuPrint = Item(OptionMenu, "mnuPrint", "&Drucken", 0, false);
    connect(mnuPrint, &QAction::triggered, this, [this] { PrintDHMProfile(*this, path_); });
    // Both the button and the right mouse button open this menu, so one connection keeps the marks
    // right for either, even after a caller changed the flags through Path().
    connect(OptionMenu, &QMenu::aboutToShow, this, &TDHMDialog::OptionMenuPopup);

    GraphClickMenu = new QMenu(this);
    GraphClickMenu->setObjectName("GraphClickMenu");
    mnuJumpToPosition =
        Item(GraphClickMenu, "mnuJumpToPosition", "Zu &Position springen", 0, false);
}

void TDHMDialog::ClearProfile() {
    path_.Clear();
    update();
}

void TDHMDialog::AddProfilePoint(const Coord& point) {
    path_.AddPoint(point);
    update();
}

void TDHMDialog::SetLineArea(const UD2Element::LineArea& line) {
    // Drops only the points; flags and pen stay, so the chosen options survive each edit of the
    // line. A point that AddPoint refuses is left out, and the next accepted one is measured from
    // the last accepted one.
    path_.Clear();
    for (const Coord& point : line.Points())
        path_.AddPoint(point);
    update();
}

void TDHMDialog::reject() {
    close();
}

void TDHMDialog::paintEvent(QPaintEvent*) {
    PaintProfile(*this, path_, drawn_);
}

void TDHMDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Anchored to the top right corner.
    PopupMenuButton->move(width() - PopupMenuButton->width(), 0);
    update();
}

// QDialog's own handler is not called: it would call reject(), which leads back to close().
// Without endsMapFunction_ accepting the event is enough for Qt to hide the window.
void TDHMDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    if (endsMapFunction_) {
        hide();
        ActivateDefaultMapFunction();
    }
}

void TDHMDialog::contextMenuEvent(QContextMenuEvent* event) {
    OptionMenu->popup(event->globalPos());
}

void TDHMDialog::PopupMenuButtonClick() {
    OptionMenu->popup(PopupMenuButton->mapToGlobal(PopupMenuButton->rect().topRight()));
}

void TDHMDialog::OptionMenuPopup() {
    const DWORD flags = path_.GetFlags();
    // Compares the whole masked value: flags 21 (1 + 4 + 16) give 17, so only mnuBoth is checked
    // although the bits of mnuPointsOnly and mnuGridOnly are set too.
    for (QAction* item : {mnuNone, mnuPointsOnly, mnuGridOnly, mnuBoth})
        item->setChecked(DWORD(item->data().toInt()) == (flags & kInterpolationBits));
    mnuSlopes->setChecked((flags & kLabelBits) == kDHMSlopeLabels);
    mnuStatistics->setChecked(flags & kDHMStatistics);
    mnuGuideLines->setChecked(flags & kDHMGuideLines);
}

void TDHMDialog::SetInterpolation(DWORD tag) {
    // Samples between the points leave no room for slope labels.
    DWORD kept = path_.GetFlags() & ~kInterpolationBits;
    // With flags 6 (labels and statistics), tag 17 leaves 4 and gives 21, while tag 16 keeps the
    // labels and gives 22.
    if (tag & kDHMIntermediateSteps)
        kept &= ~DWORD(kDHMSlopeLabels);
    SetFlags(tag | kept);
}

// Turning the labels on clears the intermediate steps but keeps the bilinear bit: flags 17 become
// 18. A second click gives 16, so the steps do not come back.
void TDHMDialog::SetPercentage() {
    const DWORD flags = path_.GetFlags();
    const DWORD labels = (flags & kLabelBits) == kDHMSlopeLabels ? 0 : DWORD(kDHMSlopeLabels);
    SetFlags((flags & ~kLabelBits) | labels);
}

// Fits only flags that exclude no other, such as 4 and 8.
void TDHMDialog::ToggleFlag(DWORD tag) {
    SetFlags(path_.GetFlags() ^ tag);
}

void TDHMDialog::PenWidthClick(int tag) {
    path_.SetPenWidth(tag);
    update();
}

void TDHMDialog::SelectColorClick() {
    // An empty answer keeps the old colour and asks for no repaint.
    if (const std::optional<COLORREF> colour = Platform::Prompts().Color(path_.GetPenColor())) {
        path_.SetPenColor(*colour);
        update();
    }
}

void TDHMDialog::SetFlags(DWORD flags) {
    path_.SetFlags(flags);
    update();
}

// Each call makes a new dialog. Without a Basis instance it has no parent, and the caller must
// delete it.
TDHMDialog* ShowDHMDialog(const QString& caption, bool endsMapFunction) {
    Modul::Basis* basis = Modul::Basis::Instance();
    auto* dialog = new TDHMDialog(basis ? basis->MainWindow() : nullptr, endsMapFunction);
    dialog->setWindowTitle(caption);
    dialog->show();
    return dialog;
}
