/*
 * Loads device preferences into memory at construction, with defaults for absent keys, and writes
 * the delivery fee back on request.
 */
#include "presentation/providers/settings/settings_provider.h"

#include "core/storage/device_preferences.h"

SettingsProvider::SettingsProvider(DevicePreferences& prefs, QObject* parent) : QObject(parent), prefs_(prefs) {
    const QString columns = QString::fromLatin1(kPosColumns);
    const QString fee = QString::fromLatin1(kTarifaEnvioLlevar);
    // Without stored values the state starts with 3 columns, a fee of 0 and notifications on.
    state_.posColumns = prefs_.getInt(columns).value_or(3);
    // A fee stored as a whole number reads as well.
    state_.tarifaEnvioLlevar = prefs_.getDouble(fee).value_or(0);
    state_.notificacionesSistemaAndroid = prefs_.getBool(QString::fromLatin1(kNotificaciones)).value_or(true);
}

QCoro::Task<> SettingsProvider::setTarifaEnvioLlevar(double value) {
    // Written first: if this throws, state_ keeps the old fee and changed() is not emitted.
    co_await prefs_.setDouble(QString::fromLatin1(kTarifaEnvioLlevar), value);
    SettingsState next = state_;
    next.tarifaEnvioLlevar = value;
    state_ = next;
    emit changed();
}
