#include "DataSetPool.h"

#include "DatabaseCodeword.h"

#include <algorithm>
#include <unordered_set>

namespace {
// Never destroyed: pooled datasets may be destroyed by their owner during static destruction.
Pool::DataSetList& FreeList() {
    static auto* list = new Pool::DataSetList();
    return *list;
}

// The pooled datasets that exist. Releasing checks the address here before touching the object,
// so a late release of a destroyed dataset never reads freed memory.
std::unordered_set<const TQDBDataSet*>& Living() {
    static auto* living = new std::unordered_set<const TQDBDataSet*>();
    return *living;
}
} // namespace

namespace Pool {

DataSet::DataSet(QObject* owner) : TQDBDataSet(owner) {
    Living().insert(this);
}

DataSet::~DataSet() {
    Living().erase(this);
    DataSetList& list = FreeList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

} // namespace Pool

Pool::DataSet* AcquirePooledDataSet(QObject* owner) {
    Pool::DataSetList& list = FreeList();
    Pool::DataSet* dataSet = nullptr;
    if (list.empty()) {
        dataSet = new Pool::DataSet(owner);
    } else {
        dataSet = list.back();
        list.pop_back();
    }
    dataSet->SetCodeword(DatabaseCodeword());
    return dataSet;
}

void ReleasePooledDataSet(TQDBDataSet* dataSet) {
    if (!Living().contains(dataSet))
        return;
    auto* pooled = static_cast<Pool::DataSet*>(dataSet);
    Pool::DataSetList& list = FreeList();
    if (std::find(list.begin(), list.end(), pooled) != list.end())
        return; // released twice: keep it once, or two users would share it
    pooled->SetActive(false);
    pooled->SetPathName("");
    list.push_back(pooled);
}
