// Phone and Google sign-in of the identity kit against the local back end's
// stand-ins: codes read from the gateway's log, the Google page answered by a
// test browser through the loopback redirect.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include "backend_fixture.h"
#include "identity_standin_helpers.h"
#include "identitykit/auth.h"
#include "identitykit/google_sign_in.h"
#include "identitykit/identity_app.h"
#include "identitykit/identity_error.h"
#include "live_identity.h"
#include "test_support.h"

using namespace identitykit;
using testing_support::await;

namespace {

// Awaits a task of any result type, drops the result and gives the code of a thrown IdentityError.
// A task that succeeds gives a null string, so comparing with an expected code fails if the call
// was let through.
template <class T>
QString codeOf(QCoro::Task<T> task) {
    try {
        await(std::move(task));
    } catch (const IdentityError& e) {
        return e.code;
    }
    return QString();
}

// Gives a six-digit code that is certain to differ from the right one: "123456" leads to "000000",
// and "000000" leads to "111111".
QString wrongCode(const QString& right) { return right == u"000000" ? QStringLiteral("111111") : QStringLiteral("000000"); }

// Each App has its own directories, so two of them in one test act like separate installations
// that share only the back end. dirs is declared first because app is built from its path.
struct App {
    testing_support::TempAppDirs dirs;
    IdentityApp app{live_identity::settings(), dirs.path()};
    Auth& auth() { return *app.auth(); }
};

TEST(PhoneSignIn, SendWrongThenRightCodeSignsInTheNumbersAccountOnce) {
    App a;
    const QString phone = testing_support::nuevoTelefono();
    const QString session = await(a.auth().verifyPhoneNumber(phone));
    ASSERT_FALSE(session.isEmpty());
    const QString code = testing_support::ultimoCodigoSms(phone);
    // Written out instead of using codeOf because the message shown to the user is checked as well
    // as the code.
    try {
        await(a.auth().signInWithPhoneNumber(session, wrongCode(code)));
        FAIL() << "un código incorrecto entró";
    } catch (const IdentityError& e) {
        EXPECT_EQ(e.code, QStringLiteral("invalid-verification-code"));
        EXPECT_EQ(e.message, QStringLiteral("Código incorrecto."));
    }
    // One wrong code signs nobody in, yet it leaves the session usable: the right code is accepted
    // with the same session just below.
    EXPECT_FALSE(a.auth().currentUser());
    const IdentityUser user = await(a.auth().signInWithPhoneNumber(session, code));
    EXPECT_EQ(user.phoneNumber, phone);
    EXPECT_TRUE(user.providerIds.contains(QStringLiteral("phone")));
    ASSERT_TRUE(a.auth().currentUser());
    // The code is spent; the same number signs in to the same account again.
    EXPECT_EQ(codeOf(a.auth().signInWithPhoneNumber(session, code)), QStringLiteral("invalid-verification-id"));
    // A separate installation knows nothing of the first one, so an equal uid must come from the
    // back end's record of the number.
    App b;
    const QString again = await(b.auth().verifyPhoneNumber(phone));
    const IdentityUser second = await(b.auth().signInWithPhoneNumber(again, testing_support::ultimoCodigoSms(phone)));
    EXPECT_EQ(second.uid, user.uid);
    // Only hashes are kept.
    const QJsonArray rows = testing_support::BackendFixture::instance().query(
        QStringLiteral("select codigo_hash, sesion_hash from identity.codigos_telefono where telefono = $1"), {phone});
    // One row for each verifyPhoneNumber call with this number, the one from a and the one from b.
    // The row of the spent code is still there.
    ASSERT_EQ(rows.size(), 2);
    for (const QJsonValue& r : rows) {
        EXPECT_NE(r[QStringLiteral("codigo_hash")].toString(), code);
        EXPECT_NE(r[QStringLiteral("sesion_hash")].toString(), session);
    }
}

// One row of the table for PhoneRefusal. The steps run in the order of the fields: the wrong
// tries, then the expiry, then the right code.
struct Refusal {
    const char* name;
    int wrongTries;         // wrong codes before the right one
    bool expire;            // the code's time is over
    const char* code;       // what the right code then gets
};

class PhoneRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(PhoneRefusal, RightCodeIsRefused) {
    const Refusal& c = GetParam();
    App a;
    const QString phone = testing_support::nuevoTelefono();
    const QString session = await(a.auth().verifyPhoneNumber(phone));
    const QString code = testing_support::ultimoCodigoSms(phone);
    // These wrong tries have to meet a code that is still valid, so they run before the expiry.
    // With five of them, each still gets invalid-verification-code; the limit shows only on the
    // sixth attempt, where even the right code gets too-many-requests.
    for (int i = 0; i < c.wrongTries; ++i)
        EXPECT_EQ(codeOf(a.auth().signInWithPhoneNumber(session, wrongCode(code))), QStringLiteral("invalid-verification-code"));
    // Moves the expiry one second into the past in the database, which spares the test from
    // waiting for the code to run out.
    if (c.expire)
        testing_support::BackendFixture::instance().exec(
            QStringLiteral("update identity.codigos_telefono set expira_en = now() - interval '1 second' where telefono = $1"),
            {phone});
    EXPECT_EQ(codeOf(a.auth().signInWithPhoneNumber(session, code)), QString::fromLatin1(c.code));
    EXPECT_FALSE(a.auth().currentUser());
}

// The last argument names each case after its name field, giving for example
// Codes/PhoneRefusal.RightCodeIsRefused/Expired. GoogleTest accepts only letters, digits and
// underscores there, so names must have no spaces.
INSTANTIATE_TEST_SUITE_P(Codes, PhoneRefusal,
                         ::testing::Values(Refusal{"Expired", 0, true, "session-expired"},
                                           Refusal{"FiveWrongTries", 5, false, "too-many-requests"},
                                           Refusal{"ExpiredAfterAWrongTry", 1, true, "session-expired"}),
                         [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST(PhoneLink, LinksToTheSignedInUserAndRefusesANumberOfAnotherAccount) {
    App owner;
    const QString uid = live_identity::newUid("tel");
    // Linking adds the phone to the user who is signed in, so a user has to exist first; the uid
    // must be the same afterwards.
    await(owner.auth().signInWithCustomToken(live_identity::customToken(uid)));
    const QString phone = testing_support::nuevoTelefono();
    const QString session = await(owner.auth().verifyPhoneNumber(phone));
    const IdentityUser linked =
        await(owner.auth().linkWithPhoneCredential(session, testing_support::ultimoCodigoSms(phone)));
    EXPECT_EQ(linked.uid, uid);
    EXPECT_EQ(linked.phoneNumber, phone);
    EXPECT_TRUE(linked.providerIds.contains(QStringLiteral("phone")));
    // A second phone on the same account, and this phone on another account.
    const QString otro = testing_support::nuevoTelefono();
    // The code for the second number is correct, so the refusal is about the account, which
    // already has a phone linked.
    const QString s2 = await(owner.auth().verifyPhoneNumber(otro));
    EXPECT_EQ(codeOf(owner.auth().linkWithPhoneCredential(s2, testing_support::ultimoCodigoSms(otro))),
              QStringLiteral("provider-already-linked"));
    App other;
    await(other.auth().signInWithCustomToken(live_identity::customToken(live_identity::newUid("tel2"))));
    // Asking for a code still works for a number that belongs to another account; the refusal
    // comes only when it is linked.
    const QString s3 = await(other.auth().verifyPhoneNumber(phone));
    EXPECT_EQ(codeOf(other.auth().linkWithPhoneCredential(s3, testing_support::ultimoCodigoSms(phone))),
              QStringLiteral("credential-already-in-use"));
}

// The Google flow with the test browser answering the stand-in page.
struct GoogleApp : App {
    testing_support::NavegadorGoogle browser;
    // setBrowser is static, so the browser it sets is shared by the whole process and the
    // GoogleApp built last is the one whose browser answers. The destructor body runs before the
    // members are destroyed, so the hook is cleared while browser still exists.
    GoogleApp() { GoogleSignIn::setBrowser(browser.abridor()); }
    ~GoogleApp() { GoogleSignIn::setBrowser({}); }
};

TEST(GoogleLink, BrowserConsentLinksTheAccountToTheSignedInUser) {
    GoogleApp a;
    const QString uid = live_identity::newUid("google");
    await(a.auth().signInWithCustomToken(live_identity::customToken(uid)));
    // Set before the flow starts, because the browser gives its answer while linkWithGoogle is
    // being awaited.
    a.browser.correo = testing_support::nuevoCorreoGoogle("vincula");
    const QString email = await(a.auth().linkWithGoogle(), std::chrono::seconds(30));
    EXPECT_EQ(a.browser.error, QString());
    EXPECT_EQ(email, a.browser.correo);
    EXPECT_EQ(a.browser.abiertas, 1);
    EXPECT_TRUE(a.auth().currentUser()->providerIds.contains(QStringLiteral("google.com")));
    // Looks in the back end's own table, so the link is proved there and not only in the user held
    // by the client.
    const QJsonObject row = testing_support::BackendFixture::instance().queryOne(
        QStringLiteral("select uid, email from identity.cuentas_federadas where proveedor = 'google.com' and email = $1"),
        {email});
    EXPECT_EQ(row[QStringLiteral("uid")].toString(), uid);
    // Signing in with the same Google account later reaches the same user.
    GoogleApp b;
    // b starts with empty directories and no user. Its constructor also took over the shared
    // browser hook from a, so the address has to be set on b's own browser.
    b.browser.correo = email;
    const IdentityUser again = await(b.auth().signInWithGoogle(), std::chrono::seconds(30));
    EXPECT_EQ(again.uid, uid);
    // A second account cannot take this Google account.
    GoogleApp c;
    // c is signed in to an account of its own, so the link is refused because the Google account
    // already belongs to uid.
    await(c.auth().signInWithCustomToken(live_identity::customToken(live_identity::newUid("google2"))));
    c.browser.correo = email;
    EXPECT_EQ(codeOf(c.auth().linkWithGoogle()), QStringLiteral("credential-already-in-use"));
}

TEST(GoogleLink, WithoutASignedInUserNothingOpens) {
    GoogleApp a;
    try {
        await(a.auth().linkWithGoogle());
        FAIL();
    } catch (const IdentityError& e) {
        EXPECT_EQ(e.code, QStringLiteral("no-current-user"));
        EXPECT_EQ(e.message, QStringLiteral("Debes iniciar sesión antes de vincular Google."));
    }
    // The check for a signed-in user comes before the browser is opened, so a user who cannot link
    // is not sent to a page for nothing.
    EXPECT_EQ(a.browser.abiertas, 0);
}

// Pairs an answer of the test browser with the error code that the sign-in must end with.
struct BrowserCase {
    const char* name;
    testing_support::NavegadorGoogle::Respuesta respuesta;
    const char* code;
};

class GoogleAnswer : public ::testing::TestWithParam<BrowserCase> {};

TEST_P(GoogleAnswer, EndsWithoutSignIn) {
    GoogleApp a;
    a.browser.correo = testing_support::nuevoCorreoGoogle("respuesta");
    // Chosen before the sign-in starts, since the browser acts on it during the flow. Whatever the
    // answer, a failed flow must leave no current user.
    a.browser.respuesta = GetParam().respuesta;
    EXPECT_EQ(codeOf(a.auth().signInWithGoogle()), QString::fromLatin1(GetParam().code));
    EXPECT_FALSE(a.auth().currentUser());
}

INSTANTIATE_TEST_SUITE_P(
    Browser, GoogleAnswer,
    ::testing::Values(BrowserCase{"Cancelled", testing_support::NavegadorGoogle::Respuesta::cancelar, "web-context-canceled"},
                      BrowserCase{"StateOfAnotherRequest", testing_support::NavegadorGoogle::Respuesta::otroState,
                                  "invalid-credential"}),
    [](const ::testing::TestParamInfo<BrowserCase>& i) { return std::string(i.param.name); });

// The stand-in's own checks, spoken to directly.
QJsonObject post(const QString& path, const QByteArray& body, const QByteArray& type) {
    QNetworkAccessManager nam;
    // Keeps a 302 as the final reply, so that its status and Location header can be read.
    // Following it would lead to the loopback address, where this test has no listener.
    nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest r(QUrl(testing_support::BackendFixture::instance().baseUrl() + path));
    r.setHeader(QNetworkRequest::ContentTypeHeader, type);
    QNetworkReply* reply = nam.post(r, body);
    // The reply arrives through the event loop, which waitUntil keeps running. If nothing comes
    // within 15 seconds there is no status attribute and _status becomes 0, which no test here
    // expects.
    testing_support::waitUntil([reply] { return reply->isFinished(); }, std::chrono::seconds(15));
    QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
    // The HTTP status and redirect target are added to the JSON body under keys with an
    // underscore, to keep them apart from the body's own fields. A body that is not a JSON object
    // parses to an empty one, so these two keys are present in that case too.
    out.insert(QStringLiteral("_status"), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    out.insert(QStringLiteral("_location"), QString::fromUtf8(reply->rawHeader("Location")));
    reply->deleteLater();
    return out;
}

TEST(GoogleStandin, CodeNeedsItsVerifierAndServesOnceAndOnlyLoopbackRedirects) {
    // PKCE, as OAuth defines it, asks for a verifier of 43 to 128 characters, so 64 is within
    // range. The S256 challenge is the SHA-256 of the verifier in URL-safe base64 without padding:
    // 32 bytes become 43 characters.
    const QString verifier = QString(64, u'v');
    const QString challenge = QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                                      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // Only the redirect address changes between calls, so a different status can be put down to
    // it. The form plays the part of the consent page being accepted.
    auto consent = [&](const QString& redirect) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("client_id"), QStringLiteral("cobalu-escritorio"));
        q.addQueryItem(QStringLiteral("redirect_uri"), redirect);
        q.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
        q.addQueryItem(QStringLiteral("state"), QStringLiteral("s1"));
        q.addQueryItem(QStringLiteral("code_challenge"), challenge);
        q.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        q.addQueryItem(QStringLiteral("email"), testing_support::nuevoCorreoGoogle("pkce"));
        return post(QStringLiteral("/oauth/consent"), q.toString(QUrl::FullyEncoded).toUtf8(),
                    "application/x-www-form-urlencoded");
    };
    EXPECT_EQ(consent(QStringLiteral("https://otro.example/cb"))[QStringLiteral("_status")].toInt(), 400);
    // Nothing has to listen on this port, because post() does not follow the redirect.
    const QJsonObject ok = consent(QStringLiteral("http://127.0.0.1:9/cb"));
    ASSERT_EQ(ok[QStringLiteral("_status")].toInt(), 302);
    const QString code = QUrlQuery(QUrl(ok[QStringLiteral("_location")].toString())).queryItemValue(QStringLiteral("code"));
    // Repeats the redirect address and client id of the consent, so the verifier is the only thing
    // that differs between the two exchanges.
    auto exchange = [&](const QString& v) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
        q.addQueryItem(QStringLiteral("code"), code);
        q.addQueryItem(QStringLiteral("code_verifier"), v);
        q.addQueryItem(QStringLiteral("redirect_uri"), QStringLiteral("http://127.0.0.1:9/cb"));
        q.addQueryItem(QStringLiteral("client_id"), QStringLiteral("cobalu-escritorio"));
        return post(QStringLiteral("/oauth/token"), q.toString(QUrl::FullyEncoded).toUtf8(), "application/x-www-form-urlencoded");
    };
    // A wrong verifier spends the code: the right one cannot use it afterwards.
    EXPECT_EQ(exchange(QString(64, u'w'))[QStringLiteral("error")].toString(), QStringLiteral("invalid_grant"));
    EXPECT_EQ(exchange(verifier)[QStringLiteral("error")].toString(), QStringLiteral("invalid_grant"));
    // An id token not issued by the stand-in is refused at signInWithIdp.
    const QJsonObject idp = post(
        QStringLiteral("/identity/v1/accounts:signInWithIdp?key=x"),
        QJsonDocument(QJsonObject{{QStringLiteral("postBody"), QStringLiteral("id_token=e30.e30.x&providerId=google.com")},
                                  {QStringLiteral("requestUri"), QStringLiteral("http://127.0.0.1")}})
            .toJson(),
        "application/json");
    EXPECT_EQ(idp[QStringLiteral("_status")].toInt(), 400);
}

}  // namespace
