#include "ModuleResources.h"

#include "ModularAction.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QtGlobal>

namespace {

constexpr int kCursorSize = 32;

// The resource files of a folder by their names without ".rgba" in lower case; the folder is
// listed once, since the start-up looks up some thirty pictures.
QHash<QString, QString> IndexFolder(const QString& folder) {
    QHash<QString, QString> files;
    const QDir dir(":/modules/" + folder);
    for (const QString& name : dir.entryList(QDir::Files))
        files.insert(QFileInfo(name).completeBaseName().toLower(), dir.filePath(name));
    return files;
}

// The picture file of the key in any letter case; empty for a key without one.
QString ToolbarFile(const QString& key) {
    static const QHash<QString, QString> files = IndexFolder(QStringLiteral("toolbar"));
    return files.value(key.toLower());
}

QString CursorFile(const QString& key) {
    static const QHash<QString, QString> files = IndexFolder(QStringLiteral("cursors"));
    return files.value(key.toLower());
}

// A picture the build drew from its SVG: size x size premultiplied RGBA pixels; null for a file
// of another size.
QPixmap Read(const QString& file, int size) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.readAll();
    if (bytes.size() != qsizetype{size} * size * 4)
        return {};
    const QImage image(reinterpret_cast<const uchar*>(bytes.constData()), size, size, size * 4,
                       QImage::Format_RGBA8888_Premultiplied);
    return QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// A coloured disc per category with its number in white.
QImage CategoryBitmap(int number) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QColor::fromHsv((number - 1) * 30, 220, 190));
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QString::number(number));
    return image;
}

// A boundary stone: a grey stone with a rounded top, its letter carved in dark red.
QImage BoundaryStoneBitmap(QChar letter) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath stone;
    stone.moveTo(5, 31);
    stone.lineTo(5, 12);
    stone.arcTo(QRectF(5, 1, 22, 22), 180, -180);
    stone.lineTo(27, 31);
    stone.closeSubpath();
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.setBrush(QColor(170, 165, 150));
    painter.drawPath(stone);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(120, 0, 0));
    painter.drawText(QRect(5, 8, 22, 22), Qt::AlignCenter, QString(letter));
    return image;
}

} // namespace

namespace ModuleResources {

QImage Bitmap(const QString& name) {
    // The tourist-information categories 01 to 12.
    static const QRegularExpression category(QStringLiteral("^Modul_TopInfo_DBrix_(\\d\\d)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The boundary stones A to H.
    static const QRegularExpression stone(QStringLiteral("^Ritterstein([A-H])$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch s = stone.match(name); s.hasMatch())
        return BoundaryStoneBitmap(s.captured(1).toUpper().at(0));
    const QRegularExpressionMatch m = category.match(name);
    const int number = m.hasMatch() ? m.captured(1).toInt() : 0;
    return number >= 1 && number <= 12 ? CategoryBitmap(number) : QImage();
}

QPixmap ToolbarBitmap(const QString& key) {
    const QString file = ToolbarFile(key);
    return file.isEmpty() ? QPixmap() : Read(file, kToolImageSize);
}

std::optional<QCursor> Cursor(const QString& key) {
    const QString file = CursorFile(key);
    if (file.isEmpty())
        return std::nullopt;
    const QPixmap picture = Read(file, kCursorSize);
    if (picture.isNull())
        return std::nullopt;
    return QCursor(picture, kCursorSize / 2, kCursorSize / 2);
}

QStringList ToolbarKeys() {
    QStringList keys;
    for (const QString& name : QDir(":/modules/toolbar").entryList(QDir::Files))
        keys << QFileInfo(name).completeBaseName();
    return keys;
}

} // namespace ModuleResources

void SetActionToolbarBitmap(TModularAction& action, const QString& key) {
    action.ToolbarBitmap = ModuleResources::ToolbarBitmap(key);
    if (action.ToolbarBitmap.isNull())
        qCritical("No tool bar picture for the key %s", qPrintable(key));
}
