#pragma once
// The map control: a scrolling window that shows one map file through the engine. Its scroll
// range is the size of the map at the current zoom. It keeps a centre so that a new map or a new
// zoom shows the same place, and tells its owner about scrolling, zooming and map changes
// (OnNotify), its paint (OnPaint) and its mouse, key and end-of-scroll messages (OnMessage).
//
// The viewport keeps a backing image of its frame. Where that image holds the frame, a paint
// event copies it to the screen; where it does not (the map was invalidated there, or a scroll
// uncovered it), the paint draws the map straight onto the screen when the screen is a plain
// true-colour image, else into the backing image first. Drawing outside a paint event goes into
// the backing image through Canvas() (which first completes it) and shows at once. A screen of
// 32-bit pixels with alpha (a window Qt composes) takes the map's opaque pixels as they are. The
// backing image wraps around: a scroll that keeps the frame only moves its origin and repaints the
// uncovered strips, when that gives what a full repaint would give.

#include "MapMessage.h"

#include "engine/vaskview32.h"
#include "platform/DeviceContext.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TVaskWindow : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum NotifyLevel { kScrolled = 1, kZoomChanged = 2, kMapChanged = 3 };

    // The paint in progress: the device context drawn into and the part to repaint, in client
    // pixels.
    struct PaintStruct {
        Platform::DeviceContext* dc = nullptr;
        QRect rcPaint;
    };

    // One link of the paint chain. The head link gives the device context the map is drawn
    // into; a link put in front may keep the next one and hand calls on to it.
    class TPaintStrategy {
    public:
        virtual ~TPaintStrategy();
        virtual Platform::DeviceContext* BeginStaticPaint(TVaskWindow& window, PaintStruct& ps) = 0;
        virtual void EndStaticPaint(TVaskWindow& window, PaintStruct& ps) = 0;
        virtual void DynamicPaintAll(TVaskWindow& window) = 0;
        // Whether a paint through this link now draws just what the default link alone would,
        // into the window's own image. Only then may the window draw straight onto the screen
        // and move its frame on a scroll.
        virtual bool DrawsAsDefault() const { return false; }

        std::unique_ptr<TPaintStrategy> next;
    };

    using NotifyHandler = std::function<void(TVaskWindow& sender, int level)>;
    using PaintHandler = std::function<void(TVaskWindow& sender, PaintStruct& ps)>;
    using MessageHandler = std::function<void(TVaskWindow& sender, const TMessage& message)>;
    // Told when a centre lies at an edge (1) or outside the map (2); false stops the centring.
    using CenterCallback = std::function<bool(int flag)>;

    explicit TVaskWindow(QWidget* owner);
    ~TVaskWindow() override;

    NotifyHandler OnNotify;
    PaintHandler OnPaint;
    MessageHandler OnMessage;
    // Set by an owner whose OnPaint draws only what is tied to map positions (the same pixels
    // for the same map position whatever the scroll position and the painted rectangle). Only
    // then, or without OnPaint, does scrolling move the last frame and paint just the uncovered
    // strips; otherwise it repaints the whole window.
    bool OnPaintFollowsMap = false;

    VSK_MapHandle Map() const { return map_; }

    // Maps are named in one of two ways. A name from the data set is a Windows text
    // ("C:\Daten\KARTEN\x.VSK", "\KARTEN\x.VSK", "KARTEN\x.VSK") and always opens the file the
    // data-path resolver finds for it inside the data set, never a file outside it. A file of the
    // file system opens only through SetMapFile, where code chose that file itself.
    const std::string& PathName() const { return pathName_; }
    // Opens the map of the data set with that name and keeps the centre.
    void SetPathName(const std::string& name) { SetPathName(name, true); }
    void SetPathName(const std::string& name, bool keepCenter);
    // Stores the centre when given (one that is not a number counts as none) and the zoom when
    // not 0, then opens the map of the data set with that name; an empty name closes the map.
    void SetMap(const std::string& name, double zoom, const std::optional<Coord>& center);
    // As SetMap for a file of the file system; PathName becomes the file's path.
    void SetMapFile(const std::filesystem::path& file, double zoom,
                    const std::optional<Coord>& center);

    double GetZoomFactor() const;
    void SetZoomFactor(double zoom, const std::optional<Coord>& center = std::nullopt);
    double RequestedZoom() const { return requestedZoom_; }

    int GetDimmerValue() const;
    void SetDimmerValue(int value);
    // The engine's dimmer and layer dialogs for the map, owned by `owner`; true (and a repaint)
    // when the user confirmed a change, false without a map.
    bool AskDimmer(QWidget* owner);
    bool AskLayerActivation(QWidget* owner);
    bool QueryAskLayerActivation() const { return true; }

    // Anchor bits 0-1: x at the left (0), centre (1) or right (2) of the client area; bits 2-3:
    // y at the top, middle or bottom. The point is converted into the kind `out` names.
    bool GetPos(Coord& out, int anchor) const;
    bool GetCenterPos(Coord& out) const { return GetPos(out, 5); }
    void SetCenterPos(const Coord& center, const CenterCallback& callback = {});
    const std::optional<Coord>& StoredCenter() const { return center_; }

    // As the engine's conversion; pixel kinds without context are pixels of this window: 0x8000
    // a map pixel, kinds above 0xC000 client pixels.
    HRESULT TransformCoordsEx(const Coord& from, Coord& to) const;
    bool TransformCoords(const Coord& from, Coord& to) const {
        return TransformCoordsEx(from, to) >= 0;
    }

    // The overlay list handed to the overlay plug-in; painting uses it while the plug-in is there.
    void setOverlay(void* overlayList);
    void* Overlay() const { return overlayList_; }

    void SuspendNotification() { ++suspended_; }
    void ResumeNotification();

    int HorzScrollPos() const;
    int VertScrollPos() const;
    // The map's zoomed size, 0 x 0 without a map.
    QSize MapSize() const;

    // Repaints the map (all of it, or a rectangle in client pixels).
    void Invalidate();
    void Invalidate(const QRect& rect);
    // Draws onto the window outside a paint: into the backing image, shown at once.
    std::unique_ptr<Platform::DeviceContext> Canvas();
    // The frame, at the client size, completed and unwrapped first where needed.
    QImage& Backing();
    // Shows a client rectangle of the completed frame at once. Where the screen allows, its
    // pixels go straight onto the screen, without a paint and without waiting for the display
    // (see Platform::WriteToScreen); the window's backing store gets them through an ordinary
    // paint before it is shown there again (an expose, a scroll) and at the latest after
    // kSettleMs. Elsewhere the rectangle is updated as by a paint.
    void ShowNow(const QRect& rect);
    static constexpr int kSettleMs = 250;
    // The largest rectangle written straight onto the screen, in pixels.
    static constexpr qint64 kDirectPixels = 128 * 128;

    TPaintStrategy& PaintStrategy() { return *strategy_; }
    // Puts a link in front of the chain; it receives the old head as its next link.
    void InsertPaintStrategy(std::unique_ptr<TPaintStrategy> strategy);

    // The scroll position for one axis that puts the centre pixel in the middle of the client
    // size; raises flag to 1 when clamped at an edge and to 2 when the centre lies outside.
    static int ComputeCenterScrollPos(double centre, int clientSize, int range, int& flag);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class DefaultPaintStrategy;

    void TakeRequest(double zoom, const std::optional<Coord>& center);
    // Opens `file` under the name `path` (an empty path closes the map); no file leaves the old
    // map open.
    void OpenPath(const std::string& path, const std::optional<std::filesystem::path>& file);
    void StoreCenter(const Coord& center);
    void SetScrollRanges();
    void RecalcScrollBars();
    void SetScrollPos();
    void SetScrollBars(int h, int v);
    void DoNotify(int level);
    void DoPaint(const QRect& rect);
    bool ShiftFrame(int dx, int dy);
    std::optional<QImage> ScreenImage();
    void CopyFrame(const QRect& rect, QImage& screen, bool intoFrame);
    void UnwrapFrame();
    void CompleteFrame();
    void PaintBackground(Platform::DeviceContext& dc, const QRect& rect);
    // Repaints through the backing store what ShowNow wrote straight onto the screen.
    void Settle();
    void Message(const TMessage& message);
    void UserScrolled(int bar);
    void EndScroll(int bar);

    VSK_MapHandle map_ = 0;
    std::string pathName_;
    void* overlayList_ = nullptr;
    double requestedZoom_ = 1.0;
    std::optional<Coord> center_;
    int suspended_ = 0;
    std::unique_ptr<TPaintStrategy> strategy_;
    // The frame, wrapped around: client pixel p lies at (p + origin_) modulo the image size.
    QImage backing_;
    QPoint origin_;
    // Where backing_ holds the frame, in client pixels.
    QRegion valid_;
    // The image the default paint link draws into: backing_, or the screen during a paint.
    QImage* target_ = &backing_;
    // Something was drawn onto the frame outside a paint since the map was last painted whole.
    bool drawnOutsidePaint_ = false;
    // The last paint drew onto the screen's own image.
    bool paintedOnScreen_ = false;
    // The frame was moved since the last paint: what is missing are strips.
    bool shifted_ = false;
    // The area uncovered by the scrolls since the last paint, in pixels, counted generously.
    qint64 uncovered_ = 0;
    // Per scroll bar (0 horizontal, 1 vertical): a user scroll waits for its end, and the mouse
    // is down on the bar.
    bool scrollPending_[2] = {false, false};
    bool barPressed_[2] = {false, false};
    // A paint event is running.
    bool painting_ = false;
    // Around what ShowNow wrote straight onto the screen and the backing store lacks, in client
    // pixels; the window whose exposes would show the backing store there; the repaint that
    // settles it.
    QRect unsettled_;
    QPointer<QWindow> exposeWatched_;
    QTimer settle_;
};
