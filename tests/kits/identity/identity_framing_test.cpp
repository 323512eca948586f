// Protocol framing of the identity kit, against a fake server: request
// shapes, event-stream parsing, tree updates from stream events, keys.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrlQuery>
#include <QSignalSpy>

#include <algorithm>

#include "fake_http_server.h"
#include "identitykit/auth.h"
#include "identitykit/database.h"
#include "identitykit/database_path.h"
#include "identitykit/event_stream_parser.h"
#include "identitykit/functions.h"
#include "identitykit/identity_error.h"
#include "identitykit/identity_settings.h"
#include "identitykit/json_text.h"
#include "identitykit/push_id.h"
#include "identitykit/value_listener.h"
#include "test_support.h"

using namespace identitykit;
using testing_support::await;

namespace {

// Malformed text or a top-level array gives an empty object, so a wrong body shows up as a failed
// comparison on its fields.
QJsonObject jsonOf(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

// Builds the three dot-separated parts of a JWT in unpadded base64url. The last part is plain text
// and not a real signature, so the token suits only code that reads the claims without verifying
// them. exp is in seconds.
QByteArray fakeIdToken(const QString& uid, qint64 exp) {
    const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QByteArray claims = QJsonDocument(QJsonObject{{"sub", uid}, {"user_id", uid}, {"exp", double(exp)}})
                                  .toJson(QJsonDocument::Compact)
                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return header + "." + claims + ".firma";
}

// One server plays four services. Each base has its own path prefix, so a recorded target shows
// which service was called.
IdentitySettings settingsFor(const FakeHttpServer& server) {
    IdentitySettings s;
    s.apiKey = QStringLiteral("clave-web");
    s.identityToolkitBase = server.base() + QStringLiteral("/identity/v1");
    s.secureTokenBase = server.base() + QStringLiteral("/identity/token/v1");
    s.databaseURL = server.base() + QStringLiteral("/rtdb");
    s.functionsBase = server.base() + QStringLiteral("/callable");
    return s;
}

// Signs in against the fake server (sign-in answer, then a failing lookup).
void signInFake(FakeHttpServer& server, Auth& auth, const QString& uid) {
    // Replies are used in the order they are queued, so the sign-in answer must come before the
    // lookup refusal. The failed lookup does not fail the sign-in, because the uid can be read
    // from the token. Two requests stay recorded afterwards, which callers must allow for in
    // counts and indexes.
    server.enqueue({200, QJsonDocument(QJsonObject{{"idToken", QString::fromLatin1(fakeIdToken(uid, 4102444800))},
                                                   {"refreshToken", "rt-1"},
                                                   {"expiresIn", "3600"}})
                             .toJson()});
    server.enqueue({400, R"({"error":{"code":400,"message":"INVALID_ID_TOKEN"}})"});
    await(auth.signInWithCustomToken(QStringLiteral("custom-1")));
}

TEST(IdentitySettings, EnvTextOverridesDefaultsAndTrimsBases) {
    // The text mixes a comment line, a quoted value, one and two trailing slashes, an unknown key
    // and an empty value. Quotes and slashes are stripped, and OTRA is skipped without an error.
    const auto s = IdentitySettings::fromEnvText(QStringLiteral(
        "# comentario\nIDENTITY_API_KEY=\"abc\"\nIDENTITY_DATABASE_URL=https://p.example/\n"
        "IDENTITY_FUNCTIONS_BASE=https://f.example//\nOTRA=1\nIDENTITY_PROJECT_ID=\n"));
    EXPECT_EQ(s.apiKey, QStringLiteral("abc"));
    EXPECT_EQ(s.databaseURL, QStringLiteral("https://p.example"));
    EXPECT_EQ(s.functionsBase, QStringLiteral("https://f.example"));
    EXPECT_EQ(s.projectId, IdentitySettings().projectId);  // empty value keeps the default
    EXPECT_EQ(s.identityToolkitBase, QStringLiteral("http://127.0.0.1:54321/identity/v1"));
}

TEST(EventStreamParser, SplitsEventsAcrossChunksAndLineEndings) {
    QList<QPair<QString, QByteArray>> events;
    EventStreamParser parser([&](const QString& e, const QByteArray& d) { events.append({e, d}); });
    // The chunk ends in the middle of a data line, so the parser has to hold the unfinished line
    // until the next feed.
    parser.feed("event: put\ndata: {\"path\":\"/\",");
    // The blank line is what completes an event. The line starting with a colon is a comment and
    // adds nothing to the next event.
    parser.feed("\"data\":1}\n\n: comentario\n");
    // The carriage return that ends this chunk and the newline that opens the next one form a
    // single line ending, so the parser must remember across feeds that it has just seen a
    // carriage return.
    parser.feed("event: keep-alive\r\ndata: null\r");
    // Two data lines in one event are joined with a newline, giving "linea1\nlinea2".
    parser.feed("\n\r\nevent: patch\ndata: linea1\ndata: linea2\n\n");
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].first, QStringLiteral("put"));
    EXPECT_EQ(events[0].second, QByteArray("{\"path\":\"/\",\"data\":1}"));
    EXPECT_EQ(events[1].first, QStringLiteral("keep-alive"));
    EXPECT_EQ(events[1].second, QByteArray("null"));
    EXPECT_EQ(events[2].second, QByteArray("linea1\nlinea2"));
}

