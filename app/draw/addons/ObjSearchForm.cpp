/*
 * Lists the drawn leaf elements below a tree's selected drawings, narrows the list by a name
 * filter and keeps one node as the choice. SetTree collects the drawings and resets the search,
 * and FillList rebuilds the list for it and for each change of the filter, either restoring the
 * choice silently or picking the first entry. A choice by the user or by that fallback runs
 * through listObjectsClick, which updates the OK button, centres the map if wanted and calls the
 * extra handler. The tree's nodes are borrowed and have to outlive the search.
 */
#include "ObjSearchForm.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/TreeNodes.h"

#include "frame/Basis.h"
#include "frame/MainWindow.h"

#include <QCheckBox>
#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Read only by the form's constructor, so a change made while the form exists leaves its check box
// alone.
bool centerOnSelectDefault = false;

// An entry of the list: the node's text, sorted as a German reader expects (case and accents
// after the letters), keeping its node.
class NodeEntry : public QListWidgetItem {
public:
    explicit NodeEntry(QTreeWidgetItem* node) : QListWidgetItem(node->text(0)), node_(node) {}
    QTreeWidgetItem* Node() const { return node_; }
    bool operator<(const QListWidgetItem& other) const override {
        // Built once, at the first comparison, because the list compares entries many times while
        // it sorts.
        static const QCollator collator = [] {
            QCollator german{QLocale(QLocale::German, QLocale::Germany)};
            german.setCaseSensitivity(Qt::CaseInsensitive);
            return german;
        }();
        return collator.compare(text(), other.text()) < 0;
    }

private:
    QTreeWidgetItem* node_;
};

// The cast is unchecked: the list may hold NodeEntry items only, which FillList ensures.
QTreeWidgetItem* NodeOf(const QListWidgetItem* entry) {
    return entry ? static_cast<const NodeEntry*>(entry)->Node() : nullptr;
}

// A drawn element, not a folder or a drawing.
bool IsDrawnElement(const QTreeWidgetItem* node) {
    const UD4::ElementInfo* element = UD4::TreeNodes::GetElement(node);
    return element && element->GetPainter();
}

} // namespace

TUD3_ObjSearchForm::TUD3_ObjSearchForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("TUD3_ObjSearchForm"));
    setWindowTitle(QStringLiteral("Zeichnungselement suchen"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Filter"), this);
    editFilter = new QLineEdit(this);
    editFilter->setObjectName(QStringLiteral("editFilter"));
    Label1->setBuddy(editFilter);
    listObjects = new QListWidget(this);
    listObjects->setObjectName(QStringLiteral("listObjects"));
    // With sorting on, an added entry goes to its place by NodeEntry's operator<, so row 0 is the
    // first name in German order and not the first node of the tree.
    listObjects->setSortingEnabled(true);
    layout->addWidget(Label1);
    layout->addWidget(editFilter);
    layout->addWidget(listObjects, 1);

    Panel = new QWidget(this);
    auto* panel = new QVBoxLayout(Panel);
    panel->setContentsMargins(0, 0, 0, 0);
    chkCenterOnSelect = new QCheckBox(QStringLiteral("bei Auswahl zentrieren"), Panel);
    chkCenterOnSelect->setObjectName(QStringLiteral("chkCenterOnSelect"));
    chkCenterOnSelect->setChecked(centerOnSelectDefault);
    panel->addWidget(chkCenterOnSelect);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("&Auswählen"), Panel);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), Panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnClose = new QPushButton(QString::fromUtf8("&Schließen"), Panel);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Matches modal_, which starts as true; SetModal swaps the buttons.
    btnClose->hide();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnClose);
    panel->addLayout(buttons);
    layout->addWidget(Panel);

    setMinimumWidth(257);
    resize(257, 468);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(editFilter, &QLineEdit::textChanged, this, [this] { editFilterChange(); });
    // The selection signal also covers moves by keyboard and the setCurrentRow call in FillList,
    // which a mouse click signal would miss.
    connect(listObjects, &QListWidget::itemSelectionChanged, this, [this] { listObjectsClick(); });
    connect(listObjects, &QListWidget::itemDoubleClicked, this, [this] { listObjectsDblClick(); });
    connect(chkCenterOnSelect, &QCheckBox::clicked, this, [this] { chkCenterOnSelectClick(); });
}

