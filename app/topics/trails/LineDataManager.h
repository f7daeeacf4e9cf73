#pragma once
// The trail tables of one data set, named by its data name NAME ("WANDER" hiking, "RADW"
// cycling) in the data folder: NAME1.QDB the trail index (one record per trail key: FIRSTREC and
// LENGTH the geometry's first content row and byte length, COLOR, PIC_FIRST and PIC_LEN the
// symbol picture's), NAME3.QDB the content, base64 rows read as one byte stream. The manager
// decodes each trail's geometry once and keeps it by trail key.

#include "LineData.h"

#include "tables/QDBRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QdbBase64Stream;
class TQDBDataSet;

namespace Wanderweg {

class LineDataManager {
public:
    // Opens NAME1.QDB and the content stream over NAME3.QDB. Missing tables or fields leave the
    // manager without lines or pictures.
    explicit LineDataManager(const std::string& dataName);
    ~LineDataManager();
    LineDataManager(const LineDataManager&) = delete;
    LineDataManager& operator=(const LineDataManager&) = delete;

    // The trail's line, owned by the manager and valid until KeepOnly drops it or the manager
    // goes; none for a trail without geometry. The index record is found by an exact search of
    // the key's bytes, which compares the leading bytes of the record keys over the key's length:
    // callers pass whole trail keys (the topic layer's objects, the selected key).
    LineData* GetLineData(const std::string& key);
    // The content stream, its window on the trail's picture (a bitmap file image); none without
    // one. The stream is valid until the next read from the manager.
    QdbBase64Stream* GetPictureStream(const std::string& key);
    // Frees every cached line but the one of the key (the empty key frees all).
    void KeepOnly(const std::string& key);

private:
    struct Window {
        int32_t firstRow;
        int64_t length;
    };
    // The content rows of the key's record by the two fields; none when a field is missing, the
    // key is not found, the length is not above 0 or the first row is not a row of the content
    // table. The length is cut to the content table's file size, which no stored file exceeds.
    std::optional<Window> FindWindow(const std::string& key, const QDB::RowField* first,
                                     const QDB::RowField* length);

    std::shared_ptr<QDB::QDBFile> index_;
    QDB::QDBRecords cursor_;
    const QDB::RowField* firstRec_;
    const QDB::RowField* length_;
    const QDB::RowField* color_;
    const QDB::RowField* picFirst_;
    const QDB::RowField* picLen_;
    TQDBDataSet* contentTable_;
    std::unique_ptr<QdbBase64Stream> content_;
    int64_t contentBytes_ = 0;
    std::map<std::string, std::unique_ptr<LineData>> cache_;
};

} // namespace Wanderweg
