/*
 * Turns the parser's events into overlay elements as they arrive, without collecting a shape
 * first. HandlerSHP writes symbols, lines and areas itself; BeginShape decides whether a shape's
 * events go to a delegate instead, and that choice holds until the next shape. BeginRecord has to
 * come first, since its index selects the table record that names and attributes are read from.
 * Elements stay open between events, so each Begin must be answered by its End under the same
 * conditions.
 */
#include "ShapeHandlers.h"

#include "formats/xml/QntFormat.h"
#include "formats/xml/Xml_StreamTarget.h"

namespace UserDraw::Shapefiles {

namespace {
constexpr int32_t kMultiPatch = 31;
// Multipatch part types.
constexpr int32_t kTriangleStrip = 0;
constexpr int32_t kTriangleFan = 1;
constexpr int32_t kLastRing = 5;

const std::string& Name() {
    return QntAttributeName(kQntAttrName);
}

void Start(XML_StreamTarget& output, QntTag tag) {
    output.StartElement(QntTagName(tag));
}

// A point of the overlay format: Gauss-Krüger, X the northing and Y the easting.
void SendPoint(XML_StreamTarget& output, double x, double y) {
    // The element is left open; the caller closes it.
    Start(output, kQntPoint);
    output.AttributeInt(QntAttributeName(kQntAttrType), 1);
    output.AttributeInt(QntAttributeName(kQntAttrSubType), 0);
    output.AttributeDouble(QntAttributeName(kQntAttrX), y);
    output.AttributeDouble(QntAttributeName(kQntAttrY), x);
}

void StartClosedPoints(XML_StreamTarget& output) {
    Start(output, kQntPoints);
    output.AttributeString(QntAttributeName(kQntAttrType), "closedArea");
}
} // namespace

void HandlerMultiPatch::BeginShape(int32_t /*shapeType*/, int32_t /*partCount*/) {
    Start(output_, kQntFolder);
    output_.AttributeString(Name(), "MultiPatch");
}

void HandlerMultiPatch::BeginPart(int32_t partType, int32_t /*pointCount*/) {
    static const char* const kNames[] = {"0: Triangle Strip", "1: Triangle Fan", "2: Outer Ring",
                                         "3: Inner Ring",     "4: First Ring",   "5: Ring"};
    // Point, EndPoint and EndPart depend on this type, and the count restarts so that no triangle
    // joins points of two parts.
    partType_ = partType;
    pointCount_ = 0;
    // Nothing is opened for an unknown type, and the later events test the same range so that
    // nothing is closed either.
    if (partType < kTriangleStrip || partType > kLastRing)
        return;
    Start(output_, partType <= kTriangleFan ? kQntFolder : kQntLineArea);
    output_.AttributeString(Name(), kNames[partType]);
    if (partType > kTriangleFan)
        StartClosedPoints(output_);
}

void HandlerMultiPatch::Point(double x, double y) {
    if (partType_ < kTriangleStrip || partType_ > kLastRing)
        return;
    if (partType_ > kTriangleFan) {
        SendPoint(output_, x, y);
        return;
    }
    const XY point{x, y};
    // Points A, B, C, D give the triangles ABC and BCD in a strip, ABC and ACD in a fan. With
    // fewer than three points the folder stays empty.
    if (pointCount_ >= 2)
        Triangle(first_, previous_, point);
    // A strip's next triangle starts at its last two points, a fan's at its first point.
    if (pointCount_ == 0 || partType_ == kTriangleStrip)
        first_ = pointCount_ == 0 ? point : previous_;
    previous_ = point;
    ++pointCount_;
}

void HandlerMultiPatch::EndPoint() {
    // Only ring points are still open here; Triangle closes its own corners.
    if (partType_ > kTriangleFan && partType_ <= kLastRing)
        output_.EndElement();
}

void HandlerMultiPatch::EndPart() {
    if (partType_ < kTriangleStrip || partType_ > kLastRing)
        return;
    if (partType_ > kTriangleFan)
        output_.EndElement(); // the ring's points
    output_.EndElement();
}

void HandlerMultiPatch::EndShape() {
    output_.EndElement();
}

void HandlerMultiPatch::Triangle(const XY& a, const XY& b, const XY& c) {
    Start(output_, kQntLineArea);
    output_.AttributeString(Name(), "Triangle");
    StartClosedPoints(output_);
    for (const XY& p : {a, b, c}) {
        SendPoint(output_, p.x, p.y);
        output_.EndElement();
    }
    output_.EndElement();
    output_.EndElement();
}

void HandlerSHP::SetTable(DBF_Reader* table, ChosenFields fields) {
    table_ = table;
    fields_ = std::move(fields);
}

void HandlerSHP::BeginRecord(int64_t index) {
    record_ = index;
}

void HandlerSHP::BeginShape(int32_t shapeType, int32_t partCount) {
    // Stays false without a table or when the record cannot be selected; the shape is then drawn
    // without name and attributes.
    recordRead_ = table_ && table_->SelectRecord(record_);
    // Type 31 has its own handler and the other types from 30 up are swallowed; null means this
    // class draws the shape itself.
    delegate_ = shapeType == kMultiPatch ? static_cast<Shapefile::Handler*>(&multiPatch_)
                : shapeType >= 30        ? &ignore_
                                         : nullptr;
    if (delegate_) {
        delegate_->BeginShape(shapeType, partCount);
        return;
    }
    // Types sharing a last digit are drawn alike: 5, 15 and 25 all become closed line areas, 1, 11
    // and 21 symbols.
    const int32_t digit = shapeType % 10;
    tag_ = QntTagName(digit == 1 || digit == 8 ? kQntSymbol : kQntLineArea);
    closed_ = digit == 5;
    partCount_ = partCount;
    // A single part needs no folder. EndShape repeats this test, so the two must change together.
    if (partCount_ >= 2) {
        Start(output_, kQntFolder);
        SendName();
    }
}

void HandlerSHP::BeginPart(int32_t partType, int32_t pointCount) {
    if (delegate_) {
        delegate_->BeginPart(partType, pointCount);
        return;
    }
    output_.StartElement(tag_);
    // The name is an attribute of the element just started, so it must be sent before any child
    // element.
    SendName();
    Start(output_, kQntPoints);
    if (closed_)
        output_.AttributeString(QntAttributeName(kQntAttrType), "closedArea");
}

void HandlerSHP::Point(double x, double y) {
    if (delegate_)
        delegate_->Point(x, y);
    else
        SendPoint(output_, x, y);
}

void HandlerSHP::EndPoint() {
    if (delegate_)
        delegate_->EndPoint();
    else
        output_.EndElement();
}

void HandlerSHP::EndPart() {
    if (delegate_) {
        delegate_->EndPart();
        return;
    }
    output_.EndElement(); // the points
    // Entry 0 is the name field, so attributes exist only from size 2 on. They are written inside
    // the part's element after its points, and again for each part of the shape.
    if (recordRead_ && fields_.size() > 1) {
        Start(output_, kQntCustomAttributes);
        for (size_t i = 1; i < fields_.size(); ++i) {
            if (!fields_[i])
                continue;
            Start(output_, kQntAttribute);
            output_.AttributeString(Name(), fields_[i]->GetName());
            Start(output_, kQntTextLine);
            output_.PCData(fields_[i]->GetValue());
            output_.EndElement();
            output_.EndElement();
        }
        output_.EndElement();
    }
    output_.EndElement();
}

void HandlerSHP::EndShape() {
    if (delegate_)
        delegate_->EndShape();
    else if (partCount_ >= 2)
        output_.EndElement();
}

void HandlerSHP::SendName() {
    // An empty slot 0 means no name field was chosen, and the attribute is then left out.
    if (recordRead_ && !fields_.empty() && fields_[0])
        output_.AttributeString(Name(), fields_[0]->GetValue());
}

} // namespace UserDraw::Shapefiles
