/*
 * Shows the attributes of the selected nodes as a self-painted list and turns clicks on it into
 * edits of the whole selection. Refresh fills collector_ from the page, Paint draws its rows from
 * the scroller's value on and records their bottoms, and RowAt uses those bottoms to turn a y back
 * into a row. A click or menu action has editor_ prepare a change, which ApplyToSelection then
 * writes into the selected nodes. Row numbers count the whole list, not the visible part, and
 * menuRow_ keeps the row of the last context click for the menu actions.
 */
#include "AttrValueFrame.h"

#include "AttributeDocuments.h"
#include "ZeichnenV3Frame.h"
#include "draw/module/ZeichnenV3.h"

#include "platform/DeviceContext.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kMargin = 4;
constexpr int kScrollerWidth = 16;
} // namespace

class TUD3_AttrValueFrame::PaintBox : public QWidget {
public:
    PaintBox(TUD3_AttrValueFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
        setObjectName(QStringLiteral("AttributePaintBox"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        frame_.Paint(painter);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Right clicks arrive through contextMenuEvent, so only the left button may edit here.
        if (event->button() == Qt::LeftButton)
            frame_.MouseDown(event->position().toPoint());
    }
    void contextMenuEvent(QContextMenuEvent* event) override { frame_.ContextPopup(event->pos()); }

private:
    TUD3_AttrValueFrame& frame_;
};

// The class declares collector_ before view_ and editor_, which are both built from it. The
// callback is how the editor applies a change itself: MouseDown and ContextPopup only pop up its
// row menu and apply nothing afterwards.
TUD3_AttrValueFrame::TUD3_AttrValueFrame(TZeichnenV3Frame& page, QWidget* parent)
    : QWidget(parent), page_(page), view_(collector_),
      editor_(collector_, this, [this] { ApplyToSelection(); }) {
    setObjectName(QStringLiteral("AttrValueFrame"));
    resize(320, 240);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AttributePaintBox = new PaintBox(*this, this);
    layout->addWidget(AttributePaintBox, 1);
    AttributeScroller = new QScrollBar(Qt::Vertical, this);
    AttributeScroller->setObjectName(QStringLiteral("AttributeScroller"));
    AttributeScroller->setFixedWidth(kScrollerWidth);
    AttributeScroller->setPageStep(0);
    AttributeScroller->setRange(0, 0);
    AttributeScroller->setEnabled(false);
    layout->addWidget(AttributeScroller);
    connect(AttributeScroller, &QScrollBar::valueChanged, AttributePaintBox,
            [this] { AttributePaintBox->update(); });

    EditDeleteMenu = new QMenu(this);
    EditDeleteMenu->setObjectName(QStringLiteral("EditDeleteMenu"));
    itemOpen = EditDeleteMenu->addAction(QStringLiteral("Ö&ffnen"));
    itemOpen->setObjectName(QStringLiteral("itemOpen"));
    itemOpen->setStatusTip(QStringLiteral("Öffnet das angehängte Dokument"));
    itemOpen->setToolTip(itemOpen->statusTip());
    EditDeleteMenu->setToolTipsVisible(true);
    itemEdit = EditDeleteMenu->addAction(QStringLiteral("&Bearbeiten"));
    itemEdit->setObjectName(QStringLiteral("itemEdit"));
    itemDelete = EditDeleteMenu->addAction(QStringLiteral("&Löschen"));
    itemDelete->setObjectName(QStringLiteral("itemDelete"));
    // The text depends on the row, so ContextPopup sets it each time before the menu shows.
    itemNone = EditDeleteMenu->addAction(QString());
    itemNone->setObjectName(QStringLiteral("itemNone"));
    EditDeleteMenu->setDefaultAction(itemEdit);
    NewMenu = new QMenu(this);
    NewMenu->setObjectName(QStringLiteral("NewMenu"));
    itemAdd = NewMenu->addAction(QStringLiteral("Hinzufügen"));
    itemAdd->setObjectName(QStringLiteral("itemAdd"));
    NewMenu->setDefaultAction(itemAdd);

    connect(itemEdit, &QAction::triggered, this, [this] { EditRememberedRow(); });
    // Adding uses the same call as editing; ContextPopup offers NewMenu only for a row past the
    // end.
    connect(itemAdd, &QAction::triggered, this, [this] { EditRememberedRow(); });
    connect(itemDelete, &QAction::triggered, this, [this] {
        editor_.PrepareDelete(menuRow_);
        ApplyToSelection();
    });
    connect(itemNone, &QAction::triggered, this, [this] {
        editor_.SetValue(menuRow_, "-1");
        ApplyToSelection();
    });
    connect(itemOpen, &QAction::triggered, this, [this] {
        std::string path;
        if (editor_.GetDocument(menuRow_, path))
            UD4::Attribute::OpenDocument(path);
    });
}

TUD3_AttrValueFrame::~TUD3_AttrValueFrame() = default;

void TUD3_AttrValueFrame::Refresh() {
    page_.ForEachSelected(collector_);
    // The last row can be scrolled to the top: 5 rows give the range 0 to 4. One row or none gives
    // 0, which disables the scroller.
    const int maximum = std::max(0, collector_.RowCount() - 1);
    AttributeScroller->setMaximum(maximum);
    AttributeScroller->setEnabled(maximum > 0);
    AttributePaintBox->update();
}

void TUD3_AttrValueFrame::ApplyToSelection() {
    // The editor must have visited the nodes before the list collects them again, or the old
    // values would show. Changed() is asked last, so listeners hear of a change only when the list
    // is already up to date.
    page_.ForEachSelected(editor_);
    page_.RefreshAttributes();
    if (editor_.Changed())
        if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance())
            module->NotifyChanged();
}

void TUD3_AttrValueFrame::Paint(QPainter& painter) {
    const QSize size = AttributePaintBox->size();
    if (size.isEmpty())
        return;
    QImage image(size, QImage::Format_RGB32);
    // Everything is drawn into this image first; the inner block ends the canvas before the image
    // is copied to the widget.
    image.fill(Qt::white);
    {
        Platform::ImageDeviceContext canvas(image);
        Platform::FontSpec font;
        font.family = AttributePaintBox->font().family();
        font.pixelHeight = QFontMetrics(AttributePaintBox->font()).height() - 2;
        canvas.SetFont(font);
        const int middle = size.width() / 2;
        // The -1 stands for a line just above the box, so the first row starts at y 0. Each
        // further entry is the bottom of one painted row.
        bottoms_.assign(1, -1);
        for (int row = AttributeScroller->value();
             row < collector_.RowCount() && bottoms_.back() + 1 < size.height(); ++row)
            bottoms_.push_back(view_.DrawRow(
                canvas, row,
                QRect(0, bottoms_.back() + 1, size.width(), size.height() - bottoms_.back() - 1),
                middle, kMargin));
        // The line at -1 lies outside the image. The column line stops at the last row's bottom,
        // leaving the space below the list blank.
        canvas.SetPen(Platform::Pen{Platform::PenStyle::Dot, 1, 0x808080});
        for (const int y : bottoms_) {
            canvas.MoveTo(0, y);
            canvas.LineTo(size.width(), y);
        }
        canvas.MoveTo(middle, 0);
        canvas.LineTo(middle, bottoms_.back());
    }
    painter.drawImage(0, 0, image);
}

int TUD3_AttrValueFrame::RowAt(int y) const {
    // Entry i closes the row value + i - 1. With the scroller at 3 and bottoms -1, 19, 39, y 10
    // gives row 3, y 25 row 4, y 19 is a line and gives -1, and y 50 gives row 5.
    for (size_t i = 0; i < bottoms_.size(); ++i) {
        if (y == bottoms_[i])
            return -1;
        if (y < bottoms_[i])
            return i == 0 ? -1 : AttributeScroller->value() + static_cast<int>(i) - 1;
    }
    return AttributeScroller->value() + static_cast<int>(bottoms_.size()) - 1;
}

void TUD3_AttrValueFrame::MouseDown(const QPoint& at) {
    const int row = RowAt(at.y());
    // Between rows, and below the list when nothing takes a custom attribute, is no row.
    if (row < 0 || (row >= collector_.RowCount() && collector_.CustomCount() == 0))
        return;
    if (QMenu* menu = editor_.GetRowMenu(row)) {
        menu->popup(AttributePaintBox->mapToGlobal(at));
        return;
    }
    if (editor_.EditRow(row))
        ApplyToSelection();
}

void TUD3_AttrValueFrame::ContextPopup(const QPoint& at) {
    // Stored before any menu opens, because popup returns at once and the actions run later with
    // this row.
    menuRow_ = RowAt(at.y());
    const QPoint global = AttributePaintBox->mapToGlobal(at);
    if (QMenu* menu = editor_.GetRowMenu(menuRow_)) {
        menu->popup(global);
        return;
    }
    // The empty custom entry (or, with no custom rows, the place below the list) adds through
    // a left click only.
    if (menuRow_ < 0 || menuRow_ == collector_.BuiltInCount()) {
        Platform::MessageBeep();
        return;
    }
    if (menuRow_ >= collector_.RowCount()) {
        NewMenu->popup(global);
        return;
    }
    // Id 0 marks a custom attribute; only those can be deleted or hold a document.
    const bool custom = collector_.GetRowId(menuRow_) == 0;
    std::string path;
    const bool document = custom && editor_.GetDocument(menuRow_, path);
    itemDelete->setVisible(custom);
    itemOpen->setVisible(document);
    EditDeleteMenu->setDefaultAction(document ? itemOpen : itemEdit);
    // An empty caption means the row has no such choice, and the entry is hidden.
    const std::string none = editor_.GetNoneCaption(menuRow_);
    itemNone->setText(Platform::FromAnsi(none));
    itemNone->setVisible(!none.empty());
    EditDeleteMenu->popup(global);
}

void TUD3_AttrValueFrame::EditRememberedRow() {
    if (editor_.EditRow(menuRow_))
        ApplyToSelection();
}