TEST(ValueListenerEvents, PutAndPatchKeepTheTreeAndEmitEachChange) {
    // Events are fed in by hand, so the listener needs no database and makes no connection.
    ValueListener listener(nullptr, QStringLiteral("negocios/A/kds"));
    QList<QJsonValue> values;
    QObject::connect(&listener, &ValueListener::value, [&](const QJsonValue& v) { values.append(v); });

    // Event paths are relative to the node being listened to, so "/" replaces the whole tree.
    listener.handleEvent("put", R"({"path":"/","data":null})");
    listener.handleEvent("put", R"({"path":"/v1","data":{"folio":"F1","items":{"l1":{"qty":2}}}})");
    // A patch merges where a put replaces: folio and qty stay. Its keys may themselves be paths,
    // as items/l1/preparado is. The two changes produce one value, not two.
    listener.handleEvent("patch", R"({"path":"/v1","data":{"entregado":true,"items/l1/preparado":true}})");
    listener.handleEvent("keep-alive", "null");
    listener.handleEvent("put", R"({"path":"/v1/items/l1","data":null})");
    listener.handleEvent("put", R"({"path":"/v1/folio","data":"F1"})");  // no change: no event
    listener.handleEvent("put", R"({"path":"/","data":null})");

    // Seven events give five values, because the keep-alive and the put that repeats F1 are
    // silent. The indexes below count emitted values, not events.
    ASSERT_EQ(values.size(), 5);
    EXPECT_TRUE(values[0].isNull());
    EXPECT_EQ(values[1].toObject()["v1"].toObject()["items"].toObject()["l1"].toObject()["qty"].toInt(), 2);
    const QJsonObject patched = values[2].toObject()["v1"].toObject();
    EXPECT_TRUE(patched["entregado"].toBool());
    EXPECT_TRUE(patched["items"].toObject()["l1"].toObject()["preparado"].toBool());
    EXPECT_EQ(patched["folio"].toString(), QStringLiteral("F1"));
    // Removing the only line removes the emptied "items" too.
    EXPECT_FALSE(values[3].toObject()["v1"].toObject().contains("items"));
    EXPECT_TRUE(values[4].isNull());
}

TEST(ValueListenerEvents, CancelReachesTheListenerAsPermissionDenied) {
    ValueListener listener(nullptr, QStringLiteral("negocios/B"));
    QString code;
    QObject::connect(&listener, &ValueListener::error, [&](const QString& c, const QString&) { code = c; });
    // The payload is a bare JSON string instead of an object with path and data. After it the
    // listener counts as inactive.
    listener.handleEvent("cancel", "\"Permission denied\"");
    EXPECT_EQ(code, QStringLiteral("permission-denied"));
    EXPECT_FALSE(listener.isActive());
}

TEST(PushId, KeysSortByTimeAndStayOrderedWithinOneMillisecond) {
    PushId ids;
    QStringList keys;
    // Integer division puts 50 keys on each of four successive milliseconds, so order has to hold
    // inside one millisecond as well as between them.
    for (int i = 0; i < 200; ++i) keys.append(ids.next(1700000000000 + i / 50));
    // This time is far earlier than the last one used, yet the key must still sort after its
    // predecessors, so the generator cannot rely on the given time alone.
    keys.append(ids.next(1600000000000));  // clock stepped back
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, keys);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    for (const QString& k : keys) EXPECT_EQ(k.size(), 20);
    // Each side uses a fresh generator with nothing carried over, so the order can come only from
    // the times, 1000 and 1065.
    EXPECT_LT(PushId().next(1000), PushId().next(1001 + 64));
}

