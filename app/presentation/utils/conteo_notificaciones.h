#pragma once
// The inbox count as the screens that show a bell read it: 0 until the inbox
// publishes its count here, so a bell never waits for the inbox to exist.

#include <QtCore/QObject>

class ConteoNotificaciones : public QObject {
    Q_OBJECT
public:
    static ConteoNotificaciones& compartido();
    int valor() const { return valor_; }
    void publicar(int conteo);

signals:
    void changed();

private:
    int valor_ = 0;
};
