/*
 * Counts wrong PINs, turns every fifth into a lockout one level higher, and at the fourth level
 * tells the caller to end the session instead. The count, the level and the lock's end time are
 * stored in the preferences, while the seconds left live in state_ and are lowered by a one-second
 * timer. cargarEstadoBloqueo must run after construction to bring back what was stored.
 */
#include "presentation/providers/auth/pin_lockout_provider.h"

#include <cmath>

#include "core/storage/device_preferences.h"
#include "core/utils/clock.h"

PinLockoutProvider::PinLockoutProvider(DevicePreferences& prefs, QObject* parent) : QObject(parent), prefs_(prefs) {
    countdown_.setInterval(1000);
    connect(&countdown_, &QTimer::timeout, this, &PinLockoutProvider::tick);
}

void PinLockoutProvider::setState(PinLockoutState s) {
    state_ = s;
    emit changed();
}

int PinLockoutProvider::minutosDeNivel(int nivel) {
    switch (nivel) {
    case 2: return 10;
    case 3: return 30;
    // Level 1 gets its 5 minutes here.
    default: return 5;
    }
}

// Minutes and seconds are padded to two digits: 605 seconds is 10 minutes and 5 seconds, "10:05".
QString PinLockoutProvider::formatearTiempo(int segundos) {
    const int m = segundos / 60;
    const int s = segundos % 60;
    return QStringLiteral("%1:%2").arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
}

void PinLockoutProvider::cargarEstadoBloqueo() {
    const qint64 intentos = prefs_.getInt(QString::fromLatin1(kPrefIntentos)).value_or(0);
    const qint64 nivel = prefs_.getInt(QString::fromLatin1(kPrefNivel)).value_or(0);
    const qint64 hasta = static_cast<qint64>(prefs_.getDouble(QString::fromLatin1(kPrefHasta)).value_or(0));
    // Rounded up so that a started second still counts: 1500 ms left gives 2. An end time already
    // past gives 0 or less, which leaves the state unlocked.
    const qint64 restante = static_cast<qint64>(std::ceil((hasta - Clock::nowMs()) / 1000.0));
    PinLockoutState s;
    s.intentosFallidos = static_cast<int>(intentos);
    s.nivelPenalizacion = static_cast<int>(nivel);
    s.segundosRestantes = restante < 1 ? 0 : static_cast<int>(restante);
    setState(s);
    if (s.bloqueado()) iniciarContador();
}

void PinLockoutProvider::iniciarContador() {
    countdown_.stop();
    countdown_.start();
}

void PinLockoutProvider::tick() {
    PinLockoutState s = state_;
    if (s.segundosRestantes > 1) {
        s.segundosRestantes -= 1;
        setState(s);
        return;
    }
    countdown_.stop();
    // The unlocked state is published before bloqueoTerminado, so its listeners already find
    // bloqueado() false.
    s.segundosRestantes = 0;
    setState(s);
    emit bloqueoTerminado();
}

PinLockoutProvider::Resultado PinLockoutProvider::registrarIntentoFallido(const QString& mensaje) {
    PinLockoutState s = state_;
    s.intentosFallidos += 1;
    Resultado r;
    if (s.intentosFallidos < kIntentosPorRonda) {
        prefs_.setInt(QString::fromLatin1(kPrefIntentos), s.intentosFallidos);
        // After the third failure 5 - 3 leaves 2, "intentos"; after the fourth it leaves 1,
        // "intento".
        const int quedan = kIntentosPorRonda - s.intentosFallidos;
        r.textoError = mensaje + QStringLiteral(" Te quedan ") + QString::number(quedan) + QStringLiteral(" intento") +
                       (quedan == 1 ? QString() : QStringLiteral("s")) + u'.';
        r.textoMensaje = r.textoError;
        r.duracionMensajeMs = 4000;
        setState(s);
        return r;
    }
    // The level outlasts the lockout and drops only in limpiarEstadoBloqueo, so five more failures
    // after a 5-minute lock lead to 10 minutes.
    s.nivelPenalizacion += 1;
    prefs_.setInt(QString::fromLatin1(kPrefNivel), s.nivelPenalizacion);
    prefs_.setInt(QString::fromLatin1(kPrefIntentos), 0);
    s.intentosFallidos = 0;
    if (s.nivelPenalizacion < 4) {
        const int minutos = minutosDeNivel(s.nivelPenalizacion);
        // An absolute end time, so time spent with the program closed counts too; level 2 stores
        // now plus 600000 ms.
        prefs_.setDouble(QString::fromLatin1(kPrefHasta), double(Clock::nowMs() + qint64(minutos) * 60000));
        s.segundosRestantes = minutos * 60;
        r.tipo = Resultado::Tipo::bloqueo;
        r.textoError = QStringLiteral("Límite de 5 intentos alcanzado. Intenta de nuevo en %1 minutos.").arg(minutos);
        r.textoMensaje = QStringLiteral("Límite de 5 intentos alcanzado. Espera %1 minutos para volver a intentar.").arg(minutos);
        r.duracionMensajeMs = 5000;
        setState(s);
        iniciarContador();
        return r;
    }
    // The level is wiped as well, so the next failure starts again from the first round.
    limpiarEstadoBloqueo();
    r.tipo = Resultado::Tipo::cierreSesion;
    r.textoMensaje = QStringLiteral("Se excedió el límite de intentos permitidos. Se cerró la sesión por seguridad.");
    r.duracionMensajeMs = 5000;
    return r;
}

void PinLockoutProvider::limpiarEstadoBloqueo() {
    prefs_.remove(QString::fromLatin1(kPrefIntentos));
    prefs_.remove(QString::fromLatin1(kPrefNivel));
    prefs_.remove(QString::fromLatin1(kPrefHasta));
    countdown_.stop();
    setState(PinLockoutState{});
}