TEST(DatabasePath, RejectsInvalidKeysAndNormalisesSlashes) {
    // Leading, trailing and doubled slashes disappear, so differently written forms of a path
    // reach the same node. An empty path stays empty.
    EXPECT_EQ(DatabasePath::normalise(QStringLiteral("/negocios//A/kds/")), QStringLiteral("negocios/A/kds"));
    EXPECT_EQ(DatabasePath::normalise(QString()), QString());
    // Each entry holds something a key may not contain: a dot, #, $, square brackets or a control
    // character. One bad segment rejects the whole path, and because dots are refused, ".." cannot
    // be used to climb to a parent.
    for (const char* bad : {"negocios/../x", "a/b.c", "a#", "a/$b", "a/[0]", "a\x01"})
        EXPECT_THROW(DatabasePath::normalise(QString::fromLatin1(bad)), IdentityError) << bad;
    // Slashes stay as separators while the segments are percent-encoded as UTF-8, so ñ becomes two
    // bytes, C3 and B1.
    EXPECT_EQ(DatabasePath::encoded(QStringLiteral("a b/ñ")), QStringLiteral("a%20b/%C3%B1"));
}

TEST(JsonText, EncodesBareValues) {
    // A database node can hold a single number, string or null, so the encoder must accept values
    // that are neither objects nor arrays.
    EXPECT_EQ(JsonText::encode(QJsonValue(5)), QByteArray("5"));
    EXPECT_EQ(JsonText::encode(QJsonValue(QStringLiteral("x"))), QByteArray("\"x\""));
    EXPECT_EQ(JsonText::encode(QJsonValue()), QByteArray("null"));
    EXPECT_EQ(JsonText::decode("true")->toBool(), true);
    // decode() returns an optional, which is empty for malformed text.
    EXPECT_FALSE(JsonText::decode("no json").has_value());
}

