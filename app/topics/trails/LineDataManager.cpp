/*
 * Finds a trail key in the index table and reads the bytes its record points to from the content
 * table, as a line or as a picture. FindWindow checks the record and leaves the cursor on it; the
 * caller then moves the one shared content stream to that window. Lines are cached after decoding,
 * while a picture is looked up again on each request.
 */
#include "LineDataManager.h"

#include "TrailTableFiles.h"

#include "tables/DataSetPool.h"
#include "tables/DatabaseCodeword.h"
#include "tables/QdbBase64Stream.h"

#include <QCoreApplication>

#include <algorithm>

namespace Wanderweg {

namespace {

// The record's integer; none when the field is missing or holds no integer.
std::optional<int32_t> Integer(const QDB::RowField* field, const QDB::QDBRecords& cursor) {
    int32_t value = 0;
    if (!field || field->GetInteger(cursor, value) != TALVORA_S_OK)
        return std::nullopt;
    return value;
}

} // namespace

// Members are initialised in the order the header declares them, so index_ must stay ahead of the
// cursor and the field pointers taken from it.
LineDataManager::LineDataManager(const std::string& dataName)
    : index_(std::make_shared<QDB::QDBFile>(TrailTable(dataName, 1), DatabaseCodeword())),
      cursor_(index_), firstRec_(index_->FindField("FIRSTREC")),
      length_(index_->FindField("LENGTH")), color_(index_->FindField("COLOR")),
      picFirst_(index_->FindField("PIC_FIRST")), picLen_(index_->FindField("PIC_LEN")),
      contentTable_(AcquirePooledDataSet(QCoreApplication::instance())) {
    const std::filesystem::path content = TrailTable(dataName, 3);
    contentTable_->SetPathName(content.string());
    contentTable_->Open();
    // With an error code, a failed size query does not throw; the size becomes 0 and FindWindow
    // then rejects every key.
    std::error_code noSize;
    contentBytes_ = content.empty() ? 0 : int64_t(std::filesystem::file_size(content, noSize));
    if (noSize)
        contentBytes_ = 0;
    content_ = std::make_unique<QdbBase64Stream>(contentTable_, 1, 0, true);
}

// Defined here because deleting content_ needs the complete stream type, which the header only
// declares.
LineDataManager::~LineDataManager() = default;

std::optional<LineDataManager::Window> LineDataManager::FindWindow(const std::string& key,
                                                                   const QDB::RowField* first,
                                                                   const QDB::RowField* length) {
    if (!first || !length || !cursor_.FindKey(key.data(), key.size(), false))
        return std::nullopt;
    const std::optional<int32_t> row = Integer(first, cursor_);
    const std::optional<int32_t> bytes = Integer(length, cursor_);
    // The values are 32-bit integers: a negative one is damage, never a size or a row.
    if (!row || !bytes || *bytes <= 0 || *row < 1 || *row > contentTable_->RecordCount())
        return std::nullopt;
    // A stored length of 5000 with a content file of 3000 bytes gives a window of 3000.
    const int64_t cut = std::min<int64_t>(*bytes, contentBytes_);
    if (cut <= 0 || !content_->IsReadable())
        return std::nullopt;
    return Window{*row, cut};
}

LineData* LineDataManager::GetLineData(const std::string& key) {
    if (const auto cached = cache_.find(key); cached != cache_.end())
        return cached->second.get();
    const std::optional<Window> window = FindWindow(key, firstRec_, length_);
    // A failed lookup is not cached, so the next call for this key searches the index again.
    if (!window)
        return nullptr;
    // Relies on the cursor still standing on the record FindWindow found; another search in
    // between would give a different trail's colour.
    const std::optional<int32_t> colour = Integer(color_, cursor_);
    content_->SetWindow(window->firstRow, window->length);
    auto line = std::make_unique<LineData>(*content_, colour ? COLORREF(*colour) : clFuchsia);
    return cache_.emplace(key, std::move(line)).first->second.get();
}

QdbBase64Stream* LineDataManager::GetPictureStream(const std::string& key) {
    const std::optional<Window> window = FindWindow(key, picFirst_, picLen_);
    if (!window)
        return nullptr;
    content_->SetWindow(window->firstRow, window->length);
    return content_.get();
}

void LineDataManager::KeepOnly(const std::string& key) {
    // Only the owning pointer moves out and back, so the kept line stays at its address and
    // pointers from GetLineData to it remain valid. A key that is not cached leaves the cache
    // empty.
    std::unique_ptr<LineData> kept;
    if (const auto entry = cache_.find(key); entry != cache_.end())
        kept = std::move(entry->second);
    cache_.clear();
    if (kept)
        cache_.emplace(key, std::move(kept));
}

} // namespace Wanderweg
