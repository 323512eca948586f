#pragma once
// Trades the signed-in identity's ID token for the back-end token of the selected
// business at the token-minting endpoint, keeps it until shortly before it expires
// and hands it to every caller (the back-end client's access-token source).
// Remembers across starts which business the device works for.
//
// A result that arrives after the user, the business or the token was changed or
// dropped is discarded, and so is a token minted for another business than the one
// requested: the caller then gets a token for the current request or none.
//
//   auto& bridge = SupabaseAuthBridge::instance();
//   bridge.setIdentity(&identityAuth);              // none: platform not initialised
//   bridge.setEndpoint(QUrl(base + "/token-mint"));
//   bridge.init(&prefs);
//   std::optional<QString> jwt = co_await bridge.getValidJwt();

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class DevicePreferences;
class IdentityAuth;

namespace backendkit {
class HttpClient;
class RealtimeClient;
}  // namespace backendkit

class SupabaseAuthBridge : public QObject {
    Q_OBJECT
public:
    struct Timeouts {
        std::chrono::milliseconds idToken{12000};
        std::chrono::milliseconds exchange{15000};
        std::chrono::milliseconds retry{10000};
        std::chrono::milliseconds refresh{5000};
    };

    // http: the sender of the exchange (a plain Qt one when null).
    explicit SupabaseAuthBridge(std::shared_ptr<backendkit::HttpClient> http = {}, QObject* parent = nullptr);
    ~SupabaseAuthBridge() override;

    // The process-wide bridge, created at first use.
    static SupabaseAuthBridge& instance();

    void setIdentity(IdentityAuth* identity);
    void setEndpoint(const QUrl& endpoint) { endpoint_ = endpoint; }
    void setRealtimeClient(backendkit::RealtimeClient* realtime);
    void setTimeouts(Timeouts timeouts) { timeouts_ = timeouts; }

    // Keeps the preferences and restores the selected business from them.
    void init(DevicePreferences* prefs);

    // The back-end token to send now; none on any failure (never raises).
    QCoro::Task<std::optional<QString>> getValidJwt();

    void setNegocioSeleccionado(const std::optional<QString>& idNegocio);
    // The acting employee's grant (from an online PIN entry), sent with every
    // exchange so the token carries the employee and their role; none at hand-over.
    // A change drops the held token, so the next call exchanges again.
    void setConcesionEmpleado(const std::optional<QString>& idConcesion);
    const std::optional<QString>& concesionEmpleado() const { return idConcesion_; }
    void clearJwt();
    void clear();
    void clearDevSession();
    // Lets the next call ask for a token at once (after a failed exchange).
    void clearLastFailure() { lastFailureAt_.reset(); }

    const std::optional<QString>& idNegocioSolicitado() const { return idNegocioSolicitado_; }
    const std::optional<QString>& lastUid() const { return lastUid_; }
    const std::optional<qint64>& lastFailureAt() const { return lastFailureAt_; }
    const std::optional<qint64>& expiresAt() const { return expiresAt_; }
    bool hasJwt() const { return jwt_.has_value(); }
    // Exchanges sent to the endpoint since creation (retries included).
    int exchangeRequests() const { return exchangeRequests_; }

    static constexpr const char* kPrefNegocio = "id_negocio_seleccionado";
    static constexpr const char* kPrefLastUid = "last_auth_uid";

signals:
    // The endpoint refused the selected business and minted for another one (or
    // none); the selection now follows it.
    void negocioCambiado(std::optional<QString> idNegocio);
    // The acting employee's grant was sent and the token came without the employee
    // (the grant ended: shift over, 12 hours, a role change): nobody acts any more.
    void concesionRechazada();

private:
    struct Pending;
    struct MintResult {
        std::optional<QString> jwt;
        bool stale = false;  // the scope changed while it ran: not stored
    };

    bool identityReady() const;
    std::optional<QString> currentUid() const;
    bool estaPorExpirar() const;
    void dropToken();
    QCoro::Task<MintResult> mint(quint64 generation, QString uid, std::optional<QString> idNegocio,
                                 std::optional<QString> idConcesion);
    QCoro::Task<std::optional<QString>> getValidJwtOnce(bool* stale);

    std::shared_ptr<backendkit::HttpClient> http_;
    QPointer<IdentityAuth> identity_;
    QPointer<backendkit::RealtimeClient> realtime_;
    QUrl endpoint_;
    Timeouts timeouts_;
    DevicePreferences* prefs_ = nullptr;

    std::optional<QString> jwt_;
    std::optional<qint64> expiresAt_;
    std::optional<qint64> lastFailureAt_;
    std::optional<QString> idNegocioSolicitado_;
    std::optional<QString> lastUid_;
    std::optional<QString> idConcesion_;
    std::shared_ptr<Pending> pending_;
    quint64 generation_ = 0;
    int exchangeRequests_ = 0;
};
