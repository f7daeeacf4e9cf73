/*
 * Writes the overlay file for a freshly cut map. The written-map event reaches OnMapWritten, which
 * dispatches to the installed line sources; they call back into AddLine, and the overlay is closed
 * when the dispatch returns. The file is opened by the first line offered, so a cut without lines
 * asks nothing and leaves no overlay. AddLine passes each line through the limiter and writes
 * every range it returns as an element of its own. The cut map stays open until the next overlay
 * is opened or the writer is destroyed.
 */
#include "SaveOverlay.h"

#include "ExportPDAFrame.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/ElementTarget.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"
#include "formats/xml/FileTypes.h"
#include "formats/xml/Xml_Exception.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "platform/PromptService.h"
#include "platform/Text.h"
#include "topics/trailpages/TrailModules.h"
#include "topics/trailpages/WegAni2Frame.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace ExportPDA {

NotifyEvent::Dispatcher& LineDispatcher() {
    // Constructed on first use, so sources can register during start-up whatever the order of
    // initialisation.
    static NotifyEvent::Dispatcher dispatcher;
    return dispatcher;
}

std::optional<std::string> OverlayPathOf(const std::string& mapPath) {
    // Only the file name's dot counts: a dotted folder keeps its name.
    const size_t slash = mapPath.find_last_of("/\\");
    // In "maps.v2/city" the last dot is at 4 and the name starts at 8, so the dot belongs to the
    // folder and the result is "maps.v2/city.ovl".
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = mapPath.rfind('.');
    const size_t end = dot == std::string::npos || dot < nameStart ? mapPath.size() : dot;
    std::string overlay = mapPath.substr(0, end) + ".ovl";
    if (overlay == mapPath)
        return std::nullopt;
    return overlay;
}

// Both ends are included, so the caller must keep to below the number of points. The coordinates
// are written in the system they were drawn in, with kind and context beside them, not as map
// pixels.
void WriteUD4ElementXml(XML_StreamTarget& target, const UD4::PointList& points, unsigned long from,
                        unsigned long to, const UD4::Attribute::Model& model) {
    target.StartElement("LineArea");
    target.StartElement("LineData");
    target.AttributeInt("Width", model.lineWidth);
    target.AttributeInt("Style", model.lineStyle);
    // A Windows colour value holds red in its lowest byte, then green and blue.
    char colour[8];
    // The value 0x0080FF becomes "#FF8000". The buffer holds exactly the sign, six digits and the
    // terminating zero; the masks keep each part to two digits.
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", unsigned(model.lineColour & 0xFF),
                  unsigned((model.lineColour >> 8) & 0xFF),
                  unsigned((model.lineColour >> 16) & 0xFF));
    target.AttributeString("Color", colour);
    // Closes LineData, so that Points becomes its sibling inside LineArea.
    target.EndElement();
    target.StartElement("Points");
    for (unsigned long i = from; i <= to; ++i) {
        const Coord point = points.Get(int(i));
        target.StartElement("Point");
        target.AttributeInt("Type", int32_t(point.kind));
        target.AttributeInt("SubType", int32_t(point.context));
        target.AttributeDouble("X", point.x);
        target.AttributeDouble("Y", point.y);
        target.EndElement();
    }
    target.EndElement(); // Points
    target.EndElement(); // LineArea
}

} // namespace ExportPDA

