// Codes drawn by the decoder library's own writer, read back from image files
// and from camera frames; the frame throttle; the scanner's two tones.

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTransform>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoFrameFormat>
#include <QtTest/QSignalSpy>

#define ZX_USE_UTF8
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cmath>
#include <cstring>

#include "core/platform/scanner/barcode_decoder.h"
#include "core/platform/scanner/camera_frame_reader.h"
#include "core/platform/scanner/scanner_tone_player.h"
#include "scanner_images.h"
#include "case_names.h"

using namespace Qt::StringLiterals;

namespace {

// The contents and the expected text are kept apart because the writer may add to what it gets:
// the first EAN-13 row hands in 12 digits and must read 7501055363018, with an 8 at the end. The
// size is the one asked of the writer, and it also sizes the page the code is later drawn on.
struct WrittenCase {
    ZXing::BarcodeFormat format;
    const char* contents;  // what the writer gets
    const char* read;      // what the decoder must give back
    int width, height;
};
class WrittenCodes : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WrittenCodes, SavedToAFileAndReadBack) {
    const WrittenCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"codigo.png"_s);
    ASSERT_TRUE(scanner_images::codeImage(c.format, c.contents, c.width, c.height).save(path));
    const std::optional<QStringList> read = BarcodeDecoder::decodeFile(path);
    ASSERT_TRUE(read.has_value());
    // Fatal on purpose: taking the first entry of an empty list below would abort the run instead
    // of reporting the case.
    ASSERT_EQ(read->size(), 1) << c.contents;
    EXPECT_EQ(read->first().toStdString(), c.read);

    // Upside down and on a grey, noisy page it still reads.
    QImage photo(c.width + 200, c.height + 200, QImage::Format_RGB32);
    photo.fill(QColor(205, 205, 200));
    {
        // The painter has a block of its own so that it ends its work on the picture before the
        // decoder gets it.
        QPainter p(&photo);
        const QImage code = scanner_images::codeImage(c.format, c.contents, c.width, c.height);
        // Half a turn keeps width and height, so the code fills the same place, with 100 pixels of
        // grey page on every side.
        p.drawImage(100, 100, code.transformed(QTransform().rotate(180)));
        // The noise is bars 3 pixels wide, 37 apart, from y = 10 down to y = 49. The code starts
        // at y = 100, so the bars dirty the page without crossing it.
        for (int i = 0; i < photo.width(); i += 37) p.fillRect(i, 10, 3, 40, Qt::darkGray);
    }
    const QStringList fromPhoto = BarcodeDecoder::decode(photo);
    // Unlike the read from the file, the number of results is left open here; the code just has to
    // come first.
    ASSERT_FALSE(fromPhoto.isEmpty()) << c.contents;
    EXPECT_EQ(fromPhoto.first().toStdString(), c.read);
}

INSTANTIATE_TEST_SUITE_P(Formats, WrittenCodes, ::testing::Values(
    // Twelve digits: the writer adds the check digit.
    WrittenCase{ZXing::BarcodeFormat::EAN13, "750105536301", "7501055363018", 380, 160},
    WrittenCase{ZXing::BarcodeFormat::EAN13, "4006381333931", "4006381333931", 380, 160},
    WrittenCase{ZXing::BarcodeFormat::QRCode, "BEB-AGU-GR", "BEB-AGU-GR", 260, 260},
    WrittenCase{ZXing::BarcodeFormat::QRCode, "Café con leche ñ", "Café con leche ñ", 260, 260},
    WrittenCase{ZXing::BarcodeFormat::Code128, "TAC-PAS", "TAC-PAS", 360, 120}),
    testing_support::nombresDeCasos([](const auto& c) {
        // Several rows share a format, and test names must differ within a suite, so the contents
        // are part of the name.
        return testing_support::juntar(QString::fromStdString(ZXing::ToString(c.format)), c.contents);
    }));

// The two ways of finding nothing are kept apart: a picture that opens but holds no code gives an
// empty list, while a file that is no picture, or is not there, gives no list at all. The sheet
// words its message by the same difference.
TEST(WrittenCodes, NoCodeAndNoImage) {
    QTemporaryDir dir;
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString png = dir.filePath(u"blanco.png"_s);
    ASSERT_TRUE(blank.save(png));
    ASSERT_TRUE(BarcodeDecoder::decodeFile(png).has_value());
    EXPECT_TRUE(BarcodeDecoder::decodeFile(png)->isEmpty());

    // Plain text under a picture's name, so the suffix alone cannot make the file count as an
    // image.
    const QString txt = dir.filePath(u"nota.png"_s);
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no soy una imagen");
    // Closing writes the buffered bytes out, so the decoder meets the text and not an empty file.
    f.close();
    EXPECT_FALSE(BarcodeDecoder::decodeFile(txt).has_value());
    EXPECT_FALSE(BarcodeDecoder::decodeFile(dir.filePath(u"no-existe.png"_s)).has_value());
}

// A camera frame holding the picture, in the pixel layout cameras hand out.
QVideoFrame frameOf(const QImage& image) {
    // On a little-endian machine this format lies in memory as blue, green, red, alpha, the order
    // of the frame's format, so rows can be copied byte for byte.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(argb.size(), QVideoFrameFormat::Format_BGRA8888));
    // A frame that cannot be mapped comes back invalid, and the test checks for that before
    // feeding anything.
    if (!frame.map(QVideoFrame::WriteOnly)) return {};
    // Row by row, because a frame's rows may be padded: 240 pixels take 960 bytes, but the next
    // row may start further on.
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), argb.constScanLine(y), argb.width() * 4);
    // The write mapping has to end before anyone can map the frame for reading.
    frame.unmap();
    return frame;
}

