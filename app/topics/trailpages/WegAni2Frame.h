#pragma once
// The page of one trail data set ("WANDER" hiking, "RADW" cycling): the trails listed by a topic
// frame, the selected trail on the map with its symbol, a start and an end way point, the walk
// between them ("Weg ablaufen"), the height profile of that section with the walker on it, and
// the popup "GPS-Download >>" whose handlers save the section as an overlay file.

#include "AniDynaPainter.h"
#include "TrailDHMDialog.h"

#include "frame/PopupMenu.h"
#include "topics/topinfo/TopInfoFrame.h"
#include "topics/trails/LineDataManager.h"
#include "topics/trails/WayPoints.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class TWegAni2Frame;

namespace Wanderweg {

// The page's topic frame: lists the trails; every new selection (a list click, or a click on the
// map through SelectKey) selects the trail on the page. It answers the trail painter for the page.
class InfoFrame : public TTopInfoFrame, public TrailPage {
public:
    explicit InfoFrame(TWegAni2Frame& page);

    void OnSelectionChanged() override;

    LineDataManager* GetLineDataManager() override;
    TrailAnimation* GetAnimationPainter() override;
    TopInfoPage* GetTopicFrame() override { return this; }

private:
    TWegAni2Frame& page_;
};

} // namespace Wanderweg

class TWegAni2Frame : public QWidget {
public:
    // What the module keeps for its page: the builder of the "GPS-Download >>" popup.
    struct Context {
        PopupMenuBuilder popup;
    };

    // Opens the data set's tables; the popup builder is borrowed.
    TWegAni2Frame(QWidget* owner, const std::string& dataName, PopupMenuBuilder& popup);
    ~TWegAni2Frame() override;

    // Shows the trail: its symbol, its line with distances, its way points in "von" and "nach",
    // the walk reset to the first way point; the cache keeps only this trail unless `keepCache`.
    void SelectTrail(const std::string& key, bool keepCache);
    // The trail's name as the list shows it; empty without a selection.
    std::string SelectedTrailName() const;
    // Saves the walk's section as an overlay file (OVL or GPX) chosen by the user; a failure is
    // reported.
    void SaveTrail();
    // Whether the selected trail has points to save.
    bool CanSaveTrail() const { return selected_.GetPointCount() > 0; }
    // The point index of way point k, within the selected trail's points.
    unsigned WayPointIndex(int k);

    Wanderweg::InfoFrame& TopicFrame() const { return *topicFrame_; }
    Wanderweg::LineDataManager& Lines() { return lines_; }
    const Wanderweg::SelectedLineData& Selected() const { return selected_; }
    Wanderweg::AniDynaPainter& Painter() { return *painter_; }
    // None before "Höhenprofil zeigen" was first checked.
    Wanderweg::DHMDialog* ProfileDialog() const { return dialog_; }
    // Called after every trail selection (the online frame).
    std::function<void()> onTrailChanged;

    QComboBox* lstVon;
    QComboBox* lstNach;
    QFrame* WegSymbolBG;
    QLabel* WegSymbol;
    QCheckBox* chkShowDHM;
    QPushButton* PopupMenuButton;
    QGroupBox* grpAnimate;
    QCheckBox* chkAnimate;
    QCheckBox* chkHideAnimation;
    QPushButton* btnCancel;
    QSlider* trSpeed;

    void lstVonChange();
    void lstNachChange();
    void chkAnimateClick();
    void chkHideAnimationClick();
    void btnCancelClick();
    void trSpeedChange();
    void chkShowDHMClick();
    void PopupMenuButtonClick();
    // One timer tick of the walk.
    void Tick();
    // Puts the walker at the fraction of the section.
    void Jump(double fraction);

private:
    void LoadSymbol(const std::string& key);
    void RangeChanged();
    void ShowProfile();
    void UpdateProfileMarker();

    std::unique_ptr<TopInfoDataSource_QDB32> source_;
    Wanderweg::InfoFrame* topicFrame_;
    Wanderweg::WayPoints wayPoints_;
    Wanderweg::LineDataManager lines_;
    Wanderweg::SelectedLineData selected_;
    std::unique_ptr<Wanderweg::AniDynaPainter> painter_;
    QPointer<Wanderweg::DHMDialog> dialog_;
    PopupMenuBuilder& popup_;
    // The last name chosen for saving, offered again.
    QString saveName_;
};

// A URL's query value: control bytes, bytes above 0x7F, blanks and the characters that end or
// split a value or are unsafe in URLs as "%" and two upper-case hexadecimal digits.
std::string EncodeURL(const std::string& text);

// "Online-Information zeigen": the selected trail's page of the outside web service in the
// information browser, following each new selection while checked.
class TWanderwegOnlineFrame : public QWidget {
public:
    TWanderwegOnlineFrame(TWegAni2Frame& page, std::string urlBase);

    QCheckBox* chkShowOnlineInfo;

    void chkShowOnlineInfoClick();

private:
    void ShowOnlineInfo();

    TWegAni2Frame& page_;
    std::string urlBase_;
};