TEST(AuthProtocol, CustomTokenSignInRefreshAndPersistence) {
    testing_support::TempAppDirs dirs;
    FakeHttpServer server;
    QNetworkAccessManager nam;
    // The clock lambda reads this variable by reference, so moving it forward simulates elapsed
    // time without waiting.
    qint64 now = 1'700'000'000'000;
    {
        // The inner block ends this object's life before the second Auth is built, so what the
        // second one knows must have come from the session file.
        Auth auth(settingsFor(server), &nam, dirs.path());
        auth.setClock([&] { return now; });
        QSignalSpy changes(&auth, &Auth::authStateChanged);
        signInFake(server, auth, QStringLiteral("uid-7"));
        ASSERT_EQ(server.requests.size(), 2);
        const RecordedRequest& signIn = server.requests[0];
        EXPECT_EQ(signIn.method, QByteArray("POST"));
        EXPECT_EQ(signIn.target, QByteArray("/identity/v1/accounts:signInWithCustomToken?key=clave-web"));
        EXPECT_EQ(jsonOf(signIn.body)["token"].toString(), QStringLiteral("custom-1"));
        EXPECT_TRUE(jsonOf(signIn.body)["returnSecureToken"].toBool());
        EXPECT_EQ(server.requests[1].target, QByteArray("/identity/v1/accounts:lookup?key=clave-web"));
        EXPECT_EQ(auth.currentUser()->uid, QStringLiteral("uid-7"));  // from the token's claims
        // Signing in takes two requests but announces one change.
        EXPECT_EQ(changes.size(), 1);

        // Fresh token: no request.
        const QString first = await(auth.getIdToken());
        EXPECT_EQ(server.requests.size(), 2);
        // Near expiry: one refresh shared by two callers.
        now += 3600 * 1000;
        // exp is 3600 seconds later than in the first token, which makes the two strings differ.
        // The comparison with first further down depends on that.
        const QByteArray newToken = fakeIdToken(QStringLiteral("uid-7"), 4102448400);
        server.enqueue({200, QJsonDocument(QJsonObject{{"id_token", QString::fromLatin1(newToken)},
                                                       {"refresh_token", "rt-2"},
                                                       {"expires_in", "3600"},
                                                       {"user_id", "uid-7"}})
                                 .toJson()});
        // Both calls are made before either is awaited, so the second arrives while the first
        // refresh is still running. They must share it: one reply is queued, and the request count
        // may rise only from 2 to 3.
        auto a = auth.getIdToken();
        auto b = auth.getIdToken();
        EXPECT_EQ(await(std::move(a)), QString::fromLatin1(newToken));
        EXPECT_EQ(await(std::move(b)), QString::fromLatin1(newToken));
        ASSERT_EQ(server.requests.size(), 3);
        const RecordedRequest& refresh = server.requests[2];
        EXPECT_EQ(refresh.target, QByteArray("/identity/token/v1/token?key=clave-web"));
        // The refresh sends a form body, unlike the JSON sign-in, and its answer names the fields
        // with underscores (id_token, expires_in).
        EXPECT_EQ(refresh.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        const QUrlQuery form(QString::fromUtf8(refresh.body));
        EXPECT_EQ(form.queryItemValue("grant_type"), QStringLiteral("refresh_token"));
        EXPECT_EQ(form.queryItemValue("refresh_token"), QStringLiteral("rt-1"));
        EXPECT_NE(first, QString::fromLatin1(newToken));
        EXPECT_EQ(changes.size(), 1);  // a refresh is not a sign-in change
    }
    // A restart finds the user and the newest refresh token; the file is private.
    QFile file(dirs.path() + u'/' + Auth::sessionFileName());
    // The mask keeps only the group and other read bits, and comparing with an empty set requires
    // both to be clear. The owner's bits are not checked.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    Auth again(settingsFor(server), &nam, dirs.path());
    ASSERT_TRUE(again.currentUser().has_value());
    EXPECT_EQ(again.currentUser()->uid, QStringLiteral("uid-7"));
    // A refused refresh token ends the session.
    server.enqueue({400, R"({"error":{"code":400,"message":"INVALID_REFRESH_TOKEN"}})"});
    try {
        await(again.getIdToken(true));
        FAIL() << "debió fallar";
    } catch (const IdentityError& e) {
        EXPECT_EQ(e.code, QStringLiteral("invalid-user-token"));
    }
    // Sending rt-2 and not rt-1 shows that the replacement token from the earlier refresh had been
    // saved to disk.
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(server.requests.last().body)).queryItemValue("refresh_token"), QStringLiteral("rt-2"));
    EXPECT_FALSE(again.currentUser().has_value());
    // The file goes together with the user; otherwise the next start would restore a session that
    // the server has already refused.
    EXPECT_FALSE(file.exists());
}

TEST(AuthProtocol, ErrorCodesOfSignInAndDesktopOnlyPaths) {
    testing_support::TempAppDirs dirs;
    FakeHttpServer server;
    QNetworkAccessManager nam;
    Auth auth(settingsFor(server), &nam, dirs.path());
    server.enqueue({400, R"({"error":{"code":400,"message":"INVALID_CUSTOM_TOKEN : expirado"}})"});
    // Turns a task into its error code so that refusals can be compared in one line. A task that
    // succeeds gives an empty string, which fails the comparison.
    auto code = [](auto task) {
        try {
            await(std::move(task));
        } catch (const IdentityError& e) {
            return e.code;
        }
        return QString();
    };
    EXPECT_EQ(code(auth.signInWithCustomToken(QStringLiteral("malo"))), QStringLiteral("invalid-custom-token"));
    EXPECT_FALSE(auth.currentUser().has_value());
    // The server appends detail after " : ". Only the part before it selects the code, so
    // TOO_SHORT does not matter here.
    server.enqueue({400, R"({"error":{"code":400,"message":"INVALID_PHONE_NUMBER : TOO_SHORT"}})"});
    EXPECT_EQ(code(auth.verifyPhoneNumber(QStringLiteral("+52551"))), QStringLiteral("invalid-phone-number"));
    // No reply is queued for this call: linking without a user fails with its own code.
    EXPECT_EQ(code(auth.linkWithGoogle()), QStringLiteral("no-current-user"));

    // Linking needs a signed-in user, so this has to come before the table of refusals.
    signInFake(server, auth, QStringLiteral("uid-8"));
    struct Case { const char* serverCode; const char* code; };
    // Each pair maps a server code to the code callers see. RARO stands for a code the mapping
    // does not know, which falls back to internal-error.
    for (const Case c : {Case{"INVALID_CODE", "invalid-verification-code"}, Case{"PHONE_NUMBER_EXISTS", "credential-already-in-use"},
                         Case{"PROVIDER_ALREADY_LINKED", "provider-already-linked"},
                         Case{"EMAIL_EXISTS", "account-exists-with-different-credential"}, Case{"RARO", "internal-error"}}) {
        // The raw literal stops just after the opening quote of the message, so the server code
        // and the closing text are added to complete the JSON.
        server.enqueue({400, QByteArray(R"({"error":{"code":400,"message":")") + c.serverCode + "\"}}"});
        EXPECT_EQ(code(auth.linkWithPhoneCredential(QStringLiteral("v"), QStringLiteral("123456"))), QString::fromLatin1(c.code));
    }
    // A refused link leaves the user signed in, which is why the last of the five requests still
    // carries an ID token.
    const RecordedRequest& link = server.requests.last();
    // Linking uses the same endpoint as a phone sign-in; the ID token in the body ties it to the
    // current account.
    EXPECT_EQ(link.target, QByteArray("/identity/v1/accounts:signInWithPhoneNumber?key=clave-web"));
    EXPECT_EQ(jsonOf(link.body)["sessionInfo"].toString(), QStringLiteral("v"));
    EXPECT_FALSE(jsonOf(link.body)["idToken"].toString().isEmpty());
}

