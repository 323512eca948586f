#pragma once
// What both kitchen cards show of a ticket: age and lateness, modality colour
// and labels, scheduled time, line titles.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtGui/QRgb>

#include "domain/entities/ticket_kds.h"

class KdsTicketFormato {
public:
    // Whole minutes from `desde` to `ahora`, truncated toward zero.
    static int minutos(const QDateTime& desde, const QDateTime& ahora);
    // Late from 15 min ("baja" or any other level), 30 ("media"), 50 ("alta").
    static int umbralDemora(const QString& demandaActual);
    static bool demorado(int minutos, const QString& demandaActual) { return minutos >= umbralDemora(demandaActual); }

    static QRgb colorModalidad(TipoEntrega t);
    // Phone card: "Llevar" for an unqualified take-away; tablet cards: "Para llevar".
    static QString etiquetaModalidad(const TicketKds& t, bool tablet);
    // Phone card: modality · table · customer (those present).
    static QString subEtiquetaTelefono(const TicketKds& t);
    // Tablet active card: modality and table, else customer; a scheduled ticket shows its time.
    static QString subEtiquetaTablet(const TicketKds& t);
    // Tablet completed card: the modality, or the scheduled form without customer.
    static QString etiquetaBuffer(const TicketKds& t);

    // "MAR 3 · 9:05 AM".
    static QString formatAgendadoPara(const QDateTime& local);
    // Phone banner: "RESERVA AGENDADA PARA: 09:05 HRS"; tablet: "AGENDADO: MAR 3 · 9:05 AM".
    static QString bannerAgendadoTelefono(const QDateTime& local);
    static QString bannerAgendadoTablet(const QDateTime& local);

    // "2× Tacos (Grande)"; a quantity of 1 shows no prefix.
    static QString tituloLinea(const ItemKds& i);
    static QString opciones(const ItemKds& i) { return i.opciones.join(QStringLiteral(" · ")); }
};
