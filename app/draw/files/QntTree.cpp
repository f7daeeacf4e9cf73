/*
 * Writes the nodes below a drawing as XML and builds such nodes again from an XML stream. The
 * writer walks the tree with its own stack and writes the parts that an element's painter
 * supports. The reader is a state machine: OnStart checks and prepares, OnAttribute and OnEnd
 * collect an element's parts in model_, points_ and a few plain fields, and AddElement builds the
 * element at its end tag. Waiting that long is needed because the painter depends on parts inside
 * the element. nodes_ is the stack of open parents, with the drawing at its bottom.
 */
#include "QntTree.h"

#include "formats/xml/QntFormat.h"
#include "formats/xml/Xml_Exception.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/SymbolIcon.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "map/drawutils/TextLineSplitter.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

#include <QTreeWidgetItem>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace UD4::LoadSave {

namespace {

// Coordinate kinds with this bit are pixels of a map, a window or a program transformer, whose
// context names an object of the running program; a file cannot name one.
constexpr DWORD kProgramKindBit = 0x8000;
// The reader clamps line widths to 0 through this value.
constexpr int32_t kMaxLineWidth = 127;

const std::string& Name(QntAttribute id) {
    return QntAttributeName(id);
}

void Start(XML_StreamTarget& target, QntTag tag) {
    target.StartElement(QntTagName(tag));
}

void Colour(XML_StreamTarget& target, COLORREF colour) {
    target.AttributeString(Name(kQntAttrColor), FormatQntColor(colour));
}

// One TextLine per line of the text, split at CR LF; a last line break is lost.
void WriteTextLines(XML_StreamTarget& target, const std::string& text) {
    TextLineSplitter lines(text);
    while (lines.HasMore()) {
        Start(target, kQntTextLine);
        target.PCData(lines.NextLine());
        target.EndElement();
    }
}

// The element's tag by its painter's kind; none for a kind the format does not hold.
QntTag ElementTag(int kind) {
    switch (kind) {
    // Kinds that share a tag are told apart by their content: kind 1 marks its points as
    // "closedArea" and kind 4 does not, and a symbol has 0 sides for a circle or 4 otherwise.
    case 1:
    case 4:
        return kQntLineArea;
    case 2:
    case 5:
        return kQntSymbol;
    case 3:
        return kQntBitmapIcon;
    case 6:
        return kQntText;
    default:
        return kQntNone;
    }
}

// The painter decides which parts are written, not the model, so values the painter does not
// support are left out. The points element is written for each element, even without points.
void WriteElementContent(XML_StreamTarget& target, const Painter::Base& painter,
                         const Attribute::Model& model, const PointList* points) {
    using namespace Attribute;
    // One element carries both sizes: a radius goes out with 0 sides, a side length with 4.
    // AddElement uses the number of sides to put the length back into the right field.
    const bool circle = painter.SupportsAttribute(kRadius);
    if (circle || painter.SupportsAttribute(kSideLength)) {
        const SizeValue& size = circle ? model.radius : model.sideLength;
        Start(target, kQntSymData);
        target.AttributeInt(Name(kQntAttrSides), circle ? 0 : 4);
        // The length has to precede the unit. On reading, a length without "m" sets the size to
        // pixels, and a following unit "m" turns it into metres; the other way round the metres
        // would be lost.
        target.AttributeDouble(Name(kQntAttrLength), size.value);
        if (size.metres)
            target.AttributeString(Name(kQntAttrUnit), "m");
        target.EndElement();
    }
    if (painter.SupportsAttribute(kText)) {
        Start(target, kQntTextLines);
        const std::string letters = FormatTextPos(model.textReference);
        if (!letters.empty())
            target.AttributeString("TextPos", letters);
        WriteTextLines(target, model.text);
        target.EndElement();
    }
    if (painter.SupportsAttribute(kFont)) {
        Start(target, kQntFont);
        // Size and colour go out only together with a font name.
        if (!model.fontName.empty()) {
            target.AttributeString(Name(kQntAttrName), model.fontName);
            target.AttributeInt("Size", model.fontSize);
            Colour(target, model.fontColour);
        }
        if (model.textRotation != 0)
            target.AttributeInt("Rotation", model.textRotation);
        // White is left out. An empty colour stands for no background (-1), and the reader turns
        // it back into -1.
        if (model.textBackground != 0xFFFFFF)
            target.AttributeString(
                "BackColor", model.textBackground == -1
                                 ? std::string()
                                 : FormatQntColor(static_cast<COLORREF>(model.textBackground)));
        target.EndElement();
    }
    if (painter.SupportsAttribute(kLineStyle)) {
        Start(target, kQntLineData);
        target.AttributeInt(Name(kQntAttrWidth), model.lineWidth);
        target.AttributeInt(Name(kQntAttrStyle), model.lineStyle);
        Colour(target, model.lineColour);
        target.EndElement();
    }
    // At most one fill element is written, since a painter with a fill style takes the first
    // branch even if it has a text background too.
    if (painter.SupportsAttribute(kFillStyle)) {
        Start(target, kQntFillData);
        target.AttributeInt(Name(kQntAttrStyle), model.fillStyle);
        Colour(target, model.fillColour);
        target.EndElement();
    } else if (painter.SupportsAttribute(kTextBackground)) {
        // A text's background travels as its fill: none is no fill.
        Start(target, kQntFillData);
        if (model.textBackground == -1) {
            target.AttributeInt(Name(kQntAttrStyle), 1);
        } else {
            target.AttributeInt(Name(kQntAttrStyle), 0);
            Colour(target, static_cast<COLORREF>(model.textBackground));
        }
        target.EndElement();
    }
    if (painter.SupportsAttribute(kSymbolIcon) && model.symbolIcon) {
        Start(target, kQntIcon);
        target.AttributeString(Name(kQntAttrName), model.symbolIcon->GetName());
        target.EndElement();
    }
    Start(target, kQntPoints);
    if (painter.GetKind() == 1)
        target.AttributeString(Name(kQntAttrType), "closedArea");
    // Without a point list the loop does not run and the points element stays empty.
    for (int i = 0; points && i < points->Count(); ++i) {
        const Coord point = points->Get(i);
        Start(target, kQntPoint);
        // The unsigned kind and context are written as signed numbers, and the reader casts them
        // back, so values with the top bit set keep their bits.
        target.AttributeInt(Name(kQntAttrType), static_cast<int32_t>(point.kind));
        target.AttributeInt(Name(kQntAttrSubType), static_cast<int32_t>(point.context));
        target.AttributeDouble(Name(kQntAttrX), point.x);
        target.AttributeDouble(Name(kQntAttrY), point.y);
        target.EndElement();
    }
    target.EndElement();
    if (!model.customNames.empty()) {
        Start(target, kQntCustomAttributes);
        // Names and values are parallel lists, and customValues needs an entry for each name.
        for (size_t i = 0; i < model.customNames.size(); ++i) {
            Start(target, kQntAttribute);
            target.AttributeString(Name(kQntAttrName), model.customNames[i]);
            WriteTextLines(target, model.customValues[i]);
            target.EndElement();
        }
        target.EndElement();
    }
}

// Starts the node's element and writes its attributes and content; false when the node is not
// written (nor anything below it). The caller writes the children and ends the element.
bool WriteNode(QTreeWidgetItem* node, XML_StreamTarget& target) {
    ElementInfo* element = TreeNodes::GetElement(node);
    if (!element)
        return false;
    const Painter::Base* painter = element->GetPainter();
    // An element without a painter is written as a folder.
    if (!painter) {
        Start(target, kQntFolder);
        std::string name;
        const TreeAttrView::Base* view = element->GetTreeAttrView();
        if (view && view->GetAttributeText(Attribute::kFolderName, name) && !name.empty())
            target.AttributeString(Name(kQntAttrName), name);
        return true;
    }
    const QntTag tag = ElementTag(painter->GetKind());
    // Tested before the tag is started, because the caller ends an element only after a true
    // result.
    if (tag == kQntNone)
        return false;
    const Attribute::Model& model = element->GetModel();
    Start(target, tag);
    if (!model.name.empty())
        target.AttributeString(Name(kQntAttrName), model.name);
    const TreeAttrView::Base* view = element->GetTreeAttrView();
    // Only the hidden state is written; the reader takes an element as visible unless told
    // otherwise.
    if (view && !view->Visible())
        target.AttributeString("isVisible", "0");
    WriteElementContent(target, *painter, model, element->GetPointList());
    return true;
}

// The node with everything below it, through a stack of its own: folders may nest far deeper
// than the call stack could follow.
void WriteSubtree(QTreeWidgetItem* node, XML_StreamTarget& target) {
    if (!WriteNode(node, target))
        return;
    // The open elements' nodes, each with the index of its next child.
    std::vector<std::pair<QTreeWidgetItem*, int>> open{{node, 0}};
    // Each round either writes one child of the innermost open node or ends that node. For a
    // folder with the elements A and B: A is started and ended, then B, and then the folder itself
    // ends.
    while (!open.empty()) {
        auto& [parent, next] = open.back();
        if (next >= parent->childCount()) {
            target.EndElement();
            open.pop_back();
            continue;
        }
        // The index is advanced before the push, because a growing vector moves its entries and
        // would leave parent and next dangling. They are bound anew in each round.
        QTreeWidgetItem* child = parent->child(next++);
        if (WriteNode(child, target))
            open.emplace_back(child, 0);
    }
}

// Which tags an element of each state holds; anything else is skipped with its content.
bool Allowed(int32_t parent, int32_t tag) {
    // This range and the one for an element's parts rely on the numeric order of the QntTag
    // values, so a new tag must not be placed inside them by accident.
    const bool element = tag >= kQntSymbol && tag <= kQntText;
    switch (parent) {
    case kQntQuarnet:
    // A map scale limit is only a wrapper: it holds what the root holds and adds no node, so its
    // content lands directly in the drawing.
    case kQntLimitMapScale:
        return tag == kQntFolder || element || tag == kQntLimitMapScale;
    case kQntFolder:
        return tag == kQntFolder || element;
    case kQntSymbol:
    case kQntLineArea:
    case kQntBitmapIcon:
    case kQntText:
        return tag >= kQntSymData && tag <= kQntCustomAttributes;
    case kQntPoints:
        return tag == kQntPoint;
    case kQntCustomAttributes:
        return tag == kQntAttribute;
    // A font accepts any known tag, unlike the other states, which name what they take.
    case kQntFont:
        return tag != kQntNone;
    case kQntTextLines:
    case kQntAttribute:
    case kQntSymData:
    case kQntLineData:
    case kQntFillData:
    case kQntIcon:
    case kQntTextLine:
    case kQntPoint:
        return tag == kQntTextLine;
    default:
        return false;
    }
}

// A number read from the attribute; `fallback` when it is none or not finite.
double FiniteValue(const XML_StreamTarget& target, double fallback) {
    // Infinity and NaN can come out of a number as well, and must not reach the coordinates.
    const double value = target.GetValueDouble(fallback);
    return std::isfinite(value) ? value : fallback;
}

} // namespace

