#pragma once
// The program's pictures by module key ("Modul_Function_Zoom_Plus"): a 24 x 24 tool bar
// picture for every key an action uses, and a mouse cursor for the keys of map functions that
// have one. Keys are looked up without regard to letter case.

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>

class TModularAction;

namespace ModuleResources {

constexpr int kToolImageSize = 24;

// Null when the key has no picture.
QPixmap ToolbarBitmap(const QString& key);
// The program's own bitmaps (map symbols, 32 x 32 for the topic categories and the boundary
// stones "RittersteinA" to "RittersteinH"), by name in any letter case; null for a name without
// one.
QImage Bitmap(const QString& name);
// None when the key has no cursor; the cursor's hot spot is the middle of its picture.
std::optional<QCursor> Cursor(const QString& key);
// Every key with a tool bar picture, as the resource file spells it.
QStringList ToolbarKeys();

} // namespace ModuleResources

// Gives the action the tool bar picture of the key. Every key the program uses has a picture;
// a missing one is reported and leaves the action without a tool button.
void SetActionToolbarBitmap(TModularAction& action, const QString& key);