TEST(DatabaseProtocol, RestRequestsCarryPathTokenAndBody) {
    testing_support::TempAppDirs dirs;
    FakeHttpServer server;
    QNetworkAccessManager nam;
    Auth auth(settingsFor(server), &nam, dirs.path());
    signInFake(server, auth, QStringLiteral("uid-9"));
    const QString token = await(auth.getIdToken());
    // The database is given pointers to auth and the network manager, so both are declared before
    // it and outlive it.
    Database db(settingsFor(server), &auth, &nam);
    // Drops the two sign-in requests so that index 0 below is the first database call.
    server.requests.clear();

    server.enqueue({200, R"({"folio":"F1"})"});
    EXPECT_EQ(await(db.get(QStringLiteral("negocios/A/kds/v1"))).toObject()["folio"].toString(), QStringLiteral("F1"));
    server.enqueue({200, "null"});
    // A missing node is read as null and is not an error.
    EXPECT_TRUE(await(db.get(QStringLiteral("negocios/A/nada"))).isNull());
    server.enqueue({200, "5"});
    await(db.set(QStringLiteral("negocios/A/x"), QJsonValue(5)));
    server.enqueue({200, "null"});
    await(db.set(QStringLiteral("negocios/A/x"), QJsonValue()));
    server.enqueue({200, "{}"});
    // Keys in an update can be deeper paths, and they travel unsplit in a single PATCH. The
    // timestamp goes out as an object with the key .sv for the server to fill in.
    await(db.update(QStringLiteral("negocios/A"), QJsonObject{{"kds/v1/entregado", true}, {"t", Database::serverTimestamp()}}));
    server.enqueue({200, "null"});
    await(db.remove(QStringLiteral("negocios/A/x")));
    server.enqueue({200, "{}"});
    const QString key = await(db.push(QStringLiteral("negocios/A/alertas_admin"), QJsonObject{{"tipo", "x"}}));

    ASSERT_EQ(server.requests.size(), 7);
    // The token is appended as it is: base64url text and dots need no escaping in a query.
    const QByteArray auth_ = "?auth=" + token.toUtf8();
    EXPECT_EQ(server.requests[0].method, QByteArray("GET"));
    EXPECT_EQ(server.requests[0].target, "/rtdb/negocios/A/kds/v1.json" + auth_);
    EXPECT_EQ(server.requests[2].method, QByteArray("PUT"));
    EXPECT_EQ(server.requests[2].body, QByteArray("5"));
    EXPECT_EQ(server.requests[3].method, QByteArray("DELETE"));  // set(null) removes
    EXPECT_EQ(server.requests[4].method, QByteArray("PATCH"));
    EXPECT_EQ(jsonOf(server.requests[4].body)["t"].toObject()[".sv"].toString(), QStringLiteral("timestamp"));
    EXPECT_TRUE(jsonOf(server.requests[4].body)["kds/v1/entregado"].toBool());
    EXPECT_EQ(server.requests[5].method, QByteArray("DELETE"));
    EXPECT_EQ(server.requests[6].method, QByteArray("PUT"));
    // push() picks the key on the client and writes straight to the new path with PUT, so the key
    // it returns must match the one in the target.
    EXPECT_EQ(server.requests[6].target, "/rtdb/negocios/A/alertas_admin/" + key.toUtf8() + ".json" + auth_);

    // A refusal keeps its type; invalid paths never leave the device.
    server.enqueue({401, R"({"error":"Permission denied"})"});
    try {
        await(db.get(QStringLiteral("negocios/B")));
        FAIL();
    } catch (const IdentityError& e) {
        EXPECT_EQ(e.code, QStringLiteral("permission-denied"));
    }
    const auto before = server.requests.size();
    EXPECT_THROW(await(db.set(QStringLiteral("negocios/../x"), QJsonValue(1))), IdentityError);
    // The keys of an update are checked like paths: a.b is refused for its dot although the base
    // path is valid.
    EXPECT_THROW(await(db.update(QStringLiteral("negocios/A"), QJsonObject{{"a.b", 1}})), IdentityError);
    EXPECT_EQ(server.requests.size(), before);
}