TUD3_ObjSearchForm& TUD3_ObjSearchForm::Instance() {
    static QPointer<TUD3_ObjSearchForm> form;
    // The guarded pointer turns null when the owner deletes the form, and the next call then makes
    // a new one.
    if (!form) {
        Modul::Basis* basis = Modul::Basis::Instance();
        form = new TUD3_ObjSearchForm(basis ? basis->MainWindow() : nullptr);
    }
    return *form;
}

void TUD3_ObjSearchForm::SetCenterOnSelectDefault(bool center) {
    centerOnSelectDefault = center;
}

void TUD3_ObjSearchForm::SetTree(QTreeWidget* tree) {
    tree_ = tree;
    {
        // Clearing the field would otherwise run editFilterChange and fill the list from the
        // previous drawings. As the signal is blocked, filter_ has to be cleared by hand below.
        const QSignalBlocker quiet(editFilter);
        editFilter->clear();
    }
    filter_.clear();
    chosen_ = nullptr;
    drawings_.clear();
    if (tree)
        for (QTreeWidgetItem* node : tree->selectedItems()) {
            // Two selected elements of one drawing climb to the same top-level node, which the
            // search below keeps once.
            while (node->parent())
                node = node->parent();
            if (std::find(drawings_.begin(), drawings_.end(), node) == drawings_.end())
                drawings_.push_back(node);
        }
    FillList();
}

void TUD3_ObjSearchForm::SetModal(bool modal) {
    modal_ = modal;
    btnOK->setVisible(modal);
    btnCancel->setVisible(modal);
    btnClose->setVisible(!modal);
}

void TUD3_ObjSearchForm::FillList() {
    {
        // Without the block, clearing and reselecting would run listObjectsClick, overwrite
        // chosen_ and report a choice that did not change.
        const QSignalBlocker quiet(listObjects);
        listObjects->setUpdatesEnabled(false);
        listObjects->clear();
        if (tree_)
            for (QTreeWidgetItem* drawing : drawings_)
                for (QTreeWidgetItem* node : UD4::TreeNodes::Subtree(drawing))
                    if (node->childCount() == 0 && IsDrawnElement(node) &&
                        (filter_.isEmpty() || node->text(0).toLower().contains(filter_)))
                        listObjects->addItem(new NodeEntry(node));
        listObjects->setUpdatesEnabled(true);
        // The entries are new objects after a refill, so the choice is found again by its node. If
        // "Weg" was chosen and the filter becomes "bach", no entry matches and the choice is
        // dropped.
        if (chosen_) {
            QListWidgetItem* entry = nullptr;
            for (int i = 0; i < listObjects->count() && !entry; ++i)
                if (NodeOf(listObjects->item(i)) == chosen_)
                    entry = listObjects->item(i);
            if (entry)
                listObjects->setCurrentItem(entry);
            else
                chosen_ = nullptr;
        }
    }
    // The signal block has ended here, so listObjectsClick runs and sets chosen_ before the button
    // is updated below. With an empty list the choice stays null.
    if (!chosen_ && listObjects->count() > 0)
        listObjects->setCurrentRow(0); // handled as a click
    btnOK->setEnabled(chosen_ != nullptr);
}

void TUD3_ObjSearchForm::editFilterChange() {
    // Filter and names are both compared in lower case, so "WEG" finds "Feldweg".
    filter_ = editFilter->text().toLower();
    FillList();
}

void TUD3_ObjSearchForm::listObjectsClick() {
    const QList<QListWidgetItem*> selected = listObjects->selectedItems();
    // A QListWidget selects a single entry by default, so the front one is the whole choice.
    chosen_ = selected.isEmpty() ? nullptr : NodeOf(selected.front());
    btnOK->setEnabled(chosen_ != nullptr);
    if (chkCenterOnSelect->isChecked())
        CenterOnChosen();
    // Called last, so that the handler finds chosen_ and the button already up to date.
    if (onClick_)
        onClick_(chosen_);
}

void TUD3_ObjSearchForm::listObjectsDblClick() {
    // As a browser the form stays open on a double click; its first click has already made the
    // choice.
    if (modal_ && chosen_)
        accept();
}

void TUD3_ObjSearchForm::chkCenterOnSelectClick() {
    if (chkCenterOnSelect->isChecked())
        CenterOnChosen();
}

void TUD3_ObjSearchForm::CenterOnChosen() const {
    if (const UD4::ElementInfo* element = UD4::TreeNodes::GetElement(chosen_))
        element->CenterMapOnElement();
}
