#pragma once
// A height profile on paper and in a picture file: printed to fit the page in the window's
// proportions, or saved as a BMP of the window's client area (one bit per pixel for a black or
// white line, else four bits with white, black and the line's colour). Both carry the source
// note of the elevation data centred below the chart.

#include "elevation/model/DHMPath.h"

#include <string>

class QWidget;

// The one-line note naming the source of the elevation data (Windows-1252), set at start-up.
void SetDHMSourceNote(const std::string& note);

// Asks for a printer and prints the chart of the path as the window shows it (document
// "Höhenprofil"); the line's pen is scaled for the printer while printing.
void PrintDHMProfile(const QWidget& window, DHM_Path& path);

// Asks for a file name and saves the chart of the path as the window shows it as a BMP file. A
// file that cannot be written is reported and leaves an existing file as it was.
void SaveDHMProfileBitmap(const QWidget& window, DHM_Path& path);
