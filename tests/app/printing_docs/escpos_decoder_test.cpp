/*
 * Checks the test decoder itself, since the other printing tests rely on it to read documents
 * back. decode turns bytes into a list of records, with position and style folded into the text
 * they apply to, and throws with an offset when it can't read a command. lines lays the same
 * content out as plain text by dot position.
 */
#include <gtest/gtest.h>

#include "escpos_decoder.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray bytesHex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

TEST(EscPosDecoderTest, ReadsEveryKnownCommand) {
    // Position, alignment, bold, size and font give no record of their own; they show up as fields
    // of the text that follows. The four QR commands likewise become one record.
    const QByteArray doc = bytesHex(
        "1B 40"                    // reset
        " 1B 74 10"                // code page 16
        " 1B 24 30 00 1B 61 31 1B 45 01 1D 21 11 1B 4D 01 1C 2E 41 42 0A"
        " 1B 64 02"                // feed 2
        " 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 30 1D 28 6B 04 00 31 50 30 51 1D 28 6B 03 00 31 51 30"
        " 1D 76 30 00 01 00 01 00 A0"
        " 1B 70 00 19 FA"          // drawer kick ESC p
        " 10 14 01 00 01"          // drawer kick DLE DC4
        " 1D 6B 04 31 32 00"       // barcode system 4
        " 1D 56 30");
    const QList<EscPosRecord> r = EscPosDecoder::decode(doc);
    using K = EscPosRecord::Kind;
    QList<K> kinds;
    for (const auto& x : r) kinds << x.kind;
    EXPECT_EQ(kinds, (QList<K>{K::reset, K::codePage, K::text, K::lineFeed, K::feed, K::qr, K::raster,
                               K::drawerKick, K::drawerKick, K::barcode, K::cut}));
    EXPECT_EQ(r[1].n, 16);
    EXPECT_EQ(r[2].x, 48);
    EXPECT_EQ(r[2].align, 1);
    EXPECT_TRUE(r[2].bold);
    EXPECT_EQ(r[2].width, 2);
    EXPECT_EQ(r[2].height, 2);
    EXPECT_TRUE(r[2].fontB);
    EXPECT_EQ(r[2].text(), u"AB"_s);
    EXPECT_EQ(r[4].n, 2);
    EXPECT_EQ(r[5].qrSize, 4);
    EXPECT_EQ(r[5].qrLevel, 48);
    EXPECT_EQ(r[5].data, QByteArray("Q"));
    // The raster byte A0 is 1010 0000, so pixels 0 and 2 are black and pixel 1 is not.
    EXPECT_TRUE(r[6].pixel(0, 0));
    EXPECT_FALSE(r[6].pixel(1, 0));
    EXPECT_TRUE(r[6].pixel(2, 0));
    EXPECT_EQ(r[9].data, QByteArray("12"));
    EXPECT_EQ(r[10].n, 48);
}

TEST(EscPosDecoderTest, UnknownOrShortCommandFailsWithItsOffset) {
    struct Case { const char* hex; int offset; };
    // The offset is where the failing command begins, not where reading stopped. In the third case
    // the raster at offset 1 announces 2 bytes by 2 rows, four in total, but one follows, so the
    // error says 1.
    for (const Case c : {Case{"1B 40 41 0D", 3}, Case{"1B 40 1B 7A 00", 2}, Case{"41 1D 76 30 00 02 00 02 00 FF", 1},
                         Case{"1B", 0}}) {
        try {
            EscPosDecoder::decode(bytesHex(c.hex));
            ADD_FAILURE() << c.hex << " no falló";
        } catch (const EscPosDecodeError& e) {
            EXPECT_EQ(e.offset, c.offset) << c.hex;
        }
    }
}

TEST(EscPosDecoderTest, LinesPlaceTextsByPosition) {
    // "ab" at 0, "$1" at 10 characters (120 dots), a double-width "X" at 48 dots.
    const QByteArray doc = bytesHex("1B 24 00 00 61 62 1B 24 78 00 24 31 0A 1D 21 11 1B 24 30 00 58 0A");
    // Columns are counted in the text's own character width: 120 / 12 puts "$1" at column 10,
    // while 48 / 24 puts the double-width "X" at column 2.
    EXPECT_EQ(EscPosDecoder::lines(doc), (QStringList{u"ab        $1"_s, u"  X"_s}));
}

}  // namespace
