/*
 * Turns attribute texts into model values and back, and keeps tree nodes in step with the elements
 * they show. For a drawn element, a write runs from SetAttribute through SetElementAttribute to
 * ParseValue, which checks the text before it stores anything; GetAttributeText produces the same
 * text forms again. Built-in ids are negative, while positive ids count the custom attributes,
 * which are only read here. InsertIntoTree makes a node and hands it to the virtual Bind, so a
 * view needs its element before it is inserted.
 */
#include "TreeAttrViews.h"

#include "ElementInfo.h"
#include "TreeNodes.h"

#include "platform/HandleRegistry.h"
#include "platform/Text.h"
#include "util/TreeUtils.h"

#include <QTreeWidget>

#include <array>
#include <charconv>
#include <climits>
#include <mutex>
#include <unordered_map>

namespace UD4 {

namespace {

// The position is -id - 1, so id -5 reads entry 4, "Liniendicke". The entries must stay in the
// order of the ids; one inserted in the middle would shift all captions after it.
const std::array<const char*, 18> kCaptions = {
    "Art des Elements", "Elementname",       "Seitenlänge",     "Radius",
    "Liniendicke",      "Linienstil",        "Linienfarbe",     "Füllstil",
    "Füllfarbe",        "Füllhintergrund",   "Bildsymbol",      "Text",
    "Text-Bezugspunkt", "Schriftart/-farbe", "Texthintergrund", "Textrotation",
    "Ordner-Name",      "Dateiname",
};

// The largest value of three colour bytes; anything that would reach into a fourth byte is
// refused.
constexpr int64_t kMaxColour = 0xFFFFFF;

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// A decimal integer, the whole text; a text that is not one (or does not fit) reads as -1.
int64_t ReadNumber(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign, so " 7" and "+7" read as -1. "7x" does
    // too, because reading stops before the end.
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return -1;
    return value;
}

// Reads the number and checks its range; an empty text is "none" (-1) where `emptyIsNone`.
bool ReadInRange(const std::string& text, int64_t low, int64_t high, bool emptyIsNone,
                 int64_t& out) {
    // Where empty is not allowed, an empty text reads as -1 below and falls under a lower limit of
    // 0 or 1.
    if (text.empty() && emptyIsNone) {
        out = -1;
        return true;
    }
    const int64_t value = ReadNumber(text);
    // A refusal leaves `out` as it was.
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

std::string Number(int64_t value) {
    return std::to_string(value);
}

// Icons live to the end of the run, so their ids are never removed.
struct IconTokens {
    // Guards the map and the adding to the registry as one step. The map leads from icon to token,
    // the registry from token to icon.
    std::mutex mutex;
    Platform::HandleRegistry<const SymbolIcon::AbstractSI> registry;
    std::unordered_map<const SymbolIcon::AbstractSI*, uint32_t> ids;
};

IconTokens& Tokens() {
    // Created on the first call, which the language makes safe for several threads at once.
    static IconTokens tokens;
    return tokens;
}

} // namespace

namespace Attribute {

std::string Caption(int id) {
    // Leaves only -1 to -18, so the array position below stays within 0 to 17.
    if (id > kKind || id < kFileName)
        return {};
    return Platform::ToAnsi(QString::fromUtf8(kCaptions[static_cast<size_t>(-id - 1)]));
}

uint32_t IconToken(const SymbolIcon::AbstractSI* icon) {
    if (!icon)
        return 0;
    IconTokens& tokens = Tokens();
    std::lock_guard lock(tokens.mutex);
    // One lookup both finds a known icon and reserves the place for a new one. The 0 is replaced
    // before the lock is released, so no other caller of this function gets it for a real icon.
    // Later calls return the same token.
    auto [it, added] = tokens.ids.emplace(icon, 0);
    if (added)
        it->second = tokens.registry.Add(icon);
    return it->second;
}

bool IconFromToken(uint32_t token, const SymbolIcon::AbstractSI*& icon) {
    if (token == 0) {
        icon = nullptr;
        return true;
    }
    const SymbolIcon::AbstractSI* found = Tokens().registry.Find(token);
    // An unknown token leaves `icon` untouched, while token 0 succeeds and sets it to null.
    if (!found)
        return false;
    icon = found;
    return true;
}

// Each case checks first and writes second. A refusal returns at once, and only an accepted value
// leaves the switch by `break` and reaches MarkSet. With a null model the same checks run and
// nothing is stored, so a caller can test a text beforehand.
bool ParseValue(int id, const std::string& text, Model* model) {
    int64_t value = 0;
    switch (id) {
    case kSideLength:
    case kRadius: {
        SizeValue size;
        // Parsed into a local value, so that a text refused halfway cannot damage the model's
        // size.
        if (!ParseSizeValue(text, size))
            return false;
        if (model)
            (id == kSideLength ? model->sideLength : model->radius) = size;
        break;
    }
    case kLineWidth:
        // Every positive number is accepted, but the stored width is capped: "500" passes and
        // stores 127. "0" is refused, as is a number too large for 64 bits, which reads as -1.
        if (!ReadInRange(text, 1, INT64_MAX, false, value))
            return false;
        if (model)
            model->lineWidth = static_cast<int32_t>(std::min<int64_t>(value, 127));
        break;
    case kLineStyle:
        if (!ReadInRange(text, 0, 5, false, value))
            return false;
        if (model)
            model->lineStyle = static_cast<uint8_t>(value);
        break;
    case kLineColour:
    case kFillColour:
        if (!ReadInRange(text, 0, kMaxColour, false, value))
            return false;
        if (model)
            (id == kLineColour ? model->lineColour : model->fillColour) =
                static_cast<COLORREF>(value);
        break;
    case kFillStyle:
        if (!ReadInRange(text, 0, 7, false, value))
            return false;
        if (model)
            model->fillStyle = static_cast<uint8_t>(value);
        break;
    case kFillBackground:
    case kTextBackground:
        // An empty text stores -1 in both fields, and DrawElement::GetAttributeText turns -1 back
        // into an empty text.
        if (!ReadInRange(text, id == kTextBackground ? -1 : 0, kMaxColour, true, value))
            return false;
        if (model)
            (id == kFillBackground ? model->fillBackground : model->textBackground) =
                static_cast<int32_t>(value);
        break;
    case kSymbolIcon: {
        const SymbolIcon::AbstractSI* icon = nullptr;
        // The range is checked before the cast to 32 bits; otherwise 4294967297 would be cut to 1
        // and name some other icon. "0" is valid and clears the icon.
        if (!ReadInRange(text, 0, UINT32_MAX, false, value) ||
            !IconFromToken(static_cast<uint32_t>(value), icon))
            return false;
        if (model)
            model->symbolIcon = icon;
        break;
    }
    case kText:
        // Any text is accepted, line breaks included, unlike the names in SetElementAttribute.
        if (model)
            model->text = text;
        break;
    case kTextReference:
        if (!ReadInRange(text, 0, INT32_MAX, false, value))
            return false;
        if (model)
            model->textReference = static_cast<int32_t>(value);
        break;
    case kFont: {
        // Colour|size|name; the name may hold bars of its own.
        const size_t first = text.find('|');
        // In "255|12|Arial" the bars are at 3 and 6, which gives colour 255, size 12 and the name
        // "Arial". Without a first bar the second search is skipped, because npos + 1 would wrap
        // to 0.
        const size_t second = first == std::string::npos ? first : text.find('|', first + 1);
        if (second == std::string::npos)
            return false;
        int64_t colour = 0;
        int64_t size = 0;
        // Both numbers must pass before any of the three font fields is written, so a bad size
        // cannot leave a new colour behind.
        if (!ReadInRange(text.substr(0, first), 0, INT32_MAX, false, colour) ||
            !ReadInRange(text.substr(first + 1, second - first - 1), 0, INT32_MAX, false, size))
            return false;
        if (model) {
            model->fontColour = static_cast<COLORREF>(colour);
            model->fontSize = static_cast<int32_t>(size);
            model->fontName = text.substr(second + 1);
        }
        break;
    }
    case kTextRotation:
        if (!ReadInRange(text, 0, 360, false, value))
            return false;
        // The text holds whole degrees and the model tenths: "90" stores 900.
        if (model)
            model->textRotation = static_cast<int32_t>(value * 10);
        break;
    default:
        return false;
    }
    if (model)
        model->MarkSet(id);
    return true;
}

bool SetElementAttribute(int id, const std::string& text, ElementInfo* element) {
    switch (id) {
    case kKind:
        return false;
    case kName:
    case kFolderName: {
        // Comes before the test for an element, so a check without one refuses the same line
        // breaks as a real change.
        if (HasLineBreak(text))
            return false;
        if (!element)
            return true;
        if (id == kFolderName) {
            // The cast gives null both for an element without a view and for a view of another
            // kind; either way the rename is refused.
            auto* folder = dynamic_cast<TreeAttrView::Folder*>(element->GetTreeAttrView());
            return folder && folder->SetName(text);
        }
        Model& model = element->GetOrCreateModel();
        model.name = text;
        // Must come before Bind, which shows the model's name only when it is marked as set and
        // otherwise falls back to the painter's name.
        model.MarkSet(kName);
        TreeAttrView::Base* view = element->GetTreeAttrView();
        // Binding the view to its own node again refreshes the shown text. An element not in the
        // tree changes only in its model.
        if (view && view->Node())
            view->Bind(view->Node());
        return true;
    }
    default:
        return ParseValue(id, text, element ? &element->GetOrCreateModel() : nullptr);
    }
}

} // namespace Attribute

namespace TreeAttrView {

bool Base::Bind(QTreeWidgetItem* node) {
    // Refuses before anything is changed, so a failed call leaves node_ and the item as they were.
    if (!element_ || !node)
        return false;
    node_ = node;
    TreeNodes::SetElement(node, element_);
    // The check indicator stands for the visible state.
    node->setCheckState(0, visible_ ? Qt::Checked : Qt::Unchecked);
    Qt::ItemFlags flags = node->flags() | Qt::ItemIsUserCheckable;
    // The edit flag is set or cleared explicitly, so binding again also corrects an item whose
    // view has changed its flags.
    if (GetFlags() & kNotRenamable)
        flags &= ~Qt::ItemIsEditable;
    else
        flags |= Qt::ItemIsEditable;
    node->setFlags(flags);
    return true;
}

bool Base::GetAttributeName(int id, std::string& text) const {
    // Refuses without touching `text`; Caption alone would give an empty text that looks like a
    // caption.
    if (id > Attribute::kKind || id < Attribute::kFileName)
        return false;
    text = Attribute::Caption(id);
    return true;
}

// Settles the target first, then the place, and binds last. The place depends on GetFlags, so a
// drawing's path must be set before the call: with a path and no target it goes to the end,
// without one to the front unless `append` is set.
QTreeWidgetItem* Base::InsertIntoTree(QTreeWidget* tree, QTreeWidgetItem* target, bool append) {
    const uint8_t flags = GetFlags();
    const bool topLevel = (flags & kTopLevel) != 0;
    if (!target && !topLevel) {
        const QList<QTreeWidgetItem*> selected = TreeUtils::SelectionOrder::Selected(tree);
        if (!selected.isEmpty())
            target = selected.last();
    }
    QTreeWidgetItem* node = nullptr;
    ElementInfo* targetElement = TreeNodes::GetElement(target);
    TreeAttrView::Base* targetView = targetElement ? targetElement->GetTreeAttrView() : nullptr;
    // A target that cannot hold children gets the node among its siblings, at the end of their
    // list, whatever `append` says.
    if (target && (!targetView || !(targetView->GetFlags() & kContainer))) {
        node = TreeNodes::AddLastSibling(target);
    } else if (append || (topLevel && !(flags & kUnsavedDefault))) {
        node = target ? TreeNodes::AddLastChild(target) : TreeNodes::AddLastTopLevel(tree);
    } else {
        // With nothing selected, the first drawing takes the node. In an empty tree topLevelItem
        // gives null, and the node itself becomes a top-level one.
        if (!target && !topLevel)
            target = tree->topLevelItem(0);
        node = target ? TreeNodes::AddFirstChild(target) : TreeNodes::AddFirstTopLevel(tree);
    }
    // Bind can fail only before it stores node_, so deleting the item leaves the view no dangling
    // pointer. The item's destructor also takes it out of the tree.
    if (!Bind(node)) {
        delete node;
        return nullptr;
    }
    return node;
}

// --- DrawElement ---

std::unique_ptr<Base> DrawElement::Clone() const {
    return std::make_unique<DrawElement>(*this);
}

bool DrawElement::Bind(QTreeWidgetItem* node) {
    if (!Base::Bind(node))
        return false;
    const Attribute::Model& model = element_->GetModel();
    const Painter::Base* painter = element_->GetPainter();
    // A name marked as set wins even when it is empty.
    const std::string text =
        model.IsSet(Attribute::kName) ? model.name : (painter ? painter->GetName() : std::string());
    node->setText(0, Platform::FromAnsi(text));
    const int kind = painter ? painter->GetKind() : -1;
    // Kinds take pairs of pictures from 4 upwards, the odd one for elements with custom
    // attributes: kind 4 gives 10, or 11 with them. TreeNodes reverses this formula, so both must
    // change together. Without a painter it is the blank picture 0.
    TreeNodes::SetPicture(node, kind < 0 ? 0 : 2 + 2 * kind + (GetCustomCount() > 0 ? 1 : 0));
    return true;
}

bool DrawElement::SetName(const std::string& text) {
    // Goes through SetAttribute so that the check for line breaks and the refresh of the node
    // apply here too.
    return SetAttribute(Attribute::kName, text);
}

int DrawElement::GetCustomCount() const {
    return element_ ? static_cast<int>(element_->GetModel().customNames.size()) : 0;
}

bool DrawElement::GetAttributeName(int id, std::string& text) const {
    if (id > 0) {
        // Custom ids count from 1, so id 1 is entry 0. Without an element the count is 0, and this
        // test also keeps the next line from using a null element. Id 0 falls through to the base,
        // which refuses it.
        if (id > GetCustomCount())
            return false;
        text = element_->GetModel().customNames[static_cast<size_t>(id - 1)];
        return true;
    }
    return Base::GetAttributeName(id, text);
}

bool DrawElement::GetAttributeText(int id, std::string& text) const {
    if (!element_)
        return false;
    const Attribute::Model& model = element_->GetModel();
    if (id > 0) {
        if (id > GetCustomCount())
            return false;
        // The limit above comes from customNames, so the lists of names and values must have the
        // same length.
        text = model.customValues[static_cast<size_t>(id - 1)];
        return true;
    }
    const Painter::Base* painter = element_->GetPainter();
    switch (id) {
    case Attribute::kKind:
        text = painter ? painter->GetName() : std::string();
        return true;
    case Attribute::kName:
        text = model.name;
        return true;
    case Attribute::kSideLength:
        text = FormatSizeValue(model.sideLength);
        return true;
    case Attribute::kRadius:
        text = FormatSizeValue(model.radius);
        return true;
    case Attribute::kLineWidth:
        text = Number(model.lineWidth);
        return true;
    case Attribute::kLineStyle: {
        // A rotated text draws no frame.
        const bool rotatedText = painter && painter->GetKind() == 6 && model.textRotation != 0;
        // Only the reported style is 5; the model keeps its own, which is reported again once the
        // rotation is 0.
        text = Number(rotatedText ? 5 : model.lineStyle);
        return true;
    }
    case Attribute::kLineColour:
        text = Number(model.lineColour);
        return true;
    case Attribute::kFillStyle:
        text = Number(model.fillStyle);
        return true;
    case Attribute::kFillColour:
        text = Number(model.fillColour);
        return true;
    case Attribute::kFillBackground:
        text = model.fillBackground == -1 ? std::string() : Number(model.fillBackground);
        return true;
    case Attribute::kSymbolIcon:
        // Reading can issue the token, if this icon has not been asked for before.
        text = Number(Attribute::IconToken(model.symbolIcon));
        return true;
    case Attribute::kText:
        text = model.text;
        return true;
    case Attribute::kTextReference:
        text = Number(model.textReference);
        return true;
    case Attribute::kFont:
        // Written in the order in which ParseValue splits it. The name must stay last, since it is
        // the only part that may contain a bar.
        text = model.fontName.empty()
                   ? std::string()
                   : Number(model.fontColour) + "|" + Number(model.fontSize) + "|" + model.fontName;
        return true;
    case Attribute::kTextBackground:
        text = model.textBackground == -1 ? std::string() : Number(model.textBackground);
        return true;
    case Attribute::kTextRotation:
        // The division drops tenths: a stored 455 reads as "45".
        text = Number(model.textRotation / 10);
        return true;
    default:
        return false;
    }
}

bool DrawElement::SetAttribute(int id, const std::string& text) {
    // The test for an element matters because SetElementAttribute takes null as a mere check and
    // would report success with nothing stored.
    return element_ && Attribute::SetElementAttribute(id, text, element_);
}

// --- Folder ---

std::unique_ptr<Base> Folder::Clone() const {
    return std::make_unique<Folder>(*this);
}

std::string Folder::ShownName() const {
    // The flag, not an empty name_, decides, so a folder named with an empty text stays empty
    // instead of going back to the default.
    return hasName_ ? name_ : Platform::ToAnsi(QStringLiteral("Neuer Ordner"));
}

bool Folder::Bind(QTreeWidgetItem* node) {
    if (!Base::Bind(node))
        return false;
    node->setText(0, Platform::FromAnsi(ShownName()));
    // Picture 2, the open folder, needs children as well as the expanded state. It is chosen at
    // the moment of binding.
    TreeNodes::SetPicture(node, node->isExpanded() && node->childCount() > 0 ? 2 : 1);
    return true;
}

bool Folder::SetName(const std::string& text) {
    // Makes no check of its own; SetAttribute and SetElementAttribute test for line breaks before
    // they call it. Only the node's text is refreshed, while its picture and flags stay.
    name_ = text;
    hasName_ = true;
    if (node_)
        node_->setText(0, Platform::FromAnsi(name_));
    return true;
}

bool Folder::GetAttributeText(int id, std::string& text) const {
    if (id != Attribute::kFolderName)
        return false;
    text = ShownName();
    return true;
}

bool Folder::SetAttribute(int id, const std::string& text) {
    return id == Attribute::kFolderName && !HasLineBreak(text) && SetName(text);
}

// --- FileOnDisk ---

std::unique_ptr<Base> FileOnDisk::Clone() const {
    return std::make_unique<FileOnDisk>(*this);
}

uint8_t FileOnDisk::GetFlags() const {
    const uint8_t flags = kContainer | kTopLevel | kNotRenamable;
    // The flag follows the path, so giving the drawing a file name also changes where
    // InsertIntoTree would put it.
    return path_.empty() ? flags | kUnsavedDefault : flags;
}

std::string FileOnDisk::NodeText(const std::string& path) {
    if (path.empty())
        return "Neue Zeichnung";
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos)
        return path;
    // "C:/Plans/a.dat" becomes "a.dat (C:/Plans)".
    return path.substr(slash + 1) + " (" + path.substr(0, slash) + ")";
}

bool FileOnDisk::Bind(QTreeWidgetItem* node) {
    if (!Base::Bind(node))
        return false;
    node->setText(0, Platform::FromAnsi(NodeText(path_)));
    TreeNodes::SetPicture(node, 3);
    return true;
}

bool FileOnDisk::GetAttributeText(int id, std::string& text) const {
    // An unsaved drawing has no file name to report, so the answer is false rather than an empty
    // text.
    if (id != Attribute::kFileName || path_.empty())
        return false;
    text = path_;
    return true;
}

bool FileOnDisk::SetAttribute(int id, const std::string& text) {
    if (id != Attribute::kFileName)
        return false;
    // Takes any text; an empty one makes the drawing unsaved again. The node shows the change only
    // after the next Bind.
    path_ = text;
    return true;
}

} // namespace TreeAttrView
} // namespace UD4
