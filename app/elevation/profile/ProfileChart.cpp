/*
 * Turns a path into a height chart in one pass over a device context, and maps later positions
 * back onto it. Text sizes fix the layout, a first walk along the path gives the height range, and
 * a second walk draws the line and adds up length, ascent and descent. The order matters: the line
 * may run past the plot, so white strips cover the margins before axes and labels go there, and
 * the distance labels need the length from the second walk. The record filled on the way is what
 * DHMChartPoint reads to place a mark.
 */
#include "ProfileChart.h"

#include "elevation/model/DHM.h"

#include "platform/DeviceContext.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
// Heights are compared with this value throughout, so a height of exactly 0 counts as a gap.
constexpr int32_t kNoData = 0;

// A number with a decimal comma and no thousands point ("1,00", "3275").
QString Number(double value, int decimals) {
    std::string text = Platform::FormatFixed(value, decimals);
    std::replace(text.begin(), text.end(), '.', ',');
    return QString::fromStdString(text);
}

// One drawing of a chart: the layout, the range and the distance unit it works out, and the
// steps that draw it.
class ProfileChart {
public:
    ProfileChart(const DHM_Path& path, Platform::DeviceContext& dc, const RECT& rect,
                 DHM_DrawnProfileData& data)
        : path_(path), dc_(dc), r_(rect), data_(data) {}

    void Draw();

private:
    QSize Extent(const QString& text) { return dc_.TextExtent(text); }
    void Text(int x, int y, const QString& text) { dc_.TextOut(x, y, text); }
    void Line(int x0, int y0, int x1, int y1) {
        dc_.MoveTo(x0, y0);
        dc_.LineTo(x1, y1);
    }
    // Empty or inverted rectangles are skipped, since a strip vanishes when the plot reaches the
    // edge of the drawing.
    void Fill(int left, int top, int right, int bottom) {
        if (right > left && bottom > top)
            dc_.FillRect(QRect(left, top, right - left, bottom - top), kWhite);
    }
    int Height(const Coord& point) const {
        return path_.GetFlags() & kDHMBilinear ? GetDHMHeight(point) : GetDHMPixelHeight(point);
    }
    // Pixels grow downwards, so min_ lies on the bottom edge and max_ on the top one. With a range
    // of 1000 to 2000 and a plot from 50 to 250, height 1500 gives 250 - 500 * 200 / 1000 = 150.
    // The range must not be empty, as it is the divisor.
    int PlotY(int32_t height) const {
        return p_.bottom - Platform::MulDiv(height - min_, p_.bottom - p_.top, max_ - min_);
    }

    void Explain();
    bool Layout();
    void HeightRange();
    void TickStep();
    void GuideLines();
    void ProfileLine();
    void SlopeLabel(QPoint from, QPoint to, int32_t delta, double length);
    void DistanceUnit();
    void Axes();
    void HeightTicks();
    void DistanceTick(int x, const QString& label);
    void DistanceTicks();
    void Statistics();

    const DHM_Path& path_;
    Platform::DeviceContext& dc_;
    const RECT r_;
    DHM_DrawnProfileData& data_;
    // The frame carries the axes with their arrowheads; the plot inside it leaves room above and
    // to the right for them and for the axis titles.
    RECT a_{}; // axis frame
    RECT p_{}; // plot
    int cx_ = 0;
    int cy_ = 0;
    int t_ = 0; // tick unit
    // Heights in decimetres, held in 32 bits: the rounded range and its steps pass 16 bits above
    // 3,276 m.
    int32_t min_ = 0;
    int32_t max_ = 0;
    int32_t step_ = 0;
    double start_ = 0;
    // Starts at the first point's distance and grows by each step's length over the terrain, so it
    // can exceed the last point's own distance.
    double end_ = 0;
    double divisor_ = 1;
    QString unit_;
    int decimals_ = 0;
    int64_t ascent_ = 0;
    int64_t descent_ = 0;
    double ascentDistance_ = 0;
    double descentDistance_ = 0;
    COLORREF ink_ = kBlack; // axes and texts; white while the mask is drawn
};

