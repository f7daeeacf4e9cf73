#include "ModuleResources.h"

#include "ModularAction.h"

#include <QDir>
#include <QPainter>
#include <QSvgRenderer>
#include <QtGlobal>

namespace {

constexpr int kCursorSize = 32;

// The resource file of the folder whose name, without ".svg", equals the key in any letter case.
QString FindResource(const QString& folder, const QString& key) {
    const QDir dir(":/modules/" + folder);
    for (const QString& name : dir.entryList(QDir::Files))
        if (QFileInfo(name).completeBaseName().compare(key, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return {};
}

QPixmap Render(const QString& file, int size) {
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

} // namespace

namespace ModuleResources {

QPixmap ToolbarBitmap(const QString& key) {
    const QString file = FindResource("toolbar", key);
    return file.isEmpty() ? QPixmap() : Render(file, kToolImageSize);
}

std::optional<QCursor> Cursor(const QString& key) {
    const QString file = FindResource("cursors", key);
    if (file.isEmpty())
        return std::nullopt;
    const QPixmap picture = Render(file, kCursorSize);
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
