/*
 * Builds a drawing tree in memory, fills it from code or from a file, and turns it into a text
 * dump or a saved file that tests can compare. The constructor puts one drawing node into the
 * tree, and the other methods work on or below that node. An element belongs to its unique_ptr
 * until its view is in the tree; from then on the node holds it and the destructor deletes it.
 * Load and Save pick their handler by file name, so its registry entry must exist when they run.
 */
#include "QntTestTree.h"

#include "BmpFiles.h"

#include "draw/files/QntTree.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/SymbolIcon.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "formats/xml/FileTypes.h"
#include "formats/xml/Xml_Exception.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <sstream>

namespace QntTest {

using namespace UD4;

namespace {

// Line breaks shown as "|", Windows-1252 as UTF-8.
std::string Shown(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // At the last character compare sees only one byte and can't match, so the pair test needs
        // no bounds check. A lone CR or LF is copied as it is and stays visible in the dump.
        if (text.compare(i, 2, "\r\n") == 0) {
            out += '|';
            ++i;
        } else {
            out += text[i];
        }
    }
    return Platform::FromAnsi(out).toStdString();
}

// Calls itself once per tree level, so a very deep tree costs stack in proportion to its depth.
void DumpNode(QTreeWidgetItem* node, int depth, std::string& out) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + node->text(0).toStdString();
    ElementInfo* element = TreeNodes::GetElement(node);
    // Folders and the drawing have no painter and give just their text; the rest of the line is
    // for elements.
    const Painter::Base* painter = element ? element->GetPainter() : nullptr;
    if (painter) {
        TreeAttrView::Base* view = element->GetTreeAttrView();
        const Attribute::Model& model = element->GetModel();
        out += " {" + Shown(painter->GetName());
        if (!view->Visible())
            out += " hidden";
        // The ids are negative, so the loop counts down: a dump runs from -3 to -16, leaving out
        // what the painter doesn't support.
        for (int id = Attribute::kSideLength; id >= Attribute::kTextRotation; --id) {
            std::string text;
            if (!painter->SupportsAttribute(id))
                continue;
            // The icon is shown by its name, or "-" when the model has none, instead of through
            // the view's text.
            if (id == Attribute::kSymbolIcon)
                text = model.symbolIcon ? model.symbolIcon->GetName() : "-";
            else
                view->GetAttributeText(id, text);
            out += " " + std::to_string(id) + "=" + Shown(text);
        }
        // Names and values are parallel lists: the value at an index belongs to the name at the
        // same index.
        for (size_t i = 0; i < model.customNames.size(); ++i)
            out += " [" + Shown(model.customNames[i]) + "=" + Shown(model.customValues[i]) + "]";
        out += "}";
        const PointList* points = element->GetPointList();
        for (int i = 0; i < points->Count(); ++i) {
            const Coord p = points->Get(i);
            out += " (" + std::to_string(p.kind) + "/" + std::to_string(p.context) + " " +
                   Platform::FormatFixed(p.x, 3) + " " + Platform::FormatFixed(p.y, 3) + ")";
        }
    }
    out += "\n";
    for (int i = 0; i < node->childCount(); ++i)
        DumpNode(node->child(i), depth + 1, out);
}

TreeAttrView::FileOnDisk& DrawingView(QTreeWidgetItem* node) {
    // The cast to a reference throws std::bad_cast if the node's view is of another type, rather
    // than giving null.
    return dynamic_cast<TreeAttrView::FileOnDisk&>(*TreeNodes::GetElement(node)->GetTreeAttrView());
}

} // namespace

Drawing::Drawing() {
    auto view = std::make_unique<TreeAttrView::FileOnDisk>();
    view->SetAttribute(Attribute::kFileName, "/daten/zeichnung.qnt");
    auto element = ElementInfo::ElementInfoFromTreeView(std::move(view));
    node_ = element->GetTreeAttrView()->InsertIntoTree(&tree, nullptr, true);
    // The node leads to the element from here on, so the unique_ptr must let go of it or it would
    // be deleted twice.
    static_cast<void>(element.release());
    static int count = 0;
    // The process id separates test programs running at the same time, the counter separates
    // drawings within one program.
    folder_ = std::filesystem::temp_directory_path() /
              ("qnt_test_" + std::to_string(getpid()) + "_" + std::to_string(++count));
    std::filesystem::create_directories(folder_);
}