void ProfileChart::Draw() {
    ink_ = path_.GetMaskDrawing() ? kWhite : kBlack;
    dc_.SetBkMode(Platform::BkMode::Transparent);
    dc_.SetTextColor(ink_);
    if (path_.Points().size() < 2) {
        Explain();
        return;
    }
    if (!Layout())
        return;
    HeightRange();
    TickStep();
    GuideLines();
    ProfileLine();
    // The strips around the plot clip the line to it.
    Fill(r_.left, r_.top, r_.right, p_.top);
    Fill(r_.left, p_.bottom, r_.right, r_.bottom);
    Fill(r_.left, p_.top, p_.left, p_.bottom);
    Fill(p_.right, p_.top, r_.right, p_.bottom);
    // Comes after ProfileLine because the unit depends on end_, which is complete only then.
    DistanceUnit();
    // The line's own pen is still selected here, and the axes must not take its colour or width.
    dc_.SetPen({Platform::PenStyle::Solid, 1, ink_});
    Axes();
    HeightTicks();
    DistanceTicks();
    if (path_.GetFlags() & kDHMStatistics)
        Statistics();
}

// The heights of all lines, each with 4 pixels of spacing, are added up first so that the block
// can be centred vertically; each line is then centred by its own width.
void ProfileChart::Explain() {
    const QString lines[] = {"Keine Anzeige möglich.", " ", "Zum Erfassen der Stützpunkte",
                             "klicken Sie bitte in die Karte."};
    int block = 0;
    for (const QString& line : lines)
        block += Extent(line).height() + 4;
    int y = r_.top + (r_.bottom - r_.top - block) / 2;
    for (const QString& line : lines) {
        const QSize size = Extent(line);
        Text(r_.left + (r_.right - r_.left - size.width()) / 2, y, line);
        y += size.height() + 4;
    }
}

// All margins follow from the size of the current font, so the same code suits screen and printer.
// False means that less than about half a character of plot is left; this check also keeps the
// plot's height and width, used as divisors later, above zero.
bool ProfileChart::Layout() {
    const QSize x = Extent("X");
    cx_ = x.width();
    cy_ = x.height();
    t_ = cx_ / 2 + 1;
    const int distanceWidth = Extent("Wegstrecke").width();
    a_.left = r_.left + 5 * cx_;
    a_.top = r_.top + 2 * cy_;
    a_.right = r_.right - distanceWidth / 2 - t_;
    // Statistics take three more text rows at the bottom, into which Statistics writes its two
    // lines.
    a_.bottom = r_.bottom - (path_.GetFlags() & kDHMStatistics ? 5 : 2) * cy_;
    p_ = a_;
    p_.top = a_.top + cy_;
    p_.right = a_.right - distanceWidth / 2 - cx_;
    data_.chart = p_;
    return p_.top + cy_ / 2 < p_.bottom && p_.left + cx_ / 2 < p_.right;
}

// A bound set in the record beforehand is kept, and with both set the walk is skipped. Otherwise
// the path is sampled with the plot's width as the step count, as ProfileLine does, so both see
// the same heights.
void ProfileChart::HeightRange() {
    const bool minSet = data_.minHeight != DHM_DrawnProfileData::kNotSet;
    const bool maxSet = data_.maxHeight != DHM_DrawnProfileData::kNotSet;
    // The lowest height starts above every height, so that heights above 3,000 m lower it too.
    int32_t low = std::numeric_limits<int32_t>::max();
    int32_t high = 100;
    if (!minSet || !maxSet) {
        DHM_PathWalker walker;
        for (walker.Start(path_, p_.right - p_.left, 0); !walker.AtEnd(); walker.Step()) {
            if (const int32_t h = Height(walker.Output()); h != kNoData) {
                low = std::min(low, h);
                high = std::max(high, h);
            }
        }
        // Rounds outwards to full 10 m: heights from 4321 to 4387 give a range of 4300 to 4400.
        low = low / 100 * 100;
        high = (high + 99) / 100 * 100;
        // Opens an empty range. A flat path at 4300 gets 4200 to 4300, and a path without any
        // height gets 0 to 100, because low is still at its huge starting value.
        if (low >= high)
            low = high - 100;
    }
    min_ = minSet ? data_.minHeight : (data_.minHeight = low);
    max_ = maxSet ? data_.maxHeight : (data_.maxHeight = high);
}

