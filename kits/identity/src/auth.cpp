/*
 * Holds the one signed-in session of the app, in memory and mirrored in a file, and hands out its
 * ID token. Custom token, phone code and Google sign-ins all end in adoptSignIn, which builds a
 * session from the reply and installs it through setSession. Linking a phone or Google account,
 * like renewing the token, edits a copy of the current session and stores it without announcing a
 * new user. Methods that go on using session_ after a co_await first check a QPointer to this and
 * session_ itself, because either may be gone when they resume.
 */
#include "identitykit/auth.h"

#include <QDateTime>
#include <exception>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSaveFile>
#include <QUrlQuery>

#include <QCoro/QCoroSignal>

#include "http_call.h"
#include "identity_errors.h"
#include "identitykit/identity_error.h"

namespace identitykit {

using namespace std::chrono_literals;

// expiresAtMs is in milliseconds since the epoch, on the clock of nowMs(). Zero counts as long
// expired, so a stored session that lacks the field is renewed at the next getIdToken.
struct Auth::Session {
    IdentityUser user;
    QString idToken;
    QString refreshToken;
    qint64 expiresAtMs = 0;
};

namespace {

// Time left below which getIdToken renews early. A token that lives 3600 s is handed out as it is
// for about 55 minutes and renewed after that.
constexpr qint64 kRefreshMarginMs = 5 * 60 * 1000;
constexpr auto kTimeout = 30s;

// Decodes the middle part of a header.payload.signature token and does not verify the signature.
// Another number of parts, or a payload that is not a JSON object, gives an empty object; the uid
// then has to come from the reply's localId.
QJsonObject jwtClaims(const QString& token) {
    const QStringList parts = token.split(u'.');
    if (parts.size() != 3) return {};
    const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    return QJsonDocument::fromJson(payload).object();
}

// Builds a user from the token alone, as the fallback for a failed profile lookup. providerEmails
// stays empty, since nothing here fills it.
IdentityUser userFromClaims(const QJsonObject& claims) {
    IdentityUser user;
    user.uid = claims.value(QStringLiteral("user_id")).toString();
    if (user.uid.isEmpty()) user.uid = claims.value(QStringLiteral("sub")).toString();
    user.email = claims.value(QStringLiteral("email")).toString();
    user.phoneNumber = claims.value(QStringLiteral("phone_number")).toString();
    user.displayName = claims.value(QStringLiteral("name")).toString();
    const QJsonObject identities =
        claims.value(QStringLiteral("firebase")).toObject().value(QStringLiteral("identities")).toObject();
    // The token names e-mail sign-in "email" where the provider id is "password", so identities
    // "email" and "google.com" become "password" and "google.com". A token without these claims
    // yields empty objects and no turn of the loop.
    for (auto it = identities.begin(); it != identities.end(); ++it)
        user.providerIds.append(it.key() == QLatin1String("email") ? QStringLiteral("password") : it.key());
    return user;
}

qint64 expiresInMs(const QJsonValue& value) {
    // The services send the lifetime in seconds as text ("3600").
    const qint64 seconds = value.isString() ? value.toString().toLongLong() : qint64(value.toDouble());
    // "3600" gives 3,600,000 ms. A missing, unreadable, zero or negative lifetime counts as one
    // hour, so a new token is not taken for expired at once.
    return (seconds > 0 ? seconds : 3600) * 1000;
}

// Joins base and method with one slash, so the base must not end in one. setQuery replaces a query
// already present in the base.
QUrl endpoint(const QString& base, const QString& method, const QString& apiKey) {
    QUrl url(base + u'/' + method);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), apiKey);
    url.setQuery(query);
    return url;
}

}  // namespace

// Restores the stored session during construction without emitting authStateChanged; owners read
// currentUser() for the initial state.
Auth::Auth(IdentitySettings settings, QNetworkAccessManager* nam, QString storageDir, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), nam_(nam), storageDir_(std::move(storageDir)) {
    google_ = new GoogleSignIn(settings_, nam_, this);
    loadSession();
}

// Defined here because Session is complete only in this file, and destroying the session needs the
// full type.
Auth::~Auth() = default;

// Expiry times are both computed and compared through this clock, so replacing it with setClock
// moves them together.
qint64 Auth::nowMs() const { return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch(); }

