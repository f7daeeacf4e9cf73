#pragma once
// The field classes that turn a record's bytes into values. Each reads the record buffer of the
// cursor it is given and answers S_OK or E_FAIL, as the readers of the data set expect.

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QDB {

class QDBRecords;

class RowField {
public:
    RowField(std::string name, uint32_t offset, uint32_t size)
        : name_(std::move(name)), offset_(offset), size_(size) {}
    virtual ~RowField() = default;

    const std::string& GetName() const { return name_; }
    uint32_t GetOffset() const { return offset_; }
    uint32_t GetSize() const { return size_; }

    // 's' text, 'f' number stored as text, 'd' integer.
    virtual char GetType() const = 0;
    // The value in the kind's own form: text into a buffer of GetTextCapacity() bytes, a double
    // or an int32_t.
    HRESULT GetNative(const QDBRecords& cursor, void* out) const;
    // The same from a record read in place (QDBRecords::ReadRun).
    virtual HRESULT GetNativeIn(const uint8_t* record, void* out) const = 0;
    virtual HRESULT GetInteger(const QDBRecords& cursor, int32_t& out) const;
    // The integer taken as unsigned.
    virtual HRESULT GetDouble(const QDBRecords& cursor, double& out) const;
    // Zero-terminated text into a buffer of at least GetTextCapacity() bytes.
    virtual HRESULT GetText(const QDBRecords& cursor, char* out) const;
    // The stored size + 1 for text; integers need room for ten digits whatever their size.
    virtual uint32_t GetTextCapacity() const { return size_ + 1; }

private:
    std::string name_;
    uint32_t offset_;
    uint32_t size_;
};

// Text padded to the width; zero-terminated only when shorter. Trailing blanks stay.
class StringField : public RowField {
public:
    using RowField::RowField;
    char GetType() const override { return 's'; }
    HRESULT GetNativeIn(const uint8_t* record, void* out) const override;
    HRESULT GetText(const QDBRecords& cursor, char* out) const override;
    // The text in a record read in place: up to the first zero byte or the full width.
    std::string_view TextIn(const uint8_t* record) const;
};

// A number stored as its text.
class NumberStringField : public StringField {
public:
    using StringField::StringField;
    char GetType() const override { return 'f'; }
    HRESULT GetNativeIn(const uint8_t* record, void* out) const override;
    HRESULT GetDouble(const QDBRecords& cursor, double& out) const override;
};

// An unsigned big-endian integer of 1, 2 or 4 bytes.
class IntegerField : public RowField {
public:
    using RowField::RowField;
    char GetType() const override { return 'd'; }
    HRESULT GetNativeIn(const uint8_t* record, void* out) const override;
    HRESULT GetInteger(const QDBRecords& cursor, int32_t& out) const override;
    HRESULT GetText(const QDBRecords& cursor, char* out) const override;
    uint32_t GetTextCapacity() const override { return 11; }
};

// A field bound to a cursor, for readers that want text.
class AnsiStringField {
public:
    AnsiStringField() = default;
    AnsiStringField(QDBRecords& cursor, std::string_view name) { Bind(cursor, name); }

    // Binds the field of that name; false (and no field bound) when the table has none.
    bool Bind(QDBRecords& cursor, std::string_view name);
    void Bind(QDBRecords& cursor, const RowField* field);
    bool IsBound() const { return field_ != nullptr; }
    // The current record's text; empty when no field is bound.
    std::string GetText();

private:
    QDBRecords* cursor_ = nullptr;
    const RowField* field_ = nullptr;
    std::vector<char> buffer_;
};

} // namespace QDB