// Finds how much height one text row covers and rounds it up to 1, 2 or 5 times a power of ten, at
// least 100 decimetres, so that labels do not overlap. With a row of 15 pixels, a plot of 200 and
// a range of 21000, s is 1680; one division leaves 168 and k = 10, so the step is 2000.
void ProfileChart::TickStep() {
    int32_t s = int32_t((cy_ + 1) / double(p_.bottom - p_.top) * (max_ - min_));
    int32_t k = 1;
    while (s >= 500) {
        s /= 10;
        k *= 10;
    }
    step_ = (s < 100 ? 100 : s < 200 ? 200 : 500) * k;
}

void ProfileChart::GuideLines() {
    if (!(path_.GetFlags() & kDHMGuideLines))
        return;
    dc_.SetPen({Platform::PenStyle::Dot, 1, ink_});
    const int32_t range = max_ - min_;
    // n is the height above min_. For a range of 700 and a step of 200 the lines lie at 200, 400
    // and 700: at 600 no further full step fits, so that line moves to the top.
    for (int32_t n = step_; n <= range; n += step_) {
        // The last line marks the top of the range.
        if (range < n + step_)
            n = range;
        const int y = p_.bottom - Platform::MulDiv(n, p_.bottom - p_.top, range);
        Line(p_.left, y, p_.right, y);
    }
}

// Walks the path once to draw the line and to add up end_, ascent and descent, which the distance
// axis and the statistics use afterwards. A place without a height ends the current run, so the
// line shows a gap there.
void ProfileChart::ProfileLine() {
    dc_.SetPen(path_.GetPen());
    start_ = path_.Points().front().distance;
    end_ = start_;
    // Slope labels need their own flag set and the intermediate steps off, so the mask tests both
    // flags at once.
    const bool slopes =
        (path_.GetFlags() & (kDHMIntermediateSteps | kDHMSlopeLabels)) == kDHMSlopeLabels;
    // The line goes out in runs of joined pixels, each with the slope labels along it.
    std::vector<QPoint> run;
    struct Label {
        QPoint from, to;
        int32_t delta;
        double length;
    };
    std::vector<Label> labels;
    // Labels wait until their run is drawn so that they lie on top of the line.
    const auto flush = [&] {
        dc_.Polyline(run);
        for (const Label& label : labels)
            SlopeLabel(label.from, label.to, label.delta, label.length);
        run.clear();
        labels.clear();
    };
    DHM_PathWalker walker;
    walker.Start(path_, p_.right - p_.left, 0);
    bool hasPrevious = false;
    double previousDistance = 0;
    int32_t previousHeight = kNoData;
    while (!walker.AtEnd()) {
        const int state = walker.State();
        const int32_t h = Height(walker.Output());
        const double d = walker.CurrentDistance();
        double length = 0;
        int32_t delta = 0;
        // The crossing into a new zone is the place before it again.
        if (hasPrevious && state != 4) {
            length = d - previousDistance;
            if (h != kNoData && previousHeight != kNoData) {
                delta = previousHeight - h;
                // The length follows the slope. The factor 0.01 turns squared decimetres into
                // squared metres: 400 m along the path with 3000 decimetres of height give the
                // root of 160000 + 90000, which is 500 m. If either end has no height, the plain
                // distance counts.
                length = std::sqrt(length * length + double(delta) * delta * 0.01);
            }
        }
        end_ += length;
        // delta is the previous height minus this one, so a climb is negative and subtracting it
        // makes ascent_ grow. Level steps count towards neither distance.
        if (delta < 0) {
            ascent_ -= delta;
            ascentDistance_ += length;
        } else if (delta > 0) {
            descent_ += delta;
            descentDistance_ += length;
        }
        // Other states add no point to the line, though their lengths and height differences have
        // already been counted above.
        if (state == 2 || state == 3) {
            if (h != kNoData) {
                const QPoint here(p_.left + walker.CurrentStep(), PlotY(h));
                // An empty run means a start or a gap, with no pixel to join to. A zero length is
                // left out because SlopeLabel divides by it.
                if (!run.empty() && slopes && length != 0)
                    labels.push_back({run.back(), here, delta, length});
                run.push_back(here);
            } else {
                // No height: the pen lifts.
                flush();
            }
        }
        previousDistance = d;
        hasPrevious = true;
        walker.Step();
        previousHeight = h;
    }
    flush();
}

