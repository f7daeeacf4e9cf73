#pragma once
// A read-only dataset over one database table, for grids, fields and code that walks a table:
// a first-field range filter (FilterFirst) and a nearest-key search (FindNearest) on top of the
// B-tree searches of the table reader. Field values are read from the cached pages on demand.

#include "QDBRecords.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TQDBDataSet;

// The dataset's exception: a record number out of range, a field that does not exist.
class EDataSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TFieldType { Integer, Float, String };

// One field of an open dataset, named as in the table. Its values are those of the current
// record; without a current record they are empty or 0.
class TQDBField {
public:
    TQDBField(TQDBDataSet& dataSet, int fieldNo, const QDB::RowField& fileField);

    const std::string& FieldName() const { return fileField_.GetName(); }
    TFieldType DataType() const { return type_; }
    // Text fields: width + 1; numbers: 0.
    int Size() const { return size_; }
    // 1-based, as in the table.
    int FieldNo() const { return fieldNo_; }
    const QDB::RowField& FileField() const { return fileField_; }

    std::string AsString() const { return StringIn(nullptr); }
    int32_t AsInteger() const { return IntegerIn(nullptr); }
    double AsFloat() const { return FloatIn(nullptr); }
    // The same values of a record handed over by TQDBDataSet::ReadRows.
    std::string AsString(const uint8_t* record) const { return StringIn(record); }
    double AsFloat(const uint8_t* record) const { return FloatIn(record); }

private:
    // Of the record, or of the current record when there is none.
    bool Read(const uint8_t* record, void* buffer) const;
    std::string StringIn(const uint8_t* record) const;
    int32_t IntegerIn(const uint8_t* record) const;
    double FloatIn(const uint8_t* record) const;

    TQDBDataSet& dataSet_;
    int fieldNo_;
    const QDB::RowField& fileField_;
    TFieldType type_;
    int size_;
};

class TQDBDataSet : public QObject {
    Q_OBJECT
public:
    using TBookmark = int32_t;

    explicit TQDBDataSet(QObject* owner = nullptr);
    ~TQDBDataSet() override;

    // Both change only while the dataset is closed.
    const std::string& PathName() const { return pathName_; }
    void SetPathName(std::string pathName);
    const std::string& Codeword() const { return codeword_; }
    void SetCodeword(std::string codeword);

    // A table that does not open still gives an open dataset, with no fields and no records.
    bool Active() const { return active_; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    // Restricts the dataset to the records whose leading bytes equal the text; the empty text
    // shows every record. Takes effect when set while the dataset is open.
    const std::string& FilterFirst() const { return filterFirst_; }
    void SetFilterFirst(std::string text);

    // Positions on the first record at or above the key within the range; false when there is
    // none (the position is then unchanged).
    bool FindNearest(const char* key);
    bool FindNearest(const std::string& key);
    // Needs a first field stored as an integer of at most 4 bytes; false for any other.
    bool FindNearest(int32_t key);

    // Counted within the range: 1 ... RecordCount(); other numbers are ignored.
    int32_t RecNo() const { return recNo_; }
    void SetRecNo(int32_t recNo);
    int32_t RecordCount() const { return count_; }

    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }

    TBookmark GetBookmark() const { return recNo_; }
    // Throws EDataSetError "Record nicht gefunden" for a number outside the range.
    void GotoBookmark(TBookmark bookmark);

    bool CanModify() const { return false; }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // 0-based.
    TQDBField& Field(int index) { return *fields_.at(static_cast<size_t>(index)); }
    // Field names are matched without regard to case.
    TQDBField* FindField(std::string_view name);
    // Throws EDataSetError when there is no such field.
    TQDBField& FieldByName(std::string_view name);

    // Reads field fieldNo (1-based) of record recNo of the range in its native form: text into a
    // buffer of the field's GetTextCapacity(), a double or an int32_t. False without a value.
    bool GetFieldData(int32_t recNo, int fieldNo, void* buffer);
    // The same field as zero-terminated text whatever its kind, into a buffer of its
    // GetTextCapacity(): for readers that show or compare a field as text.
    bool GetFieldText(int32_t recNo, int fieldNo, char* buffer);
    // Hands records recNo, recNo + 1, ... to `visit` in place while it answers true and records
    // remain, as GetFieldData would read them row by row, but without a page look-up per row.
    void ReadRows(int32_t recNo, const std::function<bool(const uint8_t* record)>& visit);

signals:
    // Around opening, closing and range changes, so that views over the dataset can reset.
    void AboutToChange();
    void Changed();

protected:
    bool InternalFindNearest(const void* key, size_t length);

private:
    void InternalOpen();
    void InternalClose();
    void checkedSetRecNo(int32_t recNo);
    // The cursor on record recNo of the range and the file's field fieldNo; nothing when either
    // is out of range.
    const QDB::RowField* PositionOn(int32_t recNo, int fieldNo);
    void ApplyFilter();

    std::string pathName_;
    std::string codeword_;
    std::string filterFirst_;
    bool active_ = false;
    std::unique_ptr<QDB::QDBRecords> cursor_;
    std::vector<std::unique_ptr<TQDBField>> fields_;
    int32_t offset_ = 0;
    int32_t count_ = 0;
    int32_t recNo_ = 0;
    bool eof_ = true;
    bool bof_ = true;
};
