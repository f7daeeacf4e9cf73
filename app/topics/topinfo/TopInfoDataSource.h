#pragma once
// Topic objects of the data set (tourist information, mountains, rescue points ...) as the topic
// pages read them: a source hands out iterators over the objects of one key prefix. Tables with
// categories hold one record per category whose INDEX begins with a blank; those records sort
// first, and the length of the first one's trimmed INDEX is the table's category key length.

#include "engine/vaskview32.h"
#include "tables/QDBFields.h"
#include "tables/QDBRecords.h"

#include <memory>
#include <string>

class TopInfoDataSource {
public:
    // Walks the accepted objects of one key prefix in key order.
    class RangeIterator {
    public:
        virtual ~RangeIterator() = default;
        virtual std::string GetKey() = 0;
        virtual std::string GetName() = 0;
        virtual std::string GetTitle() { return GetName(); }
        virtual std::string GetShortInfo() { return {}; }
        virtual std::string GetInfoPage() { return GetKey() + ".html"; }
        virtual Coord GetPosition() = 0;
        // The object's extent (minimum and maximum corner); false when it has none.
        virtual bool GetBounds(Coord& min, Coord& max);
        // The cursor on the current object, for painters that read further fields.
        virtual QDB::QDBRecords* GetRecords() { return nullptr; }
        // Advances to the next accepted object of the prefix; false (staying put) at the end.
        virtual bool Next() = 0;
    };

    virtual ~TopInfoDataSource() = default;
    // Positioned on the first accepted object whose stored INDEX begins with the prefix; none
    // when there is none. A prefix that does not begin with a blank never yields category
    // records.
    virtual std::unique_ptr<RangeIterator> CreateIterator(const std::string& prefix) = 0;
    // The category key length; 0 for a table without categories.
    virtual int GetKeyLength() = 0;
};

// A source over the table <data folder><name>.QDB. A table that is missing or holds no records
// gives a source without objects.
class TopInfoDataSource_QDB32 : public TopInfoDataSource {
public:
    class RI;

    explicit TopInfoDataSource_QDB32(const std::string& tableName);

    std::unique_ptr<RangeIterator> CreateIterator(const std::string& prefix) override;
    int GetKeyLength() override { return keyLength_; }
    // Whether the record the cursor stands on is shown at all.
    virtual bool Accept(QDB::QDBRecords& cursor);

private:
    std::shared_ptr<QDB::QDBFile> file_;
    QDB::QDBRecords records_;
    QDB::AnsiStringField index_;
    int keyLength_ = 0;
};

// The source's iterator: its own cursor on the source's table file.
class TopInfoDataSource_QDB32::RI : public TopInfoDataSource::RangeIterator {
public:
    RI(TopInfoDataSource_QDB32& source, const QDB::QDBRecords& at, std::string prefix);

    // Positions on the first accepted object of the prefix; false when there is none.
    bool Start();

    std::string GetKey() override;
    std::string GetName() override;
    std::string GetShortInfo() override;
    std::string GetInfoPage() override;
    // Gauss-Krueger (kind 1): x the northing HO_WERT, y the easting RE_WERT.
    Coord GetPosition() override;
    bool GetBounds(Coord& min, Coord& max) override;
    QDB::QDBRecords* GetRecords() override { return &records_; }
    bool Next() override;

private:
    bool SkipToAccepted();
    double Number(const QDB::RowField* field);

    TopInfoDataSource_QDB32& source_;
    QDB::QDBRecords records_;
    std::string prefix_;
    QDB::AnsiStringField index_;
    QDB::AnsiStringField name_;
    QDB::AnsiStringField shortInfo_;
    QDB::AnsiStringField html_;
    const QDB::RowField* reWert_;
    const QDB::RowField* hoWert_;
    const QDB::RowField* reMin_;
    const QDB::RowField* hoMin_;
    const QDB::RowField* reMax_;
    const QDB::RowField* hoMax_;
};
