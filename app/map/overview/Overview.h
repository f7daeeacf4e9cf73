#pragma once
// The overview page: a second map control on a left data page that shows a small-scale
// navigation map, marks the main map's visible area on it as a quadrilateral (or a cross when
// that is too small) and centres the main map where the user clicks or drags.

#include "map/window/MapEvents.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"

#include "frame/DataPages.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class BaseDataPageManager;

class TOverviewTabCard : public QWidget {
    Q_OBJECT
public:
    // Refreshes the card on every notification of the main map.
    class OverviewMapEventListener : public MapEventListener {
    public:
        explicit OverviewMapEventListener(TOverviewTabCard& card) : card_(card) {}
        void OnMapNotify(MapEventInfo& event) override;

    private:
        TOverviewTabCard& card_;
    };

    explicit TOverviewTabCard(QWidget* owner);
    ~TOverviewTabCard() override;

    TVaskWindow* wndOverview;
    // The colour of the main map's frame (0x00BBGGRR).
    uint32_t FrameColor = 0;

    // Takes the main map's centre and corners, centres the control on the centre and repaints.
    void RefreshOverviewFrame();

private:
    void wndOverviewPaint(TVaskWindow& sender, TVaskWindow::PaintStruct& ps);
    void wndOverviewMessage(TVaskWindow& sender, const TMessage& message);
    // Centres the main map on the world point under the client pixel of the message.
    void CenterAt(const TMessage& message);
    // The client pixel of the control that shows a world point; none when it lies 30000 pixels
    // or more away.
    std::optional<QPoint> ClientPixel(const Coord& world) const;

    std::unique_ptr<OverviewMapEventListener> listener_;
    // The main map's centre, then its top-left, top-right, bottom-right and bottom-left corners,
    // in the world system; kind 0 while there is none.
    Coord centre_{};
    Coord corners_[4]{};
    // The left button went down in the control and has not come up.
    bool captured_ = false;
    // The screen point the card has moved the cursor to; the move it causes there is its own.
    std::optional<QPoint> cursorMovedTo_;
};

namespace Modul {

class Overview : public Interface::Overview {
public:
    // Registers the page at `pagePath` with the page manager (none: the page is never shown);
    // `sizeAllCursor` gives the card's control the size-all cursor.
    Overview(BaseDataPageManager* pages, const std::string& pagePath, bool sizeAllCursor);
    ~Overview() override;
    // Creates the module on the program's page manager and makes it the program's overview.
    static Overview* Create(const std::string& pagePath, bool sizeAllCursor);

    // Stores the map and the colour; an existing card opens the map at once.
    void SetMap(const std::string& path, uint32_t frameColor) override;
    DataPageInfo& GetPageInfo() override { return page_; }

    // The card, null before the page was first shown.
    TOverviewTabCard* Card() const { return card_.data(); }

private:
    QWidget* CreateFrame(QWidget* owner);
    void ApplyMap();

    DataPageInfo page_;
    std::string path_;
    uint32_t frameColor_ = 0;
    bool sizeAllCursor_;
    QPointer<TOverviewTabCard> card_;
};

} // namespace Modul
