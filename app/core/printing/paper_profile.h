#pragma once
// The two thermal paper sizes a ticket is laid out for.

#include <QtCore/QString>

struct PaperProfile {
    bool narrow = false;     // 58 mm
    int dots = 576;          // printable width
    int charsPerLine = 48;   // normal size, font A
    int unit = 48;           // one unit of the 12-unit grid, in dots

    static PaperProfile mm58() { return {true, 384, 32, 32}; }
    static PaperProfile mm80() { return {false, 576, 48, 48}; }
    // Exactly "58mm" is narrow; any other text is 80 mm.
    static PaperProfile forWidth(const QString& paperWidth) {
        return paperWidth == QStringLiteral("58mm") ? mm58() : mm80();
    }
    // Trimmed and lower-cased first.
    static PaperProfile forWidthLoose(const QString& paperWidth) {
        return forWidth(paperWidth.trimmed().toLower());
    }
};
