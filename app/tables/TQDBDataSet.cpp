/*
 * Presents one table as a numbered range of records and keeps a current position in it. Record
 * numbers seen from outside count from 1 within the range; adding offset_ gives the row in the
 * file, and count_ bounds the range. Opening shows the whole table, ApplyFilter narrows it, and
 * the searches translate a file row back into the range. Moving changes only recNo_ and the two
 * end flags; the file cursor follows when a value is read. A field takes its value from the
 * current record or straight from the record bytes that ReadRows passes on.
 */
#include "TQDBDataSet.h"

#include "platform/Numbers.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {
TFieldType TypeOf(const QDB::RowField& field) {
    switch (field.GetType()) {
    case 'd':
        return TFieldType::Integer;
    case 'f':
        return TFieldType::Float;
    default:
        return TFieldType::String;
    }
}
} // namespace

// size_ is computed from type_, so type_ must stay declared before it in the class.
TQDBField::TQDBField(TQDBDataSet& dataSet, int fieldNo, const QDB::RowField& fileField)
    : dataSet_(dataSet), fieldNo_(fieldNo), fileField_(fileField), type_(TypeOf(fileField)),
      size_(type_ == TFieldType::String ? static_cast<int>(fileField.GetSize()) + 1 : 0) {}

// Without a record the value comes from the dataset's current one. A record number of 0 fails in
// PositionOn, and the callers then fall back to an empty text or 0.
bool TQDBField::Read(const uint8_t* record, void* buffer) const {
    if (!record)
        return dataSet_.GetFieldData(dataSet_.RecNo(), fieldNo_, buffer);
    return fileField_.GetNativeIn(record, buffer) == TALVORA_S_OK;
}

std::string TQDBField::StringIn(const uint8_t* record) const {
    if (type_ == TFieldType::String) {
        // Texts of the tables are at most 255 bytes wide: no allocation for the buffer.
        std::array<char, 256> small;
        std::vector<char> large;
        char* buffer = small.data();
        if (fileField_.GetTextCapacity() > small.size()) {
            large.resize(fileField_.GetTextCapacity());
            buffer = large.data();
        }
        if (!Read(record, buffer))
            return {};
        return buffer;
    }
    // Numbers as the shortest text that reads back to the same value, whatever the locale.
    char text[32];
    std::to_chars_result end{};
    if (type_ == TFieldType::Integer) {
        int32_t value = 0;
        if (!Read(record, &value))
            return {};
        // The 32 bits are printed as unsigned: a stored -1 comes out as 4294967295, in line with
        // FloatIn, whereas AsInteger returns -1.
        end = std::to_chars(text, text + sizeof text, static_cast<uint32_t>(value));
    } else {
        double value = 0;
        if (!Read(record, &value))
            return {};
        end = std::to_chars(text, text + sizeof text, value);
    }
    return std::string(text, end.ptr);
}

// Number texts are truncated toward zero and held at the ends of the 32-bit range; one that
// reads as NaN counts as no value.
int32_t TQDBField::IntegerIn(const uint8_t* record) const {
    if (type_ == TFieldType::Float) {
        return Platform::DoubleToInt32(FloatIn(record)).value_or(0);
    }
    int32_t value = 0;
    if (type_ != TFieldType::Integer || !Read(record, &value))
        return 0;
    return value;
}

// Integers are unsigned in the table, so the double of a 4-byte integer is never negative.
double TQDBField::FloatIn(const uint8_t* record) const {
    // IntegerIn calls FloatIn for Float fields only, so the two cannot recurse into each other.
    if (type_ == TFieldType::Integer)
        return static_cast<uint32_t>(IntegerIn(record));
    double value = 0;
    if (type_ != TFieldType::Float || !Read(record, &value))
        return 0;
    return value;
}

TQDBDataSet::TQDBDataSet(QObject* owner) : QObject(owner) {}

TQDBDataSet::~TQDBDataSet() = default;

