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

// A key was read before start-up loaded any configuration.
struct EnvNotLoadedError : std::runtime_error {
    EnvNotLoadedError() : std::runtime_error("la configuración (.env) no se ha cargado") {}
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

    // The installation's own `.env` in the working folder (not the packaged
    // copy), read afresh by callers that must see edits and no built-in value.
    // Throws EnvNotLoadedError before start-up loaded a configuration; a missing
    // or unreadable file reads as an empty configuration.
    static EnvConfig readWorkingFile();
    static void setWorkingFile(const QString& path);

private:
    QHash<QString, QString> values_;
};
