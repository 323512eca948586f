/*
 * Exchanges the signed-in user's ID token for a back-end token over HTTP and lets concurrent
 * callers share one running exchange. getValidJwt loops over getValidJwtOnce, which answers from
 * the held token, gives none during a short pause after a failure, or joins or starts a mint run
 * through a Pending record. Changing the business or the grant goes through dropToken, which
 * advances generation_; mint compares that number before it stores a token. The bridge may be
 * destroyed while a coroutine is suspended, so a QPointer is checked before members are used
 * again.
 */
#include "data/services/supabase_auth_bridge.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>

#include <QCoro/QCoroSignal>

#include "backendkit/backend_unreachable_error.h"
#include "backendkit/http_client.h"
#include "backendkit/qt_http_client.h"
#include "backendkit/realtime_client.h"
#include "core/platform/identity/identity_auth.h"
#include "core/storage/device_preferences.h"
#include "core/utils/clock.h"
#include "core/utils/with_timeout.h"

using namespace Qt::StringLiterals;

namespace {

// Raised and caught inside mint, where it takes the same path as a network error: token dropped,
// failure time noted.
struct ExchangeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The claims of a back-end token (its payload is not verified here: the back end
// does that; the claims only tell whom it was minted for).
QJsonObject claimsDelToken(const QString& jwt) {
    // A string without exactly three dot-separated parts gives an empty object, and so does a
    // middle part that is not a JSON object. Callers then see absent claims, not an error.
    const QList<QStringView> parts = QStringView(jwt).split(u'.');
    if (parts.size() != 3) return {};
    const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(),
                                                      QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QJsonDocument::fromJson(payload).object();
}

// Lower-cased so that mint can compare ids without regard to case: a claim "AB-1" is returned as
// "ab-1". An absent, empty or non-text claim gives none.
std::optional<QString> negocioDelToken(const QString& jwt) {
    const QString id = claimsDelToken(jwt).value("id_negocio"_L1).toString();
    if (id.isEmpty()) return std::nullopt;
    return id.toLower();
}

}  // namespace

// Held by shared_ptr from the exchange and from each waiter, so it outlives pending_ being reset
// and earlier waiters are still woken.
struct SupabaseAuthBridge::Pending {
    bool done = false;
    MintResult result;
    QTimer wake;  // fired once the exchange completes; every waiter listens to it
};

SupabaseAuthBridge::SupabaseAuthBridge(std::shared_ptr<backendkit::HttpClient> http, QObject* parent)
    : QObject(parent), http_(http ? std::move(http) : std::make_shared<backendkit::QtHttpClient>()) {}

SupabaseAuthBridge::~SupabaseAuthBridge() = default;

SupabaseAuthBridge& SupabaseAuthBridge::instance() {
    static SupabaseAuthBridge* bridge = new SupabaseAuthBridge();  // never disposed
    return *bridge;
}

void SupabaseAuthBridge::setIdentity(IdentityAuth* identity) { identity_ = identity; }

void SupabaseAuthBridge::setRealtimeClient(backendkit::RealtimeClient* realtime) { realtime_ = realtime; }

// Reads the stored business without dropping a held token or advancing generation_, so it belongs
// before the first getValidJwt.
void SupabaseAuthBridge::init(DevicePreferences* prefs) {
    prefs_ = prefs;
    idNegocioSolicitado_ = prefs_ ? prefs_->getString(QString::fromLatin1(kPrefNegocio)) : std::nullopt;
}

// identity_ is a QPointer, so an identity object that was destroyed counts as not ready.
bool SupabaseAuthBridge::identityReady() const { return identity_ && identity_->isStarted(); }

std::optional<QString> SupabaseAuthBridge::currentUid() const {
    if (!identityReady() || !identity_->currentUser()) return std::nullopt;
    return identity_->currentUser()->uid;
}

// With expiresAt_ at 1000, the token is reused at 939 (61 seconds left) and renewed from 940 on. A
// token without a known expiry counts as expiring: the waiters of its exchange get it, but later
// calls exchange again.
bool SupabaseAuthBridge::estaPorExpirar() const {
    if (!expiresAt_) return true;
    return *expiresAt_ - Clock::nowSeconds() <= 60;
}

void SupabaseAuthBridge::dropToken() {
    jwt_.reset();
    expiresAt_.reset();
    // The pause after a failure belongs to the old scope too; without this reset the new one could
    // be refused for up to four seconds.
    lastFailureAt_.reset();
    // A running exchange belongs to the old scope: nobody joins it any more and
    // its result is not stored.
    ++generation_;
    pending_.reset();
}

void SupabaseAuthBridge::clearJwt() { dropToken(); }

void SupabaseAuthBridge::setNegocioSeleccionado(const std::optional<QString>& idNegocio) {
    idNegocioSolicitado_ = idNegocio;
    dropToken();
    if (!prefs_) return;
    if (idNegocio) prefs_->setString(QString::fromLatin1(kPrefNegocio), *idNegocio);
    else prefs_->remove(QString::fromLatin1(kPrefNegocio));
}

void SupabaseAuthBridge::setConcesionEmpleado(const std::optional<QString>& idConcesion) {
    // Setting the same grant again must keep the held token and any running exchange.
    if (idConcesion == idConcesion_) return;
    idConcesion_ = idConcesion;
    dropToken();
}

// Forgets what belongs to one user: token, grant, business and uid, in memory and in the
// preferences. The identity, endpoint and timeouts stay.
void SupabaseAuthBridge::clear() {
    dropToken();
    idConcesion_.reset();
    idNegocioSolicitado_.reset();
    lastUid_.reset();
    if (!prefs_) return;
    prefs_->remove(QString::fromLatin1(kPrefNegocio));
    prefs_->remove(QString::fromLatin1(kPrefLastUid));
}

void SupabaseAuthBridge::clearDevSession() {
    if (prefs_) {
        prefs_->remove(u"linux_dev_refresh_token"_s);
        prefs_->remove(u"linux_dev_uid"_s);
        prefs_->remove(u"linux_dev_email"_s);
    }
    clear();
}

// Only a stale result is asked again, three attempts in all. A plain failure returns none at once,
// so it is not repeated here.
QCoro::Task<std::optional<QString>> SupabaseAuthBridge::getValidJwt() {
    QPointer<SupabaseAuthBridge> self(this);
    // A shared exchange that was overtaken by a change of user or business is
    // asked again for the current one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool stale = false;
        std::optional<QString> token;
        try {
            token = co_await getValidJwtOnce(&stale);
        } catch (const std::exception& e) {
            qDebug().noquote() << "SupabaseAuthBridge: Excepción al obtener token de la Cloud Function: " + QString::fromUtf8(e.what());
            co_return std::nullopt;
        }
        if (!self) co_return std::nullopt;
        if (!stale) co_return token;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> SupabaseAuthBridge::getValidJwtOnce(bool* stale) {
    QPointer<SupabaseAuthBridge> self(this);
    const std::optional<QString> uid = currentUid();
    if (!uid) {
        clearJwt();
        co_return std::nullopt;
    }
    if (prefs_) {
        const auto saved = prefs_->getString(QString::fromLatin1(kPrefLastUid));
        // The uid comes from the preferences, so a change of user is noticed across restarts too.
        // This must run before the selection is restored below, or the new user would inherit the
        // previous user's business.
        if (saved && !saved->isEmpty() && *saved != *uid) clear();
    }
    lastUid_ = uid;
    if (prefs_) prefs_->setString(QString::fromLatin1(kPrefLastUid), *uid);
    if (!idNegocioSolicitado_ && prefs_) idNegocioSolicitado_ = prefs_->getString(QString::fromLatin1(kPrefNegocio));

    if (jwt_ && !estaPorExpirar()) co_return std::optional<QString>(jwt_);
    // After a failure at second 100, calls up to 103 get none without a request, and 104 tries
    // again.
    if (lastFailureAt_ && Clock::nowSeconds() - *lastFailureAt_ < 4) {
        qDebug().noquote() << u"SupabaseAuthBridge: Circuit breaker activo, retornando null."_s;
        co_return std::nullopt;
    }

    // The local copy keeps the record alive while this caller waits, even if dropToken resets
    // pending_ meanwhile.
    std::shared_ptr<Pending> pending = pending_;
    if (!pending) {
        pending = std::make_shared<Pending>();
        pending->wake.setSingleShot(true);
        pending_ = pending;
        // The lambda captures nothing: it is a temporary, and captures would die with it at the
        // first suspension, while parameters are kept in the coroutine's own frame. The task is
        // not awaited here, so the exchange goes on even if the caller that started it goes away.
        [](SupabaseAuthBridge* bridge, std::shared_ptr<Pending> p, quint64 generation, QString forUid,
           std::optional<QString> idNegocio, std::optional<QString> idConcesion) -> QCoro::Task<> {
            QPointer<SupabaseAuthBridge> guard(bridge);
            MintResult result = co_await bridge->mint(generation, forUid, idNegocio, idConcesion);
            p->result = result;
            p->done = true;
            // After a dropToken, pending_ may already hold a newer exchange, which must not be
            // removed by the older one.
            if (guard && guard->pending_ == p) guard->pending_.reset();
            // The result and done are set before the timer starts, and the zero interval wakes the
            // waiters from the event loop, not from inside this coroutine.
            p->wake.start(0);
        }(this, pending, generation_, *uid, idNegocioSolicitado_, idConcesion_);
    }
    // mint can finish without suspending, for instance when the identity is not ready; done is
    // then already set and there is nothing to wait for.
    if (!pending->done) co_await qCoro(&pending->wake, &QTimer::timeout);
    if (!self) co_return std::nullopt;
    if (pending->result.stale) {
        *stale = true;
        co_return std::nullopt;
    }
    if (!pending->result.jwt) {
        qDebug().noquote() << u"SupabaseAuthBridge: El token obtenido de la Cloud Function es nulo."_s;
        co_return std::nullopt;
    }
    // A copy: every waiter reads the same shared result.
    co_return std::optional<QString>(pending->result.jwt);
}

QCoro::Task<SupabaseAuthBridge::MintResult> SupabaseAuthBridge::mint(quint64 generation, QString uid,
                                                                    std::optional<QString> idNegocio,
                                                                    std::optional<QString> idConcesion) {
    QPointer<SupabaseAuthBridge> self(this);
    // The test of self comes first, so no member is read once the bridge is gone. If the run began
    // at generation 3 and a business was selected meanwhile, generation_ is 4 and the result is
    // discarded.
    auto overtaken = [&] { return !self || generation != generation_ || currentUid() != std::optional<QString>(uid); };
    try {
        if (!identityReady()) co_return MintResult{};
        const auto idToken = co_await withTimeout(identity_->getIdToken(false), timeouts_.idToken);
        if (!self) co_return MintResult{{}, true};
        if (!idToken) {
            qDebug().noquote()
                << u"SupabaseAuthBridge: [DEBUG] _mint — TIMEOUT excedido (12s) obteniendo idToken de Firebase."_s;
            throw ExchangeFailure("Timeout al obtener el ID Token de Firebase.");
        }
        // The outer optional is empty on a timeout, the inner one when the identity has no token.
        // The latter is not noted as a failure, so no pause follows.
        if (!*idToken) co_return MintResult{{}, overtaken()};

        auto send = [this](QString token, QJsonObject data, std::chrono::milliseconds limit) {
            backendkit::HttpRequest request;
            request.method = "POST";
            request.url = endpoint_;
            request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token.toUtf8()}};
            request.body = QJsonDocument(QJsonObject{{u"data"_s, data}}).toJson(QJsonDocument::Compact);
            request.timeout = limit;
            ++exchangeRequests_;
            return http_->send(std::move(request));
        };
        QJsonObject data;
        if (idNegocio) data.insert(u"idNegocioSolicitado"_s, *idNegocio);
        // The minter checks the grant against the business it mints for (a fleet's
        // grant against the identity and its fleet).
        if (idConcesion) data.insert(u"idConcesion"_s, *idConcesion);
        backendkit::HttpResponse reply;
        try {
            reply = co_await send(**idToken, data, timeouts_.exchange);
        } catch (const backendkit::BackendUnreachableError& e) {
            if (e.reason() == backendkit::UnreachableReason::Timeout) {
                qDebug().noquote() << u"SupabaseAuthBridge: [DEBUG] _mint — TIMEOUT excedido (15s) en petición HTTP."_s;
                throw ExchangeFailure("Timeout en la petición a la Cloud Function.");
            }
            throw;
        }
        if (!self) co_return MintResult{{}, true};
        bool reintento = false;
        // Any refusal while a business was requested is tried once more with empty data, leaving
        // both the business and the grant out so that the endpoint chooses. Without a requested
        // business, a status other than 200 fails directly.
        if (reply.status != 200 && idNegocio) {
            reintento = true;
            const QJsonObject sinNegocio;
            reply = co_await send(**idToken, sinNegocio, timeouts_.retry);
            if (!self) co_return MintResult{{}, true};
        }
        if (reply.status != 200) throw ExchangeFailure("estado HTTP " + std::to_string(reply.status));

        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &parseError);
        if (!doc.isObject()) throw ExchangeFailure("respuesta que no es JSON");
        const QJsonObject body = doc.object();
        if (body.contains("error"_L1)) throw ExchangeFailure("la función respondió con error");
        const QJsonObject result = body.value("result"_L1).toObject();
        const QJsonValue jwtValue = result.value("jwt"_L1);
        // An absent or null jwt is a valid answer meaning no token; any other type that is not
        // text is a failure.
        if (!jwtValue.isUndefined() && !jwtValue.isNull() && !jwtValue.isString()) throw ExchangeFailure("jwt no es texto");
        std::optional<QString> jwt;
        if (jwtValue.isString()) jwt = jwtValue.toString();
        std::optional<qint64> expiresAt;
        const QJsonValue exp = result.value("expiresAt"_L1);
        if (exp.isDouble()) expiresAt = static_cast<qint64>(exp.toDouble());
        else if (!exp.isUndefined() && !exp.isNull()) throw ExchangeFailure("expiresAt no es número");

