// Product-sales report ticket and partner-settlement summary (no reset).

#include <cmath>

#include "core/printing/print_service.h"
#include "core/printing/print_text.h"
#include "core/printing/ticket_writer.h"

using namespace Qt::StringLiterals;
using PrintText::money;
using PrintText::normalize;

namespace {
using W = TicketWriter;

// Chooses the unit from the total itself: a whole number is given in pieces, while 2.5 prints as
// 2.50 unid because goods sold by weight or measure leave a fraction. The comparison is exact,
// with no tolerance.
QString piezas(double total) {
    return std::floor(total) == total ? PrintText::quantity(total) + u" piezas"_s
                                      : QString::number(total, 'f', 2) + u" unid"_s;
}
}  // namespace

// Totals are accumulated while the rows are printed, so they cover exactly filas; the category and
// the dates are only shown, not used to filter. An empty list still gives a complete ticket with
// zero totals.
QByteArray PrintService::generateReporteProductosTicketBytes(const std::optional<QString>& categoriaNombre,
                                                             const QDateTime& fin, const QDateTime& inicio,
                                                             const QList<ReporteProductoItem>& filas,
                                                             const QString& nombreNegocio, double porcentajeSocio,
                                                             const QString& paperWidth) const {
    TicketWriter w(PaperProfile::forWidthLoose(paperWidth));
    w.heading(nombreNegocio);
    w.text(u"REPORTE DE PRODUCTOS VENDIDOS"_s, W::boldCentred());
    w.solid();
    w.text(u"DEL: "_s + PrintText::fechaHora12(inicio), W::bold());
    w.text(u"AL:  "_s + PrintText::fechaHora12(fin), W::bold());
    // A missing or empty category name means the report spans all categories, and the ticket says
    // so.
    w.text(normalize(categoriaNombre && !categoriaNombre->isEmpty() ? u"CATEGORIA: "_s + categoriaNombre->toUpper()
                                                                    : u"CATEGORIA: TODAS LAS CATEGORIAS"_s),
           W::bold());
    w.solid();
    // Narrow paper drops the average price and joins quantity and name in one cell. These widths
    // must match those of the item rows in the loop, and each layout adds up to 12 units: 8+4, or
    // 2+6+2+2.
    if (w.narrow())
        w.row({{8, u"Cant/Prod"_s, W::bold()}, {4, u"Total"_s, W::boldRight()}});
    else
        w.row({{2, u"Cant"_s, W::bold()}, {6, u"Producto / Descripcion"_s, W::bold()},
               {2, u"P. Prom"_s, W::boldRight()}, {2, u"Total"_s, W::boldRight()}});
    w.dashed();
    double cantidad = 0, venta = 0;
    for (const ReporteProductoItem& f : filas) {
        const QString q = PrintText::quantity(f.cantidadTotal) + u'x';
        if (w.narrow())
            w.row({{8, normalize(q + u' ' + f.nombreProducto), W::normal()}, {4, money(f.totalGenerado), W::right()}});
        else
            w.row({{2, q, W::normal()}, {6, normalize(f.nombreProducto), W::normal()},
                   {2, money(f.precioPromedio), W::right()}, {2, money(f.totalGenerado), W::right()}});
        // Adds the raw values, not the formatted ones, so rounding in the printed rows does not
        // build up in the totals.
        cantidad += f.cantidadTotal;
        venta += f.totalGenerado;
    }
    w.solid();
    w.row({{7, u"TOTAL PRODUCTOS:"_s, W::bold()}, {5, piezas(cantidad), W::boldRight()}});
    w.row({{7, u"VENTA TOTAL:"_s, W::bold()}, {5, money(venta), w.bigBoldRight()}});
    // With no partner share the whole split is left out, and the ticket ends after the sales
    // total.
    if (porcentajeSocio > 0) {
        // For sales of 1000 and a share of 30, the partner gets 300. The business part is taken as
        // the remainder, 700, so the two always derive from the same total.
        const double socio = porcentajeSocio / 100.0 * venta;
        w.dashed();
        w.text(u"LIQUIDACION / REPARTO:"_s, W::bold());
        w.row({{7, u"  Socio ("_s + PrintText::percent(porcentajeSocio) + u"%):"_s, W::normal()},
               {5, money(socio), W::boldRight()}});
        w.row({{7, u"  Negocio ("_s + PrintText::percent(100 - porcentajeSocio) + u"%):"_s, W::normal()},
               {5, money(venta - socio), W::boldRight()}});
    }
    w.solid();
    // This is the printing time, which may be well after the end of the reported period.
    w.text(u"Impreso: "_s + PrintText::fechaHora12(now()), W::centred());
    w.end();
    return w.bytes();
}

// Unlike the report above, it receives the totals ready-made and adds nothing up, so ventaTotal
// and cantidadTotal must cover the same period and partner as the header.
QByteArray PrintService::generateTicketResumenLiquidacionBytes(const QDateTime& fin, const QDateTime& inicio,
                                                               const QString& nombreNegocio, const QString& paperWidth,
                                                               const QString& nombreSocio, double porcentajeSocio,
                                                               double ventaTotal, double cantidadTotal,
                                                               const std::optional<QString>& telefonoSocio) const {
    TicketWriter w(PaperProfile::forWidthLoose(paperWidth));
    // A zero or negative percentage gives the partner nothing. The payment and margin rows are
    // still printed, and the margin then equals the full sales total.
    const double socio = porcentajeSocio > 0 ? porcentajeSocio / 100.0 * ventaTotal : 0;
    w.heading(nombreNegocio);
    w.text(u"COMPROBANTE DE LIQUIDACION"_s, W::boldCentred());
    w.solid();
    w.text(normalize(u"SOCIO: "_s + nombreSocio.toUpper()), W::bold());
    if (telefonoSocio && !telefonoSocio->isEmpty()) w.text(normalize(u"TEL: "_s + *telefonoSocio));
    w.text(u"DEL: "_s + PrintText::fechaHora12(inicio));
    w.text(u"AL:  "_s + PrintText::fechaHora12(fin));
    w.dashed();
    w.row({{7, u"VOLUMEN VENTA:"_s, W::normal()}, {5, piezas(cantidadTotal), W::right()}});
    w.row({{6, u"VENTA TOTAL:"_s, W::bold()}, {6, money(ventaTotal), W::boldRight()}});
    w.dashed();
    w.row({{7, u"PAGO SOCIO ("_s + PrintText::percent(porcentajeSocio) + u"%):"_s, W::bold()},
           {5, money(socio), w.bigBoldRight()}});
    // The margin is what remains after the partner's payment: with sales of 2000 and 25 percent,
    // 500 is paid and 1500 stays, labelled 75 percent.
    w.row({{7, u"MARGEN NEGOCIO ("_s + PrintText::percent(100 - porcentajeSocio) + u"%):"_s, W::normal()},
           {5, money(ventaTotal - socio), W::right()}});
    w.solid();
    w.feed(1);
    w.underscores(24);
    w.text(u"FIRMA DE RECIBIDO"_s, W::boldCentred());
    // Repeats the partner's name below the signature line as written, while the header shows it in
    // capitals.
    w.text(normalize(nombreSocio), W::centred());
    w.feed(1);
    w.text(u"Impreso: "_s + PrintText::fechaHora12(now()), W::centred());
    w.end();
    return w.bytes();
}