void WriteTreeToXml(QTreeWidgetItem* drawing, XML_StreamTarget& target) {
    Start(target, kQntQuarnet);
    target.AttributeString(Name(kQntAttrType), "Overlay");
    target.AttributeString(Name(kQntAttrVersion), "2.0");
    // The drawing's own node is not written, only what lies below it. A null drawing gives a root
    // without children.
    for (int i = 0; drawing && i < drawing->childCount(); ++i)
        WriteSubtree(drawing->child(i), target);
    target.EndElement();
}

TreeFromStreamTarget::TreeFromStreamTarget(QTreeWidget* tree, QTreeWidgetItem* drawing)
    : tree_(tree), model_(std::make_unique<Attribute::Model>()),
      points_(std::make_unique<PointList>()), nodes_{drawing} {}

TreeFromStreamTarget::~TreeFromStreamTarget() = default;

bool TreeFromStreamTarget::EndDocument(bool ok) {
    // Without a root the input held no drawing at all (an empty file, plain text, a binary file
    // whose text ends at a Ctrl-Z): that is no empty drawing but a file of another kind.
    return XML_StreamTarget_StateMachine::EndDocument(ok) && rootSeen_;
}

// Returns the state for the new element, or 0 to have it skipped. A wrong root or a root of
// another type throws instead, which rejects the whole input.
int32_t TreeFromStreamTarget::OnStart(int32_t parentState, const std::string& tag) {
    const int32_t id = QntTagId(tag);
    if (parentState == 0) {
        if (id != kQntQuarnet)
            throw XML_Exception('?');
        rootSeen_ = true;
        return id;
    }
    // The root's type attribute sets accepting_, and attributes come before children. A root of
    // another type is therefore refused at its first child.
    if (!accepting_)
        throw XML_Exception('?');
    if (!Allowed(parentState, id))
        return 0;
    switch (id) {
    case kQntFolder:
        AddFolder();
        break;
    case kQntSymbol:
    case kQntLineArea:
    case kQntBitmapIcon:
    case kQntText:
        // These fields outlive an element, so each one starts from the defaults. A symbol without
        // size data thus becomes a polygon with a side length of 10 pixels.
        closed_ = false;
        visible_ = true;
        sides_ = 4;
        size_ = 10.0;
        metres_ = false;
        text_.clear();
        break;
    case kQntPoint:
        // Reset for each point, so that a missing attribute does not take over the previous
        // point's value.
        point_ = Coord{1, 0, 0, 0};
        break;
    case kQntAttribute:
        // Appending both entries here keeps the lists equally long and lets OnAttribute and OnEnd
        // fill them through back(), even if the name or the text is missing.
        text_.clear();
        model_->customNames.emplace_back();
        model_->customValues.emplace_back();
        break;
    default:
        break;
    }
    return id;
}

