/*
 * Turns ESC/POS bytes into records and readable text in one forward pass. Parser keeps the print
 * state between commands and copies what applies into a record when something is printed. It
 * reports through two callbacks: records feed decode(), tokens feed annotate(). The other
 * functions work on the list that decode() returns. An unknown or cut-short command throws, so a
 * caller gets the full result or none.
 */
#include "escpos_decoder.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr unsigned char ESC = 0x1B, GS = 0x1D, FS = 0x1C, DLE = 0x10, LF = 0x0A;

// One command or one run of text, as found in the input.
struct Token {
    int offset = 0;
    int length = 0;
    QString name;       // readable form for annotate()
    bool isText = false;
};

QString hex(const QByteArray& b) {
    QStringList parts;
    for (const char c : b) parts << QString::asprintf("%02X", static_cast<unsigned char>(c));
    return parts.join(u' ');
}

QString quoted(const QByteArray& b) {
    QString s = u"\""_s;
    for (const char c : b) {
        const auto u = static_cast<unsigned char>(c);
        // The quote and the backslash are escaped too, so a quote inside the text can't be taken
        // for the closing one.
        if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') s += QChar(u);
        else s += QString::asprintf("\\x%02X", u);
    }
    return s + u'"';
}

// State lives in the object and run() does not reset it, so use a new Parser for each input.
class Parser {
public:
    explicit Parser(const QByteArray& b) : b_(b) {}

    // Calls `onRecord` per decoded record and `onToken` per command/text run.
    void run(const std::function<void(EscPosRecord)>& onRecord, const std::function<void(Token)>& onToken) {
        int i = 0;
        const int n = int(b_.size());
        // Each branch moves i past the bytes it used or throws, so the loop ends; esc() and gs()
        // return the next index.
        while (i < n) {
            const unsigned char c = at(i);
            if (c >= 0x20) {
                int j = i;
                while (j < n && at(j) >= 0x20) ++j;
                EscPosRecord r = base(EscPosRecord::Kind::text, i);
                r.x = x_;
                r.align = align_;
                r.bold = bold_;
                r.width = width_;
                r.height = height_;
                r.fontB = fontB_;
                r.bytes = b_.mid(i, j - i);
                // Moves the position only after the record took its start. Five bytes in font A at
                // double width advance 5 * 12 * 2 = 120 dots; height plays no part.
                x_ += int(r.bytes.size()) * (fontB_ ? 9 : 12) * width_;
                onRecord(r);
                onToken({i, j - i, u"TXT "_s + quoted(r.bytes), true});
                i = j;
                continue;
            }
            if (c == LF) {
                int j = i;
                while (j < n && at(j) == LF) {
                    // One record per LF but one token per run: three LFs at offset 10 give records
                    // at 10, 11 and 12 and a single "LF x3".
                    onRecord(base(EscPosRecord::Kind::lineFeed, j));
                    ++j;
                }
                x_ = 0;
                onToken({i, j - i, j - i == 1 ? u"LF"_s : u"LF x%1"_s.arg(j - i)});
                i = j;
                continue;
            }
            if (c == ESC) { i = esc(i, onRecord, onToken); continue; }
            if (c == GS) { i = gs(i, onRecord, onToken); continue; }
            if (c == FS) {
                need(i, 2);
                if (at(i + 1) != '.') unknown(i);
                onToken({i, 2, u"FS . (cancel double-byte)"_s});
                i += 2;
                continue;
            }
            if (c == DLE) {
                need(i, 5);
                if (at(i + 1) != 0x14 || at(i + 2) != 1) unknown(i);
                onRecord(base(EscPosRecord::Kind::drawerKick, i));
                onToken({i, 5, u"DLE DC4 drawer kick"_s});
                i += 5;
                continue;
            }
            // The remaining control bytes end up here, so a tab (0x09) or a carriage return (0x0D)
            // is an error and is not skipped.
            unknown(i);
        }
    }

private:
    unsigned char at(int i) const { return static_cast<unsigned char>(b_.at(i)); }
    // Call this before at(), which must not read past the end. A command that ends on the last
    // byte passes, as i + len then equals the size.
    void need(int i, int len) const {
        if (i + len > b_.size())
            throw EscPosDecodeError(u"Comando incompleto"_s, i);
    }
    [[noreturn]] void unknown(int i) const {
        throw EscPosDecodeError(u"Comando desconocido 0x%1"_s.arg(at(i), 2, 16, QLatin1Char('0')), i);
    }
    static EscPosRecord base(EscPosRecord::Kind k, int offset) {
        EscPosRecord r;
        r.kind = k;
        r.offset = offset;
        return r;
    }
    // Parameters may come as a number or as its ASCII digit: 1 and '1' (0x31) both give 1. Other
    // values pass unchanged, so 'A' gives 65.
    static int digitOrValue(unsigned char v) { return v >= '0' && v <= '9' ? v - '0' : v; }

