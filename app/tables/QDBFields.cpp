/*
 * Converts the raw bytes of a record's fields into native values, numbers or text. The base class
 * refuses what a field type doesn't override, and AnsiStringField ties one field to a cursor with
 * a buffer of its own.
 */
#include "QDBFields.h"

#include "QDBFile.h"
#include "QDBRecords.h"
#include "platform/Numbers.h"

#include <cstring>

namespace QDB {

HRESULT RowField::GetNative(const QDBRecords& cursor, void* out) const {
    return GetNativeIn(cursor.GetBuffer(), out);
}

HRESULT RowField::GetInteger(const QDBRecords&, int32_t&) const {
    return TALVORA_E_FAIL;
}

HRESULT RowField::GetDouble(const QDBRecords& cursor, double& out) const {
    int32_t value = 0;
    const HRESULT hr = GetInteger(cursor, value);
    if (hr != TALVORA_S_OK)
        return hr;
    // Goes through uint32_t so that the top bit counts as value, not as sign: -1 becomes
    // 4294967295.0.
    out = static_cast<double>(static_cast<uint32_t>(value));
    return TALVORA_S_OK;
}

HRESULT RowField::GetText(const QDBRecords&, char*) const {
    return TALVORA_E_FAIL;
}

// The output needs room for GetSize() + 1 bytes, as a text may fill the field.
HRESULT StringField::GetNativeIn(const uint8_t* record, void* out) const {
    const std::string_view text = TextIn(record);
    std::memcpy(out, text.data(), text.size());
    static_cast<char*>(out)[text.size()] = '\0';
    return TALVORA_S_OK;
}

HRESULT StringField::GetText(const QDBRecords& cursor, char* out) const {
    // The qualified call bypasses virtual dispatch, so a descendant whose GetNativeIn writes
    // another type still delivers text here.
    return StringField::GetNativeIn(cursor.GetBuffer(), out);
}

std::string_view StringField::TextIn(const uint8_t* record) const {
    const auto* bytes = reinterpret_cast<const char*>(record + GetOffset());
    // A text that fills the field has no zero, so the search stops at the field size. In a field
    // of 8 bytes, "abc" followed by a zero gives length 3.
    const void* zero = std::memchr(bytes, 0, GetSize());
    return std::string_view(bytes, zero ? static_cast<const char*>(zero) - bytes : GetSize());
}

HRESULT NumberStringField::GetNativeIn(const uint8_t* record, void* out) const {
    // Text that is no number fails and leaves the output untouched; otherwise it must point to a
    // double.
    const std::optional<double> value = Platform::ParseDouble(TextIn(record));
    if (!value)
        return TALVORA_E_FAIL;
    *static_cast<double*>(out) = *value;
    return TALVORA_S_OK;
}

HRESULT NumberStringField::GetDouble(const QDBRecords& cursor, double& out) const {
    return GetNativeIn(cursor.GetBuffer(), &out);
}

HRESULT IntegerField::GetNativeIn(const uint8_t* record, void* out) const {
    const uint8_t* bytes = record + GetOffset();
    uint32_t value = 0;
    // The most significant byte comes first: 00 00 01 02 gives 258. Shorter fields aren't
    // sign-extended, so a single FF gives 255.
    for (uint32_t i = 0; i < GetSize(); ++i)
        value = (value << 8) | bytes[i];
    *static_cast<int32_t*>(out) = static_cast<int32_t>(value);
    return TALVORA_S_OK;
}

HRESULT IntegerField::GetInteger(const QDBRecords& cursor, int32_t& out) const {
    return GetNativeIn(cursor.GetBuffer(), &out);
}

HRESULT IntegerField::GetText(const QDBRecords& cursor, char* out) const {
    int32_t value = 0;
    GetInteger(cursor, value);
    const std::string text = Platform::FormatInt(static_cast<uint32_t>(value));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return TALVORA_S_OK;
}

bool AnsiStringField::Bind(QDBRecords& cursor, std::string_view name) {
    Bind(cursor, cursor.File().FindField(name));
    return field_ != nullptr;
}

void AnsiStringField::Bind(QDBRecords& cursor, const RowField* field) {
    // Only the addresses are kept, so cursor and field must outlive the binding.
    cursor_ = &cursor;
    field_ = field;
    buffer_.assign(field ? field->GetTextCapacity() : 1, '\0');
}

// Reads the cursor's buffer anew on each call; an unbound field or a failed read gives an empty
// string.
std::string AnsiStringField::GetText() {
    if (!field_ || field_->GetText(*cursor_, buffer_.data()) != TALVORA_S_OK)
        return {};
    return buffer_.data();
}

} // namespace QDB