// A folder enters the tree at its start tag, unlike a drawn element, because its children need it
// as their parent. Its name arrives later through OnAttribute, and the end tag takes it off
// nodes_.
void TreeFromStreamTarget::AddFolder() {
    auto folder = ElementInfo::ElementInfoFromTreeView(std::make_unique<TreeAttrView::Folder>());
    // The folder's view has its element, so binding the new node succeeds; the node holds the
    // element from here on and the tree's owner frees it with the node.
    nodes_.push_back(folder->GetTreeAttrView()->InsertIntoTree(tree_, nodes_.back(), true));
    static_cast<void>(folder.release());
}

void TreeFromStreamTarget::OnAttribute(int32_t state, const std::string& name) {
    switch (state) {
    case kQntQuarnet:
        if (name == Name(kQntAttrType))
            accepting_ = GetValueText() == "Overlay";
        break;
    case kQntFolder:
        if (name == Name(kQntAttrName)) {
            // The folder is already in the tree, so after a change of name it is bound again to
            // show it.
            ElementInfo* element = TreeNodes::GetElement(nodes_.back());
            TreeAttrView::Base* view = element ? element->GetTreeAttrView() : nullptr;
            if (view && view->SetName(GetValueText()))
                view->Bind(nodes_.back());
        }
        break;
    case kQntLimitMapScale: {
        // Allowed lets a scale limit stand only below the root or another limit, so the innermost
        // node is still the drawing. With nested limits the value read last stays.
        ElementInfo* element = TreeNodes::GetElement(nodes_.back());
        auto* drawing =
            dynamic_cast<TreeAttrView::FileOnDisk*>(element ? element->GetTreeAttrView() : nullptr);
        if (drawing && name == Name(kQntAttrMinValue))
            drawing->MinValue = static_cast<uint32_t>(GetValueInt(0));
        else if (drawing && name == Name(kQntAttrMaxValue))
            drawing->MaxValue = static_cast<uint32_t>(GetValueInt(0));
        break;
    }
    default:
        OnElementAttribute(state, name);
        break;
    }
}

