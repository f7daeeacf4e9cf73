/*
 * Holds one attribute value at a time and converts it lazily, while the event methods do nothing
 * until a derived class overrides them. A sender stores the value in its own type, resets the
 * flags and then calls the virtual Attribute, inside which the getters can be used. The low two
 * flag bits name the type the value arrived in, and the higher bits tell which of the three fields
 * are currently valid. Conversions start from the arrival type, never from another converted form.
 */
#include "Xml_StreamTarget.h"

#include "platform/Numbers.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {
// Numbers outside the 32-bit range are held at its ends.
int32_t Saturate(long long value) {
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Within 64 bits the parsed number is clamped: "99999999999" gives 2147483647. The scan below only
// has to tell a number that is too long from text without a number: "-" followed by twenty nines
// gives the minimum, while "-" alone or "abc" gives no value.
std::optional<int32_t> TextToInt(const std::string& text) {
    if (const auto value = Platform::ParseInt(text))
        return Saturate(*value);
    // ParseInt refuses numbers beyond 64 bits; their digits were still read, so they hold at the
    // end of the range like every other overflow.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i < text.size() && text[i] >= '0' && text[i] <= '9')
        return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    return std::nullopt;
}
} // namespace

void XML_StreamTarget::Attribute(const std::string& /*name*/) {}
void XML_StreamTarget::BeginDocument() {}
void XML_StreamTarget::StartElement(const std::string& /*tag*/) {}
void XML_StreamTarget::PCData(const std::string& /*text*/) {}
void XML_StreamTarget::EndElement() {}
bool XML_StreamTarget::EndDocument(bool ok) {
    return ok;
}

// Assigning the flags instead of adding to them invalidates the forms cached for the previous
// attribute. This must happen before Attribute is called, since the receiver reads the value from
// there.
void XML_StreamTarget::AttributeString(const std::string& name, const std::string& text) {
    valueText_ = text;
    valueFlags_ = kText | kHasText;
    Attribute(name);
}

void XML_StreamTarget::AttributeInt(const std::string& name, int32_t value) {
    valueInt_ = value;
    valueFlags_ = kInt | kHasInt;
    Attribute(name);
}

void XML_StreamTarget::AttributeDouble(const std::string& name, double value) {
    valueDouble_ = value;
    valueFlags_ = kDouble | kHasDouble;
    Attribute(name);
}

// The returned reference points at the holder's own string, so its content changes with a later
// attribute; copy it to keep it.
const std::string& XML_StreamTarget::GetValueText() const {
    if (!(valueFlags_ & kHasText)) {
        switch (valueFlags_ & kKindMask) {
        case kInt:
            valueText_ = Platform::FormatInt(valueInt_);
            break;
        case kDouble:
            valueText_ = Platform::FormatFixed(valueDouble_);
            break;
        default:
            valueText_.clear();
            break;
        }
        // Only the validity bit is added and the kind stays. After AttributeDouble with 2.75 and a
        // call for the text, GetValueInt still converts the double and gives 2.
        valueFlags_ |= kHasText;
    }
    return valueText_;
}

int32_t XML_StreamTarget::GetValueInt(int32_t fallback) const {
    if (valueFlags_ & kHasInt)
        return valueInt_;
    std::optional<int32_t> value;
    switch (valueFlags_ & kKindMask) {
    case kDouble:
        value = Platform::DoubleToInt32(valueDouble_);
        break;
    case kText:
        value = TextToInt(valueText_);
        break;
    default:
        break;
    }
    // A failed conversion is not cached, so the fallback of one call cannot leak into the next,
    // which may pass a different one.
    if (!value)
        return fallback;
    valueInt_ = *value;
    valueFlags_ |= kHasInt;
    return valueInt_;
}

double XML_StreamTarget::GetValueDouble(double fallback) const {
    if (valueFlags_ & kHasDouble)
        return valueDouble_;
    std::optional<double> value;
    switch (valueFlags_ & kKindMask) {
    case kInt:
        value = valueInt_;
        break;
    case kText:
        value = Platform::ParseDouble(valueText_);
        break;
    default:
        break;
    }
    if (!value)
        return fallback;
    valueDouble_ = *value;
    valueFlags_ |= kHasDouble;
    return valueDouble_;
}
