#pragma once
// A pool of reusable datasets, so that readers of content tables do not create a dataset per
// stream. Used on the GUI thread only.

#include "TQDBDataSet.h"

#include <vector>

namespace Pool {

class DataSet : public TQDBDataSet {
    Q_OBJECT
public:
    explicit DataSet(QObject* owner);
    ~DataSet() override;
};

using DataSetList = std::vector<DataSet*>;

} // namespace Pool

// A closed dataset with the database codeword set: the one released last, or a new one owned by
// `owner`. The caller sets PathName and opens it.
Pool::DataSet* AcquirePooledDataSet(QObject* owner);
// Closes the dataset and keeps it for reuse. Datasets that did not come from the pool, or have
// been destroyed since (their owner frees them at exit), are ignored.
void ReleasePooledDataSet(TQDBDataSet* dataSet);