Drawing::~Drawing() {
    // Without recursion, also for drawings nested very deep.
    while (tree.topLevelItemCount() > 0) {
        QTreeWidgetItem* top = tree.topLevelItem(0);
        // The elements go first, while their nodes still exist to lead to them. Each pointer is
        // cleared so that no node is left pointing at a deleted element when the subtree is
        // removed.
        for (QTreeWidgetItem* node : TreeNodes::Subtree(top)) {
            delete TreeNodes::GetElement(node);
            TreeNodes::SetElement(node, nullptr);
        }
        TreeNodes::DeleteSubtree(top);
    }
    std::error_code error;
    // With an error code remove_all reports a failure without throwing a filesystem error, which
    // would end the program if it left a destructor.
    std::filesystem::remove_all(folder_, error);
}

uint32_t Drawing::MinValue() const {
    return DrawingView(node_).MinValue;
}

uint32_t Drawing::MaxValue() const {
    return DrawingView(node_).MaxValue;
}

QTreeWidgetItem* Drawing::AddFolder(const std::optional<std::string>& name,
                                    QTreeWidgetItem* parent) {
    auto view = std::make_unique<TreeAttrView::Folder>();
    // Without a name the view keeps its initial state; an empty string, by contrast, is set as a
    // name.
    if (name)
        view->SetName(*name);
    auto element = ElementInfo::ElementInfoFromTreeView(std::move(view));
    QTreeWidgetItem* node =
        element->GetTreeAttrView()->InsertIntoTree(&tree, parent ? parent : node_, true);
    static_cast<void>(element.release());
    return node;
}

QTreeWidgetItem* Drawing::AddElement(std::unique_ptr<Painter::Base> painter,
                                     const std::function<void(Attribute::Model&)>& setUp,
                                     const std::vector<Coord>& points, bool visible,
                                     QTreeWidgetItem* parent) {
    auto element = std::make_unique<ElementInfo>(std::move(painter));
    Attribute::Model& model = element->GetOrCreateModel();
    // The model is filled before the view enters the tree, so the insertion already sees the final
    // name and attributes.
    setUp(model);
    // As the attribute list sets a name.
    if (!model.name.empty())
        model.MarkSet(Attribute::kName);
    for (const Coord& p : points)
        element->GetPointList()->Append(p);
    TreeAttrView::Base* view = element->GetTreeAttrView();
    view->SetVisible(visible);
    QTreeWidgetItem* node = view->InsertIntoTree(&tree, parent ? parent : node_, true);
    static_cast<void>(element.release());
    return node;
}

std::string Drawing::Load(const std::filesystem::path& path) {
    const std::string name = Platform::ToAnsi(QString::fromStdString(path.string()));
    ::UserDraw::FileLoader* loader = ::UserDraw::FileLoader::FindByFileName(name);
    if (!loader)
        return "none";
    LoadSave::TreeFromStreamTarget builder(&tree, node_);
    try {
        // The caller can tell a load that returned false, "=0", from one that threw, "!" and the
        // code.
        return loader->Load(name, builder) ? "=1" : "=0";
    } catch (const XML_Exception& e) {
        // A positive code is shown as its character, such as "!M"; zero and negative codes are
        // shown as numbers, such as "!-1".
        return "!" + (e.Code() > 0 ? std::string(1, static_cast<char>(e.Code()))
                                   : std::to_string(e.Code()));
    }
}

std::string Drawing::LoadDocument(const std::string& document) {
    // Each call overwrites the same file, which lies in the drawing's own folder and not among the
    // files a test saves elsewhere.
    const auto path = folder_ / "document.qnt";
    WriteFile(path, document);
    return Load(path);
}

bool Drawing::Save(const std::filesystem::path& path) {
    const std::string name = Platform::ToAnsi(QString::fromStdString(path.string()));
    ::UserDraw::FileSaver* saver = ::UserDraw::FileSaver::FindByFileName(name);
    if (!saver)
        return false;
    std::unique_ptr<XML_StreamTarget> target = saver->OpenTarget(name);
    if (!target)
        return false;
    target->BeginDocument();
    LoadSave::WriteTreeToXml(node_, *target);
    // The answer is kept because CloseTarget needs it as well: the target is handed back after a
    // failed write too, together with the failure.
    const bool ok = target->EndDocument(true);
    saver->CloseTarget(name, ok, std::move(target));
    return ok;
}

bool Drawing::SaveWithSizeLimit(const std::filesystem::path& path, uint64_t bytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    // The signal is ignored before the limit drops, since its default action would end the test
    // program at the first write that is too long.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit;
    // Only the soft limit changes. The hard limit stays, so the process may raise the soft one
    // again afterwards without special rights.
    small.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = Save(path);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    return saved;
}

std::string Drawing::Dump() const {
    std::string out;
    DumpNode(node_, 0, out);
    return out;
}

std::string ReadFile(const std::filesystem::path& path) {
    // A file that can't be opened gives an empty string and no error, so callers that need content
    // must check for it.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are written out
    // before a load that follows.
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace QntTest
