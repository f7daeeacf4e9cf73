#pragma once
// The overlay of a handheld export: after a cut map has been written, the line sources are asked
// for their lines (hiking trails, cycling trails, drawn lines, in the order installed); the first
// line offered asks once whether to export them, and on Yes every line is written, limited to
// the parts on the cut map, into an OVL file of the map's name beside it.

#include "LineCoordLimiter.h"

#include "frame/NotifyEvent.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

class TWegAni2Frame;
class XML_StreamTarget;

namespace UD4 {
class PointList;
namespace Attribute {
class Model;
}
} // namespace UD4

namespace UserDraw {
class FileSaver;
}

namespace ExportPDA {

// Dispatched with the overlay writer (Modul::Export::PDA::SaveOverlay::Class) while it collects
// the lines of a cut; each line source calls its AddLine.
NotifyEvent::Dispatcher& LineDispatcher();

// The overlay beside a map: the path up to the last "." of its file name (the whole path when
// the name has none) followed by ".ovl". None when that is the map's own file.
std::optional<std::string> OverlayPathOf(const std::string& mapPath);

// Writes the points from..to of the list as one line element of the overlay format, with the
// model's width, style and line colour.
void WriteUD4ElementXml(XML_StreamTarget& target, const UD4::PointList& points, unsigned long from,
                        unsigned long to, const UD4::Attribute::Model& model);

} // namespace ExportPDA

namespace Modul::Export::PDA::SaveOverlay {

class Class {
public:
    // Listens to the map-written dispatcher of the export frame.
    Class();
    // Closes the last cut's map.
    ~Class();
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

    // The one of the program; null before it is created.
    static Class* Instance();

    // The question asked before the first line of a cut; empty: the overlay opens unasked.
    void SetQuestion(const QString& text) { question_ = text; }
    const QString& Question() const { return question_; }

    // Asks the line sources for the cut map at the path (a path text) and writes the overlay.
    void OnMapWritten(const std::string& path);
    // One line of a source: its parts on the cut map go into the overlay, which the first line
    // of a cut opens.
    void AddLine(const UD4::PointList& points, const UD4::Attribute::Model& model);

private:
    void MapWritten(void* path);
    void OpenOverlay();
    void CloseOverlay();

    QString question_;
    std::string mapPath_;
    std::string overlayPath_;
    VSK_MapHandle map_ = 0;
    std::unique_ptr<ExportPDA::LineCoordLimiter> limiter_;
    UserDraw::FileSaver* saver_ = nullptr;
    std::unique_ptr<XML_StreamTarget> target_;
    bool asked_ = false;
};

// Creates the program's overlay writer once; the start-up sets its question.
Class& Create();

// Offers the trails the page's topic layer shows (none without page). With one trail shown, a
// longer key that begins with the selected one is another trail, which the layer does not show
// either. Points the trail refuses are left out.
void AddShownTrails(TWegAni2Frame* page, Class& overlay);

// The line sources, each added to the line dispatcher.
namespace Wanderweg {
// The trails the hiking page's topic layer shows, when the page exists.
void Install();
} // namespace Wanderweg
namespace Radwanderweg {
// The trails the cycling page's topic layer shows, when the page exists.
void Install();
} // namespace Radwanderweg
namespace Zeichnen {
// The visible lines of the drawing page, when the page exists.
void Install();
} // namespace Zeichnen

} // namespace Modul::Export::PDA::SaveOverlay
