#pragma once
// The device's key-value preferences (texts and integers), kept in one file.
// Writes are stored at once; nothing here is awaited.

#include <QtCore/QString>

#include <memory>
#include <optional>

class QSettings;

class DevicePreferences {
public:
    // filePath: the file that holds the values; empty: the application's own.
    explicit DevicePreferences(const QString& filePath = {});
    ~DevicePreferences();
    DevicePreferences(const DevicePreferences&) = delete;
    DevicePreferences& operator=(const DevicePreferences&) = delete;

    bool contains(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    // None when absent or not a whole number.
    std::optional<qint64> getInt(const QString& key) const;
    void setString(const QString& key, const QString& value);
    void setInt(const QString& key, qint64 value);
    void remove(const QString& key);

    QString filePath() const;

private:
    std::unique_ptr<QSettings> settings_;
};
