#pragma once
// The mountains and rescue-point pages: topic tables of points with a height in decimetres that
// list and draw only the objects on the open map. The mountains page adds a choice of what to
// draw, names that keep a state of their own on one map of the sequence, and a height filter.

#include "topics/topinfo/TopInfoDataSource.h"
#include "topics/topinfo/TopInfoLayer.h"

#include "map/window/MapEvents.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DataPageInfo;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TTopInfoFrame;

// A table of points with HOEHE_DEZI (height in decimetres), RE_WERT and HO_WERT. Accepts the
// objects within the height bounds that lie on the open map. A table without HOEHE_DEZI is not
// filtered by height; one without RE_WERT or HO_WERT is not limited to the open map.
class TopInfoDataSource_Berge : public TopInfoDataSource_QDB32 {
public:
    using TopInfoDataSource_QDB32::TopInfoDataSource_QDB32;

    // Bounds in decimetres; 0 means none. Whole metres of 32 bits give bounds beyond 32 bits.
    int64_t MinHeight = 0;
    int64_t MaxHeight = 0;

    bool Accept(QDB::QDBRecords& cursor) override;
    // The record's HOEHE_DEZI; false when the table has none.
    static bool Height(const QDB::QDBRecords& cursor, int64_t& decimetres);
};

// A point on the map that selects its object in the page's topic frame when clicked within 5
// pixels; the page is not brought to front.
class TopInfoBergClickableObject : public TopInfoClickableObject {
public:
    TopInfoBergClickableObject(TTopInfoFrame* frame, int x, int y, std::string key,
                               const std::string& name);
    bool HitTest(int x, int y) override;
    QString GetTitle() override { return name_; }
    // Whether the frame's selection is then this object.
    bool Click() override;

private:
    QPointer<TTopInfoFrame> frame_;
    int x_, y_;
    std::string key_;
    QString name_;
};

class TopInfoRettungClickableObject : public TopInfoBergClickableObject {
public:
    using TopInfoBergClickableObject::TopInfoBergClickableObject;
};

// Drawing bits of the point painters.
enum TopInfoPointFlag { kDrawName = 0, kDrawPoint = 1, kDrawHeight = 2 };

// A painter of points with the drawing bits of TopInfoPointFlag, all set at first.
class TopInfoPointCatPainter : public TopInfoBaseCatPainter {
public:
    explicit TopInfoPointCatPainter(TTopInfoFrame* frame) : frame_(frame) {}
    // Sets or clears the bit (TopInfoPointFlag); a change repaints the map.
    void SetFlag(int bit, bool on);
    int Flags() const { return flags_; }

protected:
    // The frame whose selection a click on a drawn point sets.
    TTopInfoFrame* frame_;
    int flags_ = 7;
};

// A mountain: its name above, a dark red point, its height in metres below.
class TopInfoBergCatPainter : public TopInfoPointCatPainter {
public:
    using TopInfoPointCatPainter::TopInfoPointCatPainter;
    std::unique_ptr<TopInfoClickableObject> Paint(TopInfoPaintContext& context) override;
};

// A rescue point: a red point with its number (the object's name) below.
class TopInfoRettungCatPainter : public TopInfoPointCatPainter {
public:
    using TopInfoPointCatPainter::TopInfoPointCatPainter;
    std::unique_ptr<TopInfoClickableObject> Paint(TopInfoPaintContext& context) override;
};

// "Einzeichnen": name, point and height of the mountains. On the map-sequence entry given (0:
// none) the names keep a state of their own, hidden at first; other maps share the other state.
class TBergDrawFrame : public QWidget {
public:
    TBergDrawFrame(QWidget* owner, TopInfoBergCatPainter& painter, int sequenceEntry);
    ~TBergDrawFrame() override;

    QGroupBox* grpDraw;
    QCheckBox* chkName;
    QCheckBox* chkPoint;
    QCheckBox* chkHeight;

private:
    class MapListener : public MapEventListener {
    public:
        explicit MapListener(TBergDrawFrame& frame) : frame_(frame) {}
        void OnMapNotify(MapEventInfo& event) override;

    private:
        TBergDrawFrame& frame_;
    };

    void onCheckboxClick(QCheckBox* box);
    void MapNotify();

    TopInfoBergCatPainter& painter_;
    MapListener listener_{*this};
    int entry_;
    int lastShown_ = 0;
    bool entryNameState_ = false;
    bool otherNameState_ = true;
};

// The dialog of the height filter, whole metres from and to.
class TBergFilterForm : public QDialog {
public:
    explicit TBergFilterForm(QWidget* owner);

    QLineEdit* sleMin;
    QLineEdit* sleMax;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Enables "OK" when both edits are empty or whole numbers and a maximum given is neither 0
    // nor below the minimum.
    void onTextChanged();
};

// Runs the shown filter dialog to its end and answers whether it was confirmed; exec() unless
// replaced.
extern std::function<bool(TBergFilterForm& form)> RunBergFilterForm;

// The filter's state under the list and the button that changes it.
class TBergFilterFrame : public QWidget {
public:
    TBergFilterFrame(QWidget* owner, TTopInfoFrame& topicFrame, TopInfoDataSource_Berge& source);

    QLabel* lblFilterCaption;
    QLabel* lblFilterText;
    QPushButton* btnChangeFilter;

    void btnChangeFilterClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FrameResize();

    TTopInfoFrame& topicFrame_;
    TopInfoDataSource_Berge& source_;
};

// "Einzeichnen" of the rescue points: point and number.
class TRettungDrawFrame : public QWidget {
public:
    TRettungDrawFrame(QWidget* owner, TopInfoRettungCatPainter& painter);

    QGroupBox* grpDraw;
    QCheckBox* chkPoint;
    QCheckBox* chkHeight;
};

namespace Modul::DBrix_Berge {
// The mountains page (left side) over "Berge1"; the names have their own state on the
// map-sequence entry given.
void Create(int sequenceEntry, const std::string& pagePath);
// The page's topic frame; null before the page was first shown.
TTopInfoFrame* Frame();
// The page as added to the page manager; its factory makes the frame.
DataPageInfo& Page();
} // namespace Modul::DBrix_Berge

namespace Modul::Daten_Rettungspunkte {
// The rescue-point page (left side) over "RETTUNG".
void Create(const std::string& pagePath);
TTopInfoFrame* Frame();
// The page as added to the page manager; its factory makes the frame.
DataPageInfo& Page();
} // namespace Modul::Daten_Rettungspunkte
