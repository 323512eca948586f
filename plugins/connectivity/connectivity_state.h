#pragma once
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <memory>

class EventSink;

// The connection kinds now ("ethernet", "wifi", "other" or just "none"), and
// their changes to whoever listens.
class ConnectivityState : public QObject {
    Q_OBJECT
public:
    explicit ConnectivityState(QObject* parent);
    QStringList current() const;
    void setSink(std::shared_ptr<EventSink> sink);
private:
    void poll();
    std::shared_ptr<EventSink> sink_;
    QStringList last_;
    QTimer timer_;
};