namespace Modul::Export::PDA::SaveOverlay {

namespace {

Class* instance = nullptr;
const QString kCaption = QStringLiteral("Export auf PDA");

} // namespace

Class::Class() {
    ExportPDA::MapWrittenDispatcher().Add(NotifyEvent::MethodOf<&Class::MapWritten>(), this);
    instance = this;
}

Class::~Class() {
    // Unregistering comes first, with the same method and object as in the constructor, so no
    // event reaches a half-destroyed writer. The limiter goes before the map whose handle it
    // holds.
    ExportPDA::MapWrittenDispatcher().Remove(NotifyEvent::MethodOf<&Class::MapWritten>(), this);
    CloseOverlay();
    limiter_.reset();
    if (map_)
        VSK_Close(map_);
    if (instance == this)
        instance = nullptr;
}

Class* Class::Instance() {
    return instance;
}

void Class::MapWritten(void* path) {
    OnMapWritten(*static_cast<const std::string*>(path));
}

void Class::OnMapWritten(const std::string& path) {
    mapPath_ = path;
    // Each cut may ask again. The flag is reset before the dispatch, because the sources call
    // AddLine during it.
    asked_ = false;
    ExportPDA::LineDispatcher().Dispatch(this);
    CloseOverlay();
}

void Class::OpenOverlay() {
    // A map named like its overlay would be replaced by it.
    const std::optional<std::string> overlay = ExportPDA::OverlayPathOf(mapPath_);
    if (!overlay) {
        Platform::ShowMessage(
            kCaption,
            QStringLiteral("Die Karte „%1“ trägt schon den Namen des Overlays. Wege und Linien "
                           "werden nicht exportiert, damit die Karte erhalten bleibt.")
                .arg(Platform::FromAnsi(mapPath_)),
            Platform::MsgButtons::Ok, Platform::MsgIcon::Warning);
        return;
    }
    // Any answer but Yes leaves the target empty, and since asked_ is already set, the remaining
    // lines of this cut are dropped without another question.
    if (!question_.isEmpty() &&
        Platform::ShowMessage(kCaption, question_, Platform::MsgButtons::YesNo,
                              Platform::MsgIcon::Question) != Platform::MsgResult::Yes)
        return;
    saver_ = UserDraw::FileSaver::FindByFileName(*overlay);
    if (!saver_)
        return;
    target_ = saver_->OpenTarget(*overlay);
    if (!target_)
        return;
    // Set only once the target is open: CloseOverlay needs the path together with the saver and
    // the target.
    overlayPath_ = *overlay;
    target_->BeginDocument();
    target_->StartElement("Quarnet");
    target_->AttributeString("Type", "Overlay");
    target_->AttributeString("Version", "2.0");
    // The limiter of an earlier cut goes with its map.
    limiter_.reset();
    if (map_)
        VSK_Close(map_);
    map_ = VSK_Open(UserDraw::LocalPath(mapPath_).string().c_str());
    limiter_ = std::make_unique<ExportPDA::LineCoordLimiter>(map_);
}

void Class::CloseOverlay() {
    if (!target_)
        return;
    bool ok = false;
    // Ending the document can still throw. The exception is turned into ok = false, so the saver
    // gets the target back in either case and learns whether the file is complete.
    try {
        target_->EndElement(); // Quarnet
        ok = target_->EndDocument(true);
    } catch (const XML_Exception&) {
        ok = false;
    }
    saver_->CloseTarget(overlayPath_, ok, std::move(target_));
    if (!ok)
        Platform::ShowMessage(kCaption,
                              QStringLiteral("Das Overlay „%1“ konnte nicht geschrieben werden. "
                                             "Die Karte wurde gespeichert.")
                                  .arg(Platform::FromAnsi(overlayPath_)),
                              Platform::MsgButtons::Ok, Platform::MsgIcon::Warning);
}

void Class::AddLine(const UD4::PointList& points, const UD4::Attribute::Model& model) {
    // asked_ is set before the attempt, so a refusal or a failed opening is not repeated for every
    // further line.
    if (!target_ && !asked_) {
        asked_ = true;
        OpenOverlay();
    }
    if (!target_ || points.Count() == 0)
        return;
    limiter_->NewLine(model.lineWidth);
    for (int i = 0; i < points.Count(); ++i)
        limiter_->AddPoint(points.Get(i));
    limiter_->FinishLine();
    // The limiter numbers points from 0 in the order fed, so its ranges are indexes into this
    // list.
    const unsigned long last = static_cast<unsigned long>(points.Count() - 1);
    unsigned long from = 0;
    unsigned long to = 0;
    // If only points 3 to 5 of ten lie on the map, the range is 2 to 6: the neighbours outside
    // keep the crossing segments whole. A line that leaves the map and returns later can give
    // several elements.
    while (limiter_->NextRange(from, to))
        ExportPDA::WriteUD4ElementXml(*target_, points, from, std::min(to, last), model);
}

Class& Create() {
    static Class overlay;
    return overlay;
}

void AddShownTrails(TWegAni2Frame* page, Class& overlay) {
    if (!page)
        return;
    TTopInfoFrame& topic = page->TopicFrame();
    std::string key;
    if (!topic.Layer().GetShownKey(key))
        return;
    // In this mode a single trail is shown, so without a selected key there is nothing to offer.
    const bool alone = topic.Layer().GetShowMode() == 1;
    if (alone && key.empty())
        return;
    TopInfoDataSource* source = topic.GetDataSource();
    std::unique_ptr<TopInfoDataSource::RangeIterator> it =
        source ? source->CreateIterator(key) : nullptr;
    if (!it)
        return;
    // The iterator already stands on an entry when created. A continue in this loop jumps to the
    // Next() in the condition, so skipped trails still advance it.
    do {
        const std::string trailKey = it->GetKey();
        // Blanks around a key do not count: "12 " matches "12", while "123" does not.
        if (alone && Platform::TrimBlanks(trailKey) != Platform::TrimBlanks(key))
            continue;
        // The leading :: is needed, because the inner namespace Wanderweg of the line sources
        // would be found first.
        const ::Wanderweg::LineData* line = page->Lines().GetLineData(trailKey);
        if (!line)
            continue;
        UD4::PointList points;
        Coord point;
        for (unsigned i = 0; i < line->GetPointCount(); ++i)
            if (line->GetPoint(i, point))
                points.Append(point);
        if (points.Count() == 0)
            continue;
        // A trail supplies only its colour; width and style keep the model's defaults.
        UD4::Attribute::Model model;
        model.lineColour = line->GetColor();
        overlay.AddLine(points, model);
    } while (it->Next());
}

namespace {

void HikingTrails(void*, void* overlay) {
    AddShownTrails(Modul::Wanderweg::GetFrame(), *static_cast<Class*>(overlay));
}

void CyclingTrails(void*, void* overlay) {
    AddShownTrails(Modul::Radwanderweg::GetFrame(), *static_cast<Class*>(overlay));
}

// Passes every visible line of the drawing page.
class LineCollector : public UD4::Interface::ElementTarget {
public:
    explicit LineCollector(Class& overlay) : overlay_(overlay) {}
    bool Visit(UD4::ElementInfo* element) override {
        UD4::Painter::Base* painter = element->GetPainter();
        // Elements of another kind or without a point list are passed over, and the visit returns
        // true for them as well.
        if (painter && painter->GetKind() == 4 && element->GetPointList())
            overlay_.AddLine(*element->GetPointList(), element->GetModel());
        return true;
    }

private:
    Class& overlay_;
};

void DrawnLines(void*, void* overlay) {
    Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
    // The cast gives null for a missing page and for a frame of another type; both mean there are
    // no drawn lines.
    auto* frame = module ? dynamic_cast<TZeichnenV3Frame*>(module->GetFrame()) : nullptr;
    if (!frame)
        return;
    // Without a map event the scale is 0: drawings limited to larger scales stay out.
    LineCollector collector(*static_cast<Class*>(overlay));
    frame->ForEachVisibleElement(collector, nullptr, false);
}

// Adds the source once, at the end: a second start-up keeps one of each, in its order.
void Install(NotifyEvent::Method source) {
    ExportPDA::LineDispatcher().Remove(source, nullptr);
    ExportPDA::LineDispatcher().Add(source, nullptr);
}

} // namespace

namespace Wanderweg {
void Install() {
    // The qualified name selects the function that takes a source; a plain Install would find this
    // one without parameters.
    SaveOverlay::Install(&HikingTrails);
}
} // namespace Wanderweg

namespace Radwanderweg {
void Install() {
    SaveOverlay::Install(&CyclingTrails);
}
} // namespace Radwanderweg

namespace Zeichnen {
void Install() {
    SaveOverlay::Install(&DrawnLines);
}
} // namespace Zeichnen

} // namespace Modul::Export::PDA::SaveOverlay
