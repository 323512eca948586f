// Every document, byte for byte, against annotated hex kept under golden/.
// COBALU_UPDATE_GOLDENS=1 rewrites the files (review the diff before committing).

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImage>

#include "core/printing/print_service.h"
#include "escpos_decoder.h"

using namespace Qt::StringLiterals;

namespace {

// A fixed day keeps the printed dates equal from run to run.
QDateTime aLas(int h, int m) { return QDateTime(QDate(2026, 3, 7), QTime(h, m)); }

// The service gets its clock as a function, so "now" is 21:15 on that same day whenever the test
// runs.
PrintService servicioDorado() {
    return PrintService([] { return aLas(21, 15); }, PrintLinks{u"https://t.example/v"_s, u"https://m.example/"_s});
}

// A delivery sale whose amounts agree: 90 for the products plus 10 for delivery makes 100. The
// coordinates are exact in binary, so no rounding noise can reach the golden text.
Venta venta() {
    Venta v;
    v.folio = u"77"_s;
    v.creadoEn = aLas(9, 5);
    v.tipoEntrega = TipoEntrega::domicilio;
    v.estadoVenta = EstadoVenta::pagada;
    v.metodoPago = MetodoPago::efectivo;
    v.nombreClienteMostrador = u"Ana"_s;
    v.telefonoCliente = u"5598765432"_s;
    v.direccionEntregaSnapshot = u"Calle Ñu 5"_s;
    v.latitudEntrega = 19.5;
    v.longitudEntrega = -99.25;
    v.subtotal = 90;
    v.costoEnvio = 10;
    v.total = 100;
    DetalleVenta d;
    // Must equal the key used in draftsDorados, which is where the product's name comes from; the
    // detail itself sets none.
    d.idDetalle = u"d1"_s;
    d.cantidad = 2;
    d.subtotal = 90;
    d.opciones = {QJsonObject{{u"nombre"_s, u"Queso"_s}, {u"precioExtra"_s, 5}}};
    d.notasCocina = u"sin sal"_s;
    v.detalles = {d};
    return v;
}

DraftsPorDetalle draftsDorados() {
    DetalleVentaDraft t;
    t.nombreProducto = u"Taco al pastor"_s;
    return {{u"d1"_s, t}};
}

// The image is ten pixels wide, so a raster row does not end on a byte boundary. The black pixels
// sit in opposite corners, top left and bottom right, so a mirrored or flipped raster changes the
// golden. PNG is lossless, which keeps the pixels exact.
QByteArray logo() {
    QImage img(10, 2, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(9, 1, qRgb(0, 0, 0));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// Builds one document from fixed data, chosen by the name that also forms the golden's file name.
// Names without a branch of their own fall through to the test page at the end; "prueba" gets
// there that way, and so would a misspelt name.
QByteArray documento(const std::string& nombre, const QString& papel) {
    const PrintService s = servicioDorado();
    if (nombre == "recibo") {
        CashierReceiptInput in;
        in.venta = venta();
        in.drafts = draftsDorados();
        in.logo = logo();
        in.nombreNegocio = u"Doña Lú"_s;
        in.telefonoNegocio = u"5512345678"_s;
        in.nombreAtendio = u"Rosa"_s;
        in.paperWidth = papel;
        return s.generateCashierReceiptBytes(in);
    }
    if (nombre == "comanda") return s.generateKitchenTicketBytes(draftsDorados(), false, venta().detalles, std::nullopt, papel, venta());
    if (nombre == "cancelacion")
        return s.generateKitchenCancellationTicketBytes(draftsDorados(), venta().detalles, std::nullopt, papel, venta());
    if (nombre == "corte") {
        CorteCajaTicketInput in;
        in.nombreEstacion = u"Caja"_s;
        in.nombreCajero = u"Rosa"_s;
        in.numeroVentas = 2;
        in.corte.idCorte = u"c0ffee99"_s;
        in.corte.fechaApertura = aLas(8, 0);
        in.corte.fechaCierre = aLas(20, 0);
        in.corte.estado = CorteCajaEstado::cerrada;
        in.nombreNegocio = u"Doña Lú"_s;
        in.paperWidth = papel;
        // Expected and counted cash are equal, so this golden covers a closing with no difference.
        in.ventasEfectivo = 100;
        in.efectivoEsperado = 100;
        in.efectivoContado = 100;
        MovimientoCaja m;
        m.monto = 20;
        m.concepto = u"Fondo extra"_s;
        m.metodoPago = u"efectivo"_s;
        in.movimientos = {m};
        return s.generateCorteCajaReceiptBytes(in);
    }
    if (nombre == "propinas")
        return s.generateTipSettlementTicketBytes(u"Ana"_s, u"Rosa"_s, u"ab12cd34"_s, u"Doña Lú"_s, 1, 80, papel);
    // The one document called without a paper width, which is why casos lists it once.
    if (nombre == "vale")
        return s.generateValeCreditoReceiptBytes(u"Ana"_s, u"Préstamo"_s, aLas(10, 0), u"9"_s, u"Luis"_s, 250, u"Doña Lú"_s,
                                                 u"5598765432"_s);
    if (nombre == "abono")
        return s.generateComprobanteAbonoReceiptBytes(u"Ana"_s, u"Nota 77"_s, aLas(10, 0), u"efectivo"_s, u"Luis"_s, 50, 80, 30,
                                                      u"Doña Lú"_s, PaperProfile::forWidth(papel), u"5598765432"_s);
    // Three units at an average of 20 give the total of 60. The later time is passed before the
    // earlier one, here and in the settlement summary below.
    if (nombre == "reporte") {
        ReporteProductoItem a;
        a.nombreProducto = u"Café"_s;
        a.cantidadTotal = 3;
        a.precioPromedio = 20;
        a.totalGenerado = 60;
        return s.generateReporteProductosTicketBytes(std::nullopt, aLas(20, 0), aLas(8, 0), {a}, u"Doña Lú"_s, 25, papel);
    }
    if (nombre == "liquidacion")
        return s.generateTicketResumenLiquidacionBytes(aLas(20, 0), aLas(8, 0), u"Doña Lú"_s, papel, u"Beto"_s, 25, 60, 3,
                                                       u"5511112222"_s);
    PrinterConfig p;
    p.name = u"Caja"_s;
    p.address = u"10.0.0.9"_s;
    p.role = PrinterRole::mixta;
    p.paperWidth = papel;
    return s.generateTestPage(p);
}

// papel is both the paper width given to the service and the suffix of the golden's file name.
struct GoldenCase {
    std::string nombre;
    std::string papel;
};

class Golden : public ::testing::TestWithParam<GoldenCase> {};

// The bytes are annotated before comparing, so a mismatch shows up as readable text. The case
// recibo at 58mm reads recibo_58mm.txt.
TEST_P(Golden, MatchesAnnotatedHex) {
    const auto& c = GetParam();
    const QString papel = QString::fromStdString(c.papel);
    const QString actual = EscPosDecoder::annotate(documento(c.nombre, papel));
    const QString path = QStringLiteral(PRINTING_GOLDEN_DIR) + u'/' + QString::fromStdString(c.nombre) + u'_' + papel + u".txt"_s;
    QFile f(path);
    // In update mode the test writes and returns without comparing, so it passes whatever the
    // output is. An unset or non-numeric variable reads as 0 and leaves the comparison on.
    // Truncating matters when the new text is shorter, or the old tail would stay behind. The
    // folder must exist, since opening a file does not create it.
    if (qEnvironmentVariableIntValue("COBALU_UPDATE_GOLDENS") == 1) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
}

// Ten documents on two widths, less the skipped one, give 19 cases. A new document needs a name
// here, a branch in documento and its golden files, first written in update mode.
std::vector<GoldenCase> casos() {
    std::vector<GoldenCase> out;
    for (const char* n : {"recibo", "comanda", "cancelacion", "corte", "propinas", "vale", "abono", "reporte",
                          "liquidacion", "prueba"})
        for (const char* p : {"58mm", "80mm"}) {
            if (std::string(n) == "vale" && std::string(p) == "58mm") continue;  // always 80 mm
            out.push_back({n, p});
        }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Documentos, Golden, ::testing::ValuesIn(casos()),
                         [](const auto& info) { return info.param.nombre + "_" + info.param.papel; });

}  // namespace
