#pragma once
// The side-page frame of a topic table: a search box, what to draw on the map, centring, which
// page a selection brings to front, the categories, the sorted list of the objects and the
// selected object's short text. The page that builds the frame lends it the data source.

#include "TopInfoDataSource.h"
#include "TopInfoLayer.h"
#include "frame/NotifyEvent.h"
#include "util/PanelVBox.h"

#include <QCollator>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TTopInfoFrame : public QWidget, public TopInfoPage {
public:
    explicit TTopInfoFrame(QWidget* parent = nullptr);
    ~TTopInfoFrame() override;

    // Fills categories and objects and selects the first category. The source is not owned.
    void SetDataSource(TopInfoDataSource* source);
    // The folder of the server's pages that hold the objects' information pages.
    void SetPageBase(const std::string& folder);
    // A page-specific control (a filter or drawing options) below the frame's own ones.
    void AddControlPanel(QWidget* control);
    // Lists the objects of the category again (the source's acceptance changed). The selection
    // stays when its object is still listed, else there is none.
    void RefillElements();
    // Selects the object with that key, switching the category first if needed.
    void SelectKey(const std::string& key) override;
    // The selected category's key; "?"s (which no key begins with) when none is selected, or
    // empty when the table has no categories.
    std::string GetCategoryPrefix() const override;
    void ShowInfoPage(bool activate);
    // Makes every tab page among the frame's parents the current one of its tab control.
    void ShowFramePage() override;
    // Called after each new selection.
    virtual void OnSelectionChanged();

    TopInfoDataSource* GetDataSource() const override { return source_; }
    // The current object; none without a selection.
    TopInfoDataSource::RangeIterator* GetCurrent() const { return current_.get(); }
    const std::string& GetSelectedKey() const override { return selectedKey_; }
    bool GetShowInfo() const { return showInfo_; }
    QListWidget* GetElementList() const { return lstElements; }
    // What the map layer draws: 0 nothing, 1 the selected object, 2 the selected category (all
    // objects when the table has no categories), 3 everything.
    int GetShowMode() const;
    // The layer that draws the objects on the map; it is a map listener while the frame lives.
    TopInfoClickableLayer& Layer() const { return *layer_; }
    // Called with the frame whenever the selection has changed.
    NotifyEvent::Dispatcher& SelectionDispatcher() { return selectionChanged_; }

    // The order of the list and the search: German, case ignored.
    static int CompareNames(const QString& a, const QString& b);

    QWidget* ControlPanel;
    QWidget* VisibleControlPanel;
    QWidget* SearchPanel;
    QLabel* lblSearch;
    QLineEdit* sleSearch;
    QWidget* MainControlPanel;
    QCheckBox* chkShow;
    QComboBox* cmbShow;
    QWidget* pnlCenter;
    QCheckBox* chkAutoCenter;
    QPushButton* btnCenter;
    QWidget* MapOrInfoPanel;
    QWidget* pnlMapInfo;
    QRadioButton* radShowMap;
    QRadioButton* radShowInfo;
    QWidget* CategoryPanel;
    QComboBox* cmbCategory;
    QWidget* ElementPanel;
    QListWidget* lstElements;
    QWidget* ShortInfoPanel;
    QPlainTextEdit* mleShortInfo;

protected:
    // Stacks the visible control panels and fits the control area to them.
    void ArrangeControlPanel();

private:
    void sleSearchChange();
    void chkShowClick();
    void cmbShowChange();
    void btnCenterClick();
    void radShowMapClick();
    void radShowInfoClick();
    void cmbCategoryChange();
    void lstElementsClick();

    void FillElements();
    void SelectRow(int row);
    bool eventFilter(QObject* watched, QEvent* event) override;

    TopInfoDataSource* source_ = nullptr;
    std::unique_ptr<TopInfoDataSource::RangeIterator> current_;
    bool showInfo_ = false;
    std::unique_ptr<TopInfoClickableLayer> layer_;
    int categoryIndex_ = -1;
    std::vector<std::string> categoryKeys_;
    int elementIndex_ = -1;
    std::string selectedKey_;
    std::string pageBase_;
    TPanel_VBox layout_;
    // Controls that keep the width of the visible control panel.
    std::vector<QWidget*> anchored_;
    NotifyEvent::Dispatcher selectionChanged_;
};
