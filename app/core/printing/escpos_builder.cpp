/*
 * Turns styled text, column rows, QR codes and images into ESC/POS bytes appended to one growing
 * buffer. Text is first reduced to one byte per character, so byte counts serve as character
 * counts in the layout sums. The alignment, emphasis and size last sent are remembered, and
 * applyStyle sends only what differs. Any code that changes one of these on the printer must
 * therefore update the remembered value too, or later text prints in the wrong style.
 */
#include "core/printing/escpos_builder.h"

#include <QtCore/QDebug>

#include <algorithm>

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;

// Largest byte count of a QR symbol at error level L.
constexpr int kQrMaxBytes = 2953;

// The position goes out low byte first: 498 becomes 0xF2 0x01.
void putPosition(QByteArray& out, int x) {
    out.append(ESC).append('$').append(char(x & 0xFF)).append(char((x >> 8) & 0xFF));
}

// Packs width - 1 into the high four bits and height - 1 into the low four: width 2 and height 3
// give 18 (0x12). Clamping to 1..8 keeps either part from spilling into the other.
int sizeByteOf(const EscPosStyle& s) {
    const int w = std::clamp(s.width, 1, 8);
    const int h = std::clamp(s.height, 1, 8);
    return 16 * (w - 1) + (h - 1);
}

}  // namespace

EscPosBuilder::EscPosBuilder(PaperProfile profile) : profile_(profile) {}

// The printer forgets its style on this command, so the remembered values return to the same
// defaults.
EscPosBuilder& EscPosBuilder::reset() {
    out_.append(ESC).append('@');
    align_ = EscPosAlign::left;
    bold_ = false;
    sizeByte_ = 0;
    return *this;
}

// Font B is not handled here; text() and row() switch it on and off around their own bytes.
void EscPosBuilder::applyStyle(const EscPosStyle& style) {
    if (style.align != align_) {
        out_.append(ESC).append('a').append(char('0' + int(style.align)));
        align_ = style.align;
    }
    if (style.bold != bold_) {
        out_.append(ESC).append('E').append(char(style.bold ? 1 : 0));
        bold_ = style.bold;
    }
    const int size = sizeByteOf(style);
    if (size != sizeByte_) {
        out_.append(GS).append('!').append(char(size));
        sizeByte_ = size;
    }
}

// Width in dots, 9 or 12 per character before the multiplier; height plays no part.
int EscPosBuilder::charWidth(const EscPosStyle& style) {
    return (style.fontB ? 9 : 12) * std::clamp(style.width, 1, 8);
}

EscPosBuilder& EscPosBuilder::text(const QString& text, const EscPosStyle& style) {
    const QByteArray encoded = encode(text);
    putPosition(out_, 0);
    applyStyle(style);
    if (style.fontB) out_.append(ESC).append('M').append(char(1));
    out_.append(FS).append('.');
    out_.append(encoded);
    out_.append(LF);
    if (style.fontB) out_.append(ESC).append('M').append(char(0));
    return *this;
}

// Five dots are kept free at the right edge. On 80 mm paper, 6 units starting at unit 6 span dots
// 287 to 575, so (575 - 5 - 287) / 12 gives 23 normal characters. The minimum of 1 makes row()
// consume text on each pass, without which its loop would not end for very wide characters.
int EscPosBuilder::columnCapacity(int startUnits, int units, const EscPosStyle& style) const {
    const int u = profile_.unit;
    const int x0 = startUnits == 0 ? 0 : startUnits * u - 1;
    const int x1 = (startUnits + units) * u - 1;
    return std::max(1, (x1 - 5 - x0) / charWidth(style));
}

EscPosBuilder& EscPosBuilder::row(const QList<EscPosColumn>& columns) {
    int total = 0;
    for (const EscPosColumn& c : columns) total += c.units;
    // Checked before anything is appended, so a rejected row leaves the document unchanged.
    if (total != 12) throw EscPosError("Las columnas de una fila deben sumar 12 unidades");

    QList<QByteArray> pending;
    for (const EscPosColumn& c : columns) pending << encode(c.text);

    const int u = profile_.unit;
    bool any = true;
    // Each pass prints one paper line and takes what fits from the front of every column's
    // remaining text. The first pass runs even when all columns are empty, which yields a blank
    // line.
    while (any) {
        any = false;
        int start = 0;
        for (int i = 0; i < columns.size(); ++i) {
            const EscPosColumn& c = columns[i];
            const int x0 = start == 0 ? 0 : start * u - 1;
            const int x1 = (start + c.units) * u - 1;
            const int cw = charWidth(c.style);
            const int cap = columnCapacity(start, c.units, c.style);
            // Advanced before the empty check, so a finished column still holds its place and
            // later ones do not shift left.
            start += c.units;
            QByteArray& rest = pending[i];
            if (rest.isEmpty()) continue;
            const QByteArray part = rest.left(cap);
            rest.remove(0, part.size());
            if (!rest.isEmpty()) any = true;

            const int len = int(part.size()) * cw;
            int x = x0;
            if (c.style.align == EscPosAlign::right) {
                // Six normal characters ending at dot 575 take 72 dots and start at 575 - 5 - 72 =
                // 498.
                x = x1 - 5 - len;
            } else if (c.style.align == EscPosAlign::center) {
                // Floor division keeps odd halves rounded down.
                const int span = x1 - 5 - x0;
                // Ten normal characters across the full 80 mm width: span 570, length 120, start
                // 285 - 60 = 225.
                x = x0 + span / 2 - len / 2;
            }
            x = std::max(0, x);
            putPosition(out_, x);
            applyStyle(c.style);
            if (c.style.fontB) out_.append(ESC).append('M').append(char(1));
            out_.append(part);
            if (c.style.fontB) out_.append(ESC).append('M').append(char(0));
        }
        out_.append(LF);
    }
    return *this;
}

