#pragma once
// Spanish names of months and weekdays as the screens write them (through Formato).

#include <QtCore/QString>

#include "core/utils/formato.h"

class FechasEs {
public:
    // 1..12: "enero".."diciembre"; empty outside.
    static QString mes(int mes) { return Formato::mes(mes); }
    // 1 (Monday)..7: "Lunes".."Domingo"; empty outside.
    static QString dia(int diaDeLaSemana) { return Formato::capital(Formato::dia(diaDeLaSemana)); }
};
