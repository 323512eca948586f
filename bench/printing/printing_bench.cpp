// Figures of the printed documents:
//   bench_printing [rondas=50]
// 1. A 200-line receipt with options, notes and a 384-pixel logo on 80 mm.
// 2. A 200-line kitchen order on 80 mm.
// 3. A 1,000-row product report ticket on 80 mm.
// 4. That receipt sent to a fake network printer through the line-printer channel.
// Each prints its size in bytes and the mean time.

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstdio>
#include <functional>

#include "core/printing/print_service.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <QCoro/QCoroTask>

#include "core/platform/line_printer_channel.h"
#include "data/services/printer_transport.h"
#include "data/services/spooler_maintenance.h"
#include "engine/binary_messenger.h"
#include "engine/plugin_registrar.h"
#include "fake_network_printer.h"
#include "plugins/plugin_registrations.h"

using namespace Qt::StringLiterals;

namespace {

// Runs f once untimed, so first-use costs stay out of the figure, then averages rondas timed
// calls. rondas has to be at least 1, because it divides the elapsed time. The size printed is
// that of the last call's result.
void medir(const char* nombre, int rondas, const std::function<QByteArray()>& f) {
    QByteArray bytes = f();  // warm-up
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rondas; ++i) bytes = f();
    // Nanoseconds to milliseconds, then per round: 100,000,000 ns over 50 rounds is 100 ms in all
    // and 2 ms each.
    const double ms = double(t.nsecsElapsed()) / 1e6 / rondas;
    std::printf("%-34s %9lld bytes  %8.3f ms\n", nombre, static_cast<long long>(bytes.size()), ms);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and the floor of 1 keeps the division in medir
    // defined.
    const int rondas = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    // The clock always returns the same moment, so the documents do not vary with the time of the
    // run.
    const PrintService s([] { return QDateTime(QDate(2026, 3, 7), QTime(13, 40)); },
                         PrintLinks{u"https://t.example/v"_s, u"https://m.example/"_s});

    QImage img(384, 160, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends the painting before the image is saved.
        QPainter p(&img);
        p.setBrush(Qt::black);
        p.drawEllipse(20, 20, 344, 120);
    }
    QByteArray logo;
    // The buffer writes straight into logo, which ends up holding the encoded PNG and not raw
    // pixels.
    QBuffer buf(&logo);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");

    Venta v;
    v.folio = u"1"_s;
    v.creadoEn = QDateTime(QDate(2026, 3, 7), QTime(13, 40));
    v.estadoVenta = EstadoVenta::pagada;
    v.metodoPago = MetodoPago::efectivo;
    DraftsPorDetalle drafts;
    for (int i = 0; i < 200; ++i) {
        DetalleVenta d;
        d.idDetalle = u"d%1"_s.arg(i);
        // Quantities cycle 1, 2, 3, so line subtotals cycle 35.5, 71 and 106.5.
        d.cantidad = 1 + i % 3;
        d.subtotal = 35.5 * d.cantidad;
        d.opciones = {QJsonObject{{u"nombre"_s, u"Queso extra"_s}, {u"precioExtra"_s, 10}},
                      QJsonObject{{u"nombre"_s, u"Sin cebolla"_s}}};
        d.notasCocina = u"Bien dorado, salsa aparte"_s;
        v.detalles << d;
        DetalleVentaDraft dr;
        dr.nombreProducto = u"Taco al pastor con piña número %1"_s.arg(i);
        // The draft is stored under the same id as its sale line; the product name is set only
        // here, so the two are matched through that key.
        drafts.insert(d.idDetalle, dr);
        v.subtotal += d.subtotal;
    }
    // The 200 quantities add up to 399, so the total is 399 x 35.5 = 14,164.5. The 10 of the extra
    // option is not added to it.
    v.total = v.subtotal;

    CashierReceiptInput in;
    in.venta = v;
    in.drafts = drafts;
    in.logo = logo;
    in.nombreNegocio = u"Taquería"_s;
    in.paperWidth = u"80mm"_s;
    medir("recibo 200 lineas + logo (80mm)", rondas, [&] { return s.generateCashierReceiptBytes(in); });
    {
        // The program's path: plug-in channel over the messenger, TCP to the printer.
        BinaryMessenger messenger;
        // The plug-in is registered on the same messenger that the channel below is given, and
        // before anything is sent through it.
        PluginRegistrar registrar{u"LinePrinterPlugin"_s, &messenger, nullptr};
        LinePrinterPluginRegisterWithRegistrar(&registrar);
        QTemporaryDir carpeta;
        LinePrinterChannel canal(&messenger, carpeta.path());
        SpoolerMaintenance spooler;
        PrinterTransport transporte(canal, spooler);
        FakeNetworkPrinter impresora;
        // Built once outside the timed function, so the figure covers sending and reception but
        // not the making of the receipt.
        const QByteArray recibo = s.generateCashierReceiptBytes(in);
        medir("recibo enviado a impresora de red", rondas, [&] {
            // Counted before sending, so that the loop below can tell the arrival of this round's
            // document from those of earlier rounds.
            const qsizetype antes = impresora.documents().size();
            QCoro::waitFor(transporte.sendToNetworkPrinter(u"127.0.0.1"_s, impresora.port(), recibo));
            QElapsedTimer espera;
            espera.start();
            // The send can finish before the printer has recorded the document, so events are
            // processed in slices of up to 5 ms until the count changes, for 5 seconds at most.
            while (impresora.documents().size() == antes && espera.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            return impresora.documents().isEmpty() ? QByteArray() : impresora.documents().last();
        });
    }
    medir("comanda 200 lineas (80mm)", rondas,
          [&] { return s.generateKitchenTicketBytes(drafts, false, v.detalles, std::nullopt, u"80mm"_s, v); });

    QList<ReporteProductoItem> filas;
    // Quantities run from 1 to 7 and row totals from 12.5 to 87.5, which varies the width of the
    // figures.
    for (int i = 0; i < 1000; ++i) {
        ReporteProductoItem r;
        r.nombreProducto = u"Producto %1"_s.arg(i);
        r.cantidadTotal = 1 + i % 7;
        r.precioPromedio = 12.5;
        r.totalGenerado = r.cantidadTotal * 12.5;
        filas << r;
    }
    medir("reporte 1000 filas (80mm)", rondas, [&] {
        return s.generateReporteProductosTicketBytes(std::nullopt, v.creadoEn, v.creadoEn, filas, u"Taquería"_s, 30,
                                                     u"80mm"_s);
    });
    return 0;
}
