/*
 * Holds all preferences in memory as one JSON object, which the constructor loads and the getters
 * answer from without touching the disk. The setters and remove() go through store(), which
 * changes the object and has persist() rewrite the complete file. The writers await nothing and a
 * QCoro task starts at once, so the file is already written when the call returns, but a write
 * error surfaces only when the task is awaited.
 */
#include "core/storage/device_preferences.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

#include <cmath>

DevicePreferences::DevicePreferences(QString filePath) : path_(std::move(filePath)) { reload(); }

QString DevicePreferences::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.json");
}

// The old values are dropped first, so a file that has vanished or no longer holds a JSON object
// leaves the set empty instead of stale.
void DevicePreferences::reload() {
    values_ = {};
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (doc.isObject()) values_ = doc.object();
}

std::optional<bool> DevicePreferences::getBool(const QString& key) const {
    const QJsonValue v = values_.value(key);
    if (!v.isBool()) return std::nullopt;
    return v.toBool();
}

std::optional<int> DevicePreferences::getInt(const QString& key) const {
    const QJsonValue v = values_.value(key);
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // JSON has a single number type, so wholeness decides: a stored 3.0 reads as 3, while 3.5
    // gives none.
    if (std::floor(d) != d) return std::nullopt;
    return int(d);
}

std::optional<double> DevicePreferences::getDouble(const QString& key) const {
    const QJsonValue v = values_.value(key);
    if (!v.isDouble()) return std::nullopt;
    return v.toDouble();
}

std::optional<QString> DevicePreferences::getString(const QString& key) const {
    const QJsonValue v = values_.value(key);
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

std::optional<QStringList> DevicePreferences::getStringList(const QString& key) const {
    const QJsonValue v = values_.value(key);
    if (!v.isArray()) return std::nullopt;
    QStringList out;
    for (const QJsonValue& item : v.toArray()) {
        // One element that is not a string rejects the whole list; an empty array still gives an
        // empty list, not none.
        if (!item.isString()) return std::nullopt;
        out.append(item.toString());
    }
    return out;
}

void DevicePreferences::persist() {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so a failed
    // write leaves the previous preferences intact.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(values_).toJson(QJsonDocument::Compact)) < 0 ||
        !file.commit())
        throw PreferencesWriteError("No se pudo guardar la preferencia: " + file.errorString().toStdString());
}

// An undefined value is the marker for removal, which is how remove() shares the write and
// rollback path with the setters.
void DevicePreferences::store(const QString& key, const QJsonValue& value) {
    // An unchanged value leaves the file alone.
    if (value.isUndefined() ? !values_.contains(key) : values_.value(key) == value) return;
    const QJsonObject before = values_;
    if (value.isUndefined()) values_.remove(key);
    else values_.insert(key, value);
    try {
        persist();
    } catch (...) {
        values_ = before;  // what is not stored is not kept
        throw;
    }
}

QCoro::Task<> DevicePreferences::setBool(QString key, bool value) {
    store(key, value);
    co_return;
}
QCoro::Task<> DevicePreferences::setInt(QString key, int value) {
    store(key, value);
    co_return;
}
QCoro::Task<> DevicePreferences::setDouble(QString key, double value) {
    store(key, value);
    co_return;
}
QCoro::Task<> DevicePreferences::setString(QString key, QString value) {
    store(key, value);
    co_return;
}
QCoro::Task<> DevicePreferences::setStringList(QString key, QStringList value) {
    store(key, QJsonArray::fromStringList(value));
    co_return;
}
QCoro::Task<> DevicePreferences::remove(QString key) {
    if (!values_.contains(key)) co_return;
    store(key, QJsonValue(QJsonValue::Undefined));
    co_return;
}
