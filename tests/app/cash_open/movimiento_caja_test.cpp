// The cash movement dialog with the real holders against the local back end:
// validation, PIN authorisation of a cashier's exit or refund and its activity
// entry, an administrator's tip payout with its receipt, and supplier payments.

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "cash_open_app.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/screens/caja/dialogo_movimiento_caja.h"
#include "presentation/widgets/dialogo_autorizacion_admin.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using cash_open::DemoApp;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// Stays suspended while the dialog is open and sets the flag once it has closed. The services are
// taken by value, so they live in the coroutine's frame; the container, the parent widget and the
// flag are pointers and must outlive the dialog.
QCoro::Task<> abrirDialogo(AppContainer* c, QWidget* ctx, bool* cerrado, std::optional<ServiciosMovimientoCaja> s) {
    if (s) co_await mostrarDialogoRegistrarMovimientoCaja(*c, ctx, *s);
    else co_await mostrarDialogoRegistrarMovimientoCaja(*c, ctx);
    *cerrado = true;
}

// Reads the session's movements in order of creation, so the tests can take position 0 as the
// first one booked, 1 as the second, and so on.
QJsonArray movimientos(const QString& idCorte) {
    return be().query(u"select tipo, monto::float8 as monto, concepto, metodo_pago, subtipo_salida, id_usuario, "
                      "id_proveedor::text as id_proveedor, id_movimiento::text as id from movimientos_caja "
                      "where id_corte = $1::uuid order by creado_en"_s,
                      {idCorte});
}

// Ordered like the movements, but an exit or refund has an entry here and a cash entry has none,
// so the same position in both lists needn't mean the same operation.
QJsonArray actividad(const QString& idCorte) {
    return be().query(u"select tipo_evento, titulo, descripcion, monto::float8 as monto, metodo_autorizacion, "
                      "id_admin_autorizador, nombre_admin_autorizador, rol_solicitante, id_usuario_solicitante, "
                      "detalles_json from registro_actividad where id_corte = $1::uuid order by creado_en"_s,
                      {idCorte});
}

// Signed in at home with an own open session; the dialog open over the root.
struct Escena {
    Escena(const QString& uid, const QString& pin) {
        // The order matters: the application member is already constructed here and has closed the
        // old sessions, so this one survives. It is opened before signing in, so the user already
        // has a register when the home appears.
        idCorte = cash_open::abrirCaja(uid, 500);
        ok = app.entrar(uid, pin);
        auto& cortes = app.container().get<CortesCajaProvider>();
        // Each step runs only if the ones before it succeeded, so a failed sign-in doesn't also
        // cost these waits. Tests check the flag before they use the scene.
        ok = ok && waitUntil([&] { return cortes.cortePropio().has_value(); });
        ok = ok && waitUntil([&] { return !app.container().get<EmpleadosProvider>().empleados().isEmpty(); });
    }
    DialogoMovimientoCaja* abrir() {
        // Reset for each dialog, because the one before left it true and a wait on it would end at
        // once.
        cerrado = false;
        (void)abrirDialogo(&app.container(), &app.root(), &cerrado, servicios);
        return cash_open::esperarDialogo<DialogoMovimientoCaja>();
    }
    DemoApp app;
    // Must be set before opening, since each opening passes on a copy of it.
    std::optional<ServiciosMovimientoCaja> servicios;  // the container's when none
    QString idCorte;
    bool ok = false;
    // Set when the dialog's coroutine finishes; the tests wait on it before they read what was
    // booked.
    bool cerrado = false;
};

struct Invalido {
    const char* nombre;
    TipoMovimientoCaja tipo;
    const char* subtipo;
    const char* monto;
    const char* concepto;
    const char* mensaje;
};

}  // namespace

