/*
 * Pins the binary form of messages and method envelopes, and checks that decoding gives back the
 * value that was encoded. Small values are compared byte for byte in both directions. Larger and
 * nested ones go through a round trip, and cut-off input must throw. The method codec tests then
 * cover the call and the success, error and empty envelopes.
 */
#include <gtest/gtest.h>

#include "engine/platform_exception.h"
#include "engine/standard_message_codec.h"
#include "engine/standard_method_codec.h"

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Runs each case both ways, so a mistake shared by encoder and decoder cannot hide. Padding counts
// from the start of the message: in the int32 list the tag and the count take offsets 0 and 1, two
// zero bytes follow, and the number starts at 4.
TEST(StandardMessageCodec, EncodesWithTheStandardByteLayout) {
    struct Case {
        const char* name;
        QVariant value;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"null", QVariant(), hex("00")},
        {"true", QVariant(true), hex("01")},
        {"false", QVariant(false), hex("02")},
        {"int32", QVariant(int(-2)), hex("03feffffff")},
        {"int64", QVariant(qlonglong(1) << 40), hex("040000000000010000")},
        // A double is aligned to 8 bytes from the start of the message.
        {"double", QVariant(1.5), hex("0600000000000000000000000000f83f")},
        {"string", QVariant(QStringLiteral("ü")), hex("0702c3bc")},
        {"bytes", QVariant(QByteArray("\x01\x02", 2)), hex("08020102")},
        {"int32 list", QVariant::fromValue(QList<qint32>{1}), hex("0901000001000000")},
        {"list", QVariant(QVariantList{1, QStringLiteral("a")}), hex("0c020301000000070161")},
        {"map", QVariant(QVariantMap{{QStringLiteral("k"), true}}), hex("0d0107016b01")},
    };
    for (const Case& c : cases) {
        // Compared as hex text, so that a failure prints readable bytes.
        EXPECT_EQ(StandardMessageCodec::encode(c.value).toHex(), c.bytes.toHex()) << c.name;
        EXPECT_EQ(StandardMessageCodec::decode(c.bytes), c.value) << c.name;
    }
}

// Covers both sides of each limit. A text of 253 bytes has a 1-byte size; 254 needs a marker and 2
// bytes, so the message is 1 + 3 + 254 = 258 long; 65536 needs a marker and 4 bytes, giving 1 + 5
// + 65536 = 65542.
TEST(StandardMessageCodec, SizesUseOneThreeOrFiveBytes) {
    for (int n : {0, 253, 254, 65535, 65536, 200000}) {
        const QString text(n, QLatin1Char('x'));
        const QByteArray bytes = StandardMessageCodec::encode(text);
        const int header = n < 254 ? 1 : (n <= 0xffff ? 3 : 5);
        EXPECT_EQ(bytes.size(), 1 + header + n) << n;
        // The cast matters where char is signed: byte 254 would compare as -2.
        if (n >= 254) EXPECT_EQ(quint8(bytes[1]), n <= 0xffff ? 254 : 255) << n;
        EXPECT_EQ(StandardMessageCodec::decode(bytes).toString(), text) << n;
    }
}

TEST(StandardMessageCodec, RoundTripsEveryKindNested) {
    // Holds a number and a text as keys, which a QVariantMap cannot, since its keys are strings.
    EncodableMap intKeys;
    intKeys.entries.append({QVariant(1), QVariant(QStringLiteral("uno"))});
    intKeys.entries.append({QVariant(QStringLiteral("dos")), QVariant(2.25)});
    const QVariantMap inner{
        {QStringLiteral("i64"), QVariant::fromValue(QList<qint64>{-1, qint64(1) << 50})},
        {QStringLiteral("f64"), QVariant::fromValue(QList<double>{0.5, -3.25})},
        {QStringLiteral("generic"), QVariant::fromValue(intKeys)},
        {QStringLiteral("nada"), QVariant()},
    };
    // The text takes 140000 bytes in UTF-8 and the byte array 300, so the five-byte and three-byte
    // sizes are used inside a map as well.
    const QVariantMap value{
        {QStringLiteral("texto"), QString(70000, QChar(0x00f1))},
        {QStringLiteral("lista"), QVariantList{true, false, QVariant(), 3, qlonglong(5000000000LL), inner}},
        {QStringLiteral("bytes"), QByteArray(300, '\x7f')},
    };
    const QVariant decoded = StandardMessageCodec::decode(StandardMessageCodec::encode(value));
    EXPECT_EQ(decoded, QVariant(value));
    const QVariantMap back = decoded.toMap();
    const QVariantMap backInner = back[QStringLiteral("lista")].toList()[5].toMap();
    EXPECT_EQ(backInner[QStringLiteral("generic")].value<EncodableMap>(), intKeys);
}

TEST(StandardMessageCodec, RejectsTruncatedMessages) {
    const QByteArray full = StandardMessageCodec::encode(QVariantList{QStringLiteral("hola"), 1.0});
    // Tries each non-empty proper prefix. The empty message is left out of this rule.
    for (int n = 1; n < full.size(); ++n) EXPECT_THROW(StandardMessageCodec::decode(full.left(n)), CodecError) << n;
}

TEST(StandardMethodCodec, EnvelopesCarrySuccessErrorAndNotImplemented) {
    const MethodCall call{QStringLiteral("launch"), QVariantMap{{QStringLiteral("url"), QStringLiteral("https://x")}}};
    const MethodCall back = StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(call));
    EXPECT_EQ(back.method, call.method);
    EXPECT_EQ(back.arguments, call.arguments);

    EXPECT_EQ(StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeSuccessEnvelope(42), {}), QVariant(42));
    try {
        StandardMethodCodec::decodeEnvelope(
            StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("denied"), QStringLiteral("sin permiso"), 7), {});
        // Reached only if nothing was thrown.
        FAIL() << "se esperaba un error";
    } catch (const PlatformException& e) {
        EXPECT_EQ(e.code, QStringLiteral("denied"));
        EXPECT_EQ(e.message, QStringLiteral("sin permiso"));
        EXPECT_EQ(e.details, QVariant(7));
    }
    // An empty reply is how a call that nobody handled looks.
    EXPECT_THROW(StandardMethodCodec::decodeEnvelope(QByteArray(), QStringLiteral("x")), MissingPluginException);
}

}  // namespace
