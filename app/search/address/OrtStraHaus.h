#pragma once
// The address page: finds a postal address in three levels (town, street, house number) with
// type-ahead completion against the address table, shows its postcode, centres the map on it and
// marks nothing, the chosen address or every house of the chosen street.
//
// The one table holds all three levels, kept apart by the leading characters of its key: towns
// under "G ", the streets of a town under "O" + the town's ADD_ID, the houses of a street under
// "S" + the street's prefix without its letter + the street's ADD_ID. The prefixes keep the levels
// apart only because the ADD_IDs of one level have one width.

#include "tables/TQDBDataSet.h"

#include "frame/DataPages.h"
#include "map/window/PointPainter.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace AddressSearch {

// The record a typed text completes to within the dataset's range.
struct Match {
    int32_t recNo = 0; // 0: none (an empty text or an empty range)
    std::string name;  // its NAME without trailing blanks
    size_t common = 0; // bytes of the text the name starts with
};

// The first record whose NAME (field fieldNo) is greater than the text in unsigned byte order,
// or its predecessor when that shares a strictly longer beginning with the text; the last record
// when none is greater. Nothing for an empty text or an empty range.
Match Lookup(TQDBDataSet& data, int fieldNo, std::string_view text);

// The key prefix of the level below a chosen record: the next level's letter, the chosen level's
// prefix trimmed and without its letter, the record's ADD_ID without trailing blanks.
std::string ChildPrefix(char nextLetter, std::string_view prefix, std::string_view addId);

// The Gauss-Krueger point of HOWERT and REWERT in centimetres.
Coord AddressPoint(double howert, double rewert);

} // namespace AddressSearch

// The map marks of the address page: nothing (mode 0), the ring around the chosen address
// (mode 1) or the labels of every house of the chosen street (mode 2).
class OrtStraHausPainter : public PointPainter {
public:
    OrtStraHausPainter();

    // Opens its own dataset over the table, showing no record until a street is chosen.
    void Open(const std::filesystem::path& table);
    int Mode() const { return mode_; }
    // Repaints the map when the mode changes.
    void SetMode(int mode);
    // Shows the houses of the street prefix; repaints in mode 2.
    void SetFilterFirst(const std::string& prefix);

    void OnPaint(MapEventInfo& event) override;

private:
    void PaintLabels(MapEventInfo& event);

    int mode_ = 0;
    TQDBDataSet data_;
};

// The page's frame.
class TOrtStraHausTabCard : public QWidget {
    Q_OBJECT
public:
    TOrtStraHausTabCard(QWidget* owner, bool upperCase, OrtStraHausPainter& painter,
                        const std::filesystem::path& table);
    ~TOrtStraHausTabCard() override;

    QLineEdit* EditPLZ;
    QLineEdit* EditOrt;
    QLineEdit* EditStrasse;
    QLineEdit* EditHausnr;
    QTableView* SelectGrid;
    QCheckBox* CheckCenter;
    QRadioButton* radShowNothing;
    QRadioButton* radShowCurrent;
    QRadioButton* radShowStreet;

    TQDBDataSet& Data() { return data_; }
    int Level() const { return level_; }
    const std::string& Prefix(int level) const { return prefixes_.at(static_cast<size_t>(level)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EditEnter(int level);
    void EditKeyPress(QLineEdit* edit, QKeyEvent* event);
    void EditChange(int level);
    void SelectGridCellClick(int row);
    void CheckCenterClick();
    // Runs a handler; a dataset error is shown, since Qt carries no exception out of a slot.
    template <class F> void Guarded(F&& handler);

    bool upperCase_;
    OrtStraHausPainter& painter_;
    TQDBDataSet data_;
    std::array<QLineEdit*, 3> edits_{};
    std::array<std::string, 3> prefixes_{"G ", "", ""};
    int level_ = 0;
    QLineEdit* backspaceEdit_ = nullptr;
};

namespace Modul {

class OrtStraHaus {
public:
    OrtStraHaus(bool upperCase, const std::string& pagePath);
    ~OrtStraHaus();

    // Registers the painter with the map window and adds the page on the left side.
    static OrtStraHaus* Create(bool upperCase, const std::string& pagePath);

    OrtStraHausPainter& Painter() { return painter_; }
    DataPageInfo& Page() { return page_; }

private:
    bool upperCase_;
    OrtStraHausPainter painter_;
    DataPageInfo page_;
};

} // namespace Modul
