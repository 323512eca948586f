#pragma once
// Linking a terminal that nobody is signed in on: a six-digit code (shown as text
// and QR) that a signed-in owner or administrator authorises, and a long random
// secret that only this terminal knows; the node qr_auth/<code>/<secret> receives
// a one-time sign-in token once the code is authorised. Codes expire in minutes.
// The other way round, the terminal reads the text "cobalu-qr:<code>:<secret>" of
// a session that the authoriser's device created and authorised, and signs in
// with the token of that node.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <utility>

class DatabaseValueListener;
class IdentityAuth;
class RealtimeDatabase;

struct VinculacionTerminalState {
    std::optional<QString> codigo;
    bool fallo = false;   // the listener could not run or the sign-in failed
    bool busy = false;    // signing in with the received token
    std::optional<QString> error;  // text of a failed sign-in
};

class VinculacionTerminalProvider : public QObject {
    Q_OBJECT
public:
    // identity / database: none when the identity platform is not initialised.
    VinculacionTerminalProvider(IdentityAuth* identity, RealtimeDatabase* database, QObject* parent = nullptr);
    ~VinculacionTerminalProvider() override;

    const VinculacionTerminalState& state() const { return state_; }

    // A new code and its node; the previous one is dropped.
    QCoro::Task<> iniciar();
    void cancelar();
    // Signs in with the session named by a read text; false (nothing started)
    // when the text is not a link text.
    bool vincularCon(const QString& texto);

    // "cobalu-qr:<code>:<secret>", and its reading (code, secret).
    static QString textoQr(const QString& codigo, const QString& secreto);
    static std::optional<std::pair<QString, QString>> leerTextoQr(const QString& texto);

    // A uniformly random code from 100000 to 999999 and a 256-bit secret (base64url).
    static QString nuevoCodigo();
    static QString nuevoSecreto();

signals:
    void changed();
    // The terminal signed in (the guard takes over from here).
    void vinculado();

private:
    void setState(VinculacionTerminalState s);
    QCoro::Task<> onValue(QVariant value, quint64 generation);
    void escuchar(const QString& ruta, quint64 generation);

    QPointer<IdentityAuth> identity_;
    RealtimeDatabase* database_;
    VinculacionTerminalState state_;
    std::unique_ptr<DatabaseValueListener> listener_;
    QString ruta_;
    quint64 generation_ = 0;
};
