/*
 * Pins down the bytes that EscPosBuilder writes, from single commands to rows, QR codes and raster
 * images. Expected output is either spelled out as spaced hex and compared as hex text, or run
 * through EscPosDecoder so that a test can check positions and texts instead. The builder
 * remembers the style it last sent, so what a call writes depends on the calls before it, and some
 * tests chain calls to check that memory. Two tables of cases feed the parameterised tests, one
 * for commands and one for column widths.
 */
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "core/printing/escpos_builder.h"
#include "escpos_decoder.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

// Spaces are dropped first, so the tables can group bytes by command; an empty string gives an
// empty array, which is how a case says that nothing is written.
QByteArray hexBytes(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }
// Readable in a failure message.
std::string hexOf(const QByteArray& b) { return b.toHex(' ').toUpper().toStdString(); }

struct CommandCase {
    const char* name;
    std::function<void(EscPosBuilder&)> build;
    const char* expectedHex;
};

class BuilderCommand : public ::testing::TestWithParam<CommandCase> {};

// Each case gets a fresh 80 mm builder, so no style carries over from one case to the next.
TEST_P(BuilderCommand, EmitsExactBytes) {
    EscPosBuilder b(PaperProfile::mm80());
    GetParam().build(b);
    EXPECT_EQ(hexOf(b.bytes()), hexOf(hexBytes(GetParam().expectedHex)));
}

// A text line starts with ESC $ 0 and ends with a line feed, with style commands sent just where
// they differ from normal. Size packs width - 1 and height - 1 into two nibbles, so 2 by 2 is
// 0x11. Font B is switched off again after its line. Feed takes one byte, so -1 and 256 write
// nothing. The QR data length counts three header bytes: 3 + 2 for "AB" is 05 00. The closing
// lambda supplies test names, which must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tabla, BuilderCommand,
    ::testing::Values(
        CommandCase{"reset", [](EscPosBuilder& b) { b.reset(); }, "1B 40"},
        CommandCase{"textoNormal", [](EscPosBuilder& b) { b.text(u"Hola"_s); },
                    "1B 24 00 00 1C 2E 48 6F 6C 61 0A"},
        CommandCase{"textoTitulo80",
                    [](EscPosBuilder& b) { b.text(u"A"_s, {.bold = true, .align = EscPosAlign::center, .width = 2, .height = 2}); },
                    "1B 24 00 00 1B 61 31 1B 45 01 1D 21 11 1C 2E 41 0A"},
        CommandCase{"textoDerecha", [](EscPosBuilder& b) { b.text(u"A"_s, {.align = EscPosAlign::right}); },
                    "1B 24 00 00 1B 61 32 1C 2E 41 0A"},
        CommandCase{"fuenteB", [](EscPosBuilder& b) { b.text(u"A"_s, {.fontB = true}); },
                    "1B 24 00 00 1B 4D 01 1C 2E 41 0A 1B 4D 00"},
        CommandCase{"avance", [](EscPosBuilder& b) { b.feed(3); }, "1B 64 03"},
        CommandCase{"avanceCero", [](EscPosBuilder& b) { b.feed(0); }, "1B 64 00"},
        CommandCase{"avance255", [](EscPosBuilder& b) { b.feed(255); }, "1B 64 FF"},
        CommandCase{"avanceNegativoNada", [](EscPosBuilder& b) { b.feed(-1); }, ""},
        CommandCase{"avance256Nada", [](EscPosBuilder& b) { b.feed(256); }, ""},
        CommandCase{"lineasVacias", [](EscPosBuilder& b) { b.emptyLines(2); }, "0A 0A"},
        CommandCase{"corte", [](EscPosBuilder& b) { b.cut(); }, "0A 0A 0A 0A 0A 1D 56 30"},
        CommandCase{"qrSinModelo", [](EscPosBuilder& b) { b.qr(u"AB"_s, 5); },
                    "1B 61 31"
                    " 1D 28 6B 03 00 31 43 05"
                    " 1D 28 6B 03 00 31 45 30"
                    " 1D 28 6B 05 00 31 50 30 41 42"
                    " 1D 28 6B 03 00 31 51 30"},
        CommandCase{"latin1YReemplazos", [](EscPosBuilder& b) { b.text(u"¡Sí\u2019\u00BB\u00A0\u2022"_s); },
                    "1B 24 00 00 1C 2E A1 53 ED 27 22 20 2E 0A"}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows the remembered style through six calls. Line "b" repeats the style of "a", so it carries
// no style command; "c" sends size 00 alone; "d" sends alignment 0 and bold 0 but no size, because
// "c" already put it back. The reset must clear the memory as well as the printer, so "e" sends
// bold and nothing else.
TEST(EscPosBuilderTest, SendsOnlyChangedAttributesInAlignBoldSizeOrder) {
    EscPosBuilder b(PaperProfile::mm80());
    const EscPosStyle big{.bold = true, .align = EscPosAlign::center, .width = 2, .height = 2};
    b.text(u"a"_s, big);
    b.text(u"b"_s, big);                           // nothing changes
    b.text(u"c"_s, {.bold = true, .align = EscPosAlign::center});  // size only
    b.text(u"d"_s);                                // back to normal: align, bold
    b.reset();
    b.text(u"e"_s, {.bold = true});                // after reset the style is normal again
    EXPECT_EQ(hexOf(b.bytes()),
              hexOf(hexBytes("1B 24 00 00 1B 61 31 1B 45 01 1D 21 11 1C 2E 61 0A"
                       " 1B 24 00 00 1C 2E 62 0A"
                       " 1B 24 00 00 1D 21 00 1C 2E 63 0A"
                       " 1B 24 00 00 1B 61 30 1B 45 00 1C 2E 64 0A"
                       " 1B 40"
                       " 1B 24 00 00 1B 45 01 1C 2E 65 0A")));
}

// start and units are twelfths of the printable width; width is the character's width multiplier.
struct CapacityCase {
    bool narrow;
    int start;
    int units;
    int width;
    int expected;
};

class RowCapacity : public ::testing::TestWithParam<CapacityCase> {};

// A column loses 5 dots at its right edge and a normal character takes 12. All twelve units on 58
// mm give 383 - 5 = 378 dots, and 378 / 12 = 31.5 holds 31 characters. The first two units end at
// dot 63, so 58 / 12 holds 4. Double width makes a character 24 dots wide.
TEST_P(RowCapacity, HoldsFloorOfSpanOverCharacterWidth) {
    const CapacityCase c = GetParam();
    EscPosBuilder b(c.narrow ? PaperProfile::mm58() : PaperProfile::mm80());
    EXPECT_EQ(b.columnCapacity(c.start, c.units, {.width = c.width}), c.expected);
}

// The receipt's product row: 4/15/10 characters on 58 mm, 7/27/11 on 80 mm.
INSTANTIATE_TEST_SUITE_P(Tabla, RowCapacity,
                         ::testing::Values(CapacityCase{true, 0, 2, 1, 4}, CapacityCase{true, 2, 6, 1, 15},
                                           CapacityCase{true, 8, 4, 1, 10}, CapacityCase{false, 0, 2, 1, 7},
                                           CapacityCase{false, 2, 7, 1, 27}, CapacityCase{false, 9, 3, 1, 11},
                                           CapacityCase{false, 7, 5, 2, 9}, CapacityCase{true, 0, 12, 1, 31}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar(c.narrow ? "angosta" : "ancha", "desde", c.start, "unidades", c.units, "ancho", c.width);
    }));