// The length is the one over the terrain, so a climb of 3000 decimetres on 500 m is labelled 60%,
// even if the path covers just 400 m on the level.
void ProfileChart::SlopeLabel(QPoint from, QPoint to, int32_t delta, double length) {
    // Rounded once: the percentage is |delta| decimetres per metre of length times ten.
    const QString text =
        QString::fromStdString(Platform::FormatFixed(std::abs(delta) * 10.0 / length, 0)) + "%";
    const QSize size = Extent(text);
    // A label wider than its piece of line is dropped, which also keeps the divisor below from
    // being zero.
    if (to.x() - from.x() < size.width())
        return;
    const int mid = (from.x() + to.x()) / 2;
    const int half = (size.width() + 3) / 2;
    // Above the line at the label's higher end.
    const int x = from.y() < to.y() ? mid - half : mid + half;
    // Interpolates the line's y at x. From (100, 200) to (200, 150) with half = 10, x is 160 and g
    // is 170; the text then sits above that by half the pen's width and 2 pixels.
    const int g = from.y() + Platform::MulDiv(to.y() - from.y(), x - from.x(), to.x() - from.x());
    Text(mid - half + 1, g - size.height() - path_.GetPen().width / 2 - 2, text);
}

void ProfileChart::DistanceUnit() {
    // The record's end distance must be read before it is overwritten at the end of this method.
    const double longest = std::max(end_, data_.endDistance);
    if (longest >= 1000000) {
        divisor_ = 1000000;
        unit_ = " tkm";
    } else if (longest >= 1000) {
        divisor_ = 1000;
        unit_ = " km";
    } else {
        divisor_ = 1;
        unit_ = " m";
    }
    const double value = longest / divisor_;
    // Keeps about three significant digits: 12340 m is 12.34 km and is written with one decimal,
    // as 12,3.
    decimals_ = value >= 100 ? 0 : value >= 10 ? 1 : 2;
    // The record takes the points' own distances, not the longer way over the terrain in end_,
    // because DHMChartPoint receives distances along the path.
    data_.startDistance = path_.Points().front().distance;
    data_.endDistance = path_.Points().back().distance;
}

void ProfileChart::Axes() {
    // One stroke draws an arm of the upper arrowhead, both axes and an arm of the right arrowhead;
    // the two single lines after it add the missing arms.
    dc_.MoveTo(a_.left - t_, a_.top + t_);
    dc_.LineTo(a_.left, a_.top);
    dc_.LineTo(a_.left, a_.bottom);
    dc_.LineTo(a_.right, a_.bottom);
    dc_.LineTo(a_.right - t_, a_.bottom - t_);
    Line(a_.right, a_.bottom, a_.right - t_, a_.bottom + t_);
    Line(a_.left, a_.top, a_.left + t_, a_.top + t_);
    const QString height = "Höhe (m)";
    Text(a_.left - Extent(height).width() / 2, a_.top - 3 * cy_ / 2, height);
    const QString distance = "Wegstrecke";
    const QSize size = Extent(distance);
    Text(a_.right - size.width() / 2, a_.bottom - size.height() - 2 * t_, distance);
}

void ProfileChart::HeightTicks() {
    const auto tick = [this](int y, int32_t height) {
        Line(p_.left, y, p_.left - 3 * t_ / 2, y);
        const QString label = QString::number(height / 10);
        const QSize size = Extent(label);
        Text(p_.left - 2 * t_ - size.width(), y - size.height() / 2, label);
    };
    tick(p_.top, max_);
    tick(PlotY(min_), min_);
    // Stops a full step short of max_, so no label runs into the one at the top. The ticks
    // therefore match the guide lines.
    for (int32_t h = min_ + step_; h <= max_ - step_; h += step_)
        tick(PlotY(h), h);
}

void ProfileChart::DistanceTick(int x, const QString& label) {
    Line(x, p_.bottom, x, p_.bottom + 3 * t_ / 2);
    Text(x - Extent(label).width() / 2, p_.bottom + 2 * t_, label);
}

