/*
 * Translates GPX elements into overlay events while they are read, holding back only the first
 * segment of the current track. OnStart opens output elements and picks the state, OnAttribute
 * collects coordinates, and OnEnd writes points and closes what is open. mode_ tells how deep the
 * output stands within a line or symbol, so that the points list opens with the first point and
 * CloseElement ends the right number of elements. While segment_ is set, points and names go into
 * it instead of the output.
 */
#include "GpxParserTarget.h"

#include "GpxTags.h"

#include "formats/xml/QntFormat.h"
#include "formats/xml/Xml_Exception.h"

namespace UserDraw::GPX {

namespace {
void Start(XML_StreamTarget& target, QntTag tag) {
    target.StartElement(QntTagName(tag));
}
} // namespace

ParserTarget::ParserTarget(XML_StreamTarget& output) : output_(output) {}

ParserTarget::~ParserTarget() = default;

void ParserTarget::BeginDocument() {
    XML_StreamTarget_StateMachine::BeginDocument();
    // An earlier document's root must not count for this one.
    rootSeen_ = false;
    output_.BeginDocument();
}

bool ParserTarget::EndDocument(bool ok) {
    // A file without any element (empty, or text without markup) holds no drawing.
    return output_.EndDocument(ok && rootSeen_);
}

int32_t ParserTarget::OnStart(int32_t parentState, const std::string& tag) {
    if (parentState == 0) {
        if (tag != "gpx")
            throw XML_Exception('?');
        rootSeen_ = true;
        Start(output_, kQntQuarnet);
        output_.AttributeString(QntAttributeName(kQntAttrType), "Overlay");
        mode_ = kNothingOpen;
        return kGpxRoot;
    }
    const int32_t id = GpxTagId(tag);
    switch (parentState) {
    case kGpxRoot:
        switch (id) {
        case kGpxRte:
            Start(output_, kQntLineArea);
            mode_ = kElementOpen;
            return id;
        case kGpxWpt:
            Start(output_, kQntSymbol);
            mode_ = kElementOpen;
            return id;
        // Nothing goes out yet, because a line and a folder start with different elements and the
        // choice falls with the second segment or the track's end.
        case kGpxTrk:
            segments_ = 0;
            segment_ = std::make_unique<TrackSegment>();
            return id;
        default:
            return 0;
        }
    case kGpxRte:
        return id == kGpxRtePt || id == kGpxName ? id : 0;
    case kGpxWpt:
        return id == kGpxName ? id : 0;
    case kGpxTrk:
        if (id == kGpxTrkSeg)
            StartSegment();
        return id == kGpxTrkSeg || id == kGpxName ? id : 0;
    case kGpxTrkSeg:
        return id == kGpxTrkPt || id == kGpxName ? id : 0;
    default:
        return 0;
    }
}

// The counter stops at 2, so any number of segments fits its 8 bits. With three segments the first
// is held, the second sends the folder with the first line and opens its own line, and the third
// opens another line in the same folder.
void ParserTarget::StartSegment() {
    switch (segments_) {
    case 0:
        // The first segment's points are held back.
        segments_ = 1;
        break;
    case 1:
        FlushSegment(true);
        segments_ = 2;
        Start(output_, kQntLineArea);
        mode_ = kElementOpen;
        break;
    default:
        Start(output_, kQntLineArea);
        mode_ = kElementOpen;
        break;
    }
}

void ParserTarget::OnAttribute(int32_t state, const std::string& name) {
    // The coordinates wait in the members until the point's end tag, so "lat" and "lon" may come
    // in either order.
    if (state != kGpxWpt && state != kGpxRtePt && state != kGpxTrkPt)
        return;
    if (name == "lat")
        latitude_ = GetValueDouble(0);
    else if (name == "lon")
        longitude_ = GetValueDouble(0);
}

void ParserTarget::OnEnd(int32_t state, int32_t /*parentState*/) {
    switch (state) {
    case kGpxRtePt:
        WritePoint(latitude_, longitude_);
        break;
    case kGpxWpt:
        WritePoint(latitude_, longitude_);
        CloseElement();
        break;
    case kGpxRte:
    // At the end of a held first segment mode_ is still kNothingOpen, and CloseElement writes
    // nothing.
    case kGpxTrkSeg:
        CloseElement();
        break;
    case kGpxTrkPt:
        if (segment_)
            segment_->points.emplace_back(latitude_, longitude_);
        else
            WritePoint(latitude_, longitude_);
        break;
    case kGpxName:
        if (segment_)
            segment_->name = GetPCData();
        else
            output_.AttributeString(QntAttributeName(kQntAttrName), GetPCData());
        break;
    case kGpxTrk:
        // A segment still held means the track had one segment or none. Otherwise FlushSegment
        // left the folder open, and it ends here.
        if (segment_)
            FlushSegment(false);
        else
            output_.EndElement(); // the track's folder
        break;
    case kGpxRoot:
        output_.EndElement();
        break;
    default:
        break;
    }
}

// Latitude 52.5 and longitude 13.4 go out as X 13.4 and Y 52.5.
void ParserTarget::WritePoint(double latitude, double longitude) {
    if (mode_ != kPointsOpen) {
        Start(output_, kQntPoints);
        mode_ = kPointsOpen;
    }
    Start(output_, kQntPoint);
    output_.AttributeInt(QntAttributeName(kQntAttrType), 3);
    output_.AttributeInt(QntAttributeName(kQntAttrSubType), 0);
    output_.AttributeDouble(QntAttributeName(kQntAttrX), longitude);
    output_.AttributeDouble(QntAttributeName(kQntAttrY), latitude);
    output_.EndElement();
}

// Ends two elements when the points list is open, one when the element got no points, and none
// when nothing is open. A track's folder is not counted in mode_ and stays open.
void ParserTarget::CloseElement() {
    if (mode_ == kPointsOpen)
        output_.EndElement();
    if (mode_ != kNothingOpen)
        output_.EndElement();
    mode_ = kNothingOpen;
}

void ParserTarget::FlushSegment(bool asFolder) {
    Start(output_, asFolder ? kQntFolder : kQntLineArea);
    // The name is an attribute of the element just started, so it has to go out before the inner
    // line or the points list opens.
    if (!segment_->name.empty())
        output_.AttributeString(QntAttributeName(kQntAttrName), segment_->name);
    if (asFolder)
        Start(output_, kQntLineArea);
    mode_ = kElementOpen;
    for (const auto& [latitude, longitude] : segment_->points)
        WritePoint(latitude, longitude);
    CloseElement();
    // From here on, points and names of this track go straight to the output.
    segment_.reset();
}

} // namespace UserDraw::GPX
