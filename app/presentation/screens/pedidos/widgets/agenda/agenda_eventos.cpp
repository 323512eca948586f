/*
 * Turns reservations and orders into what the agenda displays: filtered and sorted lists, paid and
 * owed sums, Spanish labels, state colours, and phone or chat links. The functions keep no state
 * beyond a constant table of month names, and callers pass in today's date or the current moment
 * instead of having it read here. Moments are converted to local time before their day or hour is
 * used, so results follow the time zone of the machine.
 */
#include "presentation/screens/pedidos/widgets/agenda/agenda_eventos.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cmath>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/whatsapp_helper.h"

using namespace Qt::StringLiterals;

namespace agenda_eventos {

namespace {
// Converting before taking the date puts late events on the user's own day: at UTC-6, 02:00 UTC on
// 6 March counts as 5 March.
QDate diaLocal(const QDateTime& t) { return t.toLocalTime().date(); }
bool pedidoVivo(const Venta& v) { return v.estadoPedido != EstadoPedido::cancelado; }
}  // namespace

// With a day given, only that day matters and hoy has no effect. Cancellation is the only state
// that hides an entry, so no-shows and delivered orders stay in the lists.
Visibles visibles(const QList<Reservacion>& reservaciones, const QList<Venta>& pedidos,
                  const std::optional<QDate>& dia, const QDate& hoy) {
    Visibles out;
    for (const Reservacion& r : reservaciones) {
        if (r.estatus == EstatusReservacion::cancelada) continue;
        const QDate d = diaLocal(r.fechaHora);
        if (dia ? d == *dia : d >= hoy) out.reservaciones.append(r);
    }
    for (const Venta& v : pedidos) {
        // Skipping orders without an appointment here is what lets the sort below dereference
        // agendadoPara without a check.
        if (!pedidoVivo(v) || !v.agendadoPara) continue;
        const QDate d = diaLocal(*v.agendadoPara);
        if (dia ? d == *dia : d >= hoy) out.pedidos.append(v);
    }
    // Stable sorting leaves entries with the same time in the order they arrived, so they do not
    // swap places between two renders of the same data.
    std::stable_sort(out.reservaciones.begin(), out.reservaciones.end(),
                     [](const Reservacion& a, const Reservacion& b) { return a.fechaHora < b.fechaHora; });
    std::stable_sort(out.pedidos.begin(), out.pedidos.end(),
                     [](const Venta& a, const Venta& b) { return *a.agendadoPara < *b.agendadoPara; });
    return out;
}

// Applies the same tests as visibles does for a chosen day. Change both together, or a day could
// count as busy while its list is empty.
bool diaOcupado(const QDate& dia, const QList<Reservacion>& reservaciones, const QList<Venta>& pedidos) {
    for (const Reservacion& r : reservaciones)
        if (r.estatus != EstatusReservacion::cancelada && diaLocal(r.fechaHora) == dia) return true;
    for (const Venta& v : pedidos)
        if (pedidoVivo(v) && v.agendadoPara && diaLocal(*v.agendadoPara) == dia) return true;
    return false;
}

// Qt numbers weekdays from Monday 1 to Sunday 7, so the remainder gives Sunday 0, Monday 1 and
// Saturday 6.
int celdasVacias(const QDate& primeroDelMes) { return primeroDelMes.dayOfWeek() % 7; }

double anticipos(const QList<Venta>& pedidos) {
    double s = 0;
    for (const Venta& v : pedidos) s += v.montoPagado;
    return s;
}

// The floor at zero applies per order, so an overpayment never lowers what others owe: 100 paid
// with 120 and 200 paid with 50 give 0 + 150 = 150, not 130.
double saldoPendiente(const QList<Venta>& pedidos) {
    double s = 0;
    for (const Venta& v : pedidos) s += std::max(0.0, v.total - v.montoPagado);
    return s;
}

// The comparison is strict: at exactly 15 minutes (900000 ms) the result is still false. A future
// reservation gives a negative difference and is not late either.
bool retrasada(const Reservacion& r, const QDateTime& ahora) {
    return r.estatus == EstatusReservacion::pendiente && r.fechaHora.msecsTo(ahora) > 15 * 60 * 1000;
}

QString mes(int m, bool mayuscula) {
    static const QStringList kMeses{u"enero"_s, u"febrero"_s, u"marzo"_s,      u"abril"_s,   u"mayo"_s,      u"junio"_s,
                                    u"julio"_s, u"agosto"_s,  u"septiembre"_s, u"octubre"_s, u"noviembre"_s, u"diciembre"_s};
    // value() returns an empty string for a month outside 1 to 12, which is why the capital below
    // is guarded.
    QString n = kMeses.value(m - 1);
    if (mayuscula && !n.isEmpty()) n[0] = n[0].toUpper();
    return n;
}

QString tituloDia(const QDate& d) {
    // Each arg call fills the lowest-numbered marker left, so the calls must stay in the order
    // day, month, year.
    return u"Reservas para el %1 de %2 de %3"_s.arg(d.day()).arg(mes(d.month(), false)).arg(d.year());
}

QString resumenDia(const QDate& d) { return u"Resumen %1 de %2 %3"_s.arg(d.day()).arg(mes(d.month(), true)).arg(d.year()); }

QString hora12(const QDateTime& t) {
    const QTime h = t.toLocalTime().time();
    // Hours 0 and 12 both leave remainder 0 and must read 12: 00:05 becomes "12:05 AM", 13:05
    // becomes "01:05 PM".
    const int h12 = h.hour() % 12 == 0 ? 12 : h.hour() % 12;
    return u"%1:%2 %3"_s.arg(h12, 2, 10, QLatin1Char('0'))
        .arg(h.minute(), 2, 10, QLatin1Char('0'))
        .arg(h.hour() < 12 ? u"AM"_s : u"PM"_s);
}

QString entero(double monto) { return QString::number(static_cast<long long>(std::trunc(monto))); }

QString etiquetaEstatus(EstatusReservacion e) {
    // Without a default branch, compilers can warn when a new state has no case. The return after
    // the switch covers values outside the enumeration.
    switch (e) {
    case EstatusReservacion::pendiente: return u"Pendiente"_s;
    case EstatusReservacion::confirmada: return u"Confirmada"_s;
    case EstatusReservacion::sentada: return u"Sentado"_s;
    case EstatusReservacion::cancelada: return u"Cancelada"_s;
    case EstatusReservacion::noAsistio: return u"No asistió"_s;
    }
    return QString();
}

QRgb colorEstatus(EstatusReservacion e) {
    switch (e) {
    case EstatusReservacion::pendiente: return AppPalette::kSlate600;
    case EstatusReservacion::confirmada: return AppPalette::kAmber500;
    case EstatusReservacion::sentada: return AppPalette::kEmerald500;
    case EstatusReservacion::cancelada:
    case EstatusReservacion::noAsistio: return AppPalette::kRed500;
    }
    return AppTheme::kMuted;
}

QString textoEstadoPedido(EstadoPedido e) {
    switch (e) {
    case EstadoPedido::recibido: return u"recibido"_s;
    case EstadoPedido::enPreparacion: return u"en preparación"_s;
    case EstadoPedido::preparado: return u"preparado"_s;
    case EstadoPedido::enCamino: return u"en camino"_s;
    case EstadoPedido::repartidorEnPuerta: return u"repartidor_en_puerta"_s;
    case EstadoPedido::entregado: return u"entregado"_s;
    case EstadoPedido::cancelado: return u"cancelado"_s;
    }
    return QString();
}

QRgb colorEstadoPedido(EstadoPedido e) {
    switch (e) {
    case EstadoPedido::recibido: return AppTheme::kWarning;
    case EstadoPedido::enPreparacion: return AppTheme::kPrimaryBlue;
    case EstadoPedido::preparado: return AppTheme::kSuccess;
    case EstadoPedido::enCamino: return AppTheme::kViolet;
    case EstadoPedido::repartidorEnPuerta: return AppTheme::kInfo;
    case EstadoPedido::entregado: return AppTheme::kTeal;
    // Leaves the switch to share the muted colour with unknown values.
    case EstadoPedido::cancelado: break;
    }
    return AppTheme::kMuted;
}

// For example, "+52 55 1234 5678" has twelve digits and yields "5512345678". A shorter number is
// returned as it is, without padding or an error.
QString diezDigitos(const QString& telefono) {
    QString d = telefono;
    d.remove(QRegularExpression(u"[^0-9]"_s));
    return d.size() > 10 ? d.right(10) : d;
}

QUrl enlaceLlamada(const QString& telefono) { return QUrl(u"tel:"_s + diezDigitos(telefono)); }

QUrl enlaceChat(const QString& base, const QString& telefono, const QString& mensaje) {
    QString url = base + u"/52"_s + diezDigitos(telefono);
    if (!mensaje.isEmpty()) url += u"?text="_s + WhatsAppHelper::componenteUri(mensaje);
    return QUrl(url, QUrl::TolerantMode);
}

// Unlike enlaceChat, this keeps all the digits and adds no 52 of its own, so the stored number
// decides the prefix. A missing phone and one without digits both end in nullopt.
std::optional<QString> enlaceConfirmacion(const QString& base, const Reservacion& r, const QString& negocio) {
    QString d = r.telefonoCliente.value_or(QString());
    d.remove(QRegularExpression(u"[^0-9]"_s));
    if (d.isEmpty()) return std::nullopt;
    const QDateTime t = r.fechaHora.toLocalTime();
    const QString mensaje = u"¡Hola! Te escribimos de "_s + negocio + u" para confirmar tu reservación del día "_s +
                            t.toString(u"dd/MM/yyyy"_s) + u" a las "_s + hora12(t) + u" para "_s +
                            QString::number(r.numeroPersonas) + u" personas. ¿Sigue en pie?"_s;
    return base + u"/send?phone="_s + d + u"&text="_s + WhatsAppHelper::componenteUri(mensaje);
}

}  // namespace agenda_eventos