// The name has 27 characters and its column holds 15, so it is cut at the character, in the middle
// of "doble", and the other 12 go to a second row. Columns that have run out add no text there,
// hence four texts on two lines.
TEST(EscPosBuilderTest, RowPlacesColumnsAndCarriesOverflowToFurtherRows) {
    EscPosBuilder b(PaperProfile::mm58());
    b.row({{2, u"10x"_s, {}},
           {6, u"Hamburguesa doble con queso"_s, {}},
           {4, u"$1234.50"_s, {.align = EscPosAlign::right}}});
    const QList<EscPosRecord> t = EscPosDecoder::texts(b.bytes());
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0].x, 0);
    EXPECT_EQ(t[0].text(), u"10x"_s);
    EXPECT_EQ(t[1].x, 63);
    EXPECT_EQ(t[1].text(), u"Hamburguesa dob"_s);
    // Right text ends 5 dots before the column's right edge: 383 - 5 - 8 * 12.
    EXPECT_EQ(t[2].x, 282);
    EXPECT_EQ(t[2].align, 2);
    // Second row: only the rest of the name, same column, same x.
    EXPECT_EQ(t[3].x, 63);
    EXPECT_EQ(t[3].text(), u"le con queso"_s);
    EXPECT_EQ(EscPosDecoder::lines(b.bytes()).size(), 2);
    // No FS . inside rows.
    EXPECT_FALSE(b.bytes().contains(QByteArray("\x1C\x2E")));
}

// Halves are rounded down one by one before they are added, so an odd span leans left. Empty
// columns move the next one along but give no text record, which is why the three texts are
// neighbours in the list. For "z", one twelfth of 383 is about 32 dots while the character takes 4
// * 12 = 48, so the start would be negative and is held at 0.
TEST(EscPosBuilderTest, CentredColumnStartIsRoundedDownAndNeverNegative) {
    EscPosBuilder b(PaperProfile::mm58());
    // x0 = 0, x1 = 383: 0 + 378 / 2 - (3 * 12) / 2 = 171.
    b.row({{12, u"abc"_s, {.align = EscPosAlign::center}}});
    // Odd span: x0 = 63, x1 = 159: 63 + 91 / 2 - 12 / 2 = 63 + 45 - 6 = 102.
    b.row({{2, QString(), {}}, {3, u"x"_s, {.align = EscPosAlign::center}}, {7, QString(), {}}});
    // A right text wider than its column would start before 0.
    b.row({{1, u"z"_s, {.align = EscPosAlign::right, .width = 4}}, {11, QString(), {}}});
    const QList<EscPosRecord> t = EscPosDecoder::texts(b.bytes());
    ASSERT_GE(t.size(), 3);
    EXPECT_EQ(t[0].x, 171);
    EXPECT_EQ(t[1].x, 102);
    EXPECT_EQ(t[2].x, 0);
}

