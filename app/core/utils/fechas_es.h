#pragma once
// Spanish names of months and weekdays as the screens write them.

#include <QtCore/QString>
#include <QtCore/QStringList>

class FechasEs {
public:
    // 1..12: "enero".."diciembre"; empty outside.
    static QString mes(int mes) {
        static const QStringList kMeses{QStringLiteral("enero"),      QStringLiteral("febrero"), QStringLiteral("marzo"),
                                        QStringLiteral("abril"),      QStringLiteral("mayo"),    QStringLiteral("junio"),
                                        QStringLiteral("julio"),      QStringLiteral("agosto"),  QStringLiteral("septiembre"),
                                        QStringLiteral("octubre"),    QStringLiteral("noviembre"),
                                        QStringLiteral("diciembre")};
        return kMeses.value(mes - 1);
    }
    // 1 (Monday)..7: "Lunes".."Domingo"; empty outside.
    static QString dia(int diaDeLaSemana) {
        static const QStringList kDias{QStringLiteral("Lunes"),   QStringLiteral("Martes"), QStringLiteral("Miércoles"),
                                       QStringLiteral("Jueves"),  QStringLiteral("Viernes"), QStringLiteral("Sábado"),
                                       QStringLiteral("Domingo")};
        return kDias.value(diaDeLaSemana - 1);
    }
};
