#pragma once
// The device's own preferences: small texts and lists of texts kept in one file
// per device, never shared through the back end.

#include <QCoro/QCoroTask>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

class DevicePreferences {
public:
    // file: the INI file that holds the preferences (created when missing).
    explicit DevicePreferences(const QString& file);

    std::optional<QStringList> getStringList(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    bool containsKey(const QString& key) const;

    // Writes and flushes; the task ends when the file is written.
    QCoro::Task<> setStringList(QString key, QStringList values);
    QCoro::Task<> setString(QString key, QString value);
    QCoro::Task<> remove(QString key);

private:
    std::unique_ptr<QSettings> settings_;
};