void TQDBDataSet::SetPathName(std::string pathName) {
    if (!active_)
        pathName_ = std::move(pathName);
}

void TQDBDataSet::SetCodeword(std::string codeword) {
    if (!active_)
        codeword_ = std::move(codeword);
}

void TQDBDataSet::SetActive(bool active) {
    if (active == active_)
        return;
    emit AboutToChange();
    if (active)
        InternalOpen();
    else
        InternalClose();
    emit Changed();
}

void TQDBDataSet::InternalOpen() {
    auto file = std::make_shared<QDB::QDBFile>(pathName_, codeword_);
    // Set even if the file did not open. There is no cursor then, and the methods that need one
    // return early.
    active_ = true;
    offset_ = 0;
    count_ = 0;
    if (file->IsOpen()) {
        cursor_ = std::make_unique<QDB::QDBRecords>(file);
        count_ = file->GetRecordCount();
        for (int k = 1; k <= file->GetFieldCount(); ++k)
            fields_.push_back(std::make_unique<TQDBField>(*this, k, *file->GetField(k)));
    }
    First();
}

void TQDBDataSet::InternalClose() {
    // The fields refer into the file behind the cursor, so they go first. Pointers handed out by
    // FindField end here as well.
    fields_.clear();
    cursor_.reset();
    active_ = false;
    offset_ = 0;
    count_ = 0;
    recNo_ = 0;
    eof_ = bof_ = true;
}

void TQDBDataSet::SetFilterFirst(std::string text) {
    filterFirst_ = std::move(text);
    if (!active_)
        return;
    emit AboutToChange();
    ApplyFilter();
    emit Changed();
}

void TQDBDataSet::ApplyFilter() {
    if (!cursor_)
        return;
    const int32_t total = cursor_->File().GetRecordCount();
    offset_ = 0;
    count_ = total;
    if (!filterFirst_.empty()) {
        if (!cursor_->FindKey(filterFirst_.data(), filterFirst_.size(), false)) {
            count_ = 0;
        } else {
            // With the first match at row 11 and the prefix ending before row 16, offset_ is 10
            // and count_ is 16 - 10 - 1 = 5. When nothing follows the prefix, total + 1 serves as
            // the end.
            offset_ = cursor_->GetRecNo() - 1;
            const int32_t end = cursor_->FindPrefixEnd(filterFirst_.data(), filterFirst_.size())
                                    ? cursor_->GetRecNo()
                                    : total + 1;
            // A damaged tree can place the end before the start: then the range is empty.
            count_ = std::max(end - offset_ - 1, 0);
        }
    }
    First();
}

bool TQDBDataSet::FindNearest(const char* key) {
    return InternalFindNearest(key, std::strlen(key));
}

bool TQDBDataSet::FindNearest(const std::string& key) {
    return InternalFindNearest(key.data(), key.size());
}

bool TQDBDataSet::FindNearest(int32_t key) {
    if (!cursor_)
        return false;
    const QDB::RowField* first = cursor_->File().GetField(1);
    if (!first || first->GetType() != 'd' || first->GetSize() > 4)
        return false;
    uint8_t bytes[4];
    const uint32_t size = first->GetSize();
    // Writes the highest byte first, the order in which comparing bytes agrees with comparing
    // unsigned numbers. With size 2, key 258 gives the bytes 1 and 2.
    for (uint32_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(key) >> (8 * (size - 1 - i)));
    return InternalFindNearest(bytes, size);
}

bool TQDBDataSet::InternalFindNearest(const void* key, size_t length) {
    if (!cursor_)
        return false;
    const int32_t total = cursor_->File().GetRecordCount();
    const int32_t found = cursor_->FindKey(key, length, true) ? cursor_->GetRecNo() : total + 1;
    if (found > total || count_ == 0)
        return false;
    // With offset_ 10 and count_ 5, a hit at row 3 gives -7 and is raised to 1, row 12 gives 2,
    // and row 16 gives 6, which is past the range.
    const int32_t inRange = found - offset_;
    // A key below the range finds the range's first record; one above it finds nothing.
    if (inRange > count_)
        return false;
    SetRecNo(std::max(inRange, 1));
    return true;
}

