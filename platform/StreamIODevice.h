#pragma once
// Lets Qt's readers (images above all) read a TStream.

#include "Stream.h"

#include <QIODevice>

namespace Platform {

class StreamIODevice : public QIODevice {
    Q_OBJECT
public:
    // Opens read-only at once. The stream is borrowed and must outlive the device.
    explicit StreamIODevice(TStream& stream, QObject* parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    TStream& stream_;
};

} // namespace Platform
