#pragma once
// The attribute list below the drawing tree: the attributes of every selected node at once, as
// two columns of captions and values that the list paints itself. A click on a value edits it
// for the whole selection; the context menu edits, deletes, opens an attached document or adds
// a custom attribute.

#include "AttributeList.h"

#include <QWidget>

#include <vector>

class QAction;
class QMenu;
class QScrollBar;
class TZeichnenV3Frame;

class TUD3_AttrValueFrame : public QWidget {
public:
    TUD3_AttrValueFrame(TZeichnenV3Frame& page, QWidget* parent);
    ~TUD3_AttrValueFrame() override;

    // Collects the selection's attributes again and repaints.
    void Refresh();
    // Writes the editor's prepared change into the selection, shows the list again and tells
    // the drawing module that the drawing changed.
    void ApplyToSelection();
    // The row painted at the paint box's y: -1 on a line between rows, the row after the last
    // painted one below them.
    int RowAt(int y) const;

    const UD4::Attribute::Collector& Collector() const { return collector_; }
    UD4::Attribute::ViewEditor& Editor() { return editor_; }

    QWidget* AttributePaintBox;
    QScrollBar* AttributeScroller;
    QMenu* EditDeleteMenu;
    QAction* itemOpen;
    QAction* itemEdit;
    QAction* itemDelete;
    QAction* itemNone;
    QMenu* NewMenu;
    QAction* itemAdd;

private:
    class PaintBox;

    void Paint(QPainter& painter);
    void MouseDown(const QPoint& at);
    void ContextPopup(const QPoint& at);
    void EditRememberedRow();

    TZeichnenV3Frame& page_;
    UD4::Attribute::Collector collector_;
    UD4::Attribute::View view_;
    UD4::Attribute::ViewEditor editor_;
    // The bottoms of the rows painted last, the first entry -1.
    std::vector<int> bottoms_{-1};
    int menuRow_ = -1;
};