// Here 6 + 5 = 11, one short of the twelve units a row must fill.
TEST(EscPosBuilderTest, RowWidthsMustAddUpToTwelve) {
    EscPosBuilder b;
    EXPECT_THROW(b.row({{6, u"a"_s, {}}, {5, u"b"_s, {}}}), EscPosError);
}

// The three rejected inputs are empty text, more bytes than the largest QR symbol can hold, and a
// character outside Latin-1. Ordinary text would turn the euro sign into "?", but in a QR code
// that would change the content, so it throws. The content must be checked before the first
// command goes out, or the final check would find the centring bytes in the buffer.
TEST(EscPosBuilderTest, QrThatCannotBeBuiltWritesNothing) {
    EscPosBuilder b;
    EXPECT_THROW(b.qr(QString(), 4), EscPosError);
    EXPECT_THROW(b.qr(QString(3000, u'a'), 4), EscPosError);
    EXPECT_THROW(b.qr(u"\u20AC"_s, 4), EscPosError);
    EXPECT_TRUE(b.bytes().isEmpty());
}

// Ten pixels need two bytes per row, leftmost pixel in the highest bit. Row 0 has pixels 0 and 9
// black: 80, then bit 6 of the second byte, 40. Row 1 has just pixel 1 black: 40 00. Alpha is
// ignored and the channels alone decide, with luminance below 128 printing black. The format must
// not be premultiplied, or transparent white would lose its channels and turn black.
TEST(EscPosBuilderTest, RasterRowOfTenPixelsIsTwoBytesAndTransparentBlackPrintsBlack) {
    QImage img(10, 2, QImage::Format_ARGB32);
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgba(0, 0, 0, 255));    // black
    img.setPixel(9, 0, qRgba(0, 0, 0, 0));      // fully transparent, channels 0: black
    img.setPixel(8, 1, qRgba(255, 255, 255, 0));  // transparent white stays white
    img.setPixel(1, 1, qRgba(127, 127, 127, 255));  // luminance 127: black
    img.setPixel(2, 1, qRgba(128, 128, 128, 255));  // luminance 128: white
    const QByteArray bytes = EscPosBuilder::encodeRasterImage(img);
    EXPECT_EQ(hexOf(bytes), hexOf(hexBytes("1B 61 01 1D 76 30 00 02 00 02 00"
                                          " 80 40"
                                          " 40 00"
                                          " 1B 61 00")));
}

// The raster ends by setting the printer back to left, so the builder's remembered alignment has
// to follow. If it still held centre, "d" would skip ESC a and print at the left.
TEST(EscPosBuilderTest, ImageLeavesAlignmentAtLeft) {
    EscPosBuilder b;
    b.text(u"c"_s, {.align = EscPosAlign::center});
    QImage img(8, 1, QImage::Format_RGB32);
    img.fill(Qt::black);
    b.image(img);
    b.text(u"d"_s, {.align = EscPosAlign::center});
    const QList<EscPosRecord> t = EscPosDecoder::texts(b.bytes());
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[1].align, 1);  // centre sent again after the raster's ESC a 0
    // The length is given because the bytes include zeros, which would end a plain C string early.
    // The literal is split before "d" since d is a hex digit and would be read as part of \x2E.
    EXPECT_TRUE(b.bytes().endsWith(QByteArray("\x1B\x24\x00\x00\x1B\x61\x31\x1C\x2E" "d\n", 11)));
}

// Typographic quotes and dashes become ASCII; anything else outside Latin-1 "?",
// so a name with an emoji never blocks a ticket.
TEST(EscPosBuilderTest, TextOutsideLatin1IsMappedNotFatal) {
    EXPECT_EQ(EscPosBuilder::encode(u"\u201CPan\u201D \u2013 dulce \u2014 \u2018x\u2019"_s), QByteArray("\"Pan\" - dulce - 'x'"));
    // The taco emoji is two UTF-16 units but must give one "?", not two.
    EXPECT_EQ(EscPosBuilder::encode(u"Taco \U0001F32E \u20AC"_s), QByteArray("Taco ? ?"));
    EXPECT_EQ(EscPosBuilder::encode(u"Ñandú ¡ya!"_s), QByteArray("\xD1" "and\xFA \xA1ya!"));
}

}  // namespace