EscPosBuilder& EscPosBuilder::feed(int lines) {
    // The count travels in a single byte.
    if (lines < 0 || lines > 255) return *this;
    out_.append(ESC).append('d').append(char(lines));
    return *this;
}

EscPosBuilder& EscPosBuilder::emptyLines(int lines) {
    for (int i = 0; i < lines; ++i) out_.append(LF);
    return *this;
}

EscPosBuilder& EscPosBuilder::cut() {
    emptyLines(5);
    out_.append(GS).append('V').append(char(48));
    return *this;
}

EscPosBuilder& EscPosBuilder::qr(const QString& data, int moduleSize) {
    if (data.isEmpty()) throw EscPosError("QR sin datos");
    for (const QChar ch : data)
        if (ch.unicode() > 0xFF) throw EscPosError("QR con caracteres fuera de Latin-1");
    const QByteArray bytes = data.toLatin1();
    if (bytes.size() > kQrMaxBytes) throw EscPosError("QR demasiado largo");
    if (moduleSize < 1 || moduleSize > 16) throw EscPosError("Tamaño de módulo de QR no válido");

    // Rebuilds the current style from the remembered values, so that only the alignment can
    // change: size byte 0x11 gives width 2 and height 2 again.
    applyStyle(EscPosStyle{.bold = bold_, .align = EscPosAlign::center,
                           .width = (sizeByte_ >> 4) + 1, .height = (sizeByte_ & 0x0F) + 1});
    auto fn = [this](char f, QByteArray params) {
        // The length covers the two bytes before the parameters as well. Storing 300 data bytes
        // means 301 parameter bytes and a length of 303, sent as 0x2F 0x01.
        const int len = int(params.size()) + 2;
        out_.append(GS).append('(').append('k').append(char(len & 0xFF)).append(char((len >> 8) & 0xFF));
        out_.append(char(49)).append(f).append(params);
    };
    fn(char(67), QByteArray(1, char(moduleSize)));  // function 167: module size
    fn(char(69), QByteArray(1, char(48)));          // function 169: level L
    fn(char(80), QByteArray(1, char(48)) + bytes);  // function 180: store
    fn(char(81), QByteArray(1, char(48)));          // function 181: print
    return *this;
}

EscPosBuilder& EscPosBuilder::image(const QImage& img) {
    out_.append(encodeRasterImage(img));
    // The raster block ends by setting left alignment itself; without this line the next centred
    // text would skip its alignment command.
    align_ = EscPosAlign::left;
    return *this;
}

QByteArray EscPosBuilder::encodeRasterImage(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width();
    const int h = img.height();
    // Rounded up to whole bytes: 10 pixels need 2 bytes, and the 6 bits past the edge stay white.
    const int n = (w + 7) / 8;
    QByteArray out;
    out.reserve(16 + n * h);
    out.append(ESC).append('a').append(char(1));
    out.append(GS).append('v').append('0').append(char(0));
    out.append(char(n & 0xFF)).append(char((n >> 8) & 0xFF));
    out.append(char(h & 0xFF)).append(char((h >> 8) & 0xFF));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int bx = 0; bx < n; ++bx) {
            unsigned char b = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = bx * 8 + bit;
                if (x >= w) break;
                const QRgb p = line[x];
                // 0.299 R + 0.587 G + 0.114 B < 128, in thousandths so grey 128 is exact.
                const int lum = 299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p);
                // The leftmost pixel of each group of eight is the highest bit.
                if (lum < 128000) b |= static_cast<unsigned char>(0x80 >> bit);
            }
            out.append(char(b));
        }
    }
    out.append(ESC).append('a').append(char(0));
    return out;
}

// Some characters that Latin-1 does contain, such as U+00B4 and U+00A0, are replaced too, so the
// switch must come before the range test.
QByteArray EscPosBuilder::encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    int replaced = 0;
    uint first = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'\u2019':
        case u'\u2018':
        case u'\u00B4': out.append('\''); continue;
        case u'\u00BB':
        case u'\u201C':
        case u'\u201D': out.append('"'); continue;
        case u'\u00A0': out.append(' '); continue;
        case u'\u2022': out.append('.'); continue;
        case u'\u2013':
        case u'\u2014': out.append('-'); continue;
        default: break;
        }
        if (c <= 0xFF) {
            out.append(char(c));
            continue;
        }
        uint code = c;
        // A surrogate pair is one character and yields one "?"; a lone surrogate is reported by
        // its own code.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
        }
        if (replaced++ == 0) first = code;
        out.append('?');
    }
    if (replaced > 0)
        qWarning().noquote() << QStringLiteral("[PrintService] %1 carácter(es) sin equivalente en Latin-1 "
                                               "impresos como \"?\" (el primero U+%2)")
                                    .arg(replaced)
                                    .arg(QString::number(first, 16).toUpper().rightJustified(4, u'0'));
    return out;
}
