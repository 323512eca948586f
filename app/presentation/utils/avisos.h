#pragma once
// Short notices from code without a screen of its own (a holder): it
// publishes what happened here and the floating messages show it, green,
// amber, red or blue, for the time given.
//
//   avisos.exito(u"Comanda de cocina enviada correctamente."_s);

#include <QtCore/QObject>
#include <QtCore/QString>

class Avisos : public QObject {
    Q_OBJECT
public:
    enum class Tipo { exito, advertencia, error, info };
    static constexpr int kNormalMs = 3000;
    static constexpr int kLargoMs = 4000;

    // The program's one channel; the floating messages listen to it.
    static Avisos& compartido();

    void publicar(Tipo tipo, const QString& texto, int ms) { emit publicado(tipo, texto, ms); }
    void exito(const QString& texto, int ms = kNormalMs) { publicar(Tipo::exito, texto, ms); }
    void advertencia(const QString& texto, int ms = kLargoMs) { publicar(Tipo::advertencia, texto, ms); }
    void error(const QString& texto, int ms = kLargoMs) { publicar(Tipo::error, texto, ms); }
    void info(const QString& texto, int ms = kNormalMs) { publicar(Tipo::info, texto, ms); }

signals:
    void publicado(Avisos::Tipo tipo, const QString& texto, int ms);
};
