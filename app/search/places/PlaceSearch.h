#pragma once
// The data page "Ortssuche|Gemeinden": finds a municipality or a part of one by incremental search
// in the two place tables, jumps the map to it with a timed marker, and shows extension frames
// below its search controls.

#include "tables/TQDBDataSet.h"

#include "frame/DataPages.h"
#include "util/PanelVBox.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DataSetTableModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class TimedPointPainter;

// The search text and the table it is searched in.
class TSearchSubFrame : public QWidget {
    Q_OBJECT
public:
    explicit TSearchSubFrame(QWidget* parent);

    QLabel* lblSearch;
    QLineEdit* sleSearch;
    QLabel* lblCategory;
    QComboBox* cmbCategory;
};

class TOrteTabCard : public QWidget {
    Q_OBJECT
public:
    // Called with the shown dataset when a place is chosen.
    using PlaceHandler = std::function<void(TQDBDataSet& dataSet)>;
    // Builds an extension control with the given parent.
    using FrameFactory = std::function<QWidget*(TOrteTabCard& card, QWidget* parent)>;

    explicit TOrteTabCard(QWidget* parent);
    ~TOrteTabCard() override;

    void SetMarker(TimedPointPainter* marker) { marker_ = marker; }
    // Appends the handler; with `callNow` it runs at once with the shown dataset.
    void AddPlaceHandler(PlaceHandler handler, bool callNow);
    // Builds the control on the control panel, last in tab order, across the panel's width, and
    // stacks it below the others.
    void AddExtensionFrame(const FrameFactory& factory);

    // The dataset the grid shows: tblWOPLA1 or tblWOPLA2.
    TQDBDataSet& Shown() { return *shown_; }

    TQDBDataSet tblWOPLA1;
    TQDBDataSet tblWOPLA2;
    QWidget* panControl;
    TSearchSubFrame* SearchSubFrame1;
    QTableView* DBGrid1;
    QPushButton* pshCenter;

    // The handlers of the controls; each shows an exception it stops.
    void SearchSubFrame1sleSearchChange();
    void SearchSubFrame1cmbCategoryChange();
    void pshCenterClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FrameResize();
    // Centres the map on the shown record and shows the marker there; with `ask` the user is
    // asked first when the place lies outside the open map.
    void JumpToPlace(bool ask);
    // The grid over the shown dataset, its current row on the dataset's record.
    void ShowDataSet(TQDBDataSet& dataSet);
    void FollowDataSet();

    TQDBDataSet* shown_;
    std::unique_ptr<DataSetTableModel> model1_;
    std::unique_ptr<DataSetTableModel> model2_;
    QSortFilterProxyModel* columns_;
    TPanel_VBox vbox_;
    std::vector<QWidget*> extensions_; // owned by the control panel
    std::vector<PlaceHandler> placeHandlers_;
    TimedPointPainter* marker_ = nullptr;
};

namespace Modul {

class OrtOrtsteil {
public:
    // Registers the marker with the map window and adds the page with the given path.
    static OrtOrtsteil* Create(const std::string& pagePath);
    // The module; null before Create.
    static OrtOrtsteil* Instance();

    explicit OrtOrtsteil(const std::string& pagePath);
    ~OrtOrtsteil();

    // Registered frames are added to the card in registration order, at once to a card that
    // exists already.
    void AddExtensionFrame(TOrteTabCard::FrameFactory factory);

    DataPageInfo& Page() { return page_; }
    TimedPointPainter& Marker() { return *marker_; }
    // None until the page is first shown.
    TOrteTabCard* Card() const;

private:
    QWidget* CreateFrame(QWidget* owner);

    DataPageInfo page_;
    std::unique_ptr<TimedPointPainter> marker_;
    std::vector<TOrteTabCard::FrameFactory> factories_;
    QPointer<TOrteTabCard> card_;
};

} // namespace Modul
