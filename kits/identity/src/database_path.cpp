/*
 * Checks, joins and encodes slash-separated node paths. normalise() gives the canonical form the
 * other code relies on, with the empty string as the root, and encoded() prepares that form for a
 * URL.
 */
#include "identitykit/database_path.h"

#include <QUrl>

#include "identitykit/identity_error.h"

namespace identitykit {

bool DatabasePath::isValidKey(const QString& key) {
    // The limit counts UTF-8 bytes, not characters: 384 letters "é" take 768 bytes and pass, 385
    // do not.
    if (key.isEmpty() || key.toUtf8().size() > 768) return false;
    for (const QChar c : key) {
        if (c == u'.' || c == u'#' || c == u'$' || c == u'[' || c == u']' || c == u'/' || c.unicode() < 0x20 ||
            c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString DatabasePath::normalise(const QString& path) {
    // Empty parts vanish, so "/a//b/" becomes "a/b" and "/" becomes the root.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (!isValidKey(part))
            throw IdentityError(QStringLiteral("invalid-path"),
                                QStringLiteral("Ruta no válida en la base de datos: ") + path);
    }
    return parts.join(u'/');
}

QString DatabasePath::child(const QString& path, const QString& relative) {
    const QString base = normalise(path);
    const QString rel = normalise(relative);
    if (base.isEmpty()) return rel;
    if (rel.isEmpty()) return base;
    return base + u'/' + rel;
}

QString DatabasePath::encoded(const QString& normalisedPath) {
    QStringList out;
    // Each part is encoded alone because encoding the whole path would also escape the separators.
    for (const QString& part : normalisedPath.split(u'/', Qt::SkipEmptyParts))
        out.append(QString::fromLatin1(QUrl::toPercentEncoding(part)));
    return out.join(u'/');
}

}  // namespace identitykit