// Submits a series of invalid forms in one dialog. Each must show its message, ask for no PIN and
// leave the dialog open, and at the end the session must have no movement at all.
TEST(DialogoMovimientoCaja, ValidacionNoRegistraNada) {
    Escena e(cash_open::negocio().cajero, u"333333"_s);
    ASSERT_TRUE(e.ok);
    DialogoMovimientoCaja* d = e.abrir();
    ASSERT_NE(d, nullptr);
    const char* monto0 = "El monto debe ser mayor a 0.";
    // A comma makes the amount invalid and is not interpreted: "1,5" is neither 1.5 nor 15, and
    // "1,000" is not a thousand. The supplier and tip rows also have an empty concept, yet expect
    // the message about the missing choice, so that one comes first. A concept made of spaces
    // counts as empty.
    const Invalido casos[] = {
        {"cero", TipoMovimientoCaja::entrada, "gasto_general", "0", "Cambio", monto0},
        {"vacío", TipoMovimientoCaja::entrada, "gasto_general", "", "Cambio", monto0},
        {"texto", TipoMovimientoCaja::salida, "gasto_general", "abc", "Cambio", monto0},
        {"coma decimal", TipoMovimientoCaja::salida, "gasto_general", "1,5", "Cambio", monto0},
        {"separador de miles", TipoMovimientoCaja::reembolso, "gasto_general", "1,000", "Cambio", monto0},
        {"negativo", TipoMovimientoCaja::entrada, "gasto_general", "-3", "Cambio", monto0},
        {"proveedor sin elegir", TipoMovimientoCaja::salida, "pago_proveedor", "10", "", "Por favor, selecciona un proveedor."},
        {"propina sin empleado", TipoMovimientoCaja::salida, "propina", "10", "",
         "Por favor, selecciona al empleado que recibe la propina."},
        {"sin concepto", TipoMovimientoCaja::entrada, "gasto_general", "10", "  ", "Por favor, ingresa el concepto."},
    };
    for (const Invalido& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The dialog is shared by the rows, so every field is set again for each one; otherwise a
        // value from the row before could decide the message.
        d->setTipo(c.tipo);
        d->setSubtipoSalida(QString::fromUtf8(c.subtipo));
        d->campoMonto()->setText(QString::fromUtf8(c.monto));
        d->campoConcepto()->setText(QString::fromUtf8(c.concepto));
        QTest::mouseClick(d->findChild<QPushButton*>(u"registrar"_s), Qt::LeftButton);
        pump(50ms);
        EXPECT_EQ(FloatingMessages::lastText(), QString::fromUtf8(c.mensaje));
        // With a zero timeout this looks only at the dialogs open now. The cashier's exits and
        // refunds would need a PIN, so its absence shows that validation comes first.
        EXPECT_EQ(cash_open::esperarDialogo<DialogoAutorizacionAdmin>(0ms), nullptr);  // no PIN asked
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_TRUE(movimientos(e.idCorte).isEmpty());

    // A card entry switched to an exit goes back to cash (an exit offers no card).
    d->setTipo(TipoMovimientoCaja::entrada);
    // Switching the type changes the method only when the new type doesn't offer it: card falls
    // back to cash on an exit, while a transfer is kept when going from exit to entry.
    d->setMetodoPago(u"tarjeta"_s);
    d->setTipo(TipoMovimientoCaja::salida);
    EXPECT_EQ(d->metodoPago(), u"efectivo"_s);
    d->setMetodoPago(u"transferencia"_s);
    d->setTipo(TipoMovimientoCaja::entrada);
    EXPECT_EQ(d->metodoPago(), u"transferencia"_s);
}

TEST(DialogoMovimientoCaja, PrefijoDeAutorizacionEnRelojDeDoceHoras) {
    struct Hora { int h, m; const char* texto; };
    // Covers the hours where a twelve-hour clock is easy to get wrong: 0:05 is 12:05 AM, not
    // 00:05, and 12:00 is PM. 15:07 checks the leading zero, as "03:07 PM".
    for (const Hora& c : {Hora{15, 7, "03:07 PM"}, Hora{0, 5, "12:05 AM"}, Hora{12, 0, "12:00 PM"}, Hora{11, 59, "11:59 AM"}}) {
        const QDateTime t(QDate(2026, 12, 15), QTime(c.h, c.m));
        EXPECT_EQ(DialogoMovimientoCaja::prefijoAutorizacion(u"Marco"_s, t),
                  u"[Autorizado por Marco a las "_s + QString::fromUtf8(c.texto) + u"] "_s);
    }
}

// Goes through three movements of a cashier in one session: an exit authorised by the
// administrator, a refund first cancelled and then authorised with her own PIN, and an entry that
// needs no PIN. The row counts accumulate, so each part relies on the ones before it.
TEST(DialogoMovimientoCaja, SalidaYReembolsoDeCajeraConPinDelAdministrador) {
    Escena e(cash_open::negocio().cajero, u"333333"_s);
    ASSERT_TRUE(e.ok);
    DialogoMovimientoCaja* d = e.abrir();
    ASSERT_NE(d, nullptr);
    // A fixed clock lets the stored concept be compared in full: 15:07:30 becomes "03:07 PM",
    // without the seconds.
    d->setReloj([] { return QDateTime(QDate(2026, 12, 15), QTime(15, 7, 30)); });
    d->setTipo(TipoMovimientoCaja::salida);
    d->campoMonto()->setText(u"50"_s);
    d->campoConcepto()->setText(u"Compra de escobas"_s);
    ui_test::screenshot(d, {480, 640}, u"movimiento_caja_salida"_s);
    cash_open::capturaConDialogo(e.app.root(), d, {390, 844}, u"movimiento_caja_390"_s);
    // At phone width every choice keeps its whole label, the selected bold one too.
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->isVisible() && QRegularExpression(u"^(tipo|subtipo|metodo)_"_s).match(b->objectName()).hasMatch())
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
    cash_open::capturaConDialogo(e.app.root(), d, {1280, 800}, u"movimiento_caja_1280"_s);
    // Enter anywhere in the dialog submits it.
    QTest::keyClick(d->campoConcepto(), Qt::Key_Return);
    auto* pin = cash_open::esperarDialogo<DialogoAutorizacionAdmin>();
    ASSERT_NE(pin, nullptr);
    // The concept typed in the movement is carried over as the reason, so the cashier doesn't
    // write it twice.
    EXPECT_EQ(pin->campoMotivo()->toPlainText(), u"Compra de escobas"_s);
    EXPECT_TRUE(ui_test::showsText(pin, u"Salida de Efectivo: $50.00"_s));
    // Five digits, one short: the dialog reports the length and stays open for another try.
    ui_test::typeText(pin->campoPin(), u"22222"_s);
    ASSERT_TRUE(ui_test::clickButton(pin, u"Autorizar"_s));
    EXPECT_EQ(pin->textoError(), u"Ingresa tu PIN de 6 dígitos."_s);
    ui_test::screenshot(pin, {440, 360}, u"autorizacion_admin_pin"_s);
    // Cleared first, as typing adds to the digits already in the field.
    pin->campoPin()->clear();
    ui_test::typeText(pin->campoPin(), u"222222"_s);
    ASSERT_TRUE(ui_test::clickButton(pin, u"Autorizar"_s));
    ASSERT_TRUE(waitUntil([&] { return e.cerrado; }));
    EXPECT_EQ(FloatingMessages::lastText(), u"Movimiento registrado correctamente."_s);

    QJsonArray m = movimientos(e.idCorte);
    ASSERT_EQ(m.size(), 1);
    QJsonObject salida = m.at(0).toObject();
    EXPECT_EQ(salida.value(u"tipo"_s).toString(), u"salida"_s);
    EXPECT_EQ(salida.value(u"concepto"_s).toString(), u"[Autorizado por Marco a las 03:07 PM] Compra de escobas"_s);
    EXPECT_EQ(salida.value(u"metodo_pago"_s).toString(), u"efectivo"_s);
    EXPECT_EQ(salida.value(u"subtipo_salida"_s).toString(), u"gasto_general"_s);
    // The movement belongs to the cashier, while the authoriser appears in its concept prefix and
    // in the activity entry.
    EXPECT_EQ(salida.value(u"id_usuario"_s).toString(), cash_open::negocio().cajero);
    QJsonArray a;
    // The entry may arrive after the dialog has closed, so it is polled. The assignment inside the
    // condition keeps the last rows read for the checks below.
    ASSERT_TRUE(waitUntil([&] { return (a = actividad(e.idCorte)).size() == 1; }));
    QJsonObject log = a.at(0).toObject();
    EXPECT_EQ(log.value(u"tipo_evento"_s).toString(), u"salida_caja"_s);
    EXPECT_EQ(log.value(u"titulo"_s).toString(), u"Salida de Efectivo: $50.00"_s);
    // The activity entry repeats the movement's concept with the authorisation prefix included.
    EXPECT_EQ(log.value(u"descripcion"_s).toString(), salida.value(u"concepto"_s).toString());
    EXPECT_EQ(log.value(u"metodo_autorizacion"_s).toString(), u"pin"_s);
    EXPECT_EQ(log.value(u"id_admin_autorizador"_s).toString(), cash_open::negocio().admin);  // who authorised, not who asked
    EXPECT_EQ(log.value(u"nombre_admin_autorizador"_s).toString(), u"Marco"_s);
    EXPECT_EQ(log.value(u"rol_solicitante"_s).toString(), u"cajero"_s);
    EXPECT_EQ(log.value(u"id_usuario_solicitante"_s).toString(), cash_open::negocio().cajero);
    EXPECT_EQ(log.value(u"detalles_json"_s).toObject().value(u"subtipo"_s).toString(), u"gasto_general"_s);

    // A refund: a cancelled PIN books nothing and leaves the dialog as it was.
    d = e.abrir();
    ASSERT_NE(d, nullptr);
    // Chooses a transfer while the type still offers it, then moves to a refund. The stored row
    // further down shows that this choice didn't carry over.
    d->setTipo(TipoMovimientoCaja::entrada);
    d->setMetodoPago(u"transferencia"_s);
    d->setTipo(TipoMovimientoCaja::reembolso);
    d->campoMonto()->setText(u"20"_s);
    d->campoConcepto()->setText(u"Devolución de refresco"_s);
    QTest::mouseClick(d->findChild<QPushButton*>(u"registrar"_s), Qt::LeftButton);
    pin = cash_open::esperarDialogo<DialogoAutorizacionAdmin>();
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(ui_test::clickButton(pin, u"Cancelar"_s));
    ASSERT_TRUE(waitUntil([&] { return cash_open::esperarDialogo<DialogoAutorizacionAdmin>(0ms) == nullptr; }));
    EXPECT_TRUE(d->isVisible());
    // The cancelled attempt must end the registering state, because the same dialog is submitted
    // again below without filling it in anew.
    EXPECT_FALSE(d->registrando());
    EXPECT_EQ(d->campoConcepto()->text(), u"Devolución de refresco"_s);
    EXPECT_EQ(movimientos(e.idCorte).size(), 1);
    // Her own PIN authorises too; the refund is cash whatever method was chosen before.
    QTest::mouseClick(d->findChild<QPushButton*>(u"registrar"_s), Qt::LeftButton);
    pin = cash_open::esperarDialogo<DialogoAutorizacionAdmin>();
    ASSERT_NE(pin, nullptr);
    ui_test::typeText(pin->campoPin(), u"333333"_s);
    ASSERT_TRUE(ui_test::clickButton(pin, u"Autorizar"_s));
    ASSERT_TRUE(waitUntil([&] { return e.cerrado; }));
    m = movimientos(e.idCorte);
    ASSERT_EQ(m.size(), 2);
    const QJsonObject reembolso = m.at(1).toObject();
    EXPECT_EQ(reembolso.value(u"tipo"_s).toString(), u"reembolso"_s);
    EXPECT_EQ(reembolso.value(u"metodo_pago"_s).toString(), u"efectivo"_s);
    // Only the start is compared: this is a new dialog without the fixed clock, so the hour is the
    // real one.
    EXPECT_TRUE(reembolso.value(u"concepto"_s).toString().startsWith(u"[Autorizado por Ana a las "_s));
    ASSERT_TRUE(waitUntil([&] { return (a = actividad(e.idCorte)).size() == 2; }));
    log = a.at(1).toObject();
    EXPECT_EQ(log.value(u"tipo_evento"_s).toString(), u"devolucion_reembolso"_s);
    EXPECT_EQ(log.value(u"titulo"_s).toString(), u"Reembolso en Caja: $20.00"_s);
    EXPECT_EQ(log.value(u"id_admin_autorizador"_s).toString(), cash_open::negocio().cajero);

    // An entry asks no PIN and writes no activity entry.
    d = e.abrir();
    ASSERT_NE(d, nullptr);
    d->setMetodoPago(u"transferencia"_s);
    d->campoMonto()->setText(u"35.5"_s);
    d->campoConcepto()->setText(u"Cambio del banco"_s);
    QTest::mouseClick(d->findChild<QPushButton*>(u"registrar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return e.cerrado; }));
    m = movimientos(e.idCorte);
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m.at(2).toObject().value(u"tipo"_s).toString(), u"entrada"_s);
    EXPECT_EQ(m.at(2).toObject().value(u"metodo_pago"_s).toString(), u"transferencia"_s);
    EXPECT_DOUBLE_EQ(m.at(2).toObject().value(u"monto"_s).toDouble(), 35.5);
    // An entry that must not appear can't be waited for, so a late one gets some time to arrive
    // before the count is checked to be still 2.
    pump(300ms);
    EXPECT_EQ(actividad(e.idCorte).size(), 2);
}

// Covers an administrator's exits, which need no PIN: a tip payout with its receipt, a payment to
// an existing supplier and one to a supplier created from the dialog. Printing and the supplier
// services are replaced by local functions whose effects the test can inspect.
TEST(DialogoMovimientoCaja, PagoDePropinasYAProveedorDelAdministrador) {
    Escena e(cash_open::negocio().admin, u"222222"_s);
    ASSERT_TRUE(e.ok);
    // Luis earns 80 more in tips on a paid sale (earlier runs may have left tips and payouts).
    const QJsonObject antes = be().queryOne(
        u"select coalesce((select sum(propina) from ventas where id_usuario = $2 and estado_venta = 'Pagada' "
        "and id_negocio = $1::uuid), 0)::float8 as ganadas, coalesce((select sum(monto) from movimientos_caja where "
        "id_usuario = $2 and tipo = 'salida' and subtipo_salida = 'propina' and id_negocio = $1::uuid), 0)::float8 "
        "as pagadas"_s,
        {cash_open::negocio().id, cash_open::negocio().mesero});
    const double ganadas = antes.value(u"ganadas"_s).toDouble() + 80;
    const double pagadas = antes.value(u"pagadas"_s).toDouble();
    // Two fixed decimals, as in the dialog's button and amount field, since this text is compared
    // with both.
    const QString pendiente = QString::number(ganadas - pagadas, 'f', 2);
    // The sale is Luis's although the session is the administrator's: tips are counted by the
    // employee on the sale, not by the owner of the session.
    be().exec(u"insert into ventas(id_venta, id_negocio, id_usuario, id_corte, total, metodo_pago, estado_venta, propina) "
              "values ($1::uuid, $2::uuid, $4, $3::uuid, 300, 'efectivo', 'Pagada', 80)"_s,
              {BackendFixture::newUuid(), cash_open::negocio().id, e.idCorte, cash_open::negocio().mesero});
    struct Impreso { QString cajero, empleado, referencia; double monto = 0; };
    QList<Impreso> impresos;
    const QString idCoca = BackendFixture::newUuid();
    const QString idNuevo = BackendFixture::newUuid();
    // Inserts a real supplier, so that the ids offered or returned by the replaced services also
    // exist in the database.
    auto proveedor = [](const QString& id, const QString& nombre) {
        be().exec(u"insert into proveedores(id_proveedor, id_negocio, nombre) values ($1::uuid, $2::uuid, $3)"_s,
                  {id, cash_open::negocio().id, nombre});
    };
    proveedor(idCoca, u"Coca Cola"_s);
    ServiciosMovimientoCaja servicios;
    // Keeps the receipt's data in a list, which shows both that it was printed once and what it
    // said.
    servicios.imprimirComprobantePropinas = [&](QWidget*, QString cajero, QString empleado, QString ref, double monto) {
        impresos.append({cajero, empleado, ref, monto});
    };
    servicios.proveedores = [idCoca] { return QList<ServiciosMovimientoCaja::Proveedor>{{idCoca, u"Coca Cola"_s}}; };
    // Stands in for the service that creates suppliers, using an id known beforehand so the test
    // can check that the dialog selects exactly that one.
    servicios.crearProveedor = [idNuevo, proveedor](QString, QString nombre, std::optional<QString>)
        -> QCoro::Task<std::optional<ServiciosMovimientoCaja::Proveedor>> {
        proveedor(idNuevo, nombre);
        co_return ServiciosMovimientoCaja::Proveedor{idNuevo, nombre};
    };
    e.servicios = servicios;

    DialogoMovimientoCaja* d = e.abrir();
    ASSERT_NE(d, nullptr);
    d->setTipo(TipoMovimientoCaja::salida);
    d->setSubtipoSalida(u"propina"_s);
    // An arbitrary text that choosing the employee must overwrite with the payout's own concept.
    d->campoConcepto()->setText(u"lo que sea"_s);
    // Cooks and employees without access are not offered.
    QStringList ofrecidos;
    // The items carry the user's id as data, so the check doesn't depend on how names are
    // displayed.
    for (int i = 0; i < d->listaEmpleados()->count(); ++i) ofrecidos << d->listaEmpleados()->itemData(i).toString();
    EXPECT_TRUE(ofrecidos.contains(cash_open::negocio().mesero));
    EXPECT_FALSE(ofrecidos.contains(cash_open::negocio().cocinero));
    d->elegirEmpleadoPropina(cash_open::negocio().mesero);
    EXPECT_EQ(d->campoConcepto()->text(), u"Entrega de propinas a Luis"_s);
    const QString liquidar = u"Liquidar total ($"_s + pendiente + u")"_s;
    // The pending amount is looked up after the employee is chosen, so the button's caption is
    // polled until the figure appears.
    ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(d, liquidar); }));
    EXPECT_TRUE(ui_test::showsText(d, u"Histórico generado: $"_s + QString::number(ganadas, 'f', 2) + u" · Pagado: $"_s +
                                          QString::number(pagadas, 'f', 2)));
    ui_test::screenshot(d, {480, 720}, u"movimiento_caja_propina"_s);
    ASSERT_TRUE(ui_test::clickButton(d, liquidar));
    EXPECT_EQ(d->campoMonto()->text(), pendiente);
    QTest::mouseClick(d->findChild<QPushButton*>(u"registrar"_s), Qt::LeftButton);  // an administrator: no PIN
    ASSERT_TRUE(waitUntil([&] { return e.cerrado; }));
    QJsonArray m = movimientos(e.idCorte);
    ASSERT_EQ(m.size(), 1);
    const QJsonObject propina = m.at(0).toObject();
    EXPECT_EQ(propina.value(u"id_usuario"_s).toString(), cash_open::negocio().mesero);  // the receiving employee
    EXPECT_EQ(propina.value(u"subtipo_salida"_s).toString(), u"propina"_s);
    EXPECT_EQ(propina.value(u"concepto"_s).toString(), u"Entrega de propinas a Luis"_s);  // no prefix
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_EQ(impresos.at(0).cajero, u"Marco"_s);
    EXPECT_EQ(impresos.at(0).empleado, u"Luis"_s);
    // The receipt's reference is the first eight characters of the movement's id, which is the
    // part of a UUID before its first hyphen. It ties the paper to the row.
    EXPECT_EQ(impresos.at(0).referencia, propina.value(u"id"_s).toString().left(8));
    EXPECT_DOUBLE_EQ(impresos.at(0).monto, ganadas - pagadas);
    QJsonArray a;
    ASSERT_TRUE(waitUntil([&] { return (a = actividad(e.idCorte)).size() == 1; }));
    const QJsonObject log = a.at(0).toObject();
    // Without a PIN the entry still names an authoriser: the administrator is recorded as such,
    // with a method that sets it apart from a PIN authorisation.
    EXPECT_EQ(log.value(u"metodo_autorizacion"_s).toString(), u"admin_directo"_s);
    EXPECT_EQ(log.value(u"id_admin_autorizador"_s).toString(), cash_open::negocio().admin);
    EXPECT_EQ(log.value(u"rol_solicitante"_s).toString(), u"admin"_s);
    // The activity entry names the administrator who acted, so the employee who received the tip
    // is kept in its details.
    EXPECT_EQ(log.value(u"detalles_json"_s).toObject().value(u"id_empleado_propina"_s).toString(), cash_open::negocio().mesero);

    // Supplier payments: an empty concept names the supplier; one created here is picked at once.
    d = e.abrir();
    ASSERT_NE(d, nullptr);
    d->setTipo(TipoMovimientoCaja::salida);
    d->setSubtipoSalida(u"pago_proveedor"_s);
    d->elegirProveedor(idCoca);
    // The concept is left untouched on purpose; the dialog builds it from the supplier's name when
    // registering.
    d->campoMonto()->setText(u"120"_s);
    QTest::mouseClick(d->findChild<QPushButton*>(u"registrar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return e.cerrado; }));
    m = movimientos(e.idCorte);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m.at(1).toObject().value(u"concepto"_s).toString(), u"Pago a Coca Cola"_s);
    EXPECT_EQ(m.at(1).toObject().value(u"id_proveedor"_s).toString(), idCoca);

    d = e.abrir();
    ASSERT_NE(d, nullptr);
    d->setTipo(TipoMovimientoCaja::salida);
    d->setSubtipoSalida(u"pago_proveedor"_s);
    // This value stands for the list's "create new" choice and is not a supplier's id. Choosing it
    // opens the small form instead of selecting anyone.
    d->elegirProveedor(QString::fromLatin1(DialogoMovimientoCaja::kCrearNuevo));
    ASSERT_TRUE(d->mostrandoNuevoProveedor());
    // The movement can't be registered while the form is open, since no supplier is chosen yet.
    EXPECT_FALSE(d->findChild<QPushButton*>(u"registrar"_s)->isEnabled());
    QTest::keyClick(d->campoNombreProveedor(), Qt::Key_Return);  // Enter submits the form here
    pump(50ms);
    EXPECT_EQ(FloatingMessages::lastText(), u"El nombre es obligatorio."_s);
    ui_test::typeText(d->campoNombreProveedor(), u"Gas Express"_s);
    ASSERT_TRUE(ui_test::clickButton(d, u"Crear"_s));
    // Creation is asynchronous; the form goes away once the service has answered, and only then is
    // the new supplier selected.
    ASSERT_TRUE(waitUntil([&] { return !d->mostrandoNuevoProveedor(); }));
    EXPECT_EQ(d->idProveedor(), idNuevo);
    EXPECT_EQ(d->listaProveedores()->currentText(), u"Gas Express"_s);
    // The form is left empty, so creating another supplier wouldn't start with this name.
    EXPECT_TRUE(d->campoNombreProveedor()->text().isEmpty());
    d->campoMonto()->setText(u"60"_s);
    QTest::mouseClick(d->findChild<QPushButton*>(u"registrar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return e.cerrado; }));
    m = movimientos(e.idCorte);
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m.at(2).toObject().value(u"concepto"_s).toString(), u"Pago a Gas Express"_s);
}

// The supplier drop-down is the suppliers' holder's list: a supplier added
// elsewhere while the dialog is open is offered at once.
TEST(DialogoMovimientoCaja, LaListaDeProveedoresSigueAlNegocio) {
    // No services are set in this scene, so the dialog uses the container's and the list comes
    // from the program's own holder.
    Escena e(cash_open::negocio().admin, u"222222"_s);
    ASSERT_TRUE(e.ok);
    const QString id = BackendFixture::newUuid();
    struct Borrar {
        QString id;
        // Runs however the test ends, also when an ASSERT returns early, so the supplier is
        // deleted in those cases too. Being declared after the scene, it is destroyed first, while
        // the application is still there.
        ~Borrar() { be().exec(u"delete from proveedores where id_proveedor = $1::uuid"_s, {id}); }
    } borrar{id};
    DialogoMovimientoCaja* d = e.abrir();
    ASSERT_NE(d, nullptr);
    d->setTipo(TipoMovimientoCaja::salida);
    d->setSubtipoSalida(u"pago_proveedor"_s);
    // findData gives -1 for an id that isn't in the list. Checking this first shows that the
    // supplier found later arrived while the dialog was open.
    EXPECT_LT(d->listaProveedores()->findData(id), 0);
    be().exec(u"insert into proveedores(id_proveedor, id_negocio, nombre) values ($1::uuid, $2::uuid, 'Hielo Polar')"_s,
              {id, cash_open::negocio().id});
    // The insert goes straight to the database, so the program has to learn of it by itself; the
    // longer limit leaves time for that.
    ASSERT_TRUE(waitUntil([&] { return d->listaProveedores()->findData(id) >= 0; }, 15s));
    EXPECT_EQ(d->listaProveedores()->itemText(d->listaProveedores()->findData(id)), u"Hielo Polar"_s);
    // The supplier that arrived late must also be usable: it is chosen and paid, and the concept
    // is built from its name.
    d->elegirProveedor(id);
    d->campoMonto()->setText(u"45"_s);
    QTest::mouseClick(d->findChild<QPushButton*>(u"registrar"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return e.cerrado; }));
    const QJsonArray m = movimientos(e.idCorte);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m.at(0).toObject().value(u"concepto"_s).toString(), u"Pago a Hielo Polar"_s);
}
