#pragma once
// The device-wide guard against PIN guessing: counted failures, escalating lockouts
// (5, 10 and 30 minutes) kept in the device preferences so that they survive a
// restart, and the end of the device's session at the fourth lockout. Counts only
// what PIN entry tells it to count.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

class DevicePreferences;

struct PinLockoutState {
    int intentosFallidos = 0;
    int nivelPenalizacion = 0;
    int segundosRestantes = 0;  // locked while above 0
    bool bloqueado() const { return segundosRestantes > 0; }
};

class PinLockoutProvider : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntentosPorRonda = 5;
    static constexpr const char* kPrefIntentos = "pin_intentos_fallidos";
    static constexpr const char* kPrefNivel = "pin_nivel_penalizacion";
    static constexpr const char* kPrefHasta = "pin_bloqueado_hasta_epoch";

    // What one counted failure led to.
    struct Resultado {
        enum class Tipo { aviso, bloqueo, cierreSesion } tipo = Tipo::aviso;
        QString textoError;    // shown under the dots (empty for the session end)
        QString textoMensaje;  // floating red message
        int duracionMensajeMs = 4000;
    };

    explicit PinLockoutProvider(DevicePreferences& prefs, QObject* parent = nullptr);

    const PinLockoutState& state() const { return state_; }

    // Restores the counters and any running lockout from the preferences.
    void cargarEstadoBloqueo();
    Resultado registrarIntentoFallido(const QString& mensaje);
    void limpiarEstadoBloqueo();

    static int minutosDeNivel(int nivel);
    static QString formatearTiempo(int segundos);

signals:
    void changed();
    // The countdown reached zero.
    void bloqueoTerminado();

private:
    void iniciarContador();
    void tick();
    void setState(PinLockoutState s);

    DevicePreferences& prefs_;
    PinLockoutState state_;
    QTimer countdown_;
};
