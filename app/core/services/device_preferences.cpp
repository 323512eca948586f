/*
 * Keeps device preferences in an INI file through one QSettings object. Reads check that the key
 * exists before converting, so an absent key differs from an empty text. Writes and removals are
 * followed by a sync, so a change does not wait for a later flush.
 */
#include "core/services/device_preferences.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

namespace {
QString defaultPath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The folder may not exist on a first run, so it is made before the path is handed out.
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("preferencias.ini"));
}
}  // namespace

DevicePreferences::DevicePreferences(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath.isEmpty() ? defaultPath() : filePath, QSettings::IniFormat)) {}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the full
// type to delete it.
DevicePreferences::~DevicePreferences() = default;

bool DevicePreferences::contains(const QString& key) const { return settings_->contains(key); }

std::optional<QString> DevicePreferences::getString(const QString& key) const {
    if (!settings_->contains(key)) return std::nullopt;
    return settings_->value(key).toString();
}

std::optional<qint64> DevicePreferences::getInt(const QString& key) const {
    if (!settings_->contains(key)) return std::nullopt;
    bool ok = false;
    // The INI file holds text, so the number is parsed on reading: "12" gives 12, "abc" clears ok
    // and gives none.
    const qint64 v = settings_->value(key).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

void DevicePreferences::setString(const QString& key, const QString& value) {
    settings_->setValue(key, value);
    settings_->sync();
}

void DevicePreferences::setInt(const QString& key, qint64 value) {
    settings_->setValue(key, value);
    settings_->sync();
}

void DevicePreferences::remove(const QString& key) {
    settings_->remove(key);
    settings_->sync();
}

QString DevicePreferences::filePath() const { return settings_->fileName(); }
