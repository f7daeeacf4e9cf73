/*
 * Reads an XML stream of commands and NMEA sentences and writes the positions as overlay symbols
 * and lines. StreamConverter gathers a command's attributes until its element ends and then calls
 * the matching Loader method; text directly inside "In" goes to Loader::FeedSentence. The Loader
 * keeps the open objects by id, adds new positions to the receiving ones that are not paused, and
 * writes an object when it ends or the document does. Its constructor begins the target's
 * document, and its EndDocument has to finish it.
 */
#include "LoadXNMEA.h"

#include "QntTransidPointSender.h"

#include "formats/nmeaparser/NmeaParser.h"

#include <cctype>

namespace Modul::UserDraw::FileTypes::LoadXNMEA {

namespace {

// Starts at 1 because OnStart uses 0 as the parent of the root and as the answer for a tag it does
// not take.
enum State : int32_t {
    kRoot = 1,
    kStartObject,
    kRestartGeometry,
    kPauseObject,
    kResumeObject,
    kEndObject,
    kIn,
    kAttributes,
    kAttribute,
    kLineAsArea,
};

// The length is tested first, so the four indexes are valid: "NAME" matches, "Names" does not. The
// casts are needed because std::tolower is undefined for negative values.
bool IsNameAttribute(const std::string& name) {
    return name.size() == 4 && std::tolower(static_cast<unsigned char>(name[0])) == 'n' &&
           std::tolower(static_cast<unsigned char>(name[1])) == 'a' &&
           std::tolower(static_cast<unsigned char>(name[2])) == 'm' &&
           std::tolower(static_cast<unsigned char>(name[3])) == 'e';
}

// Closes the "Points" element that WriteHead leaves open, then the element around it.
void EndPointsAndElement(XML_StreamTarget& target) {
    target.EndElement();
    target.EndElement();
}

} // namespace

::UserDraw::QntTransidPointSender& SharedPointSender() {
    // Created on the first call and shared by all elements, which is why each Write resets the
    // target zone before its first point.
    static ::UserDraw::QntTransidPointSender sender;
    return sender;
}

// Goes through the attributes twice, because the name is an attribute of the element itself and
// has to be written before any child opens. A "name" of "Pier" and a "Depth" of "3" give the name
// "Pier" and one custom attribute "Depth". The "Points" element stays open for the caller.
void BaseElement::WriteHead(XML_StreamTarget& target, const std::string& tag) const {
    target.StartElement(tag);
    if (!attributes.empty()) {
        for (const auto& [name, value] : attributes) {
            if (IsNameAttribute(name))
                target.AttributeString("Name", value);
        }
        target.StartElement("CustomAttributes");
        for (const auto& [name, value] : attributes) {
            if (IsNameAttribute(name))
                continue;
            target.StartElement("Attribute");
            target.AttributeString("Name", name);
            target.StartElement("TextLine");
            target.PCData(value);
            target.EndElement();
            target.EndElement();
        }
        target.EndElement();
    }
    target.StartElement("Points");
}

void PointElement::RestartGeometry() {
    longitudes_ = 0;
    latitudes_ = 0;
    count_ = 0;
}

void PointElement::AddPosition(const NMEA::Position& position) {
    longitudes_ += position.Longitude();
    latitudes_ += position.Latitude();
    ++count_;
}

// Writes the mean of all positions since the last restart: longitudes 7.0 and 7.2 give 7.1.
// Without a position nothing is written, which also keeps the division from having a zero count.
void PointElement::Write(XML_StreamTarget& target) {
    if (count_ == 0)
        return;
    WriteHead(target, "Symbol");
    ::UserDraw::QntTransidPointSender& sender = SharedPointSender();
    sender.ResetTargetZone();
    sender.Send(target, longitudes_ / count_, latitudes_ / count_);
    EndPointsAndElement(target);
}

void LineElement::RestartGeometry() {
    points_.clear();
}

void LineElement::AddPosition(const NMEA::Position& position) {
    points_.emplace_back(position.Longitude(), position.Latitude());
}

void LineElement::Write(XML_StreamTarget& target) {
    WriteHead(target, "LineArea");
    // The type belongs to the "Points" element opened by WriteHead, so it has to precede the first
    // point.
    if (area_)
        target.AttributeString("Type", "closedArea");
    ::UserDraw::QntTransidPointSender& sender = SharedPointSender();
    sender.ResetTargetZone();
    for (const auto& [longitude, latitude] : points_)
        sender.Send(target, longitude, latitude);
    EndPointsAndElement(target);
}

Loader::Loader(XML_StreamTarget& target) : target_(target) {
    target_.BeginDocument();
    target_.StartElement("Quarnet");
    target_.AttributeString("Type", "Overlay");
}

Loader::~Loader() = default;

// Points and lines share one range of ids, since commands name an object by its id alone.
BaseElement* Loader::Find(int id) {
    if (auto point = points_.find(id); point != points_.end())
        return point->second.get();
    if (auto line = lines_.find(id); line != lines_.end())
        return line->second.get();
    return nullptr;
}

void Loader::StartObject(int id, bool point) {
    // A repeated start keeps the existing object with its positions, even if it asks for the other
    // kind.
    if (Find(id))
        return;
    if (point)
        points_.emplace(id, std::make_unique<PointElement>());
    else
        lines_.emplace(id, std::make_unique<LineElement>());
}

void Loader::RestartGeometry(int id) {
    if (BaseElement* element = Find(id))
        element->RestartGeometry();
}

void Loader::PauseObject(int id, bool afterNextLine) {
    BaseElement* element = Find(id);
    if (!element)
        return;
    // A delayed pause waits in the set, so the next sentence still adds its position.
    if (afterNextLine)
        pendingPauses_.insert(id);
    else
        element->paused = true;
}

void Loader::ResumeObject(int id) {
    if (BaseElement* element = Find(id)) {
        element->paused = false;
        // Also cancels a pause still waiting for the next sentence, which would otherwise undo the
        // resume.
        pendingPauses_.erase(id);
    }
}

void Loader::EndObject(int id, bool afterNextLine) {
    if (!Find(id))
        return;
    if (afterNextLine)
        pendingEnds_.insert(id);
    else
        WriteAndDelete(id);
}

void Loader::SetAttributes(int id, AttributeList attributes) {
    if (BaseElement* element = Find(id))
        element->attributes = std::move(attributes);
}

void Loader::SetLineAsArea(int id, bool area) {
    if (BaseElement* element = Find(id))
        element->SetLineAsArea(area);
}

void Loader::WriteAndDelete(int id) {
    for (auto* objects : {&points_, &lines_}) {
        // Returning right after the erase matters: the iterator is no longer valid, and an id is
        // in one map at most.
        if (auto found = objects->find(id); found != objects->end()) {
            found->second->Write(target_);
            objects->erase(found);
            return;
        }
    }
}

void Loader::FeedSentence(const std::string& text) {
    // Points take precedence: as long as one is open, even a paused one, lines receive no
    // positions.
    auto& receivers = points_.empty() ? lines_ : points_;
    if (receivers.empty())
        return;
    line_ = text;
    while (!line_.empty() && std::isspace(static_cast<unsigned char>(line_.back())))
        line_.pop_back();
    // Blank text does not count as the next line, so waiting pauses and ends stay in place.
    if (line_.empty())
        return;
    // One parser serves all sentences, so whatever it keeps from one is there for the next.
    if (!parser_)
        parser_ = std::make_unique<NMEA::PositionParser>();
    if (parser_->ParseSentence(line_.data()) & NMEA::BaseParser::NewPosition) {
        for (auto& [id, element] : receivers) {
            if (!element->paused)
                element->AddPosition(parser_->Last().position);
        }
    }
    // Applied after the position was added, and whether or not the sentence brought one. Ids whose
    // object is gone by now are skipped.
    for (const int id : pendingPauses_) {
        if (BaseElement* element = Find(id))
            element->paused = true;
    }
    pendingPauses_.clear();
    for (const int id : pendingEnds_)
        WriteAndDelete(id);
    pendingEnds_.clear();
}

bool Loader::EndDocument(bool ok) {
    // Objects never ended by a command are written now, points before lines, while the root
    // element is still open.
    for (auto* objects : {&points_, &lines_}) {
        for (auto& [id, element] : *objects)
            element->Write(target_);
        objects->clear();
    }
    target_.EndElement();
    return target_.EndDocument(ok);
}

StreamConverter::StreamConverter(XML_StreamTarget& target) : target_(target) {}

StreamConverter::~StreamConverter() = default;

void StreamConverter::StartElement(const std::string& tag) {
    ++depth_;
    XML_StreamTarget_StateMachine::StartElement(tag);
}

void StreamConverter::EndElement() {
    XML_StreamTarget_StateMachine::EndElement();
    // Compared before the depth goes down, as the closing element still counts at this place.
    if (depth_ == inDepth_)
        inDepth_ = 0;
    --depth_;
}

void StreamConverter::PCData(const std::string& text) {
    XML_StreamTarget_StateMachine::PCData(text);
    // Text of elements nested inside "In" lies deeper and is not taken as a sentence.
    if (inDepth_ != 0 && depth_ == inDepth_)
        loader_->FeedSentence(text);
}

bool StreamConverter::EndDocument(bool ok) {
    const bool complete = XML_StreamTarget_StateMachine::EndDocument(ok);
    // Without a root no loader exists and the target's document was never begun, so there is
    // nothing to end.
    if (!loader_)
        return false;
    return loader_->EndDocument(complete);
}

int32_t StreamConverter::OnStart(int32_t parentState, const std::string& tag) {
    if (parentState == 0) {
        // A loader that already exists means a root was taken before; a second one would begin the
        // target's document again.
        if (tag != "Quarnet" || loader_)
            return 0;
        loader_ = std::make_unique<Loader>(target_);
        return kRoot;
    }
    if (parentState == kAttributes)
        return tag == "Attribute" ? kAttribute : 0;
    if (parentState != kRoot)
        return 0;
    static const std::pair<const char*, State> commands[] = {
        {"StartObject", kStartObject}, {"RestartGeometry", kRestartGeometry},
        {"PauseObject", kPauseObject}, {"ResumeObject", kResumeObject},
        {"EndObject", kEndObject},     {"In", kIn},
        {"Attributes", kAttributes},   {"LineAsArea", kLineAsArea},
    };
    for (const auto& [name, state] : commands) {
        if (tag == name) {
            // StartElement has already counted this element, so depth_ is the depth of its own
            // text.
            if (state == kIn)
                inDepth_ = depth_;
            return state;
        }
    }
    return 0;
}

void StreamConverter::OnAttribute(int32_t state, const std::string& name) {
    if (state == kAttribute) {
        if (name == "Name")
            name_ = GetValueText();
        else if (name == "Value")
            value_ = GetValueText();
    } else if (name == "ID") {
        const int32_t none = -1;
        // Read twice with different fallbacks: "-1" gives -1 both times and is kept, while
        // unreadable text gives -1 and then 0 and leaves the id unset.
        const int32_t id = GetValueInt(none);
        // -1 is a real id when the text says so.
        if (id != none || GetValueInt(0) == none)
            id_ = id;
    } else if (name == "Type" && state == kStartObject) {
        type_ = GetValueText();
    } else if (name == "includeNextLine") {
        includeNextLine_ = GetValueInt(0);
    } else if (name == "Value" && state == kLineAsArea) {
        areaValue_ = GetValueInt(1);
    }
}

void StreamConverter::OnEnd(int32_t state, int32_t /*parentState*/) {
    if (state == kAttribute) {
        pairs_.emplace_back(std::move(name_), std::move(value_));
        name_.clear();
        value_.clear();
        // Leaves before Clear, because the id of the surrounding "Attributes" and the pairs
        // gathered so far are needed until that element ends.
        return;
    }
    if (state == kRoot)
        return;
    // A command without a readable id has no effect.
    if (id_) {
        const int id = *id_;
        switch (state) {
        case kStartObject:
            // Only the first letter decides: "Point" and "p" start a point, any other or missing
            // type a line.
            loader_->StartObject(id, !type_.empty() && (type_[0] == 'P' || type_[0] == 'p'));
            break;
        case kRestartGeometry:
            loader_->RestartGeometry(id);
            break;
        case kPauseObject:
            loader_->PauseObject(id, includeNextLine_ != 0);
            break;
        case kResumeObject:
            loader_->ResumeObject(id);
            break;
        case kEndObject:
            loader_->EndObject(id, includeNextLine_ != 0);
            break;
        case kAttributes:
            loader_->SetAttributes(id, std::move(pairs_));
            break;
        case kLineAsArea:
            loader_->SetLineAsArea(id, areaValue_ != 0);
            break;
        default:
            break;
        }
    }
    // Runs even when the command was skipped, so its values cannot reach the next one.
    Clear();
}

void StreamConverter::Clear() {
    id_.reset();
    type_.clear();
    includeNextLine_ = 0;
    // A "LineAsArea" without a value means yes; only a value of 0 turns the area back into a line.
    areaValue_ = 1;
    name_.clear();
    value_.clear();
    pairs_.clear();
}

} // namespace Modul::UserDraw::FileTypes::LoadXNMEA
