#pragma once
// Paths of the realtime tree: segments joined by "/", each a valid key (no
// ".", "#", "$", "[", "]", control characters or empty segments).

#include <QString>
#include <QStringList>

namespace identitykit {

class DatabasePath {
public:
    // Normalised path ("" is the root). Throws IdentityError "invalid-path".
    static QString normalise(const QString& path);
    static bool isValidKey(const QString& key);
    static QString child(const QString& path, const QString& relative);
    // Percent-encoded form for a REST address.
    static QString encoded(const QString& normalisedPath);
};

}  // namespace identitykit