void ProfileChart::DistanceTicks() {
    const QString startLabel = start_ == 0 ? "0" : Number(start_ / divisor_, decimals_);
    const QString endLabel = Number(end_ / divisor_, decimals_);
    const int startWidth = Extent(startLabel).width();
    const int endWidth = Extent(endLabel).width();
    DistanceTick(p_.left, startLabel);
    DistanceTick(p_.right, endLabel);
    // The end label is centred on the plot's edge, so half its width further on the unit follows
    // directly after the number.
    Text(p_.right + (endWidth + 1) / 2, p_.bottom + 2 * t_, unit_);
    // A path of no length has no room between its ends.
    if (!(end_ > start_))
        return;
    const int plot = p_.right - p_.left;
    const double perMetre = plot / (end_ - start_);
    static constexpr double kSpacings[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500};
    // Takes the first spacing at which the widest label, the one for end_, fits with a character
    // of room. At 40 pixels per km and 8 pixels per character, a spacing of 0.5 offers 20 pixels,
    // too few for "10,0"; a spacing of 1 offers 40, enough for "10". If none fits, only the two
    // ends are labelled.
    for (const double s : kSpacings) {
        const int decimals = s >= 1 ? 0 : 1;
        const int w = cx_ + Extent(Number(end_ / divisor_, decimals)).width();
        if (w > perMetre * s * divisor_)
            continue;
        const auto first = int64_t(std::floor(start_ / divisor_ / s)) + 1;
        // Values are whole multiples of the spacing, so no rounding error builds up from tick to
        // tick.
        for (auto i = int64_t(std::floor(end_ / divisor_ / s)); i >= first; --i) {
            const double v = double(i) * s;
            const double x = perMetre * (v * divisor_ - start_);
            // Drops ticks whose labels would touch the start or end label; a round value at the
            // very end is dropped too, as the end label already stands there.
            if ((startWidth + w + 1) / 2 <= x && x <= plot - (w + endWidth + 1) / 2)
                DistanceTick(p_.left + int(x), Number(v, decimals));
        }
        return;
    }
}

void ProfileChart::Statistics() {
    const auto line = [this](const QString& label, int64_t height, double distance, int top) {
        const QString text = label + QString::number(height / 10) + " m auf " +
                             Number(distance / divisor_, decimals_) + unit_;
        Text(r_.left + (r_.right - r_.left - Extent(text).width()) / 2, top, text);
    };
    line("Anstieg: ", ascent_, ascentDistance_, r_.bottom - 3 * cy_);
    line("Abstieg: ", descent_, descentDistance_, r_.bottom - 2 * cy_);
}

} // namespace

void DrawHeightProfile(const DHM_Path& path, Platform::DeviceContext& dc, const RECT& rect,
                       DHM_DrawnProfileData& data) {
    // The sums and the layout live in the object, so each drawing gets a new one.
    ProfileChart(path, dc, rect, data).Draw();
}

// Inverts nothing but repeats the chart's scaling from the record. A record that no drawing has
// filled holds equal start and end distances and so yields no point.
std::optional<QPoint> DHMChartPoint(const DHM_DrawnProfileData& data, double distance,
                                    const Coord& point) {
    // A path of no length gives no place along the axis.
    if (distance > data.endDistance || !(data.endDistance > data.startDistance))
        return std::nullopt;
    Coord gaussKrueger = point;
    // The context is the zone number, the millions digit of y: 3456789 gives 3.
    gaussKrueger.context = DWORD(std::floor(point.y * 0.000001));
    const int32_t height = GetDHMHeight(gaussKrueger);
    if (height == kNoData || height < data.minHeight || height > data.maxHeight)
        return std::nullopt;
    const RECT& p = data.chart;
    const int x = int((distance - data.startDistance) / (data.endDistance - data.startDistance) *
                          (p.right - p.left) +
                      p.left);
    // The same scale as PlotY, measured from the top: for a plot from 50 to 250 and a range of
    // 1000 to 2000, height 1800 gives 50 + 200 * 200 / 1000 = 90.
    const int y = p.top + Platform::MulDiv(p.bottom - p.top, data.maxHeight - height,
                                           data.maxHeight - data.minHeight);
    return QPoint(x, y);
}
