#pragma once
// A named store of files kept in two tables in the data folder: <name>1.QDB lists the files
// (PATHNAME, INDEX of the first content row, LENGTH in bytes), <name>2.QDB holds their bytes in
// base64 CONTENT rows.

#include "QdbBase64Stream.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <string>

namespace Pool {
class DataSet;
}
class TQDBField;

class QdbFileSystem {
public:
    // Datasets the pool has to create are owned by `owner`.
    QdbFileSystem(std::filesystem::path dataFolder, std::string storeName, QObject* owner);
    ~QdbFileSystem();
    QdbFileSystem(const QdbFileSystem&) = delete;
    QdbFileSystem& operator=(const QdbFileSystem&) = delete;

    int32_t GetCount() const;
    // The name of file n (1-based) without trailing blanks; empty outside the store.
    std::string GetPathName(int32_t n);
    // A stream over file n that the caller owns; nothing outside 1 ... GetCount() or when the
    // content table cannot be read.
    std::unique_ptr<QdbBase64Stream> OpenFile(int32_t n);

private:
    std::filesystem::path dataFolder_;
    std::string storeName_;
    QObject* owner_;
    Pool::DataSet* index_;
    TQDBField* pathName_ = nullptr;
    TQDBField* firstRow_ = nullptr;
    TQDBField* length_ = nullptr;
};
