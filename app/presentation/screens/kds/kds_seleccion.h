#pragma once
// Which tickets each station shows, from one list of the ticket stream
// (oldest first; every derived list keeps that order).

#include <QtCore/QDate>
#include <QtCore/QJsonObject>
#include <QtCore/QList>

#include <optional>

#include "domain/entities/ticket_kds.h"
#include "presentation/screens/kds/kds_station.h"

struct KdsSeleccion {
    static constexpr int kHistorial = 5;

    QList<TicketKds> activosCocina, historialCocina, activosEmpaque, historialEmpaque;

    // `filtro` (the cook's "categorias"/"productos") applies only when `esCocinero`.
    static KdsSeleccion calcular(const QList<TicketKds>& tickets, const QDate& hoy, bool esCocinero,
                                 const std::optional<QJsonObject>& filtro);

    const QList<TicketKds>& activos(KdsStation s) const { return s == KdsStation::cocina ? activosCocina : activosEmpaque; }
    const QList<TicketKds>& historial(KdsStation s) const {
        return s == KdsStation::cocina ? historialCocina : historialEmpaque;
    }

    // Active tickets of a station in the whole list, before the date and cook filters.
    static int contarActivos(const QList<TicketKds>& tickets, KdsStation s);

    static bool visibleHoy(const TicketKds& t, const QDate& hoy);
    // The ticket with only the lines the filter lets through; none when no line is left.
    static std::optional<TicketKds> filtrar(const TicketKds& t, const QJsonObject& filtro);
    static bool todoListo(const TicketKds& t);
    static bool esDeEmpaque(const TicketKds& t);
};
