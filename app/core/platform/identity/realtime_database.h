#pragma once
// The identity platform's realtime database, reached through the
// "cobalu/identity/database" channel.

#include <QString>
#include <QVariantMap>

#include "core/platform/identity/database_reference.h"

class BinaryMessenger;

class RealtimeDatabase {
public:
    explicit RealtimeDatabase(BinaryMessenger* messenger) : messenger_(messenger) {}

    DatabaseReference ref(const QString& path = {}) const { return DatabaseReference(messenger_, path); }

    // Placeholder the database replaces by its own time of the write, in ms.
    static QVariantMap serverTimestamp() { return {{QStringLiteral(".sv"), QStringLiteral("timestamp")}}; }

private:
    BinaryMessenger* messenger_;
};
