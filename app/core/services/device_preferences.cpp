#include "core/services/device_preferences.h"

DevicePreferences::DevicePreferences(const QString& file)
    : settings_(std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

std::optional<QStringList> DevicePreferences::getStringList(const QString& key) const {
    if (!settings_->contains(key)) return std::nullopt;
    return settings_->value(key).toStringList();
}

std::optional<QString> DevicePreferences::getString(const QString& key) const {
    if (!settings_->contains(key)) return std::nullopt;
    return settings_->value(key).toString();
}

bool DevicePreferences::containsKey(const QString& key) const { return settings_->contains(key); }

QCoro::Task<> DevicePreferences::setStringList(QString key, QStringList values) {
    settings_->setValue(key, values);
    settings_->sync();
    co_return;
}

QCoro::Task<> DevicePreferences::setString(QString key, QString value) {
    settings_->setValue(key, value);
    settings_->sync();
    co_return;
}

QCoro::Task<> DevicePreferences::remove(QString key) {
    settings_->remove(key);
    settings_->sync();
    co_return;
}
