/*
 * Reads topic objects from a table sorted by INDEX. The source opens the file and works out the
 * category key length; each iterator then walks with a cursor of its own. Start finds the first
 * record of the prefix, and both Start and Next leave it to SkipToAccepted to pass over category
 * records and those that Accept refuses.
 */
#include "TopInfoDataSource.h"

#include "frame/Paths.h"
#include "platform/Text.h"
#include "tables/DatabaseCodeword.h"

#include <filesystem>

namespace {

std::shared_ptr<QDB::QDBFile> OpenTable(const std::string& tableName) {
    const Singletons::Paths& paths = Singletons::Paths::Instance();
    const auto file = paths.File(paths.GetDataDir() + tableName + ".QDB");
    // A table that is not there still gives a (closed) file, so that the cursors have one.
    return std::make_shared<QDB::QDBFile>(file ? *file : std::filesystem::path(),
                                          DatabaseCodeword());
}

Coord GaussKrueger(double northing, double easting) {
    return Coord{1, 0, northing, easting};
}

} // namespace

bool TopInfoDataSource::RangeIterator::GetBounds(Coord&, Coord&) {
    return false;
}

TopInfoDataSource_QDB32::TopInfoDataSource_QDB32(const std::string& tableName)
    : file_(OpenTable(tableName)), records_(file_) {
    index_.Bind(records_, "INDEX");
    records_.SetRecNo(1);
    // A first INDEX of " 01", for example, gives the length 2. One without a leading blank, or an
    // empty one, leaves it at 0.
    const std::string first = index_.GetText();
    if (!first.empty() && first.front() == ' ')
        keyLength_ = static_cast<int>(Platform::TrimBlanks(first).size());
}

bool TopInfoDataSource_QDB32::Accept(QDB::QDBRecords&) {
    return true;
}

std::unique_ptr<TopInfoDataSource::RangeIterator>
TopInfoDataSource_QDB32::CreateIterator(const std::string& prefix) {
    auto iterator = std::make_unique<RI>(*this, records_, prefix);
    if (!iterator->Start())
        return nullptr;
    return iterator;
}

TopInfoDataSource_QDB32::RI::RI(TopInfoDataSource_QDB32& source, const QDB::QDBRecords& at,
                                std::string prefix)
    : source_(source), records_(at), prefix_(std::move(prefix)) {
    QDB::QDBFile& file = records_.File();
    index_.Bind(records_, "INDEX");
    name_.Bind(records_, "NAME");
    shortInfo_.Bind(records_, "SHORTINFO");
    html_.Bind(records_, "HTML");
    // A column the table lacks gives a null field here; Number and GetBounds rely on that.
    reWert_ = file.FindField("RE_WERT");
    hoWert_ = file.FindField("HO_WERT");
    reMin_ = file.FindField("RE_MIN");
    hoMin_ = file.FindField("HO_MIN");
    reMax_ = file.FindField("RE_MAX");
    hoMax_ = file.FindField("HO_MAX");
}

bool TopInfoDataSource_QDB32::RI::Start() {
    return records_.FindKey(prefix_.data(), prefix_.size(), true) && SkipToAccepted();
}

bool TopInfoDataSource_QDB32::RI::SkipToAccepted() {
    // Category records begin with a blank and are no objects: only a prefix that begins with a
    // blank asks for them.
    const bool categories = !prefix_.empty() && prefix_.front() == ' ';
    // The walk ends at the last record, or at the first one a damaged table claims but does
    // not hold.
    do {
        const std::string index = index_.GetText();
        // Keys are sorted, so the first one without the prefix ends the range: with "A0" the walk
        // stops at "A101". An empty prefix matches every record and runs to the table's end.
        if (index.compare(0, prefix_.size(), prefix_) != 0)
            return false;
        const bool category = !index.empty() && index.front() == ' ';
        // The current record is tested before the cursor moves, so a caller must already stand on
        // the first candidate. Accept is not asked about category records that are passed over.
        if ((categories || !category) && source_.Accept(records_))
            return true;
    } while (records_.SetRecNo(records_.GetRecNo() + 1));
    return false;
}

bool TopInfoDataSource_QDB32::RI::Next() {
    const int32_t previous = records_.GetRecNo();
    if (records_.SetRecNo(previous + 1) && SkipToAccepted())
        return true;
    // The search may have run past the range, so the cursor goes back to the last accepted object
    // and the getters still describe it.
    records_.SetRecNo(previous);
    return false;
}

std::string TopInfoDataSource_QDB32::RI::GetKey() {
    return Platform::TrimBlanks(index_.GetText());
}

std::string TopInfoDataSource_QDB32::RI::GetName() {
    return Platform::TrimBlanks(name_.GetText());
}

std::string TopInfoDataSource_QDB32::RI::GetShortInfo() {
    return Platform::TrimBlanks(shortInfo_.GetText());
}

std::string TopInfoDataSource_QDB32::RI::GetInfoPage() {
    // The column decides, not its content: an empty HTML field gives an empty page name, not the
    // one made from the key.
    if (html_.IsBound())
        return Platform::TrimBlanks(html_.GetText());
    return RangeIterator::GetInfoPage();
}

// A missing column counts as 0, so a table without coordinates gives the position 0, 0.
double TopInfoDataSource_QDB32::RI::Number(const QDB::RowField* field) {
    double value = 0;
    if (field)
        field->GetDouble(records_, value);
    return value;
}

Coord TopInfoDataSource_QDB32::RI::GetPosition() {
    return GaussKrueger(Number(hoWert_), Number(reWert_));
}

bool TopInfoDataSource_QDB32::RI::GetBounds(Coord& min, Coord& max) {
    // All four columns are needed; with only some of them the object has no extent, and min and
    // max stay untouched.
    if (!reMin_ || !hoMin_ || !reMax_ || !hoMax_)
        return false;
    min = GaussKrueger(Number(hoMin_), Number(reMin_));
    max = GaussKrueger(Number(hoMax_), Number(reMax_));
    return true;
}
