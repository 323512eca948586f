#pragma once
// The configuration file `.env`: NAME=VALUE lines in the common
// environment-file form (comments, blank lines, "export " prefixes, single or
// double quotes). The loaded configuration is one for the process.

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <stdexcept>

struct EnvParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class EnvConfig {
public:
    EnvConfig() = default;
    // Throws EnvParseError for a line that is not NAME=VALUE.
    static EnvConfig parse(const QString& text);
    // Throws EnvParseError when the file is missing, unreadable or empty.
    static EnvConfig loadFile(const QString& path);

    bool contains(const QString& key) const { return values_.contains(key); }
    // The value, or none when absent. A blank value counts as present.
    std::optional<QString> value(const QString& key) const;
    // The value when present and not blank.
    std::optional<QString> nonBlank(const QString& key) const;
    QStringList keys() const { return values_.keys(); }
    bool isEmpty() const { return values_.isEmpty(); }

    // Values of `other` fill the keys that are absent or blank here.
    void fillFrom(const EnvConfig& other);

    // The configuration of the process (none before start-up loaded one).
    static const EnvConfig* current();
    static void setCurrent(std::optional<EnvConfig> config);

private:
    QHash<QString, QString> values_;
};