void TQDBDataSet::SetRecNo(int32_t recNo) {
    if (!active_ || recNo < 1 || recNo > count_)
        return;
    recNo_ = recNo;
    eof_ = bof_ = false;
}

// An empty range gives record 0 with both flags set. Otherwise bof_ is set at once, although
// record 1 is current.
void TQDBDataSet::First() {
    recNo_ = count_ > 0 ? 1 : 0;
    bof_ = true;
    eof_ = count_ == 0;
}

void TQDBDataSet::Last() {
    recNo_ = count_;
    // Set while the last record is still current, so a loop that tests Eof() right after Last()
    // ends without visiting it.
    eof_ = true;
    bof_ = count_ == 0;
}

// At the last record the position stays and only eof_ changes. With three records, the third call
// after First() sets it, so a loop visits each record once.
void TQDBDataSet::Next() {
    if (recNo_ < count_) {
        ++recNo_;
        bof_ = false;
    } else {
        eof_ = true;
    }
}

void TQDBDataSet::Prior() {
    if (recNo_ >= 2) {
        --recNo_;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void TQDBDataSet::GotoBookmark(TBookmark bookmark) {
    checkedSetRecNo(bookmark);
}

// SetRecNo ignores bad numbers silently; the check in front turns them into the exception. A
// bookmark is just a number within the range, so after a filter change it can name another record.
void TQDBDataSet::checkedSetRecNo(int32_t recNo) {
    if (recNo < 1 || recNo > count_)
        throw EDataSetError("Record nicht gefunden");
    SetRecNo(recNo);
}

TQDBField* TQDBDataSet::FindField(std::string_view name) {
    for (const auto& field : fields_)
        if (Platform::EqualsNoCase(field->FieldName(), name))
            return field.get();
    return nullptr;
}

TQDBField& TQDBDataSet::FieldByName(std::string_view name) {
    if (TQDBField* field = FindField(name))
        return *field;
    throw EDataSetError("Feld '" + std::string(name) + "' nicht gefunden");
}

void TQDBDataSet::ReadRows(int32_t recNo, const std::function<bool(const uint8_t* record)>& visit) {
    if (!cursor_ || recNo < 1 || recNo > count_)
        return;
    // The run is started by file row alone, so the end of the range is counted here. With count_ 5
    // and recNo 4, left starts at 2 and the second record ends the run even if visit asks for
    // more.
    int32_t left = count_ - recNo + 1;
    cursor_->ReadRun(recNo + offset_,
                     [&](const uint8_t* record) { return visit(record) && --left > 0; });
}

const QDB::RowField* TQDBDataSet::PositionOn(int32_t recNo, int fieldNo) {
    if (!cursor_ || fieldNo < 1 || fieldNo > FieldCount() || recNo < 1 || recNo > count_)
        return nullptr;
    // The cursor keeps the record it copied last; rows read field by field copy it once.
    if (cursor_->GetRecNo() != recNo + offset_)
        cursor_->SetRecNo(recNo + offset_);
    return &fields_[fieldNo - 1]->FileField();
}

bool TQDBDataSet::GetFieldData(int32_t recNo, int fieldNo, void* buffer) {
    const QDB::RowField* field = PositionOn(recNo, fieldNo);
    return field && field->GetNative(*cursor_, buffer) == TALVORA_S_OK;
}

bool TQDBDataSet::GetFieldText(int32_t recNo, int fieldNo, char* buffer) {
    const QDB::RowField* field = PositionOn(recNo, fieldNo);
    return field && field->GetText(*cursor_, buffer) == TALVORA_S_OK;
}