    template <class R, class T>
    int esc(int i, R& onRecord, T& onToken) {
        // Expects ESC at i. This covers only the operation byte; each case with parameters checks
        // its own full length before reading them.
        need(i, 2);
        const unsigned char op = at(i + 1);
        switch (op) {
        case '@':
            align_ = 0; bold_ = false; width_ = 1; height_ = 1; fontB_ = false; x_ = 0;
            onRecord(base(EscPosRecord::Kind::reset, i));
            onToken({i, 2, u"ESC @ reset"_s});
            return i + 2;
        case '$': {
            need(i, 4);
            // Low byte first: 0x2C 0x01 is 44 + 256 = 300 dots. No record is made; the move shows
            // in the x of the next text.
            x_ = at(i + 2) | (at(i + 3) << 8);
            onToken({i, 4, u"ESC $ x=%1"_s.arg(x_)});
            return i + 4;
        }
        case 'a': {
            need(i, 3);
            const unsigned char v = at(i + 2);
            align_ = digitOrValue(v);
            if (align_ > 2) throw EscPosDecodeError(u"Alineación no válida"_s, i);
            onToken({i, 3, v >= '0' ? u"ESC a '%1'"_s.arg(align_) : u"ESC a %1"_s.arg(align_)});
            return i + 3;
        }
        case 'E':
            need(i, 3);
            // Only the low bit counts, which also serves ASCII digits: '1' is 0x31 and odd, '0' is
            // 0x30 and even.
            bold_ = (at(i + 2) & 1) != 0;
            onToken({i, 3, u"ESC E %1"_s.arg(at(i + 2))});
            return i + 3;
        case 'M':
            need(i, 3);
            fontB_ = (digitOrValue(at(i + 2)) & 1) != 0;
            onToken({i, 3, u"ESC M %1"_s.arg(at(i + 2))});
            return i + 3;
        case 'd': {
            need(i, 3);
            EscPosRecord r = base(EscPosRecord::Kind::feed, i);
            r.n = at(i + 2);
            x_ = 0;
            onRecord(r);
            onToken({i, 3, u"ESC d %1 (feed)"_s.arg(r.n)});
            return i + 3;
        }
        case 'p':
            need(i, 5);
            onRecord(base(EscPosRecord::Kind::drawerKick, i));
            onToken({i, 5, u"ESC p drawer kick"_s});
            return i + 5;
        case 't': {
            need(i, 3);
            EscPosRecord r = base(EscPosRecord::Kind::codePage, i);
            // The page goes into its own record only; text() still reads the bytes as Latin-1.
            r.n = at(i + 2);
            onRecord(r);
            onToken({i, 3, u"ESC t %1 (code page)"_s.arg(r.n)});
            return i + 3;
        }
        default: unknown(i);
        }
    }

