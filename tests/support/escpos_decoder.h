#pragma once
// Test printer: turns thermal-printer (ESC/POS) bytes back into what a printer
// would do with them, so tests can read documents as records and lines.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <stdexcept>

struct EscPosDecodeError : std::runtime_error {
    EscPosDecodeError(const QString& what, int offset);
    int offset;
};

struct EscPosRecord {
    enum class Kind {
        text,        // bytes printed at x with the attributes below
        lineFeed,    // LF
        feed,        // ESC d n (n)
        cut,         // GS V m (n = m)
        qr,          // GS ( k print (size, level, data)
        raster,      // GS v 0 (widthBytes, height, bits)
        drawerKick,  // ESC p or DLE DC4
        codePage,    // ESC t n (n)
        barcode,     // GS k (n = system, data)
        reset,       // ESC @
    };
    Kind kind = Kind::text;
    int offset = 0;  // of the command in the input

    // text
    int x = 0;  // dots from the left edge
    int align = 0;
    bool bold = false;
    int width = 1;
    int height = 1;
    bool fontB = false;
    QByteArray bytes;
    QString text() const { return QString::fromLatin1(bytes); }

    int n = 0;
    // qr
    int qrSize = 0;
    int qrLevel = 0;
    QByteArray data;
    // raster
    int widthBytes = 0;
    int rasterHeight = 0;
    int rasterMode = 0;
    QByteArray bits;
    bool pixel(int px, int py) const {
        const unsigned char b = static_cast<unsigned char>(bits.at(py * widthBytes + px / 8));
        return (b >> (7 - px % 8)) & 1;
    }
};

class EscPosDecoder {
public:
    // Throws EscPosDecodeError naming the offset of an unknown or cut-short command.
    static QList<EscPosRecord> decode(const QByteArray& bytes);

    // The printed lines as text: each LF ends a line; a text lands at x / character
    // width (12 dots, 9 in font B, times its width). Text attributes are lost.
    static QStringList lines(const QByteArray& bytes);
    // The text records only, in order.
    static QList<EscPosRecord> texts(const QByteArray& bytes);
    // The first text record whose text contains `needle` (kind text, empty bytes when none).
    static EscPosRecord findText(const QByteArray& bytes, const QString& needle);

    // One command per line: hex bytes and a readable name; texts as quoted Latin-1
    // with bytes outside printable ASCII as \xNN. Used by golden files.
    static QString annotate(const QByteArray& bytes);
    // A short readable account of a document, for the listener tool.
    static QString describe(const QByteArray& bytes);
};
