#pragma once
// Serves "cobalu/identity/database": get, set, update, push, remove, the
// conditional pair getWithETag/setIfMatch, and
// value listeners, each on its own event channel named by "observe".

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class IdentityHost;
class PluginRegistrar;
class BinaryMessenger;

namespace identitykit {
class ValueListener;
}

class IdentityDatabaseAdapter : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kChannel = "cobalu/identity/database";
    explicit IdentityDatabaseAdapter(PluginRegistrar* registrar);

private:
    QString observe(const QString& path);
    void stop(const QString& channel);

    IdentityHost* host_;
    BinaryMessenger* messenger_;
    quint64 nextListener_ = 0;
    QHash<QString, QPointer<identitykit::ValueListener>> listeners_;
};
