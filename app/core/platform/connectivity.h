#pragma once
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <memory>

class EventSubscription;

// Whether the device has a network connection, and its changes.
class Connectivity : public QObject {
    Q_OBJECT
public:
    explicit Connectivity(QObject* parent = nullptr);
    ~Connectivity() override;

    // Kinds of connection now: "ethernet", "wifi", "other", or just "none".
    static QCoro::Task<QStringList> check();
    static bool isOnline(const QStringList& kinds) { return !kinds.isEmpty() && kinds != QStringList{QStringLiteral("none")}; }

    // Starts listening; changed() fires with the current kinds first.
    void listen();
Q_SIGNALS:
    void changed(const QStringList& kinds);
private:
    std::unique_ptr<EventSubscription> subscription_;
};
