#pragma once
// The device's own key-value preferences, one JSON file per installation.
// Reads are immediate; writes are stored to disk before they complete and
// throw PreferencesWriteError when the file cannot be written.
//
//   DevicePreferences prefs(DevicePreferences::defaultPath());
//   const bool show = prefs.getBool(u"show_onboarding"_s).value_or(true);
//   co_await prefs.setBool(u"show_onboarding"_s, false);

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

struct PreferencesWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class DevicePreferences {
public:
    // Opens (or starts) the file; an unreadable file starts empty.
    explicit DevicePreferences(QString filePath);
    // <application config folder>/preferences.json
    static QString defaultPath();

    QString filePath() const { return path_; }

    bool containsKey(const QString& key) const { return values_.contains(key); }
    QStringList getKeys() const { return values_.keys(); }
    // None when absent or of another type.
    std::optional<bool> getBool(const QString& key) const;
    std::optional<int> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    QCoro::Task<> setBool(QString key, bool value);
    QCoro::Task<> setInt(QString key, int value);
    QCoro::Task<> setDouble(QString key, double value);
    QCoro::Task<> setString(QString key, QString value);
    QCoro::Task<> setStringList(QString key, QStringList value);
    QCoro::Task<> remove(QString key);

    // Rereads the file (another instance of the program may have written it).
    void reload();

private:
    void store(const QString& key, const QJsonValue& value);
    void persist();
    QString path_;
    QJsonObject values_;
};
