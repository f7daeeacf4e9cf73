/*
 * Looks up files in an index table and opens their contents from a second table. The constructor
 * borrows a pooled dataset for the index and the destructor gives it back, while OpenFile borrows
 * another one for each stream. Both lookups move the index to row n before reading its fields, so
 * they share one position.
 */
#include "QdbFileSystem.h"

#include "DataSetPool.h"

#include <cmath>
#include <limits>

QdbFileSystem::QdbFileSystem(std::filesystem::path dataFolder, std::string storeName,
                             QObject* owner)
    : dataFolder_(std::move(dataFolder)), storeName_(std::move(storeName)), owner_(owner),
      index_(AcquirePooledDataSet(owner)) {
    index_->SetPathName((dataFolder_ / (storeName_ + "1.QDB")).string());
    index_->Open();
    // A store whose index is missing or incomplete holds no files.
    pathName_ = index_->FindField("PATHNAME");
    firstRow_ = index_->FindField("INDEX");
    length_ = index_->FindField("LENGTH");
}

QdbFileSystem::~QdbFileSystem() {
    ReleasePooledDataSet(index_);
}

int32_t QdbFileSystem::GetCount() const {
    // One missing column makes the count 0, which also keeps the range checks below from ever
    // reaching a null field.
    return pathName_ && firstRow_ && length_ ? index_->RecordCount() : 0;
}

std::string QdbFileSystem::GetPathName(int32_t n) {
    if (n < 1 || n > GetCount())
        return {};
    index_->SetRecNo(n);
    std::string name = pathName_->AsString();
    // A name made only of blanks gives npos, and npos + 1 is 0, so the whole text is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

std::unique_ptr<QdbBase64Stream> QdbFileSystem::OpenFile(int32_t n) {
    if (n < 1 || n > GetCount())
        return nullptr;
    index_->SetRecNo(n);
    if (index_->RecNo() != n)
        return nullptr;
    const double first = firstRow_->AsFloat();
    const double length = length_->AsFloat();
    // Written so that NaN fails too; the upper limit keeps the later cast to int64_t in range.
    if (!(length >= 0 && length < 9.0e15))
        return nullptr;
    // An empty file reads no row, so its first row may be anything.
    const bool empty = length == 0;
    if (!empty && !(first >= 1 && first <= std::numeric_limits<int32_t>::max()))
        return nullptr;
    Pool::DataSet* content = AcquirePooledDataSet(owner_);
    content->SetPathName((dataFolder_ / (storeName_ + "2.QDB")).string());
    content->Open();
    auto stream = std::make_unique<QdbBase64Stream>(
        content, empty ? 1 : static_cast<int32_t>(first), static_cast<int64_t>(length), true);
    if (!stream->IsReadable())
        return nullptr; // releases the dataset
    return stream;
}
