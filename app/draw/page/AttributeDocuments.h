#pragma once
// Documents attached to drawn elements: a custom attribute whose value is the path of a file.
// The path comes from a drawing file that may come from anyone, so it is only ever checked
// without opening it, and handed to the desktop as a file, never as a command: programs,
// scripts and desktop entries are not opened at all.

#include <QUrl>

#include <functional>
#include <string>

namespace UD4::Attribute {

// Whether the text (Windows-1252, either slash) names a regular file that may be read. Only the
// file's entry is looked at: the file itself is never opened, so a FIFO cannot block.
bool NamesReadableFile(const std::string& path);

// Offers the document to the drawing module's handlers, then to the desktop's opener: a type
// the desktop shows in a viewer opens at once, another type only when the user agrees, a program
// never. When it does not open, an error box with the path as caption says so; a refused
// question ends quietly.
void OpenDocument(const std::string& path);

// Opens a local file with the desktop's program (tests put a recorder in its place).
extern std::function<bool(const QUrl&)> DesktopOpener;

} // namespace UD4::Attribute
