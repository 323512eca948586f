/*
 * Builds printed documents from hand-made sales, cash movements and report rows, then checks the
 * ESC/POS bytes that come out: receipts, kitchen tickets, cash closings, tip slips, credit papers
 * and product reports. The helpers make a small valid sale and its input; a test changes the few
 * fields that matter, has a fresh service with a fixed clock generate the bytes, and reads them
 * back through EscPosDecoder. Text is mostly compared as decoded lines, style and paper handling
 * as decoded records, and some accented characters as raw bytes. The tests share no mutable state,
 * so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include "core/printing/print_service.h"
#include "core/printing/print_text.h"
#include "escpos_decoder.h"

using namespace Qt::StringLiterals;

namespace {

// All moments fall on the same day, 7 March 2026, so expected texts differ only in the time and
// can be written out as literals.
QDateTime at(int h, int m) { return QDateTime(QDate(2026, 3, 7), QTime(h, m)); }

// The clock always answers 13:40, which is why "1:40 PM" is expected wherever a document prints
// the current time. A new service per call keeps one document from influencing the next. The
// second link is the base of the map QR, to which the receipt appends "?q=" and the coordinates.
PrintService servicio() {
    return PrintService([] { return at(13, 40); },
                        PrintLinks{u"https://tienda.example/vecindo"_s, u"https://mapas.example/"_s});
}

// The id is the key that joins a line to its product name in drafts(). With "d1" or "d2" the name
// is found; another id exercises the missing-draft path.
DetalleVenta linea(const QString& id, int cantidad, double subtotal, QList<QJsonObject> opciones = {},
                   std::optional<QString> nota = std::nullopt) {
    DetalleVenta d;
    d.idDetalle = id;
    d.cantidad = cantidad;
    d.subtotal = subtotal;
    d.opciones = std::move(opciones);
    d.notasCocina = std::move(nota);
    return d;
}

QJsonObject opcion(const QString& nombre, QJsonValue extra = QJsonValue()) {
    QJsonObject o{{u"nombre"_s, nombre}};
    // The default argument is a JSON null, so an option made without a price has no precioExtra
    // key at all. That is a different input from a price of 0, which is stored.
    if (!extra.isUndefined() && !extra.isNull()) o.insert(u"precioExtra"_s, extra);
    return o;
}

// One product has no variant and the other has one, so both name forms are covered: "Taco al
// pastor" alone and "Gringa (Harina)".
DraftsPorDetalle drafts() {
    DraftsPorDetalle d;
    DetalleVentaDraft t;
    t.nombreProducto = u"Taco al pastor"_s;
    d.insert(u"d1"_s, t);
    DetalleVentaDraft g;
    g.nombreProducto = u"Gringa"_s;
    g.nombreVariante = u"Harina"_s;
    d.insert(u"d2"_s, g);
    return d;
}

// A consistent paid cash sale: lines of 60 and 40 add up to the total of 100, and 200 received
// leaves 100 in change. Tests that alter an amount must keep in mind that nothing here
// recalculates the others.
Venta ventaBase() {
    Venta v;
    v.folio = u"1042"_s;
    v.creadoEn = at(13, 40);
    v.tipoEntrega = TipoEntrega::local;
    v.estadoVenta = EstadoVenta::pagada;
    v.metodoPago = MetodoPago::efectivo;
    v.subtotal = 100;
    v.total = 100;
    v.montoPagado = 0;
    v.montoRecibido = 200;
    v.cambio = 100;
    v.detalles = {linea(u"d1"_s, 2, 60), linea(u"d2"_s, 1, 40)};
    return v;
}

// The business phone set here reduces to 5512345678, the number the customer phone is compared
// with in the test on business phones. Changing it would quietly take the point out of that test.
CashierReceiptInput recibo(Venta v, QString papel = u"80mm"_s) {
    CashierReceiptInput in;
    in.venta = std::move(v);
    in.drafts = drafts();
    in.nombreNegocio = u"Taquería Doña Lú"_s;
    in.telefonoNegocio = u"55 1234 5678"_s;
    in.paperWidth = papel;
    return in;
}

QStringList lines(const QByteArray& b) { return EscPosDecoder::lines(b); }
// Matches a whole decoded line, so stray padding or extra text makes it fail. Rows laid out in
// columns need hasPart, which accepts the text anywhere within a line.
bool has(const QByteArray& b, const QString& line) { return lines(b).contains(line); }
bool hasPart(const QByteArray& b, const QString& part) {
    for (const QString& l : lines(b))
        if (l.contains(part)) return true;
    return false;
}

// ---- text helpers ----

TEST(PrintTextTest, NormalizeFoldsSpanishAccentsOnly) {
    // Letters lose their accents and ñ becomes n, but the opening "¡" survives, because the
    // documents print it.
    EXPECT_EQ(PrintText::normalize(u"Ñandú Áéíóú ¡ya!"_s), u"Nandu Aeiou ¡ya!"_s);
    // Grave, circumflex and diaeresis vowels are folded too, while ç stays as it is.
    EXPECT_EQ(PrintText::normalize(u"çàèìòùâêîôûäëïöü"_s), u"çaeiouaeiouaeiou"_s);
}

// Punctuation and prefixes drop out before the last ten digits are compared: "015512345678" and
// "99 5512345678" both end in 5512345678 and match. Inputs without digits never match, not even
// two empty ones; otherwise a sale without a phone would look like the business's own.
TEST(PrintTextTest, SamePhoneComparesLastTenDigits) {
    struct Case { std::optional<QString> a, b; bool same; };
    for (const Case& c : {Case{u"+52 (55) 1234-5678"_s, u"5512345678"_s, true},
                          Case{u"015512345678"_s, u"99 5512345678"_s, true},
                          Case{u""_s, u""_s, false}, Case{u"abc"_s, u"5512345678"_s, false},
                          Case{std::nullopt, u"5512345678"_s, false},
                          Case{u"5512345679"_s, u"5512345678"_s, false}})
        EXPECT_EQ(PrintText::isSamePhone(c.a, c.b), c.same) << c.a.value_or(u"null"_s).toStdString();
}

TEST(PrintTextTest, LabelsAndMoney) {
    // The label lookup ignores surrounding spaces and case. A method it does not know is printed
    // in capitals, as "vale" shows.
    EXPECT_EQ(PrintText::pagoStringLabel(u"  Terminal "_s), u"Tarjeta"_s);
    EXPECT_EQ(PrintText::pagoStringLabel(u"vale"_s), u"VALE"_s);
    EXPECT_EQ(PrintText::pagoLabel(MetodoPago::credito), u"CRÉDITO"_s);
    EXPECT_EQ(PrintText::money(1234.5), u"$1234.50"_s);
    // The minus sign comes after the currency sign here; the cash closing writes its difference
    // the other way round, as "-$12.50".
    EXPECT_EQ(PrintText::money(-0.5), u"$-0.50"_s);
    EXPECT_EQ(PrintText::percent(33.5), u"34"_s);
    // Halves round up rather than to the even number, which would give 66. As a result the
    // complementary shares 33.5 and 66.5 are shown as 34 and 67, adding up to 101.
    EXPECT_EQ(PrintText::percent(66.5), u"67"_s);
    // Hour 0 and hour 12 are the edges of the 12-hour clock: both print as 12, and only AM or PM
    // tells them apart.
    EXPECT_EQ(PrintText::hora12(at(0, 5)), u"12:05 AM"_s);
    EXPECT_EQ(PrintText::hora12(at(12, 0)), u"12:00 PM"_s);
    // This format pads the hour to two digits, unlike the "1:40 PM" in the receipt's own date
    // line.
    EXPECT_EQ(PrintText::fechaHora12(at(13, 40)), u"07/03/2026 01:40 PM"_s);
}

// forWidth takes the narrow profile for exactly "58mm"; a space, capitals or an empty string fall
// back to wide paper. forWidthLoose trims and ignores case first, so the two are not
// interchangeable for the same setting.
TEST(PrintTextTest, PaperProfileOnlyExact58IsNarrow) {
    EXPECT_TRUE(PaperProfile::forWidth(u"58mm"_s).narrow);
    for (const QString& p : {u"80mm"_s, u"58 mm"_s, QString(), u"58MM"_s}) EXPECT_FALSE(PaperProfile::forWidth(p).narrow);
    EXPECT_TRUE(PaperProfile::forWidthLoose(u" 58MM "_s).narrow);
}

TEST(ProcessLogoBytes, ScalesWideLogosAndEmptiesNonImages) {
    // Encodes a real PNG in memory, so the code under test goes through image decoding without
    // needing a file on disk.
    auto png = [](int w) {
        QImage img(w, 10, QImage::Format_RGB32);
        img.fill(Qt::black);
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return out;
    };
    // 385 is one pixel over the limit and is scaled down to 384; a logo of 200 is left alone
    // rather than enlarged. Bytes that are no image give an empty result instead of an error.
    EXPECT_EQ(QImage::fromData(PrintService::processLogoBytes(png(385))).width(), 384);
    EXPECT_EQ(QImage::fromData(PrintService::processLogoBytes(png(200))).width(), 200);
    EXPECT_TRUE(PrintService::processLogoBytes("no es una imagen").isEmpty());
}

// ---- sale receipt ----

TEST(CashierReceipt, PaidCashSaleHeaderLinesTotalsAndClosing) {
    const QByteArray b = servicio().generateCashierReceiptBytes(recibo(ventaBase()));
    const QStringList l = lines(b);
    // The business name is both stripped of accents and put in capitals, and it is the very first
    // line when there is no logo.
    EXPECT_EQ(l.at(0), u"TAQUERIA DONA LU"_s);
    EXPECT_TRUE(has(b, u"Tel: 55 1234 5678"_s));
    EXPECT_TRUE(has(b, u"TICKET DE VENTA"_s));
    EXPECT_TRUE(has(b, u"Folio: #1042"_s));
    EXPECT_TRUE(has(b, u"Fecha: 07/03/2026  Hora: 1:40 PM"_s));
    EXPECT_TRUE(has(b, u"Modalidad: LOCAL"_s));
    EXPECT_TRUE(has(b, u"Le atendio: Caja"_s));
    EXPECT_TRUE(hasPart(b, u"2x     Taco al pastor"_s));
    EXPECT_TRUE(hasPart(b, u"Gringa (Harina)"_s));
    EXPECT_TRUE(hasPart(b, u"Pago: EFECTIVO"_s));
    EXPECT_TRUE(hasPart(b, u"Cambio:"_s));
    EXPECT_EQ(EscPosDecoder::findText(b, u"TOTAL:"_s).bold, true);
    // "¡" goes out as 0xA1; no code table, no drawer kick; 80 mm ends with a cut.
    EXPECT_TRUE(b.contains(QByteArray("\xA1" "Gracias por su preferencia!")));
    for (const EscPosRecord& r : EscPosDecoder::decode(b)) {
        EXPECT_NE(r.kind, EscPosRecord::Kind::codePage);
        EXPECT_NE(r.kind, EscPosRecord::Kind::drawerKick);
    }
    EXPECT_EQ(EscPosDecoder::decode(b).last().kind, EscPosRecord::Kind::cut);
}

TEST(CashierReceipt, PreBillOfTableShowsTotalOnlyAndCreditTableStaysCredit) {
    Venta v = ventaBase();
    // A table's sale still waiting for payment is a pre-bill: the customer sees what is owed, but
    // no payment method and no pending balance, since nothing has been settled yet.
    v.estadoVenta = EstadoVenta::pendientePago;
    v.idMesa = u"m1"_s;
    v.nombreMesa = u"Terraza 2"_s;
    v.montoPagado = 0;
    QByteArray b = servicio().generateCashierReceiptBytes(recibo(v));
    EXPECT_TRUE(has(b, u"PRECUENTA"_s));
    EXPECT_TRUE(has(b, u"Mesa: Terraza 2"_s));
    EXPECT_TRUE(hasPart(b, u"TOTAL:"_s));
    EXPECT_FALSE(hasPart(b, u"Pago:"_s));
    EXPECT_FALSE(hasPart(b, u"PENDIENTE"_s));

    // Same table and same pending state, but credit takes precedence over the pre-bill: the
    // heading changes and the payment section stays out.
    v.metodoPago = MetodoPago::credito;
    b = servicio().generateCashierReceiptBytes(recibo(v));
    EXPECT_TRUE(has(b, u"VENTA A CREDITO"_s));
    EXPECT_FALSE(hasPart(b, u"FORMA DE PAGO"_s));
}

TEST(CashierReceipt, PasaIsPickupEvenWithFeeAndNoSubtypeWithFeeIsDelivery) {
    Venta v = ventaBase();
    v.tipoEntrega = TipoEntrega::llevar;
    // The subtype decides before the fee does. Phone, coordinates and a fee of 30 are all present,
    // so the missing GPS and phone lines show that pickup suppresses them, not that the data was
    // lacking.
    v.subTipoEntrega = u"pasa"_s;
    v.costoEnvio = 30;
    v.agendadoPara = at(15, 0);
    v.telefonoCliente = u"5598765432"_s;
    v.latitudEntrega = 19.4326;
    v.longitudEntrega = -99.1332;
    QByteArray b = servicio().generateCashierReceiptBytes(recibo(v));
    EXPECT_TRUE(has(b, u"HORA DE RECOGIDA: 3:00 PM"_s));
    EXPECT_FALSE(hasPart(b, u"UBICACION GPS"_s));
    EXPECT_FALSE(hasPart(b, u"Telefono: "_s));

    // Without a subtype the fee alone turns the same order into a delivery, which brings out the
    // delivery time, the customer and the map.
    v.subTipoEntrega.reset();
    v.estadoVenta = EstadoVenta::pendientePago;
    v.montoPagado = 0;
    b = servicio().generateCashierReceiptBytes(recibo(v));
    EXPECT_TRUE(has(b, u"HORA DE ENTREGA: 3:00 PM"_s));
    EXPECT_TRUE(has(b, u"Cliente: 5598765432"_s));  // delivery shows the phone as the customer
    EXPECT_TRUE(has(b, u"UBICACION GPS (GOOGLE MAPS):"_s));
    bool qr = false;
    // The QR content is compared in full, so both the order (latitude, then longitude) and the
    // unpadded decimals are fixed.
    for (const EscPosRecord& r : EscPosDecoder::decode(b))
        if (r.kind == EscPosRecord::Kind::qr && r.data == "https://mapas.example/?q=19.4326,-99.1332") qr = true;
    EXPECT_TRUE(qr);
    // The amount to collect is the total less what was paid, 100 - 0. The shipping fee of 30 is
    // not added on top of the total.
    EXPECT_TRUE(hasPart(b, u"*** COBRAR AL ENTREGAR: $100.00 ***"_s));
}

TEST(CashierReceipt, BusinessPhoneIsNotPrintedAsCustomer) {
    Venta v = ventaBase();
    v.tipoEntrega = TipoEntrega::domicilio;
    v.idCliente = u"c1"_s;
    // Written differently, but its last ten digits are 5512345678, the business phone from
    // recibo(). A customer id is set as well, and even so no customer line may appear.
    v.telefonoCliente = u"+52 55 1234 5678"_s;
    const QByteArray b = servicio().generateCashierReceiptBytes(recibo(v));
    EXPECT_FALSE(hasPart(b, u"Cliente: "_s));
    EXPECT_FALSE(hasPart(b, u"Telefono: "_s));
    // The app block still counts the stored phone.
    EXPECT_TRUE(has(b, u"Consulta tus puntos en la app:"_s));
}

TEST(CashierReceipt, OptionsGroupedWithExtrasAndMissingDraftPrintsProducto) {
    Venta v = ventaBase();
    // The extra price may arrive as text or as a number: "10" and 10 count as the same option,
    // giving 2x Queso and 10 + 10 = 20. A price of 0 prints no amount, and the option without a
    // name is dropped along with its 5.
    v.detalles = {linea(u"d1"_s, 1, 45, {opcion(u"Queso"_s, u"10"_s), opcion(u"Queso"_s, 10), opcion(u"Sin cebolla"_s, 0),
                                          opcion(QString(), 5)},
                        u"bien dorado"_s),
                  linea(u"borrado"_s, 1, 10)};
    // The second line's id has no entry in drafts(), so it prints as "Producto" rather than being
    // left out of the receipt.
    const QByteArray b = servicio().generateCashierReceiptBytes(recibo(v));
    EXPECT_TRUE(has(b, u"  * 2x Queso (+$20.00), Sin cebolla"_s));
    EXPECT_TRUE(has(b, u"  Nota: bien dorado"_s));
    EXPECT_TRUE(hasPart(b, u"Producto"_s));
}

TEST(CashierReceipt, PaymentsPerMethodPaidAndPending) {
    Venta v = ventaBase();
    // 100 is paid but the movements account for just 40 by card; the remaining 60 is expected on
    // the cash row.
    v.montoPagado = 100;
    MovimientoCaja tarjeta;
    tarjeta.monto = 40;
    tarjeta.metodoPago = u" Tarjeta "_s;
    CashierReceiptInput in = recibo(v);
    in.pagos = QList<MovimientoCaja>{tarjeta};
    QByteArray b = servicio().generateCashierReceiptBytes(in);
    EXPECT_TRUE(has(b, u"FORMAS DE PAGO:"_s));
    const QStringList l = lines(b);
    // Finds a row by its label, including the leading space, and collapses the column padding so
    // the check does not depend on the paper's width. An absent row gives an empty string, which
    // fails the comparison.
    auto rowOf = [&](const QString& label) {
        for (const QString& x : l)
            if (x.startsWith(label)) return x.simplified();
        return QString();
    };
    EXPECT_EQ(rowOf(u" Tarjeta:"_s), u"Tarjeta: $40.00"_s);
    EXPECT_EQ(rowOf(u" Efectivo:"_s), u"Efectivo: $60.00"_s);

    // Now the sale is pending with two cash instalments, 30 and 20, spelled in different case.
    // They merge into one row of -$50.00, negative because it is taken off the total, and leave
    // 100 - 50 = 50 to pay.
    v.estadoVenta = EstadoVenta::pendientePago;
    v.montoPagado = 50;
    MovimientoCaja a, c;
    a.monto = 30;
    a.metodoPago = u"efectivo"_s;
    c.monto = 20;
    c.metodoPago = u"EFECTIVO"_s;
    in = recibo(v);
    in.pagos = QList<MovimientoCaja>{a, c};
    b = servicio().generateCashierReceiptBytes(in);
    EXPECT_TRUE(has(b, u"ABONOS REGISTRADOS:"_s));
    // Counting the rows catches a duplicate; checking that one row exists would still pass if the
    // two spellings were listed separately.
    int efectivo = 0;
    for (const QString& x : lines(b))
        if (x.startsWith(u" Efectivo:"_s)) {
            ++efectivo;
            EXPECT_EQ(x.simplified(), u"Efectivo: -$50.00"_s);
        }
    EXPECT_EQ(efectivo, 1);
    EXPECT_TRUE(hasPart(b, u"PENDIENTE DE PAGO:"_s));
    EXPECT_TRUE(hasPart(b, u"*** SALDO PENDIENTE: $50.00 ***"_s));
}

TEST(CashierReceipt, RoundingShippingLabelAndShowTotalOff) {
    Venta v = ventaBase();
    v.redondeo = -0.4;
    v.costoEnvio = 25;
    v.puntosGanados = 10;
    QByteArray b = servicio().generateCashierReceiptBytes(recibo(v));
    EXPECT_TRUE(hasPart(b, u"$-0.40"_s));
    EXPECT_TRUE(b.contains(QByteArray("Env\xEDo:")));  // sent as written, Latin-1

    // A rounding of zero drops its row altogether instead of printing $0.00.
    v.redondeo = 0;
    b = servicio().generateCashierReceiptBytes(recibo(v));
    EXPECT_FALSE(hasPart(b, u"Redondeo:"_s));

    CashierReceiptInput in = recibo(v);
    // Hiding the total also hides the subtotal and payment, but the loyalty block does not depend
    // on it: the sale still carries its 10 points.
    in.settings.showTotal = false;
    b = servicio().generateCashierReceiptBytes(in);
    EXPECT_FALSE(hasPart(b, u"Subtotal:"_s));
    EXPECT_FALSE(hasPart(b, u"Pago:"_s));
    EXPECT_TRUE(has(b, u"PUNTOS DE FIDELIDAD"_s));
    EXPECT_TRUE(has(b, u"Consulta tus puntos en la app:"_s));
}

TEST(CashierReceipt, CreditSalePendingShowsAccountAndDebt) {
    Venta v = ventaBase();
    v.estadoVenta = EstadoVenta::pendientePago;
    v.metodoPago = MetodoPago::credito;
    v.montoPagado = 0;
    // The sale has no customer name, so the account line falls back to "Cliente" followed by the
    // phone.
    v.telefonoCliente = u"5598765432"_s;
    CashierReceiptInput in = recibo(v, u"58mm"_s);
    // The accumulated debt comes from the input and not from the sale: 350 is printed although
    // this sale is for 100.
    in.deudaCredito = 350;
    const QByteArray b = servicio().generateCashierReceiptBytes(in);
    EXPECT_TRUE(has(b, u"VENTA A CREDITO"_s));
    EXPECT_TRUE(has(b, u"CUENTA: Cliente 5598765432"_s));
    // 22 characters in a 20-character column: the label carries over to a second row.
    EXPECT_TRUE(hasPart(b, u"DEUDA TOTAL ACUMULAD"_s));
    EXPECT_TRUE(hasPart(b, u"$350.00"_s));
    EXPECT_TRUE(has(b, u"*** VENTA A CREDITO ***"_s));
    EXPECT_TRUE(has(b, u"Consulta tu saldo y abonos en la app:"_s));
    EXPECT_EQ(EscPosDecoder::decode(b).last().kind, EscPosRecord::Kind::feed);  // 58 mm: no cut
}

TEST(CashierReceipt, LogoScaledToProfileWidthAndVehicleDefaults) {
    QImage img(1000, 4, QImage::Format_RGB32);
    img.fill(Qt::black);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    Venta v = ventaBase();
    // The snapshot gives make and model without a type, so the receipt has to fill in "Sedan"
    // itself.
    v.vehiculoSnapshot = QJsonObject{{u"marca_modelo"_s, u"Nissan Versa"_s}};
    v.numeroTapetes = 4;
    // The source image is 1000 pixels wide, beyond both limits, so each paper must scale it to its
    // own width: 384 or 320.
    for (const auto& [papel, ancho] : {std::pair{u"80mm"_s, 384}, std::pair{u"58mm"_s, 320}}) {
        CashierReceiptInput in = recibo(v, papel);
        in.logo = png;
        const QByteArray b = servicio().generateCashierReceiptBytes(in);
        const QList<EscPosRecord> r = EscPosDecoder::decode(b);
        // The logo is the second record, right after the one that opens the document. The kind is
        // asserted first because the width that follows means nothing for another kind of record.
        ASSERT_EQ(r.at(1).kind, EscPosRecord::Kind::raster);
        // A raster row packs eight pixels into a byte, so 48 bytes are 384 pixels and 40 bytes are
        // 320.
        EXPECT_EQ(r.at(1).widthBytes * 8, ancho);
        EXPECT_TRUE(has(b, u"Tipo: Sedan | Tapetes: 4"_s));
    }
}

// ---- kitchen ----

TEST(KitchenTicket, LargeLinesOptionsAndProfiles) {
    Venta v = ventaBase();
    // Pickup again, with phone and address filled in on purpose: their absence below shows that
    // the ticket leaves them out for pickup.
    v.tipoEntrega = TipoEntrega::llevar;
    v.subTipoEntrega = u"pasa"_s;
    v.telefonoCliente = u"5598765432"_s;
    v.direccionEntregaSnapshot = u"Calle 1"_s;
    v.agendadoPara = at(0, 5);
    const QList<DetalleVenta> ls{linea(u"d1"_s, 3, 0, {opcion(u"Queso"_s), opcion(u"Queso"_s), opcion(u"Salsa"_s)}, u"sin cebolla"_s)};
    QByteArray b = servicio().generateKitchenTicketBytes(drafts(), false, ls, u"5512345678"_s, u"80mm"_s, v);
    EXPECT_TRUE(has(b, u"COMANDA COCINA"_s));
    EXPECT_TRUE(has(b, u"(PARA LLEVAR)"_s));
    EXPECT_TRUE(has(b, u"Hora: 1:40 PM"_s));
    EXPECT_FALSE(hasPart(b, u"Tel: "_s));
    EXPECT_FALSE(hasPart(b, u"Dir: "_s));
    EXPECT_TRUE(has(b, u"HORA DE RECOGIDA: 12:05 AM"_s));
    const EscPosRecord l = EscPosDecoder::findText(b, u"3x Taco al pastor"_s);
    EXPECT_EQ(l.width, 2);
    EXPECT_TRUE(l.bold);
    EXPECT_TRUE(has(b, u" >> 2x Queso, Salsa"_s));
    EXPECT_TRUE(has(b, u" * NOTA: sin cebolla"_s));
    // No currency sign anywhere on the ticket: the kitchen sees quantities and options, never
    // prices.
    EXPECT_FALSE(hasPart(b, u"$"_s));

    // The second argument turns on the extra heading; the paper changes too, and on 58 mm the
    // product line stays double width but loses its bold.
    b = servicio().generateKitchenTicketBytes(drafts(), true, ls, std::nullopt, u"58mm"_s, v);
    EXPECT_TRUE(has(b, u"*** COOP / EXTRA ***"_s));
    EXPECT_EQ(EscPosDecoder::findText(b, u"COOP"_s).width, 1);
    // At double width 16 characters fit in the 32 columns, and "3x Taco al pastor" has 17, so the
    // search uses just its beginning.
    const EscPosRecord n = EscPosDecoder::findText(b, u"3x Taco"_s);
    EXPECT_EQ(n.width, 2);
    EXPECT_FALSE(n.bold);
    EXPECT_TRUE(has(b, QString(32, u'-')));
    EXPECT_EQ(EscPosDecoder::decode(b).last().kind, EscPosRecord::Kind::feed);
}

TEST(KitchenTicket, DeliveryLikeByFeeAndCustomerIdWithoutName) {
    Venta v = ventaBase();
    v.tipoEntrega = TipoEntrega::llevar;
    // A takeaway order with a fee and no subtype counts as delivery for the kitchen too, following
    // the same rule as the receipt. The item list is empty, and the heading data must still print.
    v.costoEnvio = 30;
    v.direccionEntregaSnapshot = u"Av. Juárez 10"_s;
    v.telefonoCliente = u"5598765432"_s;
    v.nombreClienteMostrador = u"Ana"_s;
    v.agendadoPara = at(13, 40);
    QByteArray b = servicio().generateKitchenTicketBytes(drafts(), false, {}, std::nullopt, u"80mm"_s, v);
    EXPECT_TRUE(has(b, u"Tel: 5598765432"_s));
    EXPECT_TRUE(has(b, u"Dir: Av. Juarez 10"_s));
    EXPECT_TRUE(has(b, u"HORA DE ENTREGA: 1:40 PM"_s));

    // Local sale with a customer id but no name: the phone takes the name's place on the customer
    // line and is not repeated as "Tel:".
    v = ventaBase();
    v.idCliente = u"c1"_s;
    v.telefonoCliente = u"5598765432"_s;
    b = servicio().generateKitchenTicketBytes(drafts(), false, {}, std::nullopt, u"80mm"_s, v);
    EXPECT_TRUE(has(b, u"Cliente: 5598765432"_s));
    EXPECT_FALSE(hasPart(b, u"Tel: "_s));
}

TEST(KitchenCancellation, HeadsItemsAndKeepsAccentedTimeLabel) {
    Venta v = ventaBase();
    v.idMesa = u"m7"_s;
    const QList<DetalleVenta> ls{linea(u"d2"_s, 1, 0, {opcion(u"Extra queso"_s)}, u"urgente"_s)};
    const QByteArray b = servicio().generateKitchenCancellationTicketBytes(drafts(), ls, std::nullopt, u"80mm"_s, v);
    EXPECT_TRUE(has(b, u"*** ANULADO / CANCELADO ***"_s));
    EXPECT_TRUE(has(b, u">>> NO PREPARAR ESTOS ITEMS <<<"_s));
    // Compared as bytes because this fixed label keeps its accent: 0xF3 is "ó" in Latin-1. Names
    // and notes, by contrast, lose theirs.
    EXPECT_TRUE(b.contains(QByteArray("Hora Anulaci\xF3n: 1:40 PM")));
    // The table has an id but no name, so the id itself is printed.
    EXPECT_TRUE(has(b, u"Mesa: m7"_s));
    EXPECT_TRUE(has(b, u"CANCELAR: 1x Gringa (Harina)"_s));
    // The cancelled option carries its own mark, so it cannot be read as something to prepare, and
    // it prints at normal width.
    const EscPosRecord o = EscPosDecoder::findText(b, u"[CANCELADO]"_s);
    EXPECT_EQ(o.text(), u" >> [CANCELADO]: Extra queso"_s);
    EXPECT_EQ(o.width, 1);
    EXPECT_TRUE(has(b, QString(48, u'=')));
}

// ---- cash register ----

TEST(CorteCajaTicket, DifferenceTextsListedMovementsAndExpectedDigital) {
    CorteCajaTicketInput in;
    in.nombreEstacion = u"Caja"_s;
    in.nombreCajero = u"José"_s;
    in.numeroVentas = 3;
    // The shift code is the first five characters of this id in capitals, giving T-ABCDE.
    in.corte.idCorte = u"abcdef123"_s;
    in.corte.fechaApertura = at(8, 0);
    in.corte.estado = CorteCajaEstado::abierta;
    in.nombreNegocio = u"Mi Negocio"_s;
    in.ventasEfectivo = 100;
    in.ventasTarjeta = 50;
    in.ventasTransferencia = 25;
    MovimientoCaja e1, e2, r1, r2;
    // Entries are made by card and by transfer so that they raise the expected digital amounts: 50
    // + 10 = 60 by card and 25 + 5 = 30 by transfer. The sales total ignores them and stays 100 +
    // 50 + 25 = 175.
    e1.tipo = TipoMovimientoCaja::entrada; e1.monto = 10; e1.concepto = u"Cambio"_s; e1.metodoPago = u"tarjeta"_s;
    e2.tipo = TipoMovimientoCaja::entrada; e2.monto = 5; e2.concepto = u"Deposito"_s; e2.metodoPago = u"transferencia"_s;
    // A refund with the subtype "ajuste_venta" must stay out of the printed movements; the next
    // one, without a subtype, is listed as -$8.00.
    r1.tipo = TipoMovimientoCaja::reembolso; r1.monto = 7; r1.concepto = u"Ajuste"_s; r1.subtipoSalida = u"ajuste_venta"_s;
    r2.tipo = TipoMovimientoCaja::reembolso; r2.monto = 8; r2.concepto = u"Devolucion"_s;
    in.movimientos = {e1, e2, r1, r2};
    // Returns what follows the label, trimmed of column padding, or an empty string when no line
    // starts with it.
    auto row = [](const QByteArray& b, const QString& label) {
        for (const QString& x : EscPosDecoder::lines(b))
            if (x.startsWith(label)) return x.mid(label.size()).trimmed();
        return QString();
    };
    struct Case { double dif; const char* text; };
    // Surplus, shortage and exact match differ in sign and wording; zero carries no sign.
    for (const Case c : {Case{12.5, "+$12.50 (Sobrante)"}, Case{-12.5, "-$12.50 (Faltante)"}, Case{0, "$0.00 (Exacto)"}}) {
        in.diferencia = c.dif;
        const QByteArray b = servicio().generateCorteCajaReceiptBytes(in);
        EXPECT_EQ(row(b, u"DIFERENCIA:"_s), QString::fromUtf8(c.text));
    }
    // Built after the loop, so it keeps the last case's difference of 0; the checks below do not
    // look at it.
    const QByteArray b = servicio().generateCorteCajaReceiptBytes(in);
    EXPECT_TRUE(has(b, u"Turno: T-ABCDE"_s));
    EXPECT_TRUE(has(b, u"Cajero: Jose"_s));
    EXPECT_TRUE(has(b, u"Cierre:   07/03/2026 01:40 PM"_s));  // open: now
    EXPECT_TRUE(has(b, u"Estado:   ABIERTA"_s));
    EXPECT_FALSE(hasPart(b, u"Billetera Digital:"_s));
    EXPECT_EQ(row(b, u"TOTAL VENTAS (3):"_s), u"$175.00"_s);
    EXPECT_EQ(row(b, u"TARJETA ESPERADA:"_s), u"$60.00"_s);
    EXPECT_EQ(row(b, u"TRANSF. ESPERADA:"_s), u"$30.00"_s);
    // 0xB7 is the middle dot in Latin-1. The payment method is added in brackets when the movement
    // has one.
    EXPECT_TRUE(b.contains(QByteArray("  +$10.00 \xB7 Cambio (tarjeta)")));
    EXPECT_TRUE(b.contains(QByteArray("  -$8.00 \xB7 Devolucion")));
    EXPECT_FALSE(b.contains("Ajuste"));
}

TEST(TipSettlement, CopiesAndNarrowSignature) {
    // Copy 1 goes to the employee and bears the signature of the cash desk; copy 2 is signed by
    // the employee. Each party thus keeps the other's signature. The signature rule is 24
    // characters on narrow paper and 32 on wide.
    const QByteArray b1 = servicio().generateTipSettlementTicketBytes(u"Ana"_s, u"Rosa"_s, u"1a2b3c4d"_s, u"Mi Negocio"_s, 1, 150, u"58mm"_s);
    EXPECT_TRUE(has(b1, u"COPIA 1: RECEPTOR (EMPLEADO / MESERO)"_s));
    EXPECT_TRUE(has(b1, u"Fecha: 07/03/2026  Hora: 1:40 PM"_s));
    EXPECT_TRUE(has(b1, u"Ref/Movimiento: #1a2b3c4d"_s));
    EXPECT_TRUE(has(b1, QString(24, u'_')));
    EXPECT_TRUE(has(b1, u"Firma / Sello de Caja (Entrego)"_s));
    EXPECT_EQ(EscPosDecoder::findText(b1, u"$150.00 MXN"_s).width, 2);
    EXPECT_EQ(EscPosDecoder::decode(b1).last().kind, EscPosRecord::Kind::feed);
    // An empty reference removes its whole line rather than printing a bare label.
    const QByteArray b2 = servicio().generateTipSettlementTicketBytes(u"Ana"_s, u"Rosa"_s, QString(), u"Mi Negocio"_s, 2, 150, u"80mm"_s);
    EXPECT_TRUE(has(b2, u"Firma de Empleado (Recibio)"_s));
    EXPECT_TRUE(has(b2, QString(32, u'_')));
    EXPECT_FALSE(hasPart(b2, u"Ref/Movimiento"_s));
}

// ---- credit ----

TEST(CreditDocuments, VoucherIsAlways80mmAndOptionalLines) {
    // No paper width is passed, so the voucher has a single layout of 48 columns. One optional
    // argument is absent and the other is an empty string, and both must make their line
    // disappear.
    const QByteArray b = servicio().generateValeCreditoReceiptBytes(std::nullopt, u"Préstamo"_s, at(13, 40), u"V-9"_s,
                                                                    u"Ana"_s, 250, u"Mi Negocio"_s, u""_s);
    EXPECT_EQ(EscPosDecoder::decode(b).first().kind, EscPosRecord::Kind::text);  // no reset
    EXPECT_TRUE(has(b, QString(48, u'=')));
    // 23 pairs plus a closing dash make 47 characters, one short of the full width, so the cut
    // line does not wrap.
    EXPECT_TRUE(has(b, u"- "_s.repeated(23) + u'-'));
    EXPECT_TRUE(has(b, u"$250.00 MXN"_s));
    EXPECT_TRUE(has(b, u"Fecha:    07/03/2026 01:40 PM"_s));
    EXPECT_FALSE(hasPart(b, u"Telefono: "_s));
    EXPECT_FALSE(hasPart(b, u"Autorizo: "_s));
    EXPECT_TRUE(EscPosDecoder::findText(b, u"Me comprometo"_s).fontB);
    EXPECT_EQ(EscPosDecoder::decode(b).last().kind, EscPosRecord::Kind::cut);
}

TEST(CreditDocuments, PaymentReceiptBalancesAndProfiles) {
    struct Case { double restante; const char* cierre; };
    // A remainder of one cent still counts as settled, which absorbs rounding leftovers; two cents
    // is a debt and gets the ordinary thank-you.
    for (const Case c : {Case{0.01, "¡CUENTA LIQUIDADA EN SU TOTALIDAD!"}, Case{0.02, "¡Gracias por su abono puntual!"}}) {
        const QByteArray b = servicio().generateComprobanteAbonoReceiptBytes(
            u"Ana"_s, u"Abono"_s, at(13, 40), u"transferencia"_s, u"Luis"_s, 1250.5, 2000, c.restante, u"Mi Negocio"_s,
            PaperProfile::mm80(), std::nullopt);
        EXPECT_TRUE(has(b, QString::fromUtf8(c.cierre)));
        EXPECT_TRUE(has(b, u"Metodo:   TRANSFERENCIA"_s));
        // Amounts here have a thousands separator, unlike PrintText::money, which writes 1234.5 as
        // $1234.50.
        EXPECT_TRUE(has(b, u"$1,250.50 MXN"_s));
        EXPECT_TRUE(has(b, u"Saldo Anterior:     $2,000.00"_s));
        EXPECT_FALSE(hasPart(b, u"Consulta tu estado"_s));
        EXPECT_TRUE(has(b, QString(32, u'_')));
    }
    // The same receipt on narrow paper and with a phone. Its separators follow the 32 columns: 15
    // pairs and a dash make 31.
    const QByteArray n = servicio().generateComprobanteAbonoReceiptBytes(
        u"Ana"_s, u"Abono"_s, at(13, 40), u"efectivo"_s, u"Luis"_s, 10, 20, 10, u"Mi Negocio"_s, PaperProfile::mm58(),
        u"5598765432"_s);
    EXPECT_TRUE(has(n, QString(32, u'-')));
    EXPECT_TRUE(has(n, u"- "_s.repeated(15) + u'-'));
    EXPECT_TRUE(has(n, QString(24, u'_')));
    // Stays 0 if no QR is printed, so the comparison with 4 checks both that the code exists and
    // its size.
    int qr = 0;
    for (const EscPosRecord& r : EscPosDecoder::decode(n))
        if (r.kind == EscPosRecord::Kind::qr) qr = r.qrSize;
    EXPECT_EQ(qr, 4);
    EXPECT_EQ(EscPosDecoder::decode(n).last().kind, EscPosRecord::Kind::feed);
}

// ---- reports ----

TEST(ReportDocuments, ReportRowsTotalsAndSplit) {
    ReporteProductoItem a, b;
    a.nombreProducto = u"Café"_s; a.cantidadTotal = 2.5; a.precioPromedio = 20; a.totalGenerado = 50;
    b.nombreProducto = u"Pan"_s; b.cantidadTotal = 1.5; b.precioPromedio = 10; b.totalGenerado = 15;
    auto row = [](const QByteArray& d, const QString& label) {
        for (const QString& x : EscPosDecoder::lines(d))
            if (x.startsWith(label)) return x.mid(label.size()).trimmed();
        return QString();
    };
    // The width " 80MM " is accepted despite its spaces and capitals, so reports read it loosely.
    QByteArray d = servicio().generateReporteProductosTicketBytes(std::nullopt, at(20, 0), at(8, 0), {a, b}, u"Mi Negocio"_s, 33.5, u" 80MM "_s);
    EXPECT_TRUE(has(d, u"CATEGORIA: TODAS LAS CATEGORIAS"_s));
    EXPECT_TRUE(hasPart(d, u"2.50x"_s));
    EXPECT_TRUE(hasPart(d, u"P. Prom"_s));
    // 2.5 + 1.5 gives a whole number, printed without decimals as pieces; the later case, 0.25 +
    // 1, keeps its decimals and says "unid".
    EXPECT_EQ(row(d, u"TOTAL PRODUCTOS:"_s), u"4 piezas"_s);
    // The total is 50 + 15 = 65. Each share is rounded on its own: 33.5% is 21.775, printed as
    // 21.78, and 66.5% is 43.225, printed as 43.23. Together they show one cent more than the
    // total.
    EXPECT_EQ(row(d, u"  Socio (34%):"_s), u"$21.78"_s);
    EXPECT_EQ(row(d, u"  Negocio (67%):"_s), u"$43.23"_s);

    // With no rows the report still prints its totals as zeros, and a percentage of 0 removes the
    // split section completely.
    d = servicio().generateReporteProductosTicketBytes(u"Socio Beto"_s, at(20, 0), at(8, 0), {}, u"Mi Negocio"_s, 0, u"58mm"_s);
    EXPECT_TRUE(has(d, u"CATEGORIA: SOCIO BETO"_s));
    EXPECT_TRUE(hasPart(d, u"Cant/Prod"_s));
    EXPECT_EQ(row(d, u"TOTAL PRODUCTOS:"_s), u"0 piezas"_s);
    EXPECT_EQ(row(d, u"VENTA TOTAL:"_s), u"$0.00"_s);
    EXPECT_FALSE(hasPart(d, u"LIQUIDACION"_s));
    EXPECT_TRUE(has(d, u"Impreso: 07/03/2026 01:40 PM"_s));

    a.cantidadTotal = 0.25; b.cantidadTotal = 1;
    d = servicio().generateReporteProductosTicketBytes(std::nullopt, at(20, 0), at(8, 0), {a, b}, u"N"_s, 0, u"58mm"_s);
    EXPECT_EQ(row(d, u"TOTAL PRODUCTOS:"_s), u"1.25 unid"_s);
}

TEST(ReportDocuments, SettlementSummaryZeroPercentAndNoPhone) {
    // Here a percentage of 0 does not hide the split, unlike in the report: the business margin is
    // shown as 100%, the full 500.
    const QByteArray d = servicio().generateTicketResumenLiquidacionBytes(at(20, 0), at(8, 0), u"Mi Negocio"_s, u"80mm"_s,
                                                                          u"Beto Ruíz"_s, 0, 500, 12, std::nullopt);
    EXPECT_TRUE(has(d, u"SOCIO: BETO RUIZ"_s));
    EXPECT_FALSE(hasPart(d, u"TEL: "_s));
    // The end of the period is passed before its start, so "DEL:" must show the second time
    // argument, 8:00. Swapping the two would still compile.
    EXPECT_TRUE(has(d, u"DEL: 07/03/2026 08:00 AM"_s));
    EXPECT_FALSE(EscPosDecoder::findText(d, u"DEL: "_s).bold);
    EXPECT_TRUE(hasPart(d, u"PAGO SOCIO (0%):"_s));
    EXPECT_TRUE(hasPart(d, u"MARGEN NEGOCIO (100%):"_s));
    EXPECT_TRUE(hasPart(d, u"$500.00"_s));
    EXPECT_TRUE(hasPart(d, u"12 piezas"_s));
    EXPECT_TRUE(has(d, u"Beto Ruiz"_s));
}

// Names and notes with emoji or typographic dashes still print (mapped, not fatal).
TEST(Documents, TextOutsideLatin1NeverBlocksATicket) {
    Venta v = ventaBase();
    v.nombreClienteMostrador = u"Ana \U0001F600"_s;
    v.detalles = {linea(u"d1"_s, 1, 10, {}, u"sin chile \u2014 “rápido”"_s)};
    const QByteArray r = servicio().generateCashierReceiptBytes(recibo(v));
    // The emoji takes two UTF-16 units but must become a single question mark; the whole-line
    // match would reject two.
    EXPECT_TRUE(has(r, u"Cliente: Ana ?"_s));
    const QByteArray k = servicio().generateKitchenTicketBytes(drafts(), false, v.detalles, std::nullopt, u"80mm"_s, v);
    // The long dash and the curly quotes become their plain equivalents, and the accent in
    // "rápido" is folded along with them.
    EXPECT_TRUE(has(k, u" * NOTA: sin chile - \"rapido\""_s));
}

}  // namespace