TEST(CameraFrames, DecodedAtMostFourTimesASecond) {
    qint64 now = 0;
    // The reader asks this function for the time, and it returns the variable above, so setting
    // that variable before each feed moves the clock without sleeping.
    CameraFrameReader reader([&] { return now; });
    QSignalSpy codes(&reader, &CameraFrameReader::codeRead);
    QSignalSpy previews(&reader, &CameraFrameReader::preview);
    const QVideoFrame qr = frameOf(scanner_images::codeImage(ZXing::BarcodeFormat::QRCode, "BEB-REF", 240, 240));
    const QVideoFrame ean = frameOf(scanner_images::codeImage(ZXing::BarcodeFormat::EAN13, "750105536301", 380, 160));
    QImage blankImage(320, 240, QImage::Format_RGB32);
    blankImage.fill(Qt::white);
    const QVideoFrame blank = frameOf(blankImage);
    ASSERT_TRUE(qr.isValid() && ean.isValid() && blank.isValid());

    struct Feed {
        qint64 at;
        const QVideoFrame* frame;
        const char* code;  // nullptr: nothing read
    };
    // The interval runs from the last decoded frame, not from the last one fed: the frame at 100
    // is skipped and does not push the limit back, or the one at 250 would be skipped too. 249 is
    // still too early and 250 is just enough.
    const Feed feeds[] = {
        {0, &qr, "BEB-REF"},
        {100, &ean, nullptr},   // within the interval: not decoded
        {249, &ean, nullptr},
        {250, &ean, "7501055363018"},
        {600, &blank, nullptr}, // decoded, but holds no code
        {900, &qr, "BEB-REF"},
    };
    int decoded = 0;
    for (const Feed& f : feeds) {
        now = f.at;
        // Comparing with the count before the feed ties each read to its own frame.
        const int before = int(codes.size());
        reader.feedFrame(*f.frame);
        if (f.code) {
            ASSERT_EQ(codes.size(), before + 1) << f.at;
            EXPECT_EQ(codes.last().at(0).toString().toStdString(), f.code) << f.at;
        } else {
            EXPECT_EQ(codes.size(), before) << f.at;
        }
        // Counted by time and not by codes read, since the blank frame at 600 is decoded without
        // giving a code. The sum is 4 of the 6 frames.
        decoded += (f.at == 0 || f.at == 250 || f.at == 600 || f.at == 900);
    }
    EXPECT_EQ(reader.decodedFrames(), decoded);
    // Every frame is shown, decoded or not.
    EXPECT_EQ(previews.size(), int(std::size(feeds)));
    // An empty frame is neither shown nor decoded.
    reader.feedFrame(QVideoFrame());
    EXPECT_EQ(previews.size(), int(std::size(feeds)));
}

// The strongest frequency of a stretch of samples, by counting zero crossings.
double frecuencia(const QByteArray& pcm, int desde, int n) {
    // A tone crosses zero twice per cycle, hence the halving: 100 crossings in 50 ms are 50
    // cycles, which is 1000 Hz. The caller must keep the stretch inside the buffer.
    const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
    int cruces = 0;
    for (int i = desde + 1; i < desde + n; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++cruces;
    return cruces / 2.0 * ScannerTonePlayer::kSampleRate / n;
}

TEST(ScannerTones, HighBeepForAddedLowBuzzForRefusedNoClicks) {
    const QByteArray ok = ScannerTonePlayer::pcm(ScannerTonePlayer::Kind::exito);
    const QByteArray ko = ScannerTonePlayer::pcm(ScannerTonePlayer::Kind::error);
    const int rate = ScannerTonePlayer::kSampleRate;
    // Short enough not to hold up the next read.
    EXPECT_LT(ok.size() / 2, rate / 2);
    // The size is in bytes and a sample takes two, so both tones must stay under half a second.
    EXPECT_LT(ko.size() / 2, rate / 2);
    // The first 10 ms are left out, so the start of the tone does not weigh on the count; the 50
    // ms after them are measured.
    EXPECT_GT(frecuencia(ok, rate * 10 / 1000, rate * 50 / 1000), 1000);
    EXPECT_LT(frecuencia(ko, rate * 10 / 1000, rate * 100 / 1000), 400);
    for (const QByteArray& pcm : {ok, ko}) {
        const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
        const int n = int(pcm.size() / 2);
        // A tone that starts or ends far from zero jumps against the silence around it, which is
        // heard as a click.
        EXPECT_LT(std::abs(s[0]), 200);
        EXPECT_LT(std::abs(s[n - 1]), 200);
        int peak = 0;
        for (int i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(s[i])));
        EXPECT_GT(peak, 8000);
        EXPECT_LT(peak, 32767);  // never clipped
    }
    // Without an audio output here, playing is silent and harmless.
    ScannerTonePlayer player(ScannerTonePlayer::Kind::exito);
    // The signal counts calls to play, not sound heard, so tests can count tones on a machine
    // without audio.
    QSignalSpy played(&player, &ScannerTonePlayer::played);
    player.play();
    player.play();
    EXPECT_EQ(played.size(), 2);
}

}  // namespace
