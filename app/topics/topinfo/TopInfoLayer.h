#pragma once
// The map side of the topic pages: the frame's clickable layer asks the frame's data source for
// the objects to show, hands each to the category painter registered for its key and keeps the
// clickable objects the painters return, so that the object-click function can show hints and
// select the clicked object in the page.

#include "TopInfoDataSource.h"
#include "map/functions/ClickableLayer.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TQDBDataSet;
class TQDBField;

// What the layer, its painters and its clickable objects need of the topic page they draw for;
// the page's frame (TTopInfoFrame) is one.
class TopInfoPage {
public:
    virtual TopInfoDataSource* GetDataSource() const = 0;
    virtual const std::string& GetSelectedKey() const = 0;
    // The selected category's key (see TTopInfoFrame).
    virtual std::string GetCategoryPrefix() const = 0;
    virtual void SelectKey(const std::string& key) = 0;
    // Brings the page to front.
    virtual void ShowFramePage() = 0;

protected:
    ~TopInfoPage() = default;
};

// What the layer hands to a painter for one object.
struct TopInfoPaintContext {
    MapEventInfo& event;
    TopInfoDataSource::RangeIterator& object;
    bool selected;
};

// Something clickable on the map, in device pixels of the screen.
class TopInfoClickableObject {
public:
    virtual bool HitTest(int x, int y) = 0;
    virtual QString GetTitle() = 0;
    // Whether the click was taken.
    virtual bool Click() = 0;
    virtual ~TopInfoClickableObject() = default;
};

// Paints the objects of one category. Painters are made by the pages and live for the process.
class TopInfoBaseCatPainter {
public:
    virtual ~TopInfoBaseCatPainter() = default;
    // The drawn object's clickable object; none when nothing was drawn or not on the screen.
    virtual std::unique_ptr<TopInfoClickableObject> Paint(TopInfoPaintContext& context) = 0;
};

// An object of a topic page: a click selects it in the page and brings the page to front.
class TopInfoFrameClickableObject : public TopInfoClickableObject {
public:
    TopInfoFrameClickableObject(TopInfoPage* page, std::string key, const std::string& title);
    QString GetTitle() override { return title_; }
    bool Click() override;

private:
    TopInfoPage* page_;
    std::string key_;
    QString title_;
};

class TopInfoClickableRect : public TopInfoFrameClickableObject {
public:
    TopInfoClickableRect(TopInfoPage* page, std::string key, const std::string& title, int left,
                         int top, int right, int bottom);
    // Right and bottom edges lie outside.
    bool HitTest(int x, int y) override;

private:
    int left_, top_, right_, bottom_;
};

class TopInfoClickableArea : public TopInfoFrameClickableObject {
public:
    using TopInfoFrameClickableObject::TopInfoFrameClickableObject;
    // On the outline (3 pixels tolerance) or inside the closed polygon.
    bool HitTest(int x, int y) override;
    std::vector<QPoint>& Polygon() { return polygon_; }

private:
    std::vector<QPoint> polygon_;
};

class TopInfoClickableLayer : public ClickableLayer {
public:
    // The page is borrowed; its frame adds the layer to the map listeners.
    explicit TopInfoClickableLayer(TopInfoPage* page);
    ~TopInfoClickableLayer() override;

    // 0 nothing, 1 the selected object, 2 the selected category, 3 everything. Repaints the map
    // when the mode changed.
    void SetShowMode(int mode);
    int GetShowMode() const { return showMode_; }
    // The painter (not owned) replaces one registered under the key before.
    void RegisterPainter(const std::string& key, TopInfoBaseCatPainter* painter);
    // The painter of the longest registered key the object key begins with, found as the
    // greatest registered key not above it; none when that is no prefix of the object key.
    TopInfoBaseCatPainter* FindPainter(const std::string& key) const;
    // The key prefix shown; false in mode 0.
    bool GetShownKey(std::string& key) const;

    void OnPaint(MapEventInfo& event) override;
    bool IsHit(int x, int y) override;
    bool GetHint(int x, int y, QString& hint) override;
    bool Click(int x, int y) override;
    bool ClickAtEvent(const MapEventInfo& event) override;

    // The clickable objects of the last screen paint, in painting order.
    const std::vector<std::unique_ptr<TopInfoClickableObject>>& Objects() const { return objects_; }

private:
    // False when the abort flag stopped the walk. `exact` paints only the object whose key is
    // the prefix itself.
    bool PaintPrefix(MapEventInfo& event, const std::string& prefix, bool selected, bool exact);
    TopInfoClickableObject* HitObject(int x, int y);

    TopInfoPage* page_;
    int showMode_ = 0;
    std::map<std::string, TopInfoBaseCatPainter*> painters_;
    std::vector<std::unique_ptr<TopInfoClickableObject>> objects_;
};

// Draws a category picture centred on each object's position, framed in red when selected.
class TopInfoBitmapCatPainter : public TopInfoBaseCatPainter {
public:
    // The bitmap is one of the program's (ModuleResources::Bitmap), loaded on first use.
    TopInfoBitmapCatPainter(TopInfoPage* page, QString bitmapName);
    std::unique_ptr<TopInfoClickableObject> Paint(TopInfoPaintContext& context) override;

private:
    TopInfoPage* page_;
    QString bitmapName_;
    std::optional<QImage> bitmap_;
};

// Draws each object as a hatched area whose outline is read from a vertex table: INDEX the
// area's key (an area's vertices in consecutive records), RE_WERT and HO_WERT Gauss-Krueger
// easting and northing.
class TopInfoAreaCatPainter : public TopInfoBaseCatPainter {
public:
    // Throws EDataSetError when the table lacks one of the three fields.
    TopInfoAreaCatPainter(TopInfoPage* page, const std::string& vertexTable);
    ~TopInfoAreaCatPainter() override;
    std::unique_ptr<TopInfoClickableObject> Paint(TopInfoPaintContext& context) override;

private:
    TopInfoPage* page_;
    std::unique_ptr<TQDBDataSet> vertices_;
    TQDBField* index_;
    TQDBField* reWert_;
    TQDBField* hoWert_;
};
