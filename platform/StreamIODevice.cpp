#include "StreamIODevice.h"

namespace Platform {

StreamIODevice::StreamIODevice(TStream& stream, QObject* parent)
    : QIODevice(parent), stream_(stream) {
    // Unbuffered, so that pos() is the stream position while reading.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 StreamIODevice::size() const {
    return stream_.Size();
}

bool StreamIODevice::seek(qint64 pos) {
    if (stream_.Seek(pos, SeekOrigin::Begin) != pos)
        return false;
    return QIODevice::seek(pos);
}

qint64 StreamIODevice::readData(char* data, qint64 maxSize) {
    // QIODevice keeps its own position; bring the stream there before reading.
    if (stream_.Position() != pos() && stream_.Seek(pos(), SeekOrigin::Begin) != pos())
        return -1;
    return stream_.Read(data, maxSize);
}

qint64 StreamIODevice::writeData(const char*, qint64) {
    return -1;
}

} // namespace Platform
