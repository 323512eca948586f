/*
 * Loads key and value pairs from a file, lays the process environment over them and answers typed
 * lookups. gatewayPort and number both read through value, so a bad entry ends in a fallback
 * rather than an error.
 */
#include "cobalu_paths.h"
#include "backend/gateway/http/settings.h"

#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>

namespace gateway {

QString Settings::value(const QString& key, const QString& fallback) const {
    const auto it = values.constFind(key);
    // An empty value counts as absent, so a "KEY=" line gives the fallback.
    return it == values.constEnd() || it->isEmpty() ? fallback : *it;
}

quint16 Settings::gatewayPort() const {
    bool ok = false;
    const uint port = value(QStringLiteral("COBALU_GATEWAY_PORT")).toUInt(&ok);
    // 0, 65536 and text that is not a number all give 54321.
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(54321);
}

qint64 Settings::number(const QString& key, qint64 fallback, qint64 minimum) const {
    bool ok = false;
    const qint64 n = value(key).toLongLong(&ok);
    return ok && n >= minimum ? n : fallback;
}

QString Settings::defaultPath() {
    const QString over = qEnvironmentVariable("COBALU_ENV_FILE");
    if (!over.isEmpty()) return over;
#ifdef COBALU_SOURCE_DIR
    return QStringLiteral(COBALU_SOURCE_DIR "/backend/var/backend.env");
#else
    return QStringLiteral("backend/var/backend.env");
#endif
}

Settings Settings::load(const QString& path) {
    Settings s;
    QFile file(path.isEmpty() ? defaultPath() : path);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            const qsizetype eq = line.indexOf(u'=');
            // Skips lines without "=" or without a key. Only the first "=" splits, so "A=b=c"
            // stores "b=c" under A.
            if (eq <= 0) continue;
            s.values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }
    // This must follow the file, since insert replaces. A variable set to nothing also hides the
    // file's value, and value then returns the fallback.
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys()) {
        if (key.startsWith(QStringLiteral("COBALU_")) && key != QStringLiteral("COBALU_ENV_FILE"))
            s.values.insert(key, env.value(key));
    }
    return s;
}

}  // namespace gateway
