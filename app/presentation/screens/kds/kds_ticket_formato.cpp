/*
 * Turns ticket data into the short texts, colours and minute counts of the kitchen cards. The
 * functions keep no state and build on each other: the sub-labels start from the modality label,
 * and a scheduled ticket on the tablet goes through the scheduled form instead. Optional fields
 * that are absent or empty are left out together with their separator.
 */
#include "presentation/screens/kds/kds_ticket_formato.h"

#include <QtCore/QStringList>

#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

// 14 min 59 s gives 14, which is still below the lowest lateness threshold of 15. The result is
// negative when `desde` is a minute or more after `ahora`.
int KdsTicketFormato::minutos(const QDateTime& desde, const QDateTime& ahora) {
    return int(desde.msecsTo(ahora) / 60000);  // integer division truncates toward zero
}

int KdsTicketFormato::umbralDemora(const QString& demanda) {
    if (demanda == u"media"_s) return 30;
    if (demanda == u"alta"_s) return 50;
    return 15;
}

QRgb KdsTicketFormato::colorModalidad(TipoEntrega t) {
    switch (t) {
    case TipoEntrega::local: return AppPalette::kCyan500;
    case TipoEntrega::llevar: return AppPalette::kOrange500;
    case TipoEntrega::domicilio: return AppPalette::kViolet500;
    case TipoEntrega::agendar: return AppPalette::kAmber500;
    }
    return AppPalette::kCyan500;
}

QString KdsTicketFormato::etiquetaModalidad(const TicketKds& t, bool tablet) {
    switch (t.tipoEntrega) {
    case TipoEntrega::local: return u"Local"_s;
    case TipoEntrega::domicilio: return u"Domicilio"_s;
    case TipoEntrega::agendar: return u"Agenda"_s;
    // Any subtype other than "domicilio" reads as "Pasa"; only a missing one gives the plain
    // label.
    case TipoEntrega::llevar:
        if (!t.subTipoEntrega) return tablet ? u"Para llevar"_s : u"Llevar"_s;
        return *t.subTipoEntrega == u"domicilio"_s ? u"Llevar (Domicilio)"_s : u"Llevar (Pasa)"_s;
    }
    return {};
}

QString KdsTicketFormato::subEtiquetaTelefono(const TicketKds& t) {
    QStringList partes{etiquetaModalidad(t, false)};
    if (t.mesa && !t.mesa->isEmpty()) partes.append(u"Mesa "_s + *t.mesa);
    if (t.nombreCliente && !t.nombreCliente->isEmpty()) partes.append(*t.nombreCliente);
    return partes.join(u" · "_s);
}

namespace {
// Dereferences agendadoPara, so callers must check that it is set first.
QString agendadoCorto(const TicketKds& t) {
    return (t.tipoEntrega == TipoEntrega::agendar ? u"Agenda"_s : u"Llevar"_s) + u" · "_s +
           KdsTicketFormato::formatAgendadoPara(*t.agendadoPara);
}
}  // namespace

QString KdsTicketFormato::subEtiquetaTablet(const TicketKds& t) {
    const bool cliente = t.nombreCliente && !t.nombreCliente->isEmpty();
    if (t.agendadoPara) return agendadoCorto(t) + (cliente ? u" · "_s + *t.nombreCliente : QString());
    QString s = etiquetaModalidad(t, true);
    // The table wins: with both table and customer present, the customer is not shown.
    if (t.mesa && !t.mesa->isEmpty()) s += u" · "_s + *t.mesa;
    else if (cliente) s += u" · "_s + *t.nombreCliente;
    return s;
}

QString KdsTicketFormato::etiquetaBuffer(const TicketKds& t) {
    return t.agendadoPara ? agendadoCorto(t) : etiquetaModalidad(t, true);
}

QString KdsTicketFormato::formatAgendadoPara(const QDateTime& local) {
    static const QStringList dias{u"LUN"_s, u"MAR"_s, u"MIÉ"_s, u"JUE"_s, u"VIE"_s, u"SÁB"_s, u"DOM"_s};
    const int h = local.time().hour();
    // Hours 0 and 12 both give a remainder of 0 and must show as 12: 0 is 12 AM, 12 is 12 PM, 13
    // is 1 PM.
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), hence the -1 into a list that starts on
    // Monday. The date must be valid, because an invalid one yields 0.
    return dias.at(local.date().dayOfWeek() - 1) + u' ' + QString::number(local.date().day()) + u" · "_s +
           QString::number(h12) + u':' + u"%1"_s.arg(local.time().minute(), 2, 10, QChar(u'0')) +
           (h < 12 ? u" AM"_s : u" PM"_s);
}

QString KdsTicketFormato::bannerAgendadoTelefono(const QDateTime& local) {
    return u"RESERVA AGENDADA PARA: "_s + local.toString(u"HH:mm"_s) + u" HRS"_s;
}

QString KdsTicketFormato::bannerAgendadoTablet(const QDateTime& local) {
    return u"AGENDADO: "_s + formatAgendadoPara(local);
}

QString KdsTicketFormato::tituloLinea(const ItemKds& i) {
    QStringList partes;
    if (i.qty > 1) partes.append(QString::number(i.qty) + u"×"_s);
    partes.append(i.nombre);
    if (i.variante && !i.variante->isEmpty()) partes.append(u'(' + *i.variante + u')');
    return partes.join(u' ');
}
