#pragma once
// The field dialog "Feldauswahl" of the shapefile import: it lists the fields of the table
// beside the shapefile with their value in the first record, and the user picks at most one
// field for the elements' names and any fields as custom attributes (through the grid's
// right-click menu). One form serves the whole program: made on first use, owned by the main
// window, and shown through the prompt service.

#include "DbfReader.h"
#include "ShapeHandlers.h"

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

class TShape_NameFieldSelectForm : public QDialog {
public:
    // Bits of a field's load mode.
    static constexpr int kAsName = 1;
    static constexpr int kAsAttribute = 2;

    explicit TShape_NameFieldSelectForm(QWidget* owner);
    ~TShape_NameFieldSelectForm() override;

    // Opens the table of the shapefile (its name with ".dbf", found whatever the case of its
    // name; UTF-8 when its ".cpg" file says so) in place of the one before, every field with
    // mode 0, and fills the grid. False, and no table, when it does not open or has no fields.
    bool OpenDbf(const std::string& shapefilePath);
    // The table opened last; null when there is none.
    DBF_Reader* Reader() const { return reader_.get(); }
    void DropReader();
    // The field with the name bit (an empty entry when there is none), then every field with
    // the attribute bit, in table order.
    void GetChosenFields(UserDraw::Shapefiles::ChosenFields& fields) const;

    int Mode(int field) const { return entries_[static_cast<size_t>(field)].mode; }
    // A choice of the popup: the name bit goes from every other field first.
    void ChooseMode(int field, int mode);
    // Sets or clears the attribute bit of every field.
    void ChooseAttributeForAll(bool on);

    QLabel* Label;
    // One row per field: its name and mode, its value in the first record.
    QTableWidget* Grid;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    // The right-click menu of the grid, made at every right click.
    QMenu* PopupMenu = nullptr;

private:
    struct Entry {
        DBF_Field field;
        int mode = 0;
    };
    void FillGrid();
    void ShowPopup(const QPoint& position);

    std::unique_ptr<DBF_Reader> reader_;
    std::vector<Entry> entries_;
};

// Asks for the fields of the shapefile's table and hands the table and the chosen fields to the
// handler. True without asking when there is no table with fields; false after "Abbrechen".
bool ShowShapeFieldDialog(UserDraw::Shapefiles::HandlerSHP& handler, const std::string& path);
// The program's one form, made on first use.
TShape_NameFieldSelectForm& ShapeFieldForm();

// A file beside others, found whatever the case of its name; the path as it stands when there is
// none.
std::filesystem::path FindIgnoringCase(const std::filesystem::path& path);