// Stores the values in the pending model and fields; nothing reaches the tree before AddElement.
void TreeFromStreamTarget::OnElementAttribute(int32_t state, const std::string& name) {
    Attribute::Model& model = *model_;
    const std::string& text = GetValueText();
    switch (state) {
    case kQntSymbol:
    case kQntLineArea:
    case kQntBitmapIcon:
    case kQntText:
        if (name == Name(kQntAttrName)) {
            model.name = text;
            model.MarkSet(Attribute::kName);
        } else if (name == "isVisible") {
            // Any number but 0 means visible; an unreadable value falls back to 0 and hides the
            // element.
            visible_ = GetValueInt(0) != 0;
        }
        break;
    case kQntSymData:
        if (name == Name(kQntAttrSides)) {
            sides_ = GetValueInt(sides_);
        } else if (name == Name(kQntAttrLength)) {
            // "25m" gives 25 metres and "25" gives 25 pixels. "-3m" is out of range, so the size
            // stays at its earlier value and counts as pixels. A copy is cut because text refers
            // to the current attribute value.
            std::string number = text;
            const bool metres = !number.empty() && number.back() == 'm';
            if (metres)
                number.pop_back();
            // Only sizes a size text could give count; anything else keeps the size in pixels.
            const auto value = Platform::ParseDouble(number);
            if (value && std::isfinite(*value) && *value >= 0 && *value <= kMaxSizeValue) {
                size_ = *value;
                metres_ = metres;
            } else {
                metres_ = false;
            }
        } else if (name == Name(kQntAttrUnit)) {
            // Replaces the unit that the length has set, so any text but "m" means pixels.
            metres_ = text == "m";
        }
        break;
    case kQntTextLines:
        if (name == "TextPos") {
            model.textReference = ParseTextPosFlags(text);
            model.MarkSet(Attribute::kTextReference);
        }
        break;
    case kQntFont:
        if (name == Name(kQntAttrName)) {
            model.fontName = text;
        } else if (name == "Size") {
            // The current value serves as fallback, so an unreadable number changes nothing.
            model.fontSize = GetValueInt(model.fontSize);
        } else if (name == Name(kQntAttrColor)) {
            ParseQntColor(text, model.fontColour);
        } else if (name == "Rotation") {
            model.textRotation = GetValueInt(model.textRotation);
        } else if (name == "BackColor") {
            // The parser needs an unsigned variable, while the model's field is signed to have
            // room for -1. An unreadable colour leaves the field as it was.
            uint32_t colour = 0;
            if (text.empty())
                model.textBackground = -1;
            else if (ParseQntColor(text, colour))
                model.textBackground = static_cast<int32_t>(colour);
        }
        break;
    case kQntLineData:
        // A width of 500 becomes 127 and one of -2 becomes 0.
        if (name == Name(kQntAttrWidth))
            model.lineWidth = std::clamp(GetValueInt(0), 0, kMaxLineWidth);
        else if (name == Name(kQntAttrStyle))
            model.lineStyle = static_cast<uint8_t>(GetValueInt(0));
        else if (name == Name(kQntAttrColor))
            ParseQntColor(text, model.lineColour);
        break;
    case kQntFillData:
        if (name == Name(kQntAttrStyle)) {
            model.fillStyle = static_cast<uint8_t>(GetValueInt(0));
        } else if (name == Name(kQntAttrColor)) {
            ParseQntColor(text, model.fillColour);
        } else if (name == "BackColor") {
            uint32_t colour = 0;
            ParseQntColor(text, colour);
            model.fillBackground = static_cast<int32_t>(colour);
        }
        break;
    case kQntIcon:
        if (name == Name(kQntAttrName))
            model.symbolIcon = SymbolIcon::GetByName(text, true);
        break;
    case kQntPoints:
        // Only the first five letters count, in either case: "closedArea" and "Close" make an
        // area, "open" a line.
        if (name == Name(kQntAttrType))
            closed_ = text.size() >= 5 && Platform::EqualsNoCase(text.substr(0, 5), "close");
        break;
    case kQntPoint:
        // The casts undo the signed form in which the writer stores kind and context.
        if (name == Name(kQntAttrType))
            point_.kind = static_cast<DWORD>(GetValueInt(0));
        else if (name == Name(kQntAttrSubType))
            point_.context = static_cast<DWORD>(GetValueInt(0));
        else if (name == Name(kQntAttrX))
            point_.x = FiniteValue(*this, 0);
        else if (name == Name(kQntAttrY))
            point_.y = FiniteValue(*this, 0);
        break;
    case kQntAttribute:
        if (name == Name(kQntAttrName))
            model.customNames.back() = text;
        break;
    default:
        break;
    }
}

