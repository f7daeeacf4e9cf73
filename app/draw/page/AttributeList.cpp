/*
 * Compares the selected elements attribute by attribute, paints the result as rows and carries one
 * changed row back into the elements. The collector is filled by Begin, a Visit for each element
 * and End, and its rows are complete only after End; the view and the editor read them by row
 * number through a reference, so the collector must outlive both. A change takes two steps:
 * EditRow, a row menu, PrepareDelete or SetValue stores it in the editor, then a pass over the
 * selection writes it through Apply. Built-in attributes have negative ids, and id 0 stands for a
 * custom one.
 */
#include "AttributeList.h"

#include "AttributeDocuments.h"
#include "AttributeEditors.h"
#include "draw/model/AttributeModel.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/SymbolIcon.h"
#include "draw/model/TreeAttrViews.h"

#include "platform/DeviceContext.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QMenu>

#include <algorithm>
#include <charconv>

namespace UD4::Attribute {

namespace {

// A decimal integer, the whole text.
bool ReadInt(const std::string& text, int64_t& value) {
    const char* end = text.data() + text.size();
    // from_chars takes a leading minus but no plus sign or blank, and fails on overflow. For "12x"
    // the value is already 12 when the answer is false, so callers must test the answer before
    // using the number.
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && at == end;
}

QString Ui(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// "links oben", "rechts", "Mitte" ... from 4 x h + v.
QString ReferenceText(const std::string& value) {
    int64_t v = 0;
    if (!ReadInt(value, v) || v < 0)
        return Platform::FromAnsi(value);
    // Bits 2 and 3 hold the horizontal part, bits 0 and 1 the vertical one: 9 is 4 x 2 + 1 and
    // gives "rechts oben".
    QString text;
    if ((v & 0xC) == 4)
        text = QStringLiteral("links");
    else if ((v & 0xC) == 8)
        text = QStringLiteral("rechts");
    if ((v & 3) == 1)
        text += QStringLiteral(" oben");
    else if ((v & 3) == 2)
        text += QStringLiteral(" unten");
    // A vertical part alone, as in 2, leaves a leading blank to cut; 0 leaves no text at all and
    // becomes "Mitte".
    text = text.trimmed();
    return text.isEmpty() ? QStringLiteral("Mitte") : text;
}

// EditRow names the same four ids for the colour dialog, so a further colour attribute has to be
// added in both places.
bool IsColourId(int id) {
    return id == kLineColour || id == kFillColour || id == kFillBackground || id == kTextBackground;
}

} // namespace

// --- Collector ---

void Collector::Begin() {
    states_.fill(kNone);
    values_.fill(std::string());
    shown_.clear();
    customNames_.clear();
    customValues_.clear();
    customStates_.clear();
}

// Merges one element into the states. An attribute that the element does not support or has no
// text for is skipped, so its absence does not make a row different: two elements with the same
// radius and one without any leave kSame.
bool Collector::Visit(ElementInfo* element) {
    TreeAttrView::Base* view = element ? element->GetTreeAttrView() : nullptr;
    if (!view)
        return true;
    const Painter::Base* painter = element->GetPainter();
    for (int id = kKind; id >= kFileName; --id) {
        if (painter && !painter->SupportsAttribute(id))
            continue;
        std::string text;
        if (!view->GetAttributeText(id, text))
            continue;
        // Id -1 lands at index 0 and id -4 at index 3. The index is not checked, so kBuiltIns must
        // cover the lowest id of the loop.
        const size_t index = static_cast<size_t>(-id - 1);
        if (states_[index] == kNone) {
            states_[index] = kSame;
            // The first value met is kept even when the state later becomes kDifferent, and it is
            // what the editors start from.
            values_[index] = text;
        } else if (states_[index] == kSame && text != values_[index]) {
            states_[index] = kDifferent;
        }
    }
    if (painter) {
        // The empty entry is the row for adding an attribute. Later elements find it again with
        // the same empty value, so it remains a single row in state kSame.
        AddCustom(std::string(), std::string());
        // Custom ids count up from 1 and so cannot collide with the negative built-in ids that
        // GetAttributeText also takes.
        for (int id = 1; id <= view->GetCustomCount(); ++id) {
            std::string name;
            std::string value;
            if (view->GetAttributeName(id, name) && view->GetAttributeText(id, value))
                AddCustom(name, value);
        }
    }
    return true;
}

// Lists the indexes of the attributes met, in ascending order. Clearing first keeps a second call
// from doubling the rows.
void Collector::End() {
    shown_.clear();
    for (size_t index = 0; index < kBuiltIns; ++index)
        if (states_[index] > kNone)
            shown_.push_back(static_cast<int>(index));
}

// Names must match exactly, including case. The three vectors grow together, so one index serves
// name, value and state.
void Collector::AddCustom(const std::string& name, const std::string& value) {
    const auto it = std::find(customNames_.begin(), customNames_.end(), name);
    if (it == customNames_.end()) {
        customNames_.push_back(name);
        customValues_.push_back(value);
        customStates_.push_back(kSame);
        return;
    }
    const size_t index = static_cast<size_t>(it - customNames_.begin());
    if (customStates_[index] == kSame && customValues_[index] != value)
        customStates_[index] = kDifferent;
}

int Collector::RowCount() const {
    return BuiltInCount() + CustomCount();
}

int Collector::GetRowId(int row) const {
    // Reverses the index formula of Visit: index 3 gives id -4. The result is at most -1 for a
    // built-in, which keeps 0 free for the other rows.
    return row >= 0 && row < BuiltInCount() ? -shown_[static_cast<size_t>(row)] - 1 : 0;
}

std::string Collector::GetRowName(int row) const {
    if (row < 0 || row >= RowCount())
        return {};
    if (row < BuiltInCount())
        return Caption(GetRowId(row));
    // Custom rows follow the built-ins: with 7 built-ins, row 9 is custom entry 2.
    return customNames_[static_cast<size_t>(row - BuiltInCount())];
}

// In state kDifferent this is still the value of the first element that had one, so GetRowState
// has to be asked before it is shown as common to all.
std::string Collector::GetRowValue(int row) const {
    if (row < 0 || row >= RowCount())
        return {};
    if (row < BuiltInCount())
        return values_[static_cast<size_t>(shown_[static_cast<size_t>(row)])];
    return customValues_[static_cast<size_t>(row - BuiltInCount())];
}

int Collector::GetRowState(int row) const {
    if (row < 0 || row >= RowCount())
        return kNone;
    if (row < BuiltInCount())
        return states_[static_cast<size_t>(shown_[static_cast<size_t>(row)])];
    return customStates_[static_cast<size_t>(row - BuiltInCount())];
}

// --- View ---

int View::DrawRow(Platform::DeviceContext& canvas, int row, const QRect& rect, int middle,
                  int margin) const {
    // QRect edges are inclusive, hence the - 1 here and the + 1 in the result. With the
    // rectangle's top at 10, margin 2 and text height 16, the cells span 12 to 27 and the row ends
    // at 27 + 1 + 2 = 30.
    const int textHeight = canvas.TextExtent(QStringLiteral("Ag")).height();
    const int top = rect.top() + margin;
    const QRect nameCell(QPoint(rect.left() + margin, top),
                         QPoint(middle - margin - 1, top + textHeight - 1));
    QRect valueCell(QPoint(middle + 5, top), QPoint(rect.right() - margin, nameCell.bottom()));
    // Set again for each row, because the fill and line style samples below leave their own pen on
    // the canvas.
    canvas.SetTextColor(0);
    canvas.SetBkMode(Platform::BkMode::Transparent);
    canvas.SetPen(Platform::Pen{Platform::PenStyle::Solid, 1, 0});

    const auto text = [&canvas](const QRect& cell, const QString& shown) {
        // Intersecting can only shrink the clip region; without the restore, the next cell would
        // be cut by this one.
        const int saved = canvas.Save();
        canvas.IntersectClipRect(cell);
        canvas.TextOut(cell.left(), cell.top(), shown);
        canvas.Restore(saved);
    };
    text(nameCell, Platform::FromAnsi(collector_.GetRowName(row)));

    const int id = collector_.GetRowId(row);
    const std::string value = collector_.GetRowValue(row);
    int64_t number = 0;
    const bool isNumber = ReadInt(value, number);
    Model scratch;
    // kNone comes up only for a row number outside the list, whose value cell stays empty.
    switch (collector_.GetRowState(row)) {
    case kNone:
        break;
    case kDifferent:
        text(valueCell, Ui("(verschieden)"));
        break;
    default:
        if (id == kTextRotation) {
            text(valueCell, Platform::FromAnsi(value) + QStringLiteral(" Grad"));
        } else if (id == kFont) {
            if (!ParseValue(kFont, value, &scratch)) {
                text(valueCell, QStringLiteral("(Standard)"));
                break;
            }
            // The font colour is shown as a square as wide as the cell is high; at height 16 the
            // font name starts 20 pixels in.
            const int side = valueCell.height();
            canvas.FillRect(QRect(valueCell.left(), valueCell.top(), side, side),
                            scratch.fontColour);
            text(valueCell.adjusted(side + 4, 0, 0, 0),
                 Platform::FromAnsi(scratch.fontName) + QStringLiteral(", ") +
                     QString::number(scratch.fontSize) + QStringLiteral(" pt"));
        } else if (id == kTextReference) {
            text(valueCell, ReferenceText(value));
        } else if (id == kSymbolIcon) {
            const SymbolIcon::AbstractSI* icon = nullptr;
            // The range is tested before the cast, which would otherwise wrap a larger number to a
            // different token.
            if (isNumber && number >= 0 && number <= UINT32_MAX &&
                IconFromToken(static_cast<uint32_t>(number), icon) && icon) {
                const QImage& picture = icon->GetPicture();
                // A picture higher than the text stretches the cell and with it the row: height 32
                // at top 12 moves the bottom from 27 to 43 and the result, with margin 2, to 46. A
                // lower picture is centred instead.
                valueCell.setBottom(
                    std::max(valueCell.bottom(), valueCell.top() + picture.height() - 1));
                canvas.DrawImage(
                    QPoint(valueCell.left() + (valueCell.width() - picture.width()) / 2,
                           valueCell.top() + (valueCell.height() - picture.height()) / 2),
                    picture);
            }
        } else if (id == kFillStyle && isNumber && number >= 0 && number <= 7) {
            // Styles 0 and 1 are given in words, 2 to 7 as a sample in black. Any other number
            // fails the range test above and is shown as plain text.
            if (number <= 1) {
                text(valueCell, number == 1 ? Ui("(keine Füllung)") : Ui("ausgefüllt"));
                break;
            }
            scratch.fillStyle = static_cast<uint8_t>(number);
            scratch.fillColour = 0;
            scratch.SetupBrush(canvas);
            canvas.SetPen(Platform::Pen{Platform::PenStyle::Null, 1, 0});
            canvas.Rectangle(valueCell.adjusted(0, 0, 1, 1));
        } else if (id == kLineStyle && isNumber && number >= 0 && number <= 5) {
            if (number == 5) {
                text(valueCell, QStringLiteral("(keine Linie)"));
                break;
            }
            // The sample goes through the model's own pen setup, with width and colour fixed so
            // that only the style differs between rows.
            scratch.lineStyle = static_cast<uint8_t>(number);
            scratch.lineWidth = 1;
            scratch.lineColour = 0;
            scratch.SetupPen(canvas);
            const int inset = valueCell.height() / 2;
            const int y = valueCell.center().y();
            canvas.MoveTo(valueCell.left() + inset, y);
            canvas.LineTo(valueCell.right() + 1 - inset, y);
        } else if (IsColourId(id) && (value.empty() || (isNumber && number == -1))) {
            // An empty value and -1 both count as no colour. This test has to precede the plain
            // text branch, which would show the -1 itself.
            text(valueCell, id == kFillBackground || id == kTextBackground
                                ? QStringLiteral("(kein)")
                                : QStringLiteral("(keine)"));
        } else if (IsColourId(id) && isNumber && number >= 0 && number <= 0xFFFFFF) {
            canvas.FillRect(valueCell.adjusted(0, 0, 1, 1), static_cast<COLORREF>(number));
        } else {
            text(valueCell, Platform::FromAnsi(value));
        }
        break;
    }
    return std::max(nameCell.bottom(), valueCell.bottom()) + 1 + margin;
}

// --- ViewEditor ---

ViewEditor::ViewEditor(const Collector& collector, QWidget* menuParent, std::function<void()> apply)
    : collector_(collector), menuParent_(menuParent), apply_(std::move(apply)) {}

// Builds a menu whose action tags are the attribute values themselves. With nine items and
// columnLength 3, separators precede the fourth and the seventh item; 0 gives none.
QMenu* ViewEditor::MakeMenu(const char* title,
                            std::initializer_list<std::pair<const char*, int>> items,
                            int columnLength) {
    auto* menu = new QMenu(Ui(title), menuParent_);
    int count = 0;
    for (const auto& [caption, tag] : items) {
        // Qt menus have no column breaks: a separator stands between the columns.
        if (columnLength > 0 && count > 0 && count % columnLength == 0)
            menu->addSeparator();
        QAction* action = menu->addAction(Ui(caption));
        action->setData(tag);
        ++count;
    }
    // The menu is recognised by the member that holds it, which is set by the time an action can
    // trigger. The last branch takes any menu not named, so a further menu needs its own case. The
    // handler uses the editor, which must therefore live as long as the menu can be used.
    QObject::connect(menu, &QMenu::triggered, menu, [this, menu](QAction* action) {
        id_ = menu == lineStyleMenu_   ? kLineStyle
              : menu == fillStyleMenu_ ? kFillStyle
                                       : kTextReference;
        delete_ = false;
        value_ = std::to_string(action->data().toInt());
        if (apply_)
            apply_();
    });
    return menu;
}

// Each menu is made on first request and then reused. The tags have to agree with what DrawRow
// shows: 5 is no line, 1 is no fill, and "rechts unten" is 4 x 2 + 2 = 10.
QMenu* ViewEditor::GetRowMenu(int row) {
    switch (collector_.GetRowId(row)) {
    case kLineStyle:
        if (!lineStyleMenu_)
            lineStyleMenu_ = MakeMenu("Linienstil", {{"durchgezogen", 0},
                                                     {"gestrichelt", 1},
                                                     {"gepunktet", 2},
                                                     {"Strich - Punkt", 3},
                                                     {"Strich - Punkt - Punkt", 4},
                                                     {"(ohne Linie)", 5}});
        return lineStyleMenu_;
    case kFillStyle:
        if (!fillStyleMenu_)
            fillStyleMenu_ = MakeMenu("Füllstil", {{"ausgefüllt", 0},
                                                   {"(keine Füllung)", 1},
                                                   {"waagerechte Linien", 2},
                                                   {"vertikale Linien", 3},
                                                   {"schräge Linien l.o. - r.u.", 4},
                                                   {"schräge Linien l.u. - r.o.", 5},
                                                   {"kariert", 6},
                                                   {"schräg kariert", 7}});
        return fillStyleMenu_;
    case kTextReference:
        if (!referenceMenu_)
            referenceMenu_ = MakeMenu("Text-Bezugspunkt",
                                      {{"links oben", 5},
                                       {"links", 4},
                                       {"links unten", 6},
                                       {"oben", 1},
                                       {"Mitte", 0},
                                       {"unten", 2},
                                       {"rechts oben", 9},
                                       {"rechts", 8},
                                       {"rechts unten", 10}},
                                      3);
        return referenceMenu_;
    default:
        return nullptr;
    }
}

// Only prepares the change; no element is touched here. After false it must not be applied, since
// id_ already belongs to this row while value_ may still hold an earlier text.
bool ViewEditor::EditRow(int row) {
    id_ = collector_.GetRowId(row);
    delete_ = false;
    onlyExisting_ = false;
    std::string value = collector_.GetRowValue(row);
    Editors& editors = EditorsInUse();
    switch (id_) {
    case 0:
        // The old name is kept apart from the edited one so that Apply can find the attribute when
        // it is renamed. It is empty for the adding row, which makes Apply append.
        oldName_ = newName_ = collector_.GetRowName(row);
        value_ = value;
        return editors.EditCustom(newName_, value_, onlyExisting_);
    case kName:
    case kSideLength:
    case kRadius:
    case kLineWidth:
    case kTextRotation:
    case kFolderName: {
        const int id = id_;
        // The check runs the setter without a model, so typing changes no element. The id is
        // captured by value.
        if (!editors.EditString(collector_.GetRowName(row), value, [id](const std::string& text) {
                return SetElementAttribute(id, text, nullptr);
            }))
            return false;
        value_ = value;
        return true;
    }
    case kLineColour:
    case kFillColour:
    case kFillBackground:
    case kTextBackground: {
        int64_t number = 0;
        // An empty value, -1 or a number beyond 24 bits opens the dialog on black.
        if (!ReadInt(value, number) || number < 0 || number > 0xFFFFFF)
            number = 0;
        const std::optional<COLORREF> colour =
            Platform::Prompts().Color(static_cast<COLORREF>(number));
        if (!colour)
            return false;
        value_ = std::to_string(*colour);
        return true;
    }
    case kFont: {
        Platform::FontSpec font;
        Model scratch;
        COLORREF colour = 0;
        if (ParseValue(kFont, value, &scratch))
            scratch.SetupFont(font, colour);
        else
            font.colour = 0;
        const std::optional<Platform::FontSpec> chosen = Platform::Prompts().Font(font);
        if (!chosen)
            return false;
        // A font given only in pixels is converted at 96 dots per inch, with 48 added to round to
        // the nearest point: 14 pixels give 1056 / 96 = 11, 16 pixels give 12.
        const int points =
            chosen->pointSize > 0 ? chosen->pointSize : (chosen->pixelHeight * 72 + 48) / 96;
        // The parts are joined as colour, points and family, for example "255|12|Arial", the text
        // form in which the font attribute is stored.
        value_ = std::to_string(chosen->colour) + "|" + std::to_string(points) + "|" +
                 Platform::ToAnsi(chosen->family);
        return true;
    }
    case kText:
        if (!editors.EditText(value))
            return false;
        value_ = value;
        return true;
    case kSymbolIcon: {
        int64_t number = 0;
        uint32_t token = ReadInt(value, number) && number >= 0 && number <= UINT32_MAX
                             ? static_cast<uint32_t>(number)
                             : 0;
        if (!editors.EditIcon(token))
            return false;
        value_ = std::to_string(token);
        return true;
    }
    // The rows with a choice menu also end here; their values come from GetRowMenu.
    default:
        return false;
    }
}

// For custom rows only, as id_ becomes 0 whatever the row. With the empty adding row, Apply finds
// nothing to delete and changes nothing.
void ViewEditor::PrepareDelete(int row) {
    id_ = 0;
    oldName_ = collector_.GetRowName(row);
    delete_ = true;
}

// Takes the text unchecked; for a built-in attribute, SetAttribute decides in Apply, element by
// element, whether it is accepted.
void ViewEditor::SetValue(int row, const std::string& text) {
    id_ = collector_.GetRowId(row);
    delete_ = false;
    value_ = text;
}

std::string ViewEditor::GetNoneCaption(int row) const {
    return collector_.GetRowId(row) == kTextBackground ? Platform::ToAnsi(Ui("(kein Hintergrund)"))
                                                       : std::string();
}

// When the elements differ, the first value met is the one tested. The path is left as it was when
// the answer is false.
bool ViewEditor::GetDocument(int row, std::string& path) const {
    if (row < collector_.BuiltInCount() || row >= collector_.RowCount())
        return false;
    const std::string value = collector_.GetRowValue(row);
    if (!NamesReadableFile(value))
        return false;
    path = value;
    return true;
}

// Resets only the result flag. The prepared change stays, so a further pass would write it again.
void ViewEditor::Begin() {
    changed_ = false;
}

bool ViewEditor::Apply(ElementInfo* element) {
    TreeAttrView::Base* view = element ? element->GetTreeAttrView() : nullptr;
    if (!view)
        return true;
    if (id_ != 0) {
        // A refusal by one element leaves it unchanged and does not end the pass, so a mixed
        // selection can be changed in part.
        if (!view->SetAttribute(id_, value_))
            return true;
    } else {
        // Custom attributes belong to drawn elements only.
        if (!element->GetPainter())
            return true;
        Model& model = element->GetOrCreateModel();
        // A position equal to the size means not found. An empty old name is sent there directly:
        // with two attributes present, the new one becomes the third.
        const size_t at =
            oldName_.empty() ? model.customNames.size() : model.FindCustomAttribute(oldName_);
        if (at < model.customNames.size()) {
            if (delete_) {
                // Names and values are parallel lists, so both lose the same position; otherwise
                // later names would be paired with the wrong values.
                model.customNames.erase(model.customNames.begin() + static_cast<ptrdiff_t>(at));
                model.customValues.erase(model.customValues.begin() + static_cast<ptrdiff_t>(at));
            } else {
                model.customNames[at] = newName_;
                model.customValues[at] = value_;
            }
        } else {
            // Deleting leaves an element without the attribute as it is.
            if (onlyExisting_ || delete_)
                return true;
            // Editing an attribute that only some elements have thus gives it to the remaining
            // drawn ones too, unless onlyExisting_ is set.
            model.customNames.push_back(newName_);
            model.customValues.push_back(value_);
        }
    }
    // Reached only after a write; the early returns above leave the flag alone.
    changed_ = true;
    if (view->Node())
        view->Bind(view->Node());
    return true;
}

} // namespace UD4::Attribute
