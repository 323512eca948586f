/*
 * Maps a measuring period to its texts and reads its key back, falling back to dia.
 */
#include "domain/enums/periodo_medicion_lavado.h"

QString PeriodoMedicionLavado::name() const {
    switch (v_) {
    case dia: return QStringLiteral("dia");
    case semana: return QStringLiteral("semana");
    case mes: return QStringLiteral("mes");
    case seisMeses: return QStringLiteral("seisMeses");
    }
    return {};
}

QString PeriodoMedicionLavado::toString() const { return QStringLiteral("PeriodoMedicionLavado.") + name(); }

QString PeriodoMedicionLavado::toDb() const {
    switch (v_) {
    case dia: return QStringLiteral("dia");
    case semana: return QStringLiteral("semana");
    case mes: return QStringLiteral("mes");
    // The one stored text that differs from the declared name; fromKey does not accept "seisMeses"
    // and would return dia for it.
    case seisMeses: return QStringLiteral("6_meses");
    }
    return {};
}

PeriodoMedicionLavado PeriodoMedicionLavado::fromKey(const QString& text) {
    if (text == QStringLiteral("dia")) return dia;
    if (text == QStringLiteral("semana")) return semana;
    if (text == QStringLiteral("mes")) return mes;
    if (text == QStringLiteral("6_meses")) return seisMeses;
    // A second accepted spelling: "seis_meses" is read as seisMeses, and toDb then writes
    // "6_meses", so the text changes on a round trip.
    if (text == QStringLiteral("seis_meses")) return seisMeses;
    return dia;
}

