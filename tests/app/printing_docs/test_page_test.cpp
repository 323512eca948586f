/*
 * Checks the page printed to try out a printer, by generating it for different printers and
 * reading it back through EscPosDecoder. The role, paper width, employee name and assigned lists
 * decide which blocks appear, how large the title is and how the page ends. impresora supplies a
 * network printer that tests adjust before generating, and servicioPrueba fixes the clock so that
 * the printed date is known.
 */
#include <gtest/gtest.h>

#include "core/printing/print_service.h"
#include "escpos_decoder.h"

using namespace Qt::StringLiterals;

namespace {

PrintService servicioPrueba() {
    return PrintService([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5)); }, PrintLinks{});
}

PrinterConfig impresora(PrinterRole rol, const QString& papel) {
    PrinterConfig p;
    p.name = u"Caja"_s;
    p.type = PrinterType::network;
    p.address = u"192.168.1.50"_s;
    p.port = 9100;
    p.role = rol;
    p.paperWidth = papel;
    return p;
}

// The five empty lines at the end come from the line feeds that a cut sends before cutting. The
// two-line feed is a separate command and adds nothing to lines, so it is checked through the
// records instead.
TEST(TestPage, KitchenPrinterWithoutListsEndsWithGeneralKitchenFontBDateTwoFeedsAndCut) {
    const QByteArray doc = servicioPrueba().generateTestPage(impresora(PrinterRole::mixta, u"80mm"_s));
    EXPECT_EQ(EscPosDecoder::lines(doc),
              (QStringList{u"PRUEBA DE CONEXION"_s, QString(48, u'-'), u"Impresora: Caja"_s,
                           u"Tipo: NETWORK | Formato: 80MM"_s, u"Rol: MIXTA"_s, u"Direccion: 192.168.1.50:9100"_s,
                           QString(48, u'-'), u"COCINA GENERAL: Todos los productos"_s, QString(48, u'-'),
                           u"Fecha: 07/03/2026 09:05"_s, QString(), QString(), QString(), QString(), QString()}));
    const EscPosRecord fecha = EscPosDecoder::findText(doc, u"Fecha: "_s);
    EXPECT_TRUE(fecha.fontB);
    EXPECT_EQ(fecha.align, 1);
    const EscPosRecord titulo = EscPosDecoder::findText(doc, u"PRUEBA"_s);
    EXPECT_EQ(titulo.width, 2);
    EXPECT_TRUE(titulo.bold);
    const QList<EscPosRecord> r = EscPosDecoder::decode(doc);
    EXPECT_EQ(r.first().kind, EscPosRecord::Kind::reset);
    EXPECT_EQ(r.last().kind, EscPosRecord::Kind::cut);
    // Keeps the value of the last feed found and stays 0 if the page has none.
    int feeds = 0;
    for (const auto& x : r)
        if (x.kind == EscPosRecord::Kind::feed) feeds = x.n;
    EXPECT_EQ(feeds, 2);
}

// The port set by impresora is still 9100, but the whole address line must match, so a Bluetooth
// page may not print it. On 58 mm the rule is 32 dashes rather than 48, and the title drops to
// normal width.
TEST(TestPage, NarrowCashierPageHasNoKitchenBlockOneFeedNoCut) {
    PrinterConfig p = impresora(PrinterRole::cajero, u"58mm"_s);
    p.type = PrinterType::bluetooth;
    p.address = u"AA:BB:CC:DD:EE:FF"_s;
    const QByteArray doc = servicioPrueba().generateTestPage(p);
    const QStringList lines = EscPosDecoder::lines(doc);
    EXPECT_TRUE(lines.contains(u"Direccion: AA:BB:CC:DD:EE:FF"_s));
    EXPECT_TRUE(lines.contains(QString(32, u'-')));
    EXPECT_FALSE(doc.contains("COCINA GENERAL"));
    const QList<EscPosRecord> r = EscPosDecoder::decode(doc);
    EXPECT_EQ(r.last().kind, EscPosRecord::Kind::feed);
    EXPECT_EQ(r.last().n, 1);
    EXPECT_EQ(EscPosDecoder::findText(doc, u"PRUEBA"_s).width, 1);
}

// The name is trimmed, put in capitals and stripped of accents, so "  Begoña Ruíz " becomes
// "BEGONA RUIZ". List entries lose their accents but keep their case. With an employee the name
// takes the first line and the title shrinks to normal width, even on 80 mm. Assigned lists
// replace the general kitchen block.
TEST(TestPage, EmployeeAndListsAreFoldedAndCounted) {
    TestPageOptions o;
    o.titulo = u"PRUEBA DE CONEXIÓN"_s;
    o.empleadoNombre = u"  Begoña Ruíz "_s;
    o.productosAsignados = QStringList{u"Taco al pastor"_s, u"Gringa"_s};
    o.categoriasAsignadas = QStringList{u"Bebidas frías"_s};
    const QByteArray doc = servicioPrueba().generateTestPage(impresora(PrinterRole::cocina, u"80mm"_s), o);
    const QStringList lines = EscPosDecoder::lines(doc);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{u"BEGONA RUIZ"_s, u"PRUEBA DE CONEXION"_s}));
    EXPECT_EQ(EscPosDecoder::findText(doc, u"PRUEBA"_s).width, 1);
    EXPECT_TRUE(lines.contains(u"PRODUCTOS QUE COCINA (2):"_s));
    EXPECT_TRUE(lines.contains(u"  * Gringa"_s));
    EXPECT_TRUE(lines.contains(u"CATEGORIAS ASIGNADAS (1):"_s));
    EXPECT_TRUE(lines.contains(u"  * Bebidas frias"_s));
    EXPECT_FALSE(doc.contains("COCINA GENERAL"));
}

}  // namespace