TEST(FunctionsProtocol, CallableConventionWithBearerToken) {
    testing_support::TempAppDirs dirs;
    FakeHttpServer server;
    QNetworkAccessManager nam;
    Auth auth(settingsFor(server), &nam, dirs.path());
    // The same object serves both the signed-out and the signed-in calls, so it has to ask auth
    // for the token at each call and not keep what it found at construction.
    Functions anonymous(settingsFor(server), &auth, &nam);
    // The server wraps its answer in result and call() returns what is inside, be it an object as
    // here or a bare string as below.
    server.enqueue({200, R"({"result":{"ok":true}})"});
    EXPECT_TRUE(await(anonymous.call(QStringLiteral("authorizeQrSession"), QJsonObject{{"sessionId", "123456"}}))
                    .toObject()["ok"].toBool());
    EXPECT_FALSE(server.requests.last().headers.contains("authorization"));

    signInFake(server, auth, QStringLiteral("uid-10"));
    const QString token = await(auth.getIdToken());
    server.enqueue({200, R"({"result":"hecho"})"});
    EXPECT_EQ(await(anonymous.call(QStringLiteral("authorizeQrSession"), QJsonObject{{"sessionId", "123456"}})).toString(),
              QStringLiteral("hecho"));
    const RecordedRequest& call = server.requests.last();
    EXPECT_EQ(call.target, QByteArray("/callable/authorizeQrSession"));
    EXPECT_EQ(call.headers.value("authorization"), "Bearer " + token.toUtf8());
    // The arguments travel under data, not at the top level of the body.
    EXPECT_EQ(jsonOf(call.body)["data"].toObject()["sessionId"].toString(), QStringLiteral("123456"));

    // The status name is turned into the lower-case dashed code, and the server's message is
    // passed on unchanged for display.
    server.enqueue({403, R"({"error":{"status":"PERMISSION_DENIED","message":"Solo administradores."}})"});
    try {
        await(anonymous.call(QStringLiteral("authorizeQrSession"), QJsonObject{}));
        FAIL();
    } catch (const IdentityError& e) {
        EXPECT_EQ(e.code, QStringLiteral("permission-denied"));
        EXPECT_EQ(e.message, QStringLiteral("Solo administradores."));
    }
    // The name becomes part of the URL, so one that contains a path is refused; otherwise it could
    // reach an address outside the callable base.
    EXPECT_THROW(await(anonymous.call(QStringLiteral("../token-mint"), QJsonObject{})), IdentityError);

    // From here on the server holds its replies back, so this case has to stay last.
    server.silent = true;
    try {
        // The third argument sets the time limit for this call; running out gives its own code,
        // distinct from a network failure.
        await(anonymous.call(QStringLiteral("lenta"), QJsonObject{}, std::chrono::milliseconds(200)));
        FAIL();
    } catch (const IdentityError& e) {
        EXPECT_EQ(e.code, QStringLiteral("deadline-exceeded"));
    }
}

}  // namespace