        if (overtaken()) co_return MintResult{{}, true};
        // A token for another business than the one asked for would scope every
        // request to the wrong business without anyone knowing. When the endpoint
        // refused the business and chose another one, the switch is made explicit;
        // a direct answer for another business is refused like a failed exchange.
        const std::optional<QString> minted = jwt ? negocioDelToken(*jwt) : std::nullopt;
        // Asked for "A1", a token for "a1" passes. One for "b2", or one naming no business, fails
        // on the first request but becomes the selection after the retry.
        if (jwt && idNegocio && minted != std::optional<QString>(idNegocio->toLower())) {
            if (!reintento) throw ExchangeFailure("el token recibido es de otro negocio");
            qDebug().noquote() << u"SupabaseAuthBridge: el negocio solicitado fue rechazado; se usa el que asignó el servicio."_s;
            // Assigned directly, because setNegocioSeleccionado would advance generation_ and make
            // this very exchange stale.
            idNegocioSolicitado_ = minted;
            if (prefs_) {
                if (minted) prefs_->setString(QString::fromLatin1(kPrefNegocio), *minted);
                else prefs_->remove(QString::fromLatin1(kPrefNegocio));
            }
            emit negocioCambiado(minted);
        }

        jwt_ = jwt;
        expiresAt_ = expiresAt;
        lastUid_ = uid;
        lastFailureAt_.reset();
        // The retry went out without the grant, so a token lacking the employee then says nothing
        // about whether the grant still holds.
        const bool concesionEnviada = idConcesion && !reintento;
        if (jwt && concesionEnviada && claimsDelToken(*jwt).value("id_empleado"_L1).toString().isEmpty()) {
            qDebug().noquote() << u"SupabaseAuthBridge: la concesión del empleado en turno ya no es válida."_s;
            // Reset directly, because setConcesionEmpleado would drop the token stored just above.
            idConcesion_.reset();
            emit concesionRechazada();
        }
        if (jwt_ && realtime_) {
            try {
                realtime_->setAuth(jwt_);
            } catch (...) {
            }
        }
        if (identity_) {
            try {
                // The result and errors are ignored, since the back-end token is already stored.
                // Waiters are woken only after this step, so it can add up to timeouts_.refresh to
                // their wait.
                co_await withTimeout(identity_->getIdToken(true), timeouts_.refresh);
            } catch (...) {
            }
        }
        if (!self) co_return MintResult{{}, true};
        co_return MintResult{jwt, false};
    } catch (const std::exception&) {
        // A failure of an overtaken run must neither erase the token of the newer scope nor start
        // a pause for it.
        if (overtaken()) co_return MintResult{{}, true};
        jwt_.reset();
        expiresAt_.reset();
        lastFailureAt_ = Clock::nowSeconds();
        co_return MintResult{};
    }
}
