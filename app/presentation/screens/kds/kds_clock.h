#pragma once
// The display's clock: the time the screen was made, set again from Clock
// every 30 s while it lives. Only the cards listen to it.

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QTimer>

class KdsClock : public QObject {
    Q_OBJECT
public:
    static constexpr int kPeriodoMs = 30000;
    explicit KdsClock(QObject* parent = nullptr);

    const QDateTime& ahora() const { return ahora_; }
    // Sets the time from Clock now (the timer does it every period).
    void tick();

signals:
    void changed();

private:
    QDateTime ahora_;
    QTimer timer_;
};
