#pragma once
// Thermal-printer (ESC/POS) command bytes of one document. Use a fresh builder
// per document: it tracks the printer's current style to send only changes.
//
// Choices fixed here for every document:
// - reset is ESC @ alone; no code table (ESC t) and no drawer kick is ever sent;
// - a text line is ESC $ 0 0, the changed attributes in the order alignment
//   (ESC a '0'/'1'/'2'), emphasis (ESC E 0x01 / 0x00), size (GS ! n), then
//   FS ., the Latin-1 text and LF; after a reset the style is normal;
// - a row column is ESC $ x, its changed attributes (same order) and its text,
//   no FS .; empty columns send nothing; LF ends the row;
// - centred starts are rounded down, negative starts become 0;
// - font B wraps its text: ESC M 0x01 before, ESC M 0x00 after (not tracked);
// - the raster block uses ESC a 0x01 / 0x00 (byte values) and leaves the
//   alignment at left;
// - a QR code keeps the alignment at centre.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <stdexcept>

#include "core/printing/escpos_style.h"
#include "core/printing/paper_profile.h"

struct EscPosError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class EscPosBuilder {
public:
    explicit EscPosBuilder(PaperProfile profile = PaperProfile::mm80());

    const PaperProfile& profile() const { return profile_; }

    EscPosBuilder& reset();
    EscPosBuilder& text(const QString& text, const EscPosStyle& style = {});
    // Widths add up to 12; text that does not fit goes on further rows.
    EscPosBuilder& row(const QList<EscPosColumn>& columns);
    // ESC d n for 0 <= n <= 255, nothing otherwise.
    EscPosBuilder& feed(int lines);
    EscPosBuilder& emptyLines(int lines);
    // Five LF, then GS V 48.
    EscPosBuilder& cut();
    // Centred QR symbol, error level L. Throws EscPosError when it cannot be built
    // (empty data, too long, not Latin-1); nothing is written then.
    EscPosBuilder& qr(const QString& data, int moduleSize);
    // Raster block of the image (GS v 0), centred.
    EscPosBuilder& image(const QImage& image);

    QByteArray bytes() const { return out_; }

    // GS v 0 block with its centring commands; luminance below 128 is black,
    // alpha ignored, no dithering.
    static QByteArray encodeRasterImage(const QImage& image);
    // Latin-1 after the printer-safe replacements; quotes and dashes outside
    // Latin-1 become their ASCII forms, anything else "?" (one log line per call
    // that replaced something).
    static QByteArray encode(const QString& text);

    // Characters a column holds in a style.
    int columnCapacity(int startUnits, int units, const EscPosStyle& style) const;

private:
    void applyStyle(const EscPosStyle& style);
    static int charWidth(const EscPosStyle& style);

    PaperProfile profile_;
    QByteArray out_;
    EscPosAlign align_ = EscPosAlign::left;
    bool bold_ = false;
    int sizeByte_ = 0;
};