void TreeFromStreamTarget::OnEnd(int32_t state, int32_t /*parentState*/) {
    switch (state) {
    case kQntFolder:
        nodes_.pop_back();
        break;
    case kQntTextLine:
        // The line break goes in front of a further line and not behind each one, so "a" and "b"
        // give "a", CR LF, "b" with nothing after it.
        if (!text_.empty())
            text_ += "\r\n";
        text_ += GetPCData();
        break;
    case kQntTextLines:
        // text_ also collects the values of custom attributes, and OnStart clears it for each of
        // those. The writer puts the text lines first, so the text is in the model by then.
        model_->text = text_;
        break;
    case kQntAttribute:
        model_->customValues.back() = text_;
        break;
    case kQntPoint:
        // Drops points of kind 0, points tied to a running program, such as kind 0x8001, and
        // points with a 0 in x or y. The last test also catches coordinates that were not finite,
        // since FiniteValue has turned them into 0.
        if (point_.kind != 0 && !(point_.kind & kProgramKindBit) && point_.x != 0 && point_.y != 0)
            points_->Append(point_);
        break;
    case kQntSymbol:
    case kQntLineArea:
    case kQntBitmapIcon:
    case kQntText:
        // All parts have been read by now, so the painter can be chosen.
        AddElement(state);
        break;
    default:
        break;
    }
}