namespace {

TEST(ValueListenerProtocol, ListensWithEventStreamAndRenewsTheTokenAfterAuthRevoked) {
    testing_support::TempAppDirs dirs;
    FakeHttpServer server;
    QNetworkAccessManager nam;
    Auth auth(settingsFor(server), &nam, dirs.path());
    signInFake(server, auth, QStringLiteral("uid-11"));
    const QString oldToken = await(auth.getIdToken());
    Database db(settingsFor(server), &auth, &nam);
    server.requests.clear();

    // A different exp gives a different token string, so the targets below can tell which token
    // opened each stream.
    const QByteArray renewed = fakeIdToken(QStringLiteral("uid-11"), 4102448400);
    // The replies must be queued in the order the listener will ask: first stream, token refresh,
    // second stream, refusal. The auth_revoked event at the end of this stream is what triggers
    // the refresh, although the old token has not expired.
    server.enqueue({200,
                    "event: put\ndata: {\"path\":\"/\",\"data\":{\"a\":1}}\n\n"
                    "event: keep-alive\ndata: null\n\n"
                    "event: auth_revoked\ndata: \"credential is no longer valid\"\n\n",
                    "text/event-stream"});
    // This answer has no refresh_token or user_id, so a renewal must work with just the new ID
    // token and its lifetime.
    server.enqueue({200, QJsonDocument(QJsonObject{{"id_token", QString::fromLatin1(renewed)}, {"expires_in", "3600"}}).toJson()});
    server.enqueue({200, "event: put\ndata: {\"path\":\"/a\",\"data\":2}\n\n", "text/event-stream"});
    server.enqueue({401, R"({"error":"Permission denied"})"});

    // listen() returns a raw pointer that the caller owns. The handlers are connected afterwards,
    // so nothing may be emitted before the event loop runs.
    std::unique_ptr<ValueListener> listener(db.listen(QStringLiteral("negocios/A/kds")));
    QList<QJsonValue> values;
    QString code;
    QObject::connect(listener.get(), &ValueListener::value, [&](const QJsonValue& v) { values.append(v); });
    QObject::connect(listener.get(), &ValueListener::error, [&](const QString& c, const QString&) { code = c; });
    // The refusal is the last queued reply, so once a code has arrived the earlier streams have
    // been handled too.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !code.isEmpty(); }));

    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0].toObject()["a"].toInt(), 1);
    EXPECT_EQ(values[1].toObject()["a"].toInt(), 2);
    // A stream that ends is opened again; a refusal ends the listener.
    EXPECT_EQ(code, QStringLiteral("permission-denied"));
    // The four are the first stream, the refresh, the stream opened with the new token, and the
    // reopening that is refused.
    ASSERT_EQ(server.requests.size(), 4);
    EXPECT_EQ(server.requests[0].headers.value("accept"), QByteArray("text/event-stream"));
    EXPECT_EQ(server.requests[0].target, "/rtdb/negocios/A/kds.json?auth=" + oldToken.toUtf8());
    EXPECT_EQ(server.requests[1].target, QByteArray("/identity/token/v1/token?key=clave-web"));
    EXPECT_EQ(server.requests[2].target, "/rtdb/negocios/A/kds.json?auth=" + renewed);
    // Leaves time for an unwanted retry to show itself. The count stays at four because a refusal,
    // unlike a stream that ends, is not followed by another attempt.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_EQ(server.requests.size(), 4);
}

}  // namespace

namespace {

TEST(AuthProtocol, OfflineRefreshKeepsAnUnexpiredTokenAndTheSession) {
    testing_support::TempAppDirs dirs;
    FakeHttpServer server;
    QNetworkAccessManager nam;
    IdentitySettings s = settingsFor(server);
    // Only the refresh address is dead. Sign-in still reaches the fake server, so the session
    // starts normally and just the renewal fails.
    s.secureTokenBase = QStringLiteral("http://127.0.0.1:1/token");  // nothing listens there
    Auth auth(s, &nam, dirs.path());
    qint64 now = 1'700'000'000'000;
    auth.setClock([&] { return now; });
    signInFake(server, auth, QStringLiteral("uid-12"));
    const QString token = await(auth.getIdToken());

    // 58 of the 60 minutes have passed. The refresh is attempted and fails, and the caller still
    // gets the old token because it has two minutes left.
    now += 58 * 60 * 1000;  // due for refresh, not yet expired
    EXPECT_EQ(await(auth.getIdToken()), token);
    // Now 61 minutes have passed, so there is no usable token to fall back on and the network
    // error reaches the caller.
    now += 3 * 60 * 1000;  // expired
    try {
        await(auth.getIdToken());
        FAIL();
    } catch (const IdentityError& e) {
        EXPECT_EQ(e.code, QStringLiteral("network-request-failed"));
    }
    EXPECT_TRUE(auth.currentUser().has_value());  // a network failure does not sign out
}

}  // namespace
