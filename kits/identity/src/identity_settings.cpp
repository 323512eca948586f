/*
 * Assembles the settings from up to three layers: the values a fresh IdentitySettings starts with,
 * an env-style text file in the data directory, and the process environment. Later layers win, but
 * an empty value counts as not set and leaves the earlier one standing. Both readers walk the same
 * table of key and member pairs, so file and environment accept the same names. Each reader
 * finishes by trimming the base URLs.
 */
#include "identitykit/identity_settings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcessEnvironment>

namespace identitykit {
namespace {

using Field = QString IdentitySettings::*;

// A key missing from this table is ignored in the file and in the environment alike.
const QList<QPair<const char*, Field>>& fields() {
    static const QList<QPair<const char*, Field>> list = {
        {IdentitySettings::kApiKey, &IdentitySettings::apiKey},
        {IdentitySettings::kAppId, &IdentitySettings::appId},
        {IdentitySettings::kMessagingSenderId, &IdentitySettings::messagingSenderId},
        {IdentitySettings::kProjectId, &IdentitySettings::projectId},
        {IdentitySettings::kAuthDomain, &IdentitySettings::authDomain},
        {IdentitySettings::kDatabaseUrl, &IdentitySettings::databaseURL},
        {IdentitySettings::kStorageBucket, &IdentitySettings::storageBucket},
        {IdentitySettings::kIdentityToolkitBase, &IdentitySettings::identityToolkitBase},
        {IdentitySettings::kSecureTokenBase, &IdentitySettings::secureTokenBase},
        {IdentitySettings::kFunctionsBase, &IdentitySettings::functionsBase},
        {IdentitySettings::kGoogleAuthBase, &IdentitySettings::googleAuthBase},
        {IdentitySettings::kGoogleClientId, &IdentitySettings::googleClientId},
        {IdentitySettings::kMessagingBase, &IdentitySettings::messagingBase},
    };
    return list;
}

// Removes one pair of matching quotes after trimming: "abc" in quotes gives abc, while a value
// that opens with " and ends with ' stays as it is.
QString unquote(QString value) {
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

void stripTrailingSlash(QString& base) {
    while (base.endsWith(u'/')) base.chop(1);
}

// Paths are joined to these bases with their own leading slash, as in messagingBase + "/stream",
// so a slash left here would give "//stream".
void normalise(IdentitySettings& s) {
    stripTrailingSlash(s.databaseURL);
    stripTrailingSlash(s.identityToolkitBase);
    stripTrailingSlash(s.secureTokenBase);
    stripTrailingSlash(s.functionsBase);
    stripTrailingSlash(s.googleAuthBase);
    stripTrailingSlash(s.messagingBase);
}

}  // namespace

IdentitySettings IdentitySettings::fromEnvText(const QString& text, IdentitySettings base) {
    QHash<QString, QString> values;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(QLatin1String("export "))) line = line.mid(7).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without '=' and lines with nothing before it. The first '=' splits, so a
        // value may itself contain more of them.
        if (eq <= 0) continue;
        // When a key is repeated, its last line wins.
        values.insert(line.left(eq).trimmed(), unquote(line.mid(eq + 1)));
    }
    for (const auto& [key, field] : fields()) {
        const auto it = values.constFind(QString::fromLatin1(key));
        if (it != values.cend() && !it->isEmpty()) base.*field = *it;
    }
    normalise(base);
    return base;
}

IdentitySettings IdentitySettings::fromEnvText(const QString& text) { return fromEnvText(text, IdentitySettings()); }

IdentitySettings IdentitySettings::load(const QString& dataDir) {
    IdentitySettings settings;
    if (!dataDir.isEmpty()) {
        QFile file(QDir(dataDir).filePath(QString::fromLatin1(kFileName)));
        // A file that cannot be opened is no error; loading goes on with the values held so far.
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            settings = fromEnvText(QString::fromUtf8(file.readAll()), settings);
    }
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [key, field] : fields()) {
        const QString value = env.value(QString::fromLatin1(key));
        if (!value.isEmpty()) settings.*field = value;
    }
    // Repeated after fromEnvText because the environment may have just brought in new bases with a
    // trailing slash.
    normalise(settings);
    return settings;
}

}  // namespace identitykit
