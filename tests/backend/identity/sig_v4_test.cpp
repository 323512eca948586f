// Signature version 4 against the published examples, and the small token,
// key and tree helpers of the identity stand-in.
#include "backend/identity/hs256_jwt.h"
#include "backend/identity/json_tree.h"
#include "backend/identity/push_id.h"
#include "backend/identity/sig_v4.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace identity;

namespace {
// Body hash for the two GET vectors, which send no body. The PUT vector hashes its text with
// sha256Hex instead.
const QByteArray kEmptyHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// One worked example with its inputs and the expected result of two stages, so a mismatch points
// either at the canonical request or at the later key and signature steps.
struct Vector {
    const char* name;
    SigV4Request request;
    // Lower case and in alphabetical order, whatever the case and order of the request's own
    // headers. In the PUT vector Host comes before Date, yet the list here starts with date.
    QList<QByteArray> signedHeaders;
    // amzDate is the full timestamp and scopeDate its first eight characters, as in
    // 20150830T123600Z and 20150830. The two have to name the same day.
    QByteArray amzDate, scopeDate, region, service, secret;
    QByteArray canonicalHash;  // empty: not published for this example
    QByteArray signature;
};

QList<Vector> vectors() {
    QList<Vector> out;
    // Generic test suite, "get-vanilla".
    out.append({"get-vanilla",
                {"GET", "/", {}, {{"Host", "example.amazonaws.com"}, {"X-Amz-Date", "20150830T123600Z"}}, kEmptyHash},
                {"host", "x-amz-date"},
                "20150830T123600Z", "20150830", "us-east-1", "service",
                "wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY",
                "bb579772317eb040ac9ed261061d46c1f17a8133879d6129b6e1c25292927e63",
                "5fa00fa31553b73ebf1942676e86291e8372ff2a2260956d9b8aae1d763fbf31"});
    // Storage examples: GET of an object with a range.
    out.append({"s3-get-object",
                {"GET", "/test.txt", {},
                 {{"Host", "examplebucket.s3.amazonaws.com"}, {"Range", "bytes=0-9"},
                  {"x-amz-content-sha256", kEmptyHash}, {"x-amz-date", "20130524T000000Z"}},
                 kEmptyHash},
                {"host", "range", "x-amz-content-sha256", "x-amz-date"},
                "20130524T000000Z", "20130524", "us-east-1", "s3",
                "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
                "7344ae5b7ee6c3e7e6b0fe0640412a37625d1fbfff95c48bbb2dc43964946972",
                "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41"});
    // PUT of an object whose key needs escaping.
    out.append({"s3-put-object",
                {"PUT", "/test$file.text", {},
                 {{"Host", "examplebucket.s3.amazonaws.com"}, {"Date", "Fri, 24 May 2013 00:00:00 GMT"},
                  {"x-amz-date", "20130524T000000Z"}, {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
                  {"x-amz-content-sha256", sha256Hex("Welcome to Amazon S3.")}},
                 sha256Hex("Welcome to Amazon S3.")},
                {"date", "host", "x-amz-content-sha256", "x-amz-date", "x-amz-storage-class"},
                "20130524T000000Z", "20130524", "us-east-1", "s3",
                "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
                "",
                "98ad721746da40c64f1a55b78f14c238d841ea1380cd77a1b5971af0ece108bd"});
    return out;
}
}  // namespace

TEST(SigV4, PublishedExamples) {
    for (const Vector& v : vectors()) {
        SCOPED_TRACE(v.name);
        // The steps feed one another: the canonical request goes into the string to sign, together
        // with the timestamp and scope, and the derived key then signs that string.
        const QByteArray canonical = sigV4CanonicalRequest(v.request, v.signedHeaders);
        if (!v.canonicalHash.isEmpty()) {
            // Not fatal, so the signature is compared as well. The canonical text is printed
            // because a hash mismatch alone doesn't show which part of it differs.
            EXPECT_EQ(sha256Hex(canonical), v.canonicalHash) << canonical.constData();
        }
        // For the first vector this gives 20150830/us-east-1/service/aws4_request. The signing key
        // below is derived from the same date, region and service, so the two must be changed
        // together.
        const QByteArray scope = v.scopeDate + '/' + v.region + '/' + v.service + "/aws4_request";
        const QByteArray key = sigV4SigningKey(v.secret, v.scopeDate, v.region, v.service);
        EXPECT_EQ(sigV4Signature(key, sigV4StringToSign(v.amzDate, scope, canonical)), v.signature);
    }
}

TEST(SigV4, DerivedSigningKeyExample) {
    // Checks the key derivation alone, without a request, so an error in it can be told apart from
    // one in the canonical text. The key is raw bytes, hence the conversion to hex for the
    // comparison.
    EXPECT_EQ(sigV4SigningKey("wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY", "20120215", "us-east-1", "iam").toHex(),
              QByteArray("f4780e2d9f65fa895f9c67b32ce1baf0b0d8a43505a000a1a9e090d414db404d"));
}

TEST(SigV4, ParsesAuthorizationHeader) {
    const auto a = parseSigV4Authorization(
        "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20150830/us-east-1/service/aws4_request, "
        "SignedHeaders=host;x-amz-date, Signature=5FA00FA31553B73EBF1942676E86291E8372FF2A2260956D9B8AAE1D763FBF31");
    // Fatal, since the checks below dereference the parsed result.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->accessKeyId, "AKIDEXAMPLE");
    EXPECT_EQ(a->region, "us-east-1");
    EXPECT_EQ(a->signedHeaders, (QList<QByteArray>{"host", "x-amz-date"}));
    // The header spells the signature in upper case and the parser returns it in lower case, the
    // form sigV4Signature produces, so the two can be compared directly.
    EXPECT_EQ(a->signature, "5fa00fa31553b73ebf1942676e86291e8372ff2a2260956d9b8aae1d763fbf31");
    // This credential has four parts between slashes where the accepted one has five: the closing
    // aws4_request is gone, and the parser gives no result.
    EXPECT_FALSE(parseSigV4Authorization("AWS4-HMAC-SHA256 Credential=AKID/20150830/us-east-1/service, "
                                         "SignedHeaders=host, Signature=00"));
    EXPECT_FALSE(parseSigV4Authorization("Bearer abc"));
}

TEST(Hs256Jwt, SignsVerifiesAndRefuses) {
    // The time is passed to the verifier as an argument, so small numbers such as 2000 serve as
    // expiry and the test doesn't depend on the clock.
    const QJsonObject claims{{"sub", "u1"}, {"exp", 2000}};
    const QString token = signHs256(claims, "secreto");
    ASSERT_TRUE(verifyHs256(token, "secreto", 1999));
    EXPECT_EQ(verifyHs256(token, "secreto", 1999)->value("sub").toString(), "u1");
    // The expiry second itself is already too late: with exp 2000 the token passes at 1999 and is
    // refused at 2000.
    EXPECT_FALSE(verifyHs256(token, "secreto", 2000)) << "expired";
    EXPECT_FALSE(verifyHs256(token, "otro", 1999)) << "other secret";
    QString tampered = token;
    // Changes the third character of the payload segment to A, or to B if it was A already, so the
    // text is sure to differ. Header and signature stay as they were and no longer match the
    // payload.
    tampered[tampered.indexOf('.') + 3] = tampered[tampered.indexOf('.') + 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(verifyHs256(tampered, "secreto", 1999));
    // A token without an expiry is refused outright, not treated as one that lasts forever.
    EXPECT_FALSE(verifyHs256(signHs256({{"sub", "u1"}}, "secreto"), "secreto", 1)) << "without exp";
    // "alg":"none" tokens are never accepted.
    const QString none = QString::fromLatin1(base64Url(R"({"alg":"none"})") + '.' +
                                             base64Url(R"({"sub":"u1","exp":5000})") + '.');
    // The payload's exp of 5000 is far beyond the time 1 given here, so expiry can't be what
    // refuses the token.
    EXPECT_FALSE(verifyHs256(none, "secreto", 1));
}

TEST(PushId, KeysSortChronologicallyAndWithinOneMillisecond) {
    // One generator makes the whole sequence, because the order of keys within a millisecond
    // depends on what it remembers from the previous call.
    PushIdGenerator gen;
    QStringList keys;
    // The integer division gives offsets 0 to 3: fifty keys in each of four consecutive
    // milliseconds.
    for (int i = 0; i < 200; ++i) keys.append(gen.next(1700000000000 + i / 50));
    keys.append(gen.next(1700000000000 + 1000));
    // Requests served out of the order they read the clock in.
    for (int i = 0; i < 20; ++i) keys.append(gen.next(1700000000000 + 1000 - i % 2));
    for (const QString& k : keys) {
        ASSERT_EQ(k.size(), 20);
        for (const QChar c : k) ASSERT_TRUE(c.isLetterOrNumber() || c == '-' || c == '_') << k.toStdString();
    }
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());  // byte order, as the database sorts keys
    // The list was filled in the order of generation, so sorting a copy must change nothing.
    EXPECT_EQ(sorted, keys);
    // Equal neighbours would pass the sort check, so uniqueness is tested on its own by comparing
    // the set's size with the list's.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
}

TEST(JsonTree, NormalisesSetsAndFlattens) {
    // Covers three rewrites at once. Under "a" the null and the empty object vanish, and then "a"
    // itself because nothing is left in it. The list becomes an object keyed by index, and the
    // server timestamp becomes the 42 passed as the current time.
    const auto v = normaliseRtdbValue(
        QJsonDocument::fromJson(R"({"a":{"b":null,"c":{}},"l":["x","y"],"t":{".sv":"timestamp"}})").object(), 42);
    ASSERT_TRUE(v);
    EXPECT_EQ(QJsonDocument(v->toObject()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"l":{"0":"x","1":"y"},"t":42})"));
    // On the way out, keys 0 and 1 are turned back into a list, so a client reads the shape it
    // wrote.
    EXPECT_EQ(rtdbOutputValue(*v).toObject().value("l").toArray(), (QJsonArray{"x", "y"}));
    // These inputs give no result at all: a key with a dot, an unknown server value, and a path
    // containing '#'.
    EXPECT_FALSE(normaliseRtdbValue(QJsonObject{{"a.b", 1}}, 0));
    EXPECT_FALSE(normaliseRtdbValue(QJsonObject{{".sv", "otro"}}, 0));
    EXPECT_FALSE(parseRtdbPath("negocios/a#b"));

    JsonTree tree;
    tree.set({"n", "A", "kds", "v1"}, QJsonObject{{"folio", "F1"}});
    tree.set({"n", "A", "kds", "v2"}, QJsonObject{{"folio", "F2"}});
    // Writing null deletes the node. Its sibling v2 must survive, which the next line checks.
    tree.set({"n", "A", "kds", "v1"}, QJsonValue());
    EXPECT_EQ(tree.get({"n", "A", "kds"}).toObject().keys(), QStringList{"v2"});
    tree.set({"n", "A", "kds", "v2"}, QJsonValue());
    // Removing v2 empties kds, then A, then n, so a read at the top finds null and not a chain of
    // empty objects.
    EXPECT_TRUE(tree.get({"n"}).isNull()) << "empty parents are pruned";

    QJsonObject leaves;
    // The prefix "r" starts each path, and the leaves are added to the object the caller passes
    // in.
    flattenRtdbValue(QJsonObject{{"x", QJsonObject{{"y", 1}, {"z", "t"}}}}, "r", leaves);
    EXPECT_EQ(leaves, (QJsonObject{{"r/x/y", 1}, {"r/x/z", "t"}}));
    // The inverse step: paths are split at the slashes, so the prefix comes back as the outermost
    // object.
    const QJsonValue back = unflattenRtdbLeaves({{"r/x/y", 1}, {"r/x/z", "t"}});
    EXPECT_EQ(back.toObject().value("r").toObject().value("x").toObject(), (QJsonObject{{"y", 1}, {"z", "t"}}));
}