    template <class R, class T>
    int gs(int i, R& onRecord, T& onToken) {
        need(i, 2);
        const unsigned char op = at(i + 1);
        switch (op) {
        case '!': {
            need(i, 3);
            const unsigned char v = at(i + 2);
            // The high nibble is the width and the low one the height, each stored minus one: 0x10
            // gives 2x1, 0x11 gives 2x2. The range is 1 to 16.
            width_ = (v >> 4) + 1;
            height_ = (v & 0x0F) + 1;
            onToken({i, 3, u"GS ! 0x%1 (%2x%3)"_s.arg(v, 2, 16, QLatin1Char('0')).arg(width_).arg(height_)});
            return i + 3;
        }
        case 'V': {
            need(i, 3);
            const unsigned char m = at(i + 2);
            int len = 3;
            // Modes 65 and 66 carry one more byte, which is skipped; the other accepted modes are
            // three bytes long.
            if (m == 65 || m == 66) { need(i, 4); len = 4; }
            else if (m != 0 && m != 1 && m != 48 && m != 49) throw EscPosDecodeError(u"Corte no válido"_s, i);
            EscPosRecord r = base(EscPosRecord::Kind::cut, i);
            r.n = m;
            onRecord(r);
            onToken({i, len, u"GS V %1 (cut)"_s.arg(m)});
            return i + len;
        }
        case 'v': {
            need(i, 8);
            if (at(i + 2) != '0') unknown(i);
            EscPosRecord r = base(EscPosRecord::Kind::raster, i);
            r.rasterMode = at(i + 3);
            r.widthBytes = at(i + 4) | (at(i + 5) << 8);
            r.rasterHeight = at(i + 6) | (at(i + 7) << 8);
            // The width is in bytes, not dots: 2 bytes by 3 rows is 6 bytes of bits, so the whole
            // command takes 14.
            const int size = r.widthBytes * r.rasterHeight;
            // Must come before the drawing loop, because pixel() indexes bits by the sizes the
            // header claims.
            need(i, 8 + size);
            r.bits = b_.mid(i + 8, size);
            onRecord(r);
            QString name = u"GS v 0 raster %1 bytes x %2 rows"_s.arg(r.widthBytes).arg(r.rasterHeight);
            for (int y = 0; y < r.rasterHeight; ++y) {
                QString rowText;
                for (int px = 0; px < r.widthBytes * 8; ++px) rowText += r.pixel(px, y) ? u'#' : u'.';
                name += u"\n    |"_s + rowText + u'|';
            }
            // Only the header goes to hex, as the rows are already drawn in the name; the return
            // still skips the bits.
            onToken({i, 8, name});
            return i + 8 + size;
        }
        case '(': {
            need(i, 5);
            if (at(i + 2) != 'k') unknown(i);
            // Counts the bytes after the length field. With length 3 the command takes 8 bytes and
            // params holds 1, since the symbol type and the function use the other 2.
            const int len = at(i + 3) | (at(i + 4) << 8);
            need(i, 5 + len);
            // The length test must come first: below 2, the type and function bytes read here and
            // next may lie outside the input.
            if (len < 2 || at(i + 5) != 49) throw EscPosDecodeError(u"Símbolo 2D no admitido"_s, i);
            const unsigned char fn = at(i + 6);
            const QByteArray params = b_.mid(i + 7, len - 2);
            QString name;
            // Size, level and store only fill the fields that the print function (81) reads. For
            // store (80), mid(1) drops the parameter byte ahead of the data.
            if (fn == 67) { qrSize_ = params.isEmpty() ? 0 : params.at(0); name = u"GS ( k QR module size %1"_s.arg(qrSize_); }
            else if (fn == 69) { qrLevel_ = params.isEmpty() ? 0 : params.at(0); name = u"GS ( k QR level %1"_s.arg(qrLevel_); }
            else if (fn == 80) { qrData_ = params.mid(1); name = u"GS ( k QR store "_s + quoted(qrData_); }
            else if (fn == 81) {
                // Printing leaves the stored symbol in place, so a second print without a new
                // store gives the same data.
                EscPosRecord r = base(EscPosRecord::Kind::qr, i);
                r.qrSize = qrSize_;
                r.qrLevel = qrLevel_;
                r.data = qrData_;
                r.align = align_;
                onRecord(r);
                name = u"GS ( k QR print"_s;
            } else if (fn == 65) {
                name = u"GS ( k QR model"_s;
            } else {
                throw EscPosDecodeError(u"Función de QR desconocida %1"_s.arg(fn), i);
            }
            onToken({i, 5 + len, name});
            return i + 5 + len;
        }
        case 'k': {
            need(i, 3);
            const unsigned char m = at(i + 2);
            EscPosRecord r = base(EscPosRecord::Kind::barcode, i);
            r.n = m;
            int end;
            // Systems 0 to 6 end their data with a zero byte; a higher number is followed by a
            // length byte instead.
            if (m <= 6) {
                end = i + 3;
                while (end < b_.size() && at(end) != 0) ++end;
                // The loop stops at the zero byte or at the end of the input; in the second case
                // this throws, with the input's size as the offset.
                need(end, 1);
                r.data = b_.mid(i + 3, end - i - 3);
                ++end;
            } else {
                need(i, 4);
                const int len = at(i + 3);
                need(i + 4, len);
                r.data = b_.mid(i + 4, len);
                end = i + 4 + len;
            }
            onRecord(r);
            onToken({i, end - i, u"GS k %1 barcode "_s.arg(m) + quoted(r.data)});
            return end;
        }
        default: unknown(i);
        }
    }

    // Held by reference, not copied: the input must outlive the Parser.
    const QByteArray& b_;
    int x_ = 0, align_ = 0, width_ = 1, height_ = 1;
    bool bold_ = false, fontB_ = false;
    int qrSize_ = 0, qrLevel_ = 0;
    QByteArray qrData_;
};

}  // namespace

EscPosDecodeError::EscPosDecodeError(const QString& what, int offset)
    : std::runtime_error((what + u" en el byte "_s + QString::number(offset)).toStdString()), offset(offset) {}