void TreeFromStreamTarget::AddElement(int32_t state) {
    std::unique_ptr<Painter::Base> painter;
    switch (state) {
    case kQntSymbol:
        // Any number of sides from 1 up makes the same kind of polygon; the number itself is not
        // passed on.
        if (sides_ < 1) {
            painter = std::make_unique<Painter::Circle>();
            model_->radius = SizeValue{size_, metres_};
        } else {
            painter = std::make_unique<Painter::RegularPolygon>();
            model_->sideLength = SizeValue{size_, metres_};
        }
        break;
    case kQntLineArea:
        if (closed_)
            painter = std::make_unique<Painter::Area>();
        else
            painter = std::make_unique<Painter::Line>();
        break;
    case kQntBitmapIcon:
        painter = std::make_unique<Painter::IconSymbol>();
        break;
    // OnEnd calls this for four states only, so a text is what remains here.
    default:
        painter = std::make_unique<Painter::Text>();
        break;
    }
    auto element = std::make_unique<ElementInfo>(std::move(painter));
    element->SetModel(model_);
    element->SetPointList(points_);
    QTreeWidgetItem* node = TreeNodes::AddLastChild(nodes_.back());
    TreeAttrView::Base* view = element->GetTreeAttrView();
    // On failure, deleting the node also takes it out of its parent, and the element is freed by
    // its unique_ptr. Reading goes on with the next element.
    if (!view->Bind(node)) {
        delete node;
        return;
    }
    // The visibility is set after the first binding, so the second one is needed to bring the node
    // up to date with it.
    view->SetVisible(visible_);
    view->Bind(node);
    // The node holds its element now; the tree's owner frees it with the node.
    static_cast<void>(element.release());
}

} // namespace UD4::LoadSave
