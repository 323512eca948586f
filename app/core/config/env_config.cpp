/*
 * Parses environment-file text into a key/value hash and keeps one parsed configuration for the
 * process. loadFile checks and reads the file, parse splits it into lines, and unquote cleans each
 * value. setCurrent must run before readWorkingFile, which reads the path given to setWorkingFile
 * and leaves the shared configuration alone.
 */
#include "core/config/env_config.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

namespace {

std::optional<EnvConfig>& processConfig() {
    static std::optional<EnvConfig> config;
    return config;
}

QString unquote(QString value) {
    value = value.trimmed();
    // The length test keeps a lone quote from counting as both opening and closing.
    if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"')) ||
                              (value.startsWith(u'\'') && value.endsWith(u'\'')))) {
        const bool dbl = value.startsWith(u'"');
        value = value.mid(1, value.size() - 2);
        // Only double-quoted values have escapes expanded; single-quoted text stays literal.
        if (dbl) value.replace(QStringLiteral("\\n"), QStringLiteral("\n")).replace(QStringLiteral("\\\""), QStringLiteral("\""));
        return value;
    }
    // An unquoted value ends at a comment that follows white space.
    const int hash = value.indexOf(QRegularExpression(QStringLiteral("\\s#")));
    // x#1 stays whole, while x #1 becomes x.
    if (hash >= 0) value = value.left(hash).trimmed();
    return value;
}

}  // namespace

EnvConfig EnvConfig::parse(const QString& text) {
    EnvConfig out;
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    int number = 0;
    for (QString line : text.split(u'\n')) {
        ++number;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(QStringLiteral("export "))) line = line.mid(7).trimmed();
        const int eq = line.indexOf(u'=');
        // Zero is refused too: =5 has no name.
        if (eq <= 0) throw EnvParseError("línea " + std::to_string(number) + " sin NOMBRE=VALOR");
        const QString key = line.left(eq).trimmed();
        if (!name.match(key).hasMatch()) throw EnvParseError("nombre no válido en la línea " + std::to_string(number));
        // The first equals sign splits, so A=b=c stores b=c. A repeated name keeps its last value.
        out.values_.insert(key, unquote(line.mid(eq + 1)));
    }
    return out;
}

EnvConfig EnvConfig::loadFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) throw EnvParseError("no existe " + path.toStdString());
    if (!file.open(QIODevice::ReadOnly)) throw EnvParseError("no se puede leer " + path.toStdString());
    const QString text = QString::fromUtf8(file.readAll());
    if (text.trimmed().isEmpty()) throw EnvParseError("archivo vacío: " + path.toStdString());
    return parse(text);
}

std::optional<QString> EnvConfig::value(const QString& key) const {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) return std::nullopt;
    return *it;
}

std::optional<QString> EnvConfig::nonBlank(const QString& key) const {
    const auto v = value(key);
    if (!v || v->trimmed().isEmpty()) return std::nullopt;
    return v;
}

// A value that is not blank wins over the other configuration's; a blank one is replaced.
void EnvConfig::fillFrom(const EnvConfig& other) {
    for (auto it = other.values_.constBegin(); it != other.values_.constEnd(); ++it)
        if (!nonBlank(it.key())) values_.insert(it.key(), it.value());
}

const EnvConfig* EnvConfig::current() { return processConfig() ? &*processConfig() : nullptr; }

void EnvConfig::setCurrent(std::optional<EnvConfig> config) { processConfig() = std::move(config); }

namespace {
QString& workingFilePath() {
    static QString path;
    return path;
}
}  // namespace

void EnvConfig::setWorkingFile(const QString& path) { workingFilePath() = path; }

EnvConfig EnvConfig::readWorkingFile() {
    if (!current()) throw EnvNotLoadedError();
    if (workingFilePath().isEmpty()) return {};
    try {
        return loadFile(workingFilePath());
    } catch (const EnvParseError&) {
        // A malformed line also ends here, so one bad line discards the whole file, not just
        // itself.
        return {};
    }
}
