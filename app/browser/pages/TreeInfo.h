#pragma once
// The tree info page: the topic pages of the data set (table DATEN\ATLAS.QDB) as a tree on a
// left-side data page; the selected entry's page is shown in the information browser.

#include "tables/QDBFields.h"
#include "tables/QDBRecords.h"

#include <QFrame>
#include <QPointer>
#include <QTreeWidget>

#include <memory>
#include <string>

// Reads the topic tree table: per record its caption TEXT, its page FILENAME (a path of the
// stored pages) and its level EBENE (1 for a top-level entry). Without the table or one of the
// three fields it reads nothing.
class TreeDataReader {
public:
    TreeDataReader();

    // Positions on record n; true when n is a record.
    bool SetRecNo(int n);
    // The current record's values; 0 and "" without a table. Texts lose their trailing blanks.
    int GetLevel();
    std::string GetText();
    std::string GetFileName();
    void Close();

private:
    int recNo_ = 0;
    std::unique_ptr<QDB::QDBRecords> cursor_;
    QDB::AnsiStringField text_;
    QDB::AnsiStringField fileName_;
    const QDB::RowField* level_ = nullptr;
};

// The tree view of the page. Nodes never collapse but through their expand button: a press on
// the button of an expanded node marks it, the release over the same button collapses it; any
// other collapse (double click, keys) is undone at once, since Qt offers no veto.
class TTreeInfoView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTreeInfoView(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The node whose expand button lies under the point, if any.
    QTreeWidgetItem* ExpandButtonAt(const QPoint& point) const;
    void Collapsed(const QModelIndex& index);

    QTreeWidgetItem* marked_ = nullptr;     // the node whose collapse the press began
    QTreeWidgetItem* collapsing_ = nullptr; // the node being collapsed through its button
};

class TTreeTabCard : public QFrame {
    Q_OBJECT
public:
    // Builds the tree from the table; with any node, selects the first and shows its page.
    TTreeTabCard(QWidget* owner, bool navigateOnChange);

    QTreeWidget* Tree() const { return trTree_; }
    // Shows the selected node's page in the information browser, activating it; false when no
    // node with a record is selected.
    bool ShowSelectedPage();

    // The record number of a node.
    static constexpr int kRecordRole = Qt::UserRole;

private:
    void Build();

    TTreeInfoView* trTree_;
    TreeDataReader reader_;
    bool navigateOnChange_;
};

namespace Modul::TreeInfo {
// The left-side data page at `pagePath`; with `navigateOnChange` a change of the selection shows
// its page too, else only a click does.
void Create(const std::string& pagePath, bool navigateOnChange);
// Shows the page through the page manager.
void ShowPage();
// The page's frame; none before it was first shown.
TTreeTabCard* Card();
} // namespace Modul::TreeInfo
