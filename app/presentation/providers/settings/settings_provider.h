#pragma once
// The device's own settings: product-grid columns, the take-away delivery fee
// used when the business sets none, and whether system notifications are on.
// Read once from the preferences when built; never scoped by business.

#include <QtCore/QObject>

#include <QCoro/QCoroTask>

class DevicePreferences;

struct SettingsState {
    int posColumns = 3;
    double tarifaEnvioLlevar = 0;
    bool notificacionesSistemaAndroid = true;
    bool operator==(const SettingsState&) const = default;
};

class SettingsProvider : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPosColumns = "pos_columns";
    static constexpr const char* kTarifaEnvioLlevar = "tarifa_envio_llevar";
    static constexpr const char* kNotificaciones = "notificaciones_sistema_android";

    explicit SettingsProvider(DevicePreferences& prefs, QObject* parent = nullptr);

    const SettingsState& state() const { return state_; }
    int posColumns() const { return state_.posColumns; }
    double tarifaEnvioLlevar() const { return state_.tarifaEnvioLlevar; }
    bool notificacionesSistemaAndroid() const { return state_.notificacionesSistemaAndroid; }

    // Stores the fee, then notifies. Throws PreferencesWriteError when it cannot be stored.
    QCoro::Task<> setTarifaEnvioLlevar(double value);

signals:
    void changed();

private:
    DevicePreferences& prefs_;
    SettingsState state_;
};