QList<EscPosRecord> EscPosDecoder::decode(const QByteArray& bytes) {
    QList<EscPosRecord> out;
    Parser(bytes).run([&](EscPosRecord r) { out << r; }, [](Token) {});
    return out;
}

QList<EscPosRecord> EscPosDecoder::texts(const QByteArray& bytes) {
    QList<EscPosRecord> out;
    for (const EscPosRecord& r : decode(bytes))
        if (r.kind == EscPosRecord::Kind::text) out << r;
    return out;
}

// Looks in one record at a time: a needle split by a command, such as bold turned on halfway, is
// not found.
EscPosRecord EscPosDecoder::findText(const QByteArray& bytes, const QString& needle) {
    for (const EscPosRecord& r : texts(bytes))
        if (r.text().contains(needle)) return r;
    return {};
}

QStringList EscPosDecoder::lines(const QByteArray& bytes) {
    QStringList out;
    QString line;
    bool open = false;
    for (const EscPosRecord& r : decode(bytes)) {
        if (r.kind == EscPosRecord::Kind::text) {
            // The column is counted in this text's own character width and rounded down: x = 120
            // is column 10 in font A but column 5 at double width.
            const int col = r.x / ((r.fontB ? 9 : 12) * r.width);
            if (line.size() < col) line += QString(col - line.size(), u' ');
            // A text placed back over the line replaces everything from its column on: X at column
            // 2 of ABCDEF leaves ABX.
            line = line.left(col) + r.text();
            open = true;
        } else if (r.kind == EscPosRecord::Kind::lineFeed) {
            out << line;
            line.clear();
            open = false;
        }
    }
    if (open) out << line;
    return out;
}

QString EscPosDecoder::annotate(const QByteArray& bytes) {
    QStringList out;
    Parser(bytes).run([](EscPosRecord) {}, [&](Token t) {
        if (t.isText) {
            out << t.name;
            return;
        }
        const QByteArray cmd = bytes.mid(t.offset, t.length);
        QString h = t.name.startsWith(u"LF"_s) ? u"0A"_s : hex(cmd);
        // The first 8 bytes reach up to the parameter before the data, and the data is already in
        // the name.
        if (t.name.startsWith(u"GS ( k QR store"_s) && cmd.size() > 8) h = hex(cmd.left(8)) + u" …"_s;
        // Pads without cutting: up to 8 bytes (23 characters) keep the names aligned, and longer
        // commands push theirs to the right.
        out << h.leftJustified(24) + u' ' + t.name;
    });
    return out.join(u'\n') + u'\n';
}

QString EscPosDecoder::describe(const QByteArray& bytes) {
    QStringList out;
    QString line;
    for (const EscPosRecord& r : decode(bytes)) {
        // There is no default and each Kind has its case, so a new one must be added here to show
        // up.
        switch (r.kind) {
        case EscPosRecord::Kind::text: {
            QString attrs;
            // The marks are joined without spaces: bold, double size and centred give {B2x2C}.
            if (r.bold) attrs += u'B';
            if (r.width > 1 || r.height > 1) attrs += u"%1x%2"_s.arg(r.width).arg(r.height);
            if (r.fontB) attrs += u'b';
            if (r.align == 1) attrs += u'C';
            if (r.align == 2) attrs += u'R';
            const int col = r.x / ((r.fontB ? 9 : 12) * r.width);
            // Unlike lines(), this only pads and appends, so text placed back over the line lands
            // after what was there.
            if (line.size() < col) line += QString(col - line.size(), u' ');
            line += r.text();
            if (!attrs.isEmpty()) line += u" {"_s + attrs + u'}';
            break;
        }
        case EscPosRecord::Kind::lineFeed: out << line; line.clear(); break;
        case EscPosRecord::Kind::feed: out << u"[avance %1]"_s.arg(r.n); break;
        case EscPosRecord::Kind::cut: out << u"[corte]"_s; break;
        case EscPosRecord::Kind::qr: out << u"[QR tamaño %1: %2]"_s.arg(r.qrSize).arg(QString::fromLatin1(r.data)); break;
        case EscPosRecord::Kind::raster: out << u"[imagen %1 x %2]"_s.arg(r.widthBytes * 8).arg(r.rasterHeight); break;
        case EscPosRecord::Kind::drawerKick: out << u"[cajón]"_s; break;
        case EscPosRecord::Kind::codePage: out << u"[tabla %1]"_s.arg(r.n); break;
        case EscPosRecord::Kind::barcode: out << u"[código de barras %1]"_s.arg(QString::fromLatin1(r.data)); break;
        case EscPosRecord::Kind::reset: out << u"[reinicio]"_s; break;
        }
    }
    if (!line.isEmpty()) out << line;
    return out.join(u'\n');
}
