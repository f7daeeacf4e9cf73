/*
 * Stores an element and a picture index in the data of each tree item, draws the pictures in code,
 * and adds, lists and deletes items. Picture 0 is blank, 1 and 2 are the closed and the open
 * folder, 3 is a drawing, and from 4 on each element kind has a plain and a marked picture. The
 * views in TreeAttrViews.cpp compute these numbers, so the two must agree. Elements are only
 * referred to, and deleting an item does not delete its element.
 */
#include "TreeNodes.h"

#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include <array>

namespace UD4::TreeNodes {

namespace {

// The two roles must differ, since both values are kept in column 0 of the same item.
constexpr int kElementRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;
constexpr int kSize = 16;

// The shape of an element kind (1 area, 2 circle, 3 symbol, 4 line, 5 square, 6 text).
void DrawKind(QPainter& p, int kind) {
    // A new painter has no brush, so shapes whose case sets none stay outlines.
    p.setPen(QPen(Qt::darkBlue, 1.5));
    switch (kind) {
    case 1:
        p.setBrush(QColor(0x80, 0x00, 0x80));
        p.drawPolygon(QPolygonF({{2, 13}, {6, 3}, {13, 5}, {11, 13}}));
        break;
    case 2:
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        break;
    case 3:
        p.setBrush(Qt::darkGreen);
        p.drawPolygon(QPolygonF({{8, 2}, {14, 13}, {2, 13}}));
        break;
    case 4:
        p.drawPolyline(QPolygonF({{2, 13}, {6, 5}, {10, 10}, {14, 3}}));
        break;
    case 5:
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        break;
    case 6: {
        QFont font = p.font();
        // A size in pixels keeps the letter within the 16 pixel picture whatever the screen's
        // resolution.
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    default:
        break;
    }
}

QPixmap Draw(int index) {
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined content. Clearing it also makes index 0, which matches no branch
    // below, a fully transparent picture.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == 1 || index == 2) {
        p.setPen(QColor(0x80, 0x60, 0x00));
        p.setBrush(QColor(0xF0, 0xD0, 0x60));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        if (index == 2) {
            // The open folder is the closed one with a lighter flap painted over it.
            p.setBrush(QColor(0xFF, 0xE8, 0x90));
            p.drawPolygon(QPolygonF({{1.5, 13.5}, {4.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}}));
        }
    } else if (index == 3) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{3.5, 1.5}, {10.5, 1.5}, {13.5, 4.5}, {13.5, 14.5}, {3.5, 14.5}}));
        p.drawPolyline(QPolygonF({{5.5, 11.5}, {8, 7}, {11.5, 9.5}}));
    } else if (index >= 4) {
        // Undoes the numbering of DrawElement::Bind: 10 and 11 both give kind 4, and the odd 11
        // adds the mark, which is drawn last so that it lies over the shape.
        DrawKind(p, (index - 2) / 2);
        if (index % 2 == 1) {
            // Custom attributes: a small mark in the lower right corner.
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::red);
            p.drawEllipse(QRectF(11, 11, 5, 5));
        }
    }
    return pixmap;
}

} // namespace

// The element is kept as a number: a drag writes every role of its nodes into the drag's data,
// and Qt can write no pointer.
ElementInfo* GetElement(const QTreeWidgetItem* node) {
    // An item that was never given an element holds no value here, which reads as 0 and so as
    // null. The number means something only within the running program.
    return node ? reinterpret_cast<ElementInfo*>(node->data(0, kElementRole).value<quintptr>())
                : nullptr;
}

void SetElement(QTreeWidgetItem* node, ElementInfo* element) {
    node->setData(0, kElementRole, QVariant::fromValue(reinterpret_cast<quintptr>(element)));
}

int GetPicture(const QTreeWidgetItem* node) {
    const QVariant index = node->data(0, kPictureRole);
    // Without this test a missing value would read as 0, which is a valid picture.
    return index.isValid() ? index.toInt() : -1;
}

void SetPicture(QTreeWidgetItem* node, int index) {
    // The index is stored beside the icon because GetPicture could not work it out from a QIcon.
    node->setData(0, kPictureRole, index);
    node->setIcon(0, Picture(index));
}

QIcon Picture(int index) {
    // An index out of range gives a null icon, so the array below is never read outside its
    // bounds.
    if (index < 0 || index >= kPictureCount)
        return {};
    // All pictures are drawn once, on the first valid request, and then shared. That cannot be
    // earlier, because a QPixmap needs the running GUI application.
    static const std::array<QIcon, kPictureCount> pictures = [] {
        std::array<QIcon, kPictureCount> made;
        for (int i = 0; i < kPictureCount; ++i)
            made[static_cast<size_t>(i)] = QIcon(Draw(i));
        return made;
    }();
    return pictures[static_cast<size_t>(index)];
}

// Lists the node and everything below it, each parent before its children, for a node that must
// not be null. A list of pending nodes takes the place of recursion, so a deep tree cannot exhaust
// the call stack.
std::vector<QTreeWidgetItem*> Subtree(QTreeWidgetItem* node) {
    std::vector<QTreeWidgetItem*> nodes;
    std::vector<QTreeWidgetItem*> pending{node};
    while (!pending.empty()) {
        QTreeWidgetItem* next = pending.back();
        pending.pop_back();
        nodes.push_back(next);
        // Pushed in reverse, because the last one pushed is taken first. With B and C under A, and
        // D under B, the result is A, B, D, C.
        for (int i = next->childCount() - 1; i >= 0; --i)
            pending.push_back(next->child(i));
    }
    return nodes;
}

void DeleteSubtree(QTreeWidgetItem* node) {
    // Out of the tree first, so that the view hears of one removal only; then leaves first, so
    // that no node deletes a deep subtree of its own.
    if (QTreeWidgetItem* parent = node->parent())
        parent->removeChild(node);
    else if (QTreeWidget* tree = node->treeWidget())
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
    const std::vector<QTreeWidgetItem*> nodes = Subtree(node);
    // The reverse of parent before child: the example in Subtree is deleted as C, D, B, A. Each
    // item leaves its parent as it is deleted, so nothing is deleted twice.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        delete *it;
}

QTreeWidgetItem* AddFirstChild(QTreeWidgetItem* parent) {
    // Created without a parent, because the constructor that takes one would append the item at
    // the end.
    auto* node = new QTreeWidgetItem();
    parent->insertChild(0, node);
    return node;
}

QTreeWidgetItem* AddLastChild(QTreeWidgetItem* parent) {
    return new QTreeWidgetItem(parent);
}

QTreeWidgetItem* AddLastSibling(QTreeWidgetItem* node) {
    if (QTreeWidgetItem* parent = node->parent())
        return AddLastChild(parent);
    // An item without a parent is taken to be top level, so it must belong to a tree; treeWidget
    // would be null otherwise.
    return AddLastTopLevel(node->treeWidget());
}

QTreeWidgetItem* AddFirstTopLevel(QTreeWidget* tree) {
    auto* node = new QTreeWidgetItem();
    tree->insertTopLevelItem(0, node);
    return node;
}

QTreeWidgetItem* AddLastTopLevel(QTreeWidget* tree) {
    // The constructor appends the item and hands it to the tree, which then owns it.
    return new QTreeWidgetItem(tree);
}

} // namespace UD4::TreeNodes
