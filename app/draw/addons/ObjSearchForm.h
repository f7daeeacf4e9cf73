#pragma once
// The element search "Zeichnungselement suchen": lists the drawn elements of the drawings that
// hold the selection of a drawing tree, filtered by a part of their names, and lets the user
// choose one. One form serves the whole program: the drawing page shows it as a chooser ("OK"
// and "Abbrechen"), other trees show it as a browser whose list clicks they follow ("Schließen").

#include <QDialog>

#include <QPointer>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TUD3_ObjSearchForm : public QDialog {
    Q_OBJECT
public:
    // Called with the chosen node (null without one) after the form's own handling of a click.
    using ClickHandler = std::function<void(QTreeWidgetItem* node)>;

    explicit TUD3_ObjSearchForm(QWidget* owner);

    // The form of the program, made on first use with the main window as owner and the check box
    // as the last SetCenterOnSelectDefault left it.
    static TUD3_ObjSearchForm& Instance();
    static void SetCenterOnSelectDefault(bool center);

    // Searches the drawings of the tree's selected nodes (each drawing once): clears the filter,
    // forgets the chosen node and fills the list. The tree is borrowed.
    void SetTree(QTreeWidget* tree);
    // True: "&Auswählen" and "Abbrechen", and a double click chooses; false: only "&Schließen".
    void SetModal(bool modal);
    QTreeWidgetItem* ChosenNode() const { return chosen_; }
    // Replaces the extra click handling; an empty handler leaves only the form's own.
    void SetClickHandler(ClickHandler handler) { onClick_ = std::move(handler); }

    QLabel* Label1;
    QLineEdit* editFilter;
    QListWidget* listObjects;
    QWidget* Panel;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnClose;
    QCheckBox* chkCenterOnSelect;

private:
    // Lists the searched drawings' elements that pass the filter and selects the chosen one.
    void FillList();
    void editFilterChange();
    void listObjectsClick();
    void listObjectsDblClick();
    void chkCenterOnSelectClick();
    void CenterOnChosen() const;

    QPointer<QTreeWidget> tree_;
    std::vector<QTreeWidgetItem*> drawings_;
    QTreeWidgetItem* chosen_ = nullptr;
    QString filter_; // lower case
    bool modal_ = true;
    ClickHandler onClick_;
};