void Auth::setClock(std::function<qint64()> nowMs) { clock_ = std::move(nowMs); }

// Returns a copy, which stays valid when setSession replaces the session.
std::optional<IdentityUser> Auth::currentUser() const {
    if (!session_) return std::nullopt;
    return session_->user;
}

qint64 Auth::idTokenExpiresAtMs() const { return session_ ? session_->expiresAtMs : 0; }

// An empty storage folder gives an empty path, which loadSession and saveSession take to mean that
// the session lives in memory only.
QString Auth::storagePath() const {
    return storageDir_.isEmpty() ? QString() : QDir(storageDir_).filePath(sessionFileName());
}

void Auth::loadSession() {
    const QString path = storagePath();
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    Session s;
    s.user = IdentityUser::fromJson(json.value(QStringLiteral("user")).toObject());
    s.idToken = json.value(QStringLiteral("idToken")).toString();
    s.refreshToken = json.value(QStringLiteral("refreshToken")).toString();
    s.expiresAtMs = qint64(json.value(QStringLiteral("expiresAtMs")).toDouble());
    // Uid and refresh token are the minimum for a usable session. An expired ID token is no
    // obstacle, because getIdToken can renew it. Without these two the app starts signed out.
    if (s.user.uid.isEmpty() || s.refreshToken.isEmpty()) return;
    session_ = std::make_unique<Session>(std::move(s));
}

// Makes the file match session_. With no session the file is removed, otherwise the next start
// would sign the user in again.
void Auth::saveSession() const {
    const QString path = storagePath();
    if (path.isEmpty()) return;
    if (!session_) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(storageDir_);
    // Milliseconds since the epoch are far below 2^53, so the expiry passes through a JSON double
    // without loss.
    const QJsonObject json{{QStringLiteral("user"), session_->user.toJson()},
                           {QStringLiteral("idToken"), session_->idToken},
                           {QStringLiteral("refreshToken"), session_->refreshToken},
                           {QStringLiteral("expiresAtMs"), double(session_->expiresAtMs)}};
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a write that
    // fails halfway leaves the earlier session file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "[Auth] no se pudo guardar la sesión:" << file.errorString();
        return;
    }
    // The refresh token is a credential: readable by this user only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Written after the permissions are narrowed, so the tokens do not reach a file with wider
    // ones.
    file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
    if (!file.commit()) qWarning().noquote() << "[Auth] no se pudo guardar la sesión:" << file.errorString();
    // Applied again to the final name. This also runs after a failed commit, and then acts on the
    // earlier file if there is one.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The place where a running session changes. Memory comes first, then the file, then the signal,
// so slots of authStateChanged already see the new state in both. Pass notify as false when the
// user stays the same, as after a renewal or a link.
void Auth::setSession(std::optional<Session> session, bool notify) {
    const bool changedUser = notify;
    if (session) session_ = std::make_unique<Session>(std::move(*session));
    else session_.reset();
    saveSession();
    if (changedUser) {
        // Marks work begun under the previous session as stale. A renewal that started at
        // generation 4 and resumes at 5 drops its answer instead of overwriting the new user's
        // tokens.
        ++generation_;
        Q_EMIT authStateChanged();
    }
}

