/*
 * Signs a terminal in through a database node shared by two devices: this side listens on the node
 * and exchanges the token that appears there for a session. iniciar publishes a fresh node, while
 * vincularCon adopts one named by a text; both go on to escuchar, whose values reach onValue.
 * generation_ ties the asynchronous steps together: cancelar raises it, so a node write or a
 * listener event from an earlier attempt finds its own number outdated and does nothing.
 */
#include "presentation/providers/auth/vinculacion_terminal_provider.h"

#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>

#include "core/platform/identity/database_value_listener.h"
#include "core/platform/identity/identity_auth.h"
#include "core/platform/identity/identity_exception.h"
#include "core/platform/identity/realtime_database.h"

using namespace Qt::StringLiterals;

VinculacionTerminalProvider::VinculacionTerminalProvider(IdentityAuth* identity, RealtimeDatabase* database,
                                                         QObject* parent)
    : QObject(parent), identity_(identity), database_(database) {}

VinculacionTerminalProvider::~VinculacionTerminalProvider() = default;

void VinculacionTerminalProvider::setState(VinculacionTerminalState s) {
    state_ = std::move(s);
    emit changed();
}

QString VinculacionTerminalProvider::nuevoCodigo() {
    // bounded gives 0 to 899999, so the sum runs from 100000 to 999999: six digits without a
    // leading zero, as leerTextoQr demands.
    return QString::number(100000 + QRandomGenerator::system()->bounded(900000));
}

QString VinculacionTerminalProvider::nuevoSecreto() {
    QByteArray bytes(32, Qt::Uninitialized);
    // The 32 bytes are filled as eight 32-bit words. Without padding they encode to 43 characters,
    // inside the 32 to 128 that leerTextoQr accepts, and the URL alphabet has no slash that would
    // split the node's path.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

void VinculacionTerminalProvider::cancelar() {
    ++generation_;
    listener_.reset();
}

QCoro::Task<> VinculacionTerminalProvider::iniciar() {
    QPointer<VinculacionTerminalProvider> self(this);
    cancelar();
    const quint64 generation = generation_;
    VinculacionTerminalState s;
    s.codigo = nuevoCodigo();
    setState(s);
    if (!identity_ || !database_) {
        s.fallo = true;
        setState(s);
        co_return;
    }
    // A code held by another live session is refused: draw another.
    for (int intento = 0; intento < 3; ++intento) {
        const QString ruta = u"qr_auth/%1/%2"_s.arg(*state_.codigo, nuevoSecreto());
        try {
            QVariantMap pendiente;
            pendiente.insert(u"estado"_s, u"pendiente"_s);
            co_await database_->ref(ruta).set(pendiente);
            // During the write the object may have been destroyed or another attempt started. self
            // is tested first because generation_ is a member.
            if (!self || generation != generation_) co_return;
            escuchar(ruta, generation);
            co_return;
        } catch (const IdentityException&) {
            if (!self || generation != generation_) co_return;
            VinculacionTerminalState otro = state_;
            otro.codigo = nuevoCodigo();
            setState(otro);
        }
    }
    VinculacionTerminalState f = state_;
    f.fallo = true;
    setState(f);
}

void VinculacionTerminalProvider::escuchar(const QString& ruta, quint64 generation) {
    ruta_ = ruta;
    listener_ = database_->ref(ruta).onValue();
    connect(listener_.get(), &DatabaseValueListener::value, this,
            [this, generation](const QVariant& v) { onValue(v, generation); });
    connect(listener_.get(), &DatabaseValueListener::error, this, [this, generation](const QString&, const QString&) {
        if (generation != generation_) return;
        VinculacionTerminalState f = state_;
        f.fallo = true;
        setState(f);
    });
}

QString VinculacionTerminalProvider::textoQr(const QString& codigo, const QString& secreto) {
    return u"cobalu-qr:"_s + codigo + u':' + secreto;
}

std::optional<std::pair<QString, QString>> VinculacionTerminalProvider::leerTextoQr(const QString& texto) {
    static const QRegularExpression re(u"^cobalu-qr:([1-9][0-9]{5}):([A-Za-z0-9_-]{32,128})$"_s);
    const QRegularExpressionMatch m = re.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    return std::pair{m.captured(1), m.captured(2)};
}

bool VinculacionTerminalProvider::vincularCon(const QString& texto) {
    const auto leido = leerTextoQr(texto);
    if (!leido) return false;
    cancelar();
    VinculacionTerminalState s;
    s.codigo = leido->first;
    if (!identity_ || !database_) s.fallo = true;
    setState(s);
    if (!s.fallo) escuchar(u"qr_auth/%1/%2"_s.arg(leido->first, leido->second), generation_);
    return true;
}

QCoro::Task<> VinculacionTerminalProvider::onValue(QVariant value, quint64 generation) {
    QPointer<VinculacionTerminalProvider> self(this);
    if (generation != generation_ || value.typeId() != QMetaType::QVariantMap) co_return;
    const QString token = value.toMap().value(u"token"_s).toString();
    // The node starts with only its pending state, so a value without a token means keep
    // listening.
    if (token.isEmpty()) co_return;
    // Copied because a new attempt during the sign-in would point ruta_ at another node, and the
    // removal below must hit this one.
    const QString ruta = ruta_;
    // The token is taken once. The listener is emitting this value: delete it later.
    ++generation_;
    if (listener_) listener_.release()->deleteLater();
    VinculacionTerminalState s = state_;
    s.busy = true;
    setState(s);
    try {
        if (identity_) co_await identity_->signInWithCustomToken(token);
        if (database_) {
            // The sign-in has already succeeded here, so a failed removal must not reach the outer
            // catch and be shown as a failed link.
            try {
                co_await database_->ref(ruta).remove();
            } catch (...) {
            }
        }
        if (!self) co_return;
        emit vinculado();  // busy until the guard replaces the screen
    } catch (const std::exception& e) {
        if (!self) co_return;
        VinculacionTerminalState f = state_;
        f.busy = false;
        f.fallo = true;
        f.error = u"Error al sincronizar sesión: "_s + QString::fromUtf8(e.what());
        setState(f);
    }
}
