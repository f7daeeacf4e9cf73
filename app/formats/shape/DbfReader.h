#pragma once
// The reader of dBASE tables (".dbf"), the attribute tables beside shapefiles: the field
// descriptors of the header and one record at a time. Every value is taken as text, whatever the
// field's type says.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class FileStream;
}

class DBF_Reader {
public:
    // Opens the table and reads its header and record 0; a header that cannot be read leaves the
    // reader without a file (IsOpen false). With `utf8` the texts are UTF-8 (the table's ".cpg"
    // file names that encoding) and are handed out in Windows-1252, otherwise they are
    // Windows-1252 already.
    DBF_Reader(const std::filesystem::path& path, bool utf8);
    ~DBF_Reader();
    DBF_Reader(const DBF_Reader&) = delete;
    DBF_Reader& operator=(const DBF_Reader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    int64_t RecordCount() const { return recordCount_; }

    // Reads the record into the buffer; false when it is not a record of the table or cannot be
    // read, and the buffer keeps the record before.
    bool SelectRecord(int64_t index);
    // The name without the blanks and zero bytes that pad it; "" for an index out of range.
    std::string GetFieldName(int index) const;
    // 0 for an index out of range.
    int GetFieldLength(int index) const;
    // Copies at most size - 1 bytes of the field in the current record and ends them with a zero
    // byte.
    void GetFieldText(int index, char* buffer, size_t size) const;
    // A text of the table in Windows-1252.
    std::string Decoded(const std::string& text) const;

private:
    struct Descriptor {
        std::string name;
        int length = 0;
        int decimals = 0;
        // Where the field starts in a record.
        int offset = 0;
    };

    bool ReadHeader();

    std::unique_ptr<Platform::FileStream> file_;
    bool utf8_;
    std::vector<Descriptor> fields_;
    int64_t recordCount_ = 0;
    int headerLength_ = 0;
    int recordLength_ = 0;
    std::vector<char> record_;
};

// One column of a table.
class DBF_Field {
public:
    // Throws std::out_of_range "Feld in DBF nicht vorhanden" when the index is not a field of the
    // table.
    DBF_Field(const DBF_Reader& reader, int index);

    int Index() const { return index_; }
    std::string GetName() const;
    // The field's text in the current record, cut at its first zero byte and without blanks on
    // either side, in Windows-1252.
    std::string GetValue() const;

private:
    const DBF_Reader* reader_;
    int index_;
};