// Asks for the account's profile and does not throw for a refused request: a status other than
// 200, an empty user list or an empty uid returns the fallback. Parameters are taken by value
// because the coroutine outlives the call expression when it suspends.
QCoro::Task<IdentityUser> Auth::lookupUser(QString idToken, IdentityUser fallback) {
    QPointer<Auth> self(this);
    const QJsonObject body{{QStringLiteral("idToken"), idToken}};
    const auto answer = co_await detail::httpCall(
        nam_, "POST", detail::jsonRequest(endpoint(settings_.identityToolkitBase, QStringLiteral("accounts:lookup"), settings_.apiKey)),
        QJsonDocument(body).toJson(QJsonDocument::Compact), kTimeout);
    if (!self) co_return fallback;
    if (answer.status != 200) {
        // The ID token's claims already name the user; the profile fields
        // are a nicety.
        qWarning().noquote() << "[Auth] no se pudo leer el perfil de la cuenta:" << detail::authError(answer).message;
        co_return fallback;
    }
    const QJsonArray users = answer.json().object().value(QStringLiteral("users")).toArray();
    if (users.isEmpty()) co_return fallback;
    const QJsonObject u = users.first().toObject();
    IdentityUser user;
    // The default applies when localId is missing or not text; an empty text stays empty and is
    // caught before the return. The other fields do not fall back to the claims, so a successful
    // lookup replaces them even with empty values.
    user.uid = u.value(QStringLiteral("localId")).toString(fallback.uid);
    user.email = u.value(QStringLiteral("email")).toString();
    user.phoneNumber = u.value(QStringLiteral("phoneNumber")).toString();
    user.displayName = u.value(QStringLiteral("displayName")).toString();
    for (const QJsonValue& p : u.value(QStringLiteral("providerUserInfo")).toArray()) {
        const QString id = p.toObject().value(QStringLiteral("providerId")).toString();
        if (id.isEmpty()) continue;
        user.providerIds.append(id);
        const QString email = p.toObject().value(QStringLiteral("email")).toString();
        if (!email.isEmpty()) user.providerEmails.insert(id, email);
    }
    if (user.uid.isEmpty()) co_return fallback;
    co_return user;
}

QCoro::Task<IdentityUser> Auth::signInWithCustomToken(QString token) {
    QPointer<Auth> self(this);
    // A blank token is refused without a request.
    if (token.trimmed().isEmpty())
        throw IdentityError(QStringLiteral("invalid-custom-token"), QStringLiteral("El token de inicio de sesión no es válido."));
    const QJsonObject body{{QStringLiteral("token"), token}, {QStringLiteral("returnSecureToken"), true}};
    const auto answer = co_await detail::httpCall(
        nam_, "POST",
        detail::jsonRequest(endpoint(settings_.identityToolkitBase, QStringLiteral("accounts:signInWithCustomToken"), settings_.apiKey)),
        QJsonDocument(body).toJson(QJsonDocument::Compact), kTimeout);
    // The object was destroyed during the request. No member may be touched from here, so the
    // caller gets "cancelled".
    if (!self) throw IdentityError(QStringLiteral("cancelled"), QStringLiteral("Operación cancelada."));
    if (answer.status != 200) throw detail::authError(answer);
    co_return co_await adoptSignIn(answer.json().object());
}

// Exchanges the refresh token for a new ID token. session_ must be set on entry, which getIdToken
// checks, and getIdToken also keeps two renewals from overlapping.
QCoro::Task<void> Auth::refresh() {
    QPointer<Auth> self(this);
    const quint64 generation = generation_;
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), session_->refreshToken);
    QNetworkRequest request(endpoint(settings_.secureTokenBase, QStringLiteral("token"), settings_.apiKey));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const auto answer = co_await detail::httpCall(nam_, "POST", request,
                                                  form.toString(QUrl::FullyEncoded).toUtf8(), kTimeout);
    if (!self) co_return;
    if (generation != generation_ || !session_) co_return;  // signed out or in anew meanwhile
    if (answer.status != 200) {
        const IdentityError error = detail::authError(answer);
        // Codes that endsSession accepts sign the user out, with file removal and signal. After
        // other errors the session is kept and a later call can try again. The error is thrown in
        // both cases.
        if (detail::endsSession(error.code)) setSession(std::nullopt, true);
        throw error;
    }
    const QJsonObject reply = answer.json().object();
    const QString idToken = reply.value(QStringLiteral("id_token")).toString();
    if (idToken.isEmpty())
        throw IdentityError(QStringLiteral("internal-error"), QStringLiteral("Respuesta de renovación de sesión incompleta."));
    // Changes go to a copy, so session_ keeps its old tokens until the whole reply has been read.
    // A reply without a refresh token leaves the old one in use.
    Session s = *session_;
    s.idToken = idToken;
    const QString refreshToken = reply.value(QStringLiteral("refresh_token")).toString();
    if (!refreshToken.isEmpty()) s.refreshToken = refreshToken;
    s.expiresAtMs = nowMs() + expiresInMs(reply.value(QStringLiteral("expires_in")));
    setSession(std::move(s), false);
}

// Returns an empty string when nobody is signed in, and throws when a needed renewal fails and no
// current token can stand in.
QCoro::Task<QString> Auth::getIdToken(bool forceRefresh) {
    QPointer<Auth> self(this);
    if (!session_) co_return QString();
    // With 6 minutes left, 360,000 ms is above the margin and the stored token is returned; with 4
    // minutes left it is renewed.
    if (!forceRefresh && session_->expiresAtMs - nowMs() > kRefreshMarginMs) co_return QString(session_->idToken);
    if (refreshing_) {
        // Someone else is refreshing: wait for that one.
        co_await qCoro(this, &Auth::refreshFinished);
        if (!self || !session_) co_return QString();
        // The signal carries no outcome, so waiters judge by the expiry. Here the 5-minute margin
        // does not count: a token with 2 minutes left is still returned.
        if (session_->expiresAtMs - nowMs() > 0) co_return QString(session_->idToken);
        throw IdentityError(QStringLiteral("network-request-failed"),
                            QStringLiteral("No se pudo renovar la sesión."));
    }
    // Set before the first suspension, so calls arriving during the renewal wait for it instead of
    // sending the same refresh token again.
    refreshing_ = true;
    std::exception_ptr failure;
    bool offline = false;
    // Failures are kept rather than passed on at once, because the flag must be cleared and the
    // waiters woken first. Otherwise later calls would wait for a signal that never comes.
    try {
        co_await refresh();
    } catch (const IdentityError& e) {
        failure = std::current_exception();
        offline = e.code == QLatin1String("network-request-failed");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return QString();
    // Cleared before the signal, so a caller resumed by it can start a renewal of its own.
    refreshing_ = false;
    Q_EMIT refreshFinished();
    if (failure) {
        // Without a connection a token that has not expired yet still serves.
        if (offline && !forceRefresh && session_ && session_->expiresAtMs > nowMs())
            co_return QString(session_->idToken);
        std::rethrow_exception(failure);
    }
    // refresh() also returns normally when the session changed meanwhile, so this reads session_
    // afresh: empty after a sign-out, the new session's token after another sign-in.
    co_return session_ ? session_->idToken : QString();
}

// Signing out twice emits no second signal, but saveSession still runs and removes a leftover
// file. The Google account is forgotten separately, by signOutGoogle.
void Auth::signOut() {
    const bool had = session_ != nullptr;
    setSession(std::nullopt, had);
}

// Any status but 200 becomes an IdentityError. A 200 whose body is not a JSON object gives an
// empty object, so callers check the fields they need.
QCoro::Task<QJsonObject> Auth::postToolkit(QString method, QJsonObject body) {
    QPointer<Auth> self(this);
    const auto answer = co_await detail::httpCall(
        nam_, "POST", detail::jsonRequest(endpoint(settings_.identityToolkitBase, method, settings_.apiKey)),
        QJsonDocument(body).toJson(QJsonDocument::Compact), kTimeout);
    if (!self) throw IdentityError(QStringLiteral("cancelled"), QStringLiteral("Operación cancelada."));
    if (answer.status != 200) throw detail::authError(answer);
    co_return answer.json().object();
}

QCoro::Task<IdentityUser> Auth::adoptSignIn(QJsonObject reply) {
    QPointer<Auth> self(this);
    Session s;
    s.idToken = reply.value(QStringLiteral("idToken")).toString();
    s.refreshToken = reply.value(QStringLiteral("refreshToken")).toString();
    // Counted from the arrival of the reply, before the profile lookup, so the time the lookup
    // takes does not lengthen the token's life.
    s.expiresAtMs = nowMs() + expiresInMs(reply.value(QStringLiteral("expiresIn")));
    if (s.idToken.isEmpty() || s.refreshToken.isEmpty())
        throw IdentityError(QStringLiteral("internal-error"), QStringLiteral("Respuesta de inicio de sesión incompleta."));
    // The uid comes from the token's claims, then from the reply's localId. The lookup may replace
    // it, and sign-in fails if it is still empty afterwards.
    IdentityUser fromClaims = userFromClaims(jwtClaims(s.idToken));
    if (fromClaims.uid.isEmpty()) fromClaims.uid = reply.value(QStringLiteral("localId")).toString();
    s.user = co_await lookupUser(s.idToken, fromClaims);
    if (!self) throw IdentityError(QStringLiteral("cancelled"), QStringLiteral("Operación cancelada."));
    if (s.user.uid.isEmpty())
        throw IdentityError(QStringLiteral("internal-error"), QStringLiteral("Respuesta de inicio de sesión incompleta."));
    // Copied before the session is moved away. Slots of authStateChanged may also change session_
    // before this coroutine returns.
    const IdentityUser user = s.user;
    setSession(std::move(s), true);
    co_return user;
}

// Asks for the SMS and needs no session. The sessionInfo it returns is the verificationId that
// signInWithPhoneNumber and linkWithPhoneCredential expect.
QCoro::Task<QString> Auth::verifyPhoneNumber(QString phoneNumber) {
    QJsonObject body;
    body.insert(QStringLiteral("phoneNumber"), phoneNumber.trimmed());
    const QJsonObject reply = co_await postToolkit(QStringLiteral("accounts:sendVerificationCode"), body);
    const QString sessionInfo = reply.value(QStringLiteral("sessionInfo")).toString();
    if (sessionInfo.isEmpty())
        throw IdentityError(QStringLiteral("internal-error"), QStringLiteral("Error al enviar SMS."));
    co_return sessionInfo;
}

// Signs in afresh and replaces the current session; to add the number to the signed-in account use
// linkWithPhoneCredential.
QCoro::Task<IdentityUser> Auth::signInWithPhoneNumber(QString verificationId, QString smsCode) {
    QJsonObject body;
    body.insert(QStringLiteral("sessionInfo"), verificationId);
    body.insert(QStringLiteral("code"), smsCode.trimmed());
    const QJsonObject reply = co_await postToolkit(QStringLiteral("accounts:signInWithPhoneNumber"), body);
    co_return co_await adoptSignIn(reply);
}

// Returns the raw reply and leaves session_ to the caller: signInWithGoogle adopts it as a new
// session, linkWithGoogle merges it into the current one.
QCoro::Task<QJsonObject> Auth::signInWithIdp(QString idpIdToken, bool link) {
    QPointer<Auth> self(this);
    // postBody is a form string inside JSON, so the token is percent-encoded to keep characters
    // such as "&" or "=" from splitting it.
    QJsonObject body{{QStringLiteral("postBody"),
                      QStringLiteral("id_token=%1&providerId=google.com").arg(QString::fromLatin1(QUrl::toPercentEncoding(idpIdToken)))},
                     {QStringLiteral("requestUri"), QStringLiteral("http://127.0.0.1")},
                     {QStringLiteral("returnSecureToken"), true},
                     {QStringLiteral("returnIdpCredential"), true}};
    if (link) {
        if (!session_)
            throw IdentityError(QStringLiteral("no-current-user"), QStringLiteral("Debes iniciar sesión antes de vincular Google."));
        // Sending the current user's ID token makes the request a link to that account rather than
        // a sign-in. getIdToken may suspend for a renewal, so the session is checked again after
        // it.
        const QString idToken = co_await getIdToken(false);
        if (!self || !session_ || idToken.isEmpty())
            throw IdentityError(QStringLiteral("no-current-user"), QStringLiteral("Debes iniciar sesión antes de vincular Google."));
        body.insert(QStringLiteral("idToken"), idToken);
    }
    co_return co_await postToolkit(QStringLiteral("accounts:signInWithIdp"), body);
}

QCoro::Task<IdentityUser> Auth::signInWithGoogle() {
    const GoogleCredential credential = co_await google_->authenticate();
    const QJsonObject reply = co_await signInWithIdp(credential.idToken, false);
    co_return co_await adoptSignIn(reply);
}

QCoro::Task<QString> Auth::linkWithGoogle() {
    QPointer<Auth> self(this);
    // Checked before the browser opens, so the user does not go through Google's page for nothing.
    if (!session_)
        throw IdentityError(QStringLiteral("no-current-user"), QStringLiteral("Debes iniciar sesión antes de vincular Google."));
    // The browser step can last minutes. If someone signs out or another user signs in meanwhile,
    // the number differs and the link is abandoned rather than attached to the wrong account.
    // Token renewals do not change it.
    const quint64 generation = generation_;
    const GoogleCredential credential = co_await google_->authenticate();
    if (!self || !session_ || generation != generation_)
        throw IdentityError(QStringLiteral("no-current-user"), QStringLiteral("Debes iniciar sesión antes de vincular Google."));
    const QJsonObject reply = co_await signInWithIdp(credential.idToken, true);
    if (!self || !session_ || generation != generation_)
        throw IdentityError(QStringLiteral("no-current-user"), QStringLiteral("Debes iniciar sesión antes de vincular Google."));
    // Copied after the last wait, because signInWithIdp may have renewed the tokens; an earlier
    // copy would put the old ones back.
    Session s = *session_;
    const QString newId = reply.value(QStringLiteral("idToken")).toString();
    // The expiry moves only together with a new ID token. A reply without one keeps the current
    // pair.
    if (!newId.isEmpty()) {
        s.idToken = newId;
        s.expiresAtMs = nowMs() + expiresInMs(reply.value(QStringLiteral("expiresIn")));
    }
    const QString newRefresh = reply.value(QStringLiteral("refreshToken")).toString();
    if (!newRefresh.isEmpty()) s.refreshToken = newRefresh;
    // Google's address comes from the reply, or from the credential if the reply has none. It
    // becomes the account's main e-mail only when that was empty, and linking again does not add a
    // second "google.com".
    const QString googleEmail = reply.value(QStringLiteral("email")).toString(credential.email);
    if (s.user.email.isEmpty()) s.user.email = googleEmail;
    if (!s.user.providerIds.contains(QStringLiteral("google.com"))) s.user.providerIds.append(QStringLiteral("google.com"));
    if (!googleEmail.isEmpty()) s.user.providerEmails.insert(QStringLiteral("google.com"), googleEmail);
    // The user is the same, so authStateChanged is not emitted; the caller learns the result from
    // the returned address.
    setSession(std::move(s), false);
    co_return googleEmail;
}

// Leaves the platform session alone, and does nothing if Google sign-in was not initialised.
void Auth::signOutGoogle() {
    if (google_->initialised()) google_->signOut();
}

// Uses the same endpoint as signInWithPhoneNumber, but the added ID token attaches the number to
// the current account and the session is kept.
QCoro::Task<IdentityUser> Auth::linkWithPhoneCredential(QString verificationId, QString smsCode) {
    QPointer<Auth> self(this);
    if (!session_) throw IdentityError(QStringLiteral("no-current-user"), QStringLiteral("No hay sesión activa."));
    const QString idToken = co_await getIdToken(false);
    if (!self || !session_) throw IdentityError(QStringLiteral("no-current-user"), QStringLiteral("No hay sesión activa."));
    const QJsonObject body{{QStringLiteral("idToken"), idToken},
                           {QStringLiteral("sessionInfo"), verificationId},
                           {QStringLiteral("code"), smsCode}};
    const auto answer = co_await detail::httpCall(
        nam_, "POST",
        detail::jsonRequest(endpoint(settings_.identityToolkitBase, QStringLiteral("accounts:signInWithPhoneNumber"), settings_.apiKey)),
        QJsonDocument(body).toJson(QJsonDocument::Compact), kTimeout);
    // Comes before the status check, so a session lost during the request reports
    // "no-current-user" even when the service refused the code.
    if (!self || !session_) throw IdentityError(QStringLiteral("no-current-user"), QStringLiteral("No hay sesión activa."));
    if (answer.status != 200) throw detail::authError(answer);
    const QJsonObject reply = answer.json().object();
    Session s = *session_;
    const QString newId = reply.value(QStringLiteral("idToken")).toString();
    if (!newId.isEmpty()) {
        s.idToken = newId;
        s.expiresAtMs = nowMs() + expiresInMs(reply.value(QStringLiteral("expiresIn")));
    }
    const QString newRefresh = reply.value(QStringLiteral("refreshToken")).toString();
    if (!newRefresh.isEmpty()) s.refreshToken = newRefresh;
    // Keeps the number already known when the reply names none.
    s.user.phoneNumber = reply.value(QStringLiteral("phoneNumber")).toString(s.user.phoneNumber);
    if (!s.user.providerIds.contains(QStringLiteral("phone"))) s.user.providerIds.append(QStringLiteral("phone"));
    const IdentityUser user = s.user;
    setSession(std::move(s), false);
    co_return user;
}

}  // namespace identitykit
