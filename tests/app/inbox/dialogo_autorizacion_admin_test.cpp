// The PIN that authorises a sensitive action on the spot, with the demo cashier
// acting: what each refusal says, who is recorded, and the alert naming the authoriser.

#include <gtest/gtest.h>

#include <QtCore/QUuid>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/platform/haptics.h"
#include "core/platform/identity/database_reference.h"
#include "core/platform/identity/realtime_database.h"
#include "data/datasources/kds_realtime_data_source.h"
#include "presentation/widgets/dialogo_autorizacion_admin.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Identifies the attempt counter by business and by the person signed in, not by the owner of the
// typed PIN: a wrong entry counts against the cashier who is acting.
const QString kClave = u"negocio:"_s + ui_test::kDemoNegocio + u":"_s + ui_test::kDemoCajero;

// No row means no failed attempts, so the query turns it into 0 and the tests need not tell the
// two apart.
int fallos() {
    return BackendFixture::instance()
        .queryOne(u"select coalesce((select fallos from interno.intentos_pin where clave = $1), 0) as n"_s, {kClave})
        .value(u"n"_s)
        .toInt();
}

// The signed-in program is shared by the whole suite, while dialogs are made per test. The attempt
// counter is the state that would leak from one test to the next, so it is removed after each.
class AutorizacionAdmin : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cash_cut::limpiarDemo(ui_test::kDemoCajero);
        programa = new Programa();
        ASSERT_TRUE(programa->entrar(ui_test::kDemoCajero, u"333333"_s));
        auto& be = BackendFixture::instance();
        // Adds an administrator whose access is switched off, the profile first and then the
        // employee row with the same id. "On conflict do nothing" tolerates rows left by an
        // interrupted run.
        be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ('in-admin-off', 'Rita', "
                "'admin', $1::uuid) on conflict (id) do nothing"_s,
                {ui_test::kDemoNegocio});
        be.exec(u"insert into public.empleados_negocio(id, id_negocio, pin_acceso, rol, nombre_pos, estado_acceso) "
                "values ('in-admin-off', $1::uuid, '778811', 'admin', 'Rita', false) on conflict do nothing"_s,
                {ui_test::kDemoNegocio});
    }
    static void TearDownTestSuite() {
        auto& be = BackendFixture::instance();
        // Removed in the reverse order of insertion, the employee row before its profile.
        be.exec(u"delete from public.empleados_negocio where id = 'in-admin-off'"_s, {});
        be.exec(u"delete from public.profiles where id = 'in-admin-off'"_s, {});
        delete programa;
        programa = nullptr;
        cash_cut::limpiarDemo(ui_test::kDemoCajero);
    }
    void TearDown() override {
        // Without this, the lock written by one test would still be in force for the next and its
        // correct PIN would be refused.
        BackendFixture::instance().exec(u"delete from interno.intentos_pin where clave = $1"_s, {kClave});
    }

    // The dialog has the root window as parent but is owned by the unique_ptr; being destroyed
    // first, it detaches itself from the parent, so it is not deleted twice. open() returns at
    // once, which lets the test type into it.
    std::unique_ptr<DialogoAutorizacionAdmin> nuevo(OpcionesAutorizacion o = {}) {
        auto d = std::make_unique<DialogoAutorizacionAdmin>(programa->container(), u"salida_caja"_s,
                                                             u"Salida de Efectivo: $250.00"_s, 250, std::move(o),
                                                             programa->root.get());
        d->open();
        return d;
    }
    static void enviar(DialogoAutorizacionAdmin* d, const QString& pin) {
        // A refused PIN stays in the field, so it is cleared first; otherwise the new digits would
        // be added to the old ones.
        d->campoPin()->clear();
        QTest::keyClicks(d->campoPin(), pin);
        QTest::keyClick(d->campoPin(), Qt::Key_Return);
    }
    // True when the authorise button is enabled. Tests combine it with a non-empty error text to
    // tell that a refusal has come back.
    static bool listo(DialogoAutorizacionAdmin* d) {
        return !d->findChild<QPushButton*>(u"autorizar"_s)->isEnabled() ? false : true;
    }

    static Programa* programa;
};
Programa* AutorizacionAdmin::programa = nullptr;

}  // namespace

TEST_F(AutorizacionAdmin, LosRechazosDejanElDialogoAbiertoConSuMensaje) {
    struct Caso {
        const char* nombre;
        const char* pin;
        const char* mensaje;
        int fallos;  // attempts the back end counted
    };
    // The order matters because all cases share one counter. A waiter's PIN is refused with the
    // same words as an unknown one but is not counted; the unknown one raises the counter to 1;
    // the switched-off administrator's PIN, which does belong to someone, is expected to bring it
    // back to 0.
    const Caso casos[] = {
        {"cinco dígitos, sin consultar", "33333", "Ingresa tu PIN de 6 dígitos.", 0},
        {"seis blancos", "      ", "Ingresa tu PIN de 6 dígitos.", 0},
        {"mesero", "444444", "PIN incorrecto. Ingresa tu PIN de 6 dígitos.", 0},
        {"nadie", "909090", "PIN incorrecto. Ingresa tu PIN de 6 dígitos.", 1},
        {"administrador con acceso apagado", "778811",
         "Error de validación: No está en turno", 0},
    };
    // One dialog serves all the cases, which shows that a refusal leaves it open and ready for
    // another try.
    auto d = nuevo({.folio = u"57"_s, .itemsEliminados = {u"1× Taco al pastor"_s}});
    int pesadas = 0;
    Haptics::setSink([&](HapticKind k) { pesadas += k == HapticKind::heavy; });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        enviar(d.get(), QString::fromUtf8(c.pin));
        ASSERT_TRUE(waitUntil([&] { return listo(d.get()) && !d->textoError().isEmpty(); }));
        EXPECT_EQ(d->textoError(), QString::fromUtf8(c.mensaje));
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->resultado());
        EXPECT_EQ(fallos(), c.fallos);
        // Applies to entries of six characters after trimming, so the five digits and the six
        // blanks are left out. For the others the typed PIN must still be in the field after the
        // refusal.
        if (QByteArray(c.pin).trimmed().size() == 6) EXPECT_EQ(d->campoPin()->text(), QString::fromUtf8(c.pin));
    }
    // The sink holds a reference to the local counter, so it is replaced before that variable goes
    // out of scope.
    Haptics::setSink({});
    EXPECT_EQ(pesadas, 2);  // the two wrong PINs
    EXPECT_TRUE(ui_test::showsText(d.get(), u"Folio #57"_s));
    EXPECT_TRUE(ui_test::showsText(d.get(), u"• 1× Taco al pastor"_s));
    cash_cut::capturaConDialogo(programa->root.get(), d.get(), {390, 844}, u"autorizacion_admin_390"_s);
    cash_cut::capturaConDialogo(programa->root.get(), d.get(), {1280, 800}, u"autorizacion_admin_1280"_s);
}

TEST_F(AutorizacionAdmin, ElBloqueoDelBackEndSeLeeComoErrorDeValidacion) {
    // Writes a lock that ends four and a half minutes from now, as if the attempts had already
    // been used up. If a row exists, just its end time is changed.
    BackendFixture::instance().exec(
        u"insert into interno.intentos_pin(clave, fallos, nivel, bloqueado_hasta) values ($1, 5, 1, "
        "now() + interval '4 min 30 s') on conflict (clave) do update set bloqueado_hasta = excluded.bloqueado_hasta"_s,
        {kClave});
    auto d = nuevo();
    // This PIN authorises in the next test, so the refusal here comes from the lock and not from
    // the PIN.
    enviar(d.get(), u"222222"_s);
    ASSERT_TRUE(waitUntil([&] { return listo(d.get()) && !d->textoError().isEmpty(); }));
    EXPECT_TRUE(d->textoError().startsWith(u"Error de validación: "_s)) << d->textoError().toStdString();
    EXPECT_TRUE(d->textoError().contains(u"Demasiados intentos"_s)) << d->textoError().toStdString();
}

TEST_F(AutorizacionAdmin, ElPinDeUnAdministradorLoNombraEnElResultadoYEnLaAlerta) {
    // A random folio lets the test recognise its own alert among those already stored for the
    // business.
    const QString folio = QString::number(QUuid::createUuid().data1);
    auto d = nuevo({.folio = folio});
    // An empty reason is accepted and replaced by the default text, which must then appear both in
    // the result and in the alert.
    d->campoMotivo()->clear();
    QSignalSpy fin(d.get(), &QDialog::finished);
    enviar(d.get(), u"222222"_s);
    QTest::keyClick(d->campoPin(), Qt::Key_Return);  // a second submission while checking is ignored
    ASSERT_TRUE(waitUntil([&] { return fin.count() >= 1; }));
    // The wait ends at the first finish; this extra time lets a second one show up, so the count
    // of exactly one means something.
    testing_support::pump(std::chrono::milliseconds(200));
    EXPECT_EQ(fin.count(), 1);
    ASSERT_TRUE(d->resultado());
    // The person recorded is the owner of the PIN, not the cashier who is signed in.
    EXPECT_EQ(d->resultado()->nombreAutorizador, u"Marco"_s);
    EXPECT_EQ(d->resultado()->idAutorizador, ui_test::kDemoAdmin);
    EXPECT_EQ(d->resultado()->motivo, u"Sin motivo especificado"_s);
    EXPECT_EQ(d->resultado()->metodo, u"pin"_s);

    RealtimeDatabase* rtdb = programa->app.startup().objects().realtimeDb;
    ASSERT_NE(rtdb, nullptr);
    QList<QVariantMap> alertas;
    // The alert reaches the realtime database on its own schedule, so the node is read repeatedly.
    // The list is emptied on each pass, or the same alert would be collected more than once.
    ASSERT_TRUE(waitUntil([&] {
        alertas.clear();
        const QVariant todo = await(rtdb->ref(u"negocios/"_s + ui_test::kDemoNegocio + u"/alertas_admin"_s).get());
        for (const QVariant& v : todo.toMap())
            if (v.toMap().value(u"folio"_s).toString() == folio) alertas.append(v.toMap());
        return !alertas.isEmpty();
    }));
    testing_support::pump(std::chrono::milliseconds(300));
    ASSERT_EQ(alertas.size(), 1);
    EXPECT_EQ(alertas[0].value(u"cajeroNombre"_s).toString(), u"Marco"_s);
    EXPECT_EQ(alertas[0].value(u"cajeroId"_s).toString(), ui_test::kDemoAdmin);
    EXPECT_EQ(alertas[0].value(u"motivo"_s).toString(), u"Sin motivo especificado"_s);
    EXPECT_EQ(alertas[0].value(u"tipo"_s).toString(), u"salida_caja"_s);
}

TEST_F(AutorizacionAdmin, ElPinPropioAutorizaEnElDispositivoYCerrarNoDevuelveNada) {
    // Here the signed-in cashier's own PIN authorises and the cashier is named as authoriser. The
    // reason given on opening is kept because nobody edits the field.
    auto d = nuevo({.motivoInicial = u"Compra de hielo"_s});
    QSignalSpy fin(d.get(), &QDialog::finished);
    enviar(d.get(), u"333333"_s);
    ASSERT_TRUE(waitUntil([&] { return fin.count() == 1; })) << d->textoError().toStdString();
    QTest::keyClick(d->campoPin(), Qt::Key_Return);  // nothing more once authorised
    EXPECT_EQ(fin.count(), 1);
    ASSERT_TRUE(d->resultado());
    EXPECT_EQ(d->resultado()->nombreAutorizador, u"Ana"_s);
    EXPECT_EQ(d->resultado()->idAutorizador, ui_test::kDemoCajero);
    EXPECT_EQ(d->resultado()->motivo, u"Compra de hielo"_s);

    // Closing through the button also emits finished, so the signal alone does not mean approval:
    // callers must look at resultado(), which is empty here.
    auto cerrado = nuevo();
    QSignalSpy fin2(cerrado.get(), &QDialog::finished);
    ui_test::click(cerrado->findChild<QAbstractButton*>(u"cerrar"_s));
    ASSERT_TRUE(waitUntil([&] { return fin2.count() == 1; }));
    EXPECT_FALSE(cerrado->resultado());
}

// Two administrators decide one request at once: one claim is written, the other
// finds it decided and writes nothing.
TEST_F(AutorizacionAdmin, DosDecisionesALaVezSoloUnaSeEscribe) {
    RealtimeDatabase* rtdb = programa->app.startup().objects().realtimeDb;
    ASSERT_NE(rtdb, nullptr);
    const QString id = u"salida_"_s + QString::number(QUuid::createUuid().data1);
    const QString ruta = u"negocios/"_s + ui_test::kDemoNegocio + u"/solicitudes_cancelacion/"_s + id;
    // The request starts with an amount and an earlier rejection reason, so the test can see
    // whether a decision leaves the fields it does not set untouched.
    await(rtdb->ref(ruta).set(QVariantMap{{u"tipo"_s, u"salida_caja"_s}, {u"total"_s, 250},
                                          {u"motivoRechazo"_s, u"previo"_s}}));
    // Two separate data sources over the same database, so the decision has to be settled in the
    // stored node and not in the memory of one object.
    KdsRealtimeDataSource uno(rtdb), otro(rtdb);
    const QDateTime momento = QDateTime::fromMSecsSinceEpoch(1700000000000);
    bool a = false, b = false, finA = false, finB = false;
    // The lambda captures nothing and takes its values as parameters, which the coroutine keeps
    // for itself; captures would be lost with the lambda object. The two pointers refer to locals,
    // so the test waits for the finished flags before reading the results.
    auto decidir = [](KdsRealtimeDataSource* ds, QString estado, QString nombre, QString id, QDateTime t, bool* r,
                      bool* fin) -> QCoro::Task<> {
        *r = co_await ds->reclamarDecisionSolicitud(t, nombre, nombre, estado, ui_test::kDemoNegocio, id, std::nullopt);
        *fin = true;
    };
    (void)decidir(&uno, u"aprobada"_s, u"Marco"_s, id, momento, &a, &finA);
    (void)decidir(&otro, u"rechazada"_s, u"Lucía"_s, id, momento, &b, &finB);
    ASSERT_TRUE(waitUntil([&] { return finA && finB; }));
    EXPECT_NE(a, b) << "exactly one decision wins";
    const QVariantMap nodo = await(rtdb->ref(ruta).get()).toMap();
    // The node must match whichever decision won, in state and in name. A mix, such as approved
    // under the other administrator's name, would mean that both had written.
    EXPECT_EQ(nodo.value(u"estado"_s).toString(), a ? u"aprobada"_s : u"rechazada"_s);
    EXPECT_EQ(nodo.value(u"autorizadoPor"_s).toString(), a ? u"Marco"_s : u"Lucía"_s);
    EXPECT_EQ(nodo.value(u"autorizadoMetodo"_s).toString(), u"remoto"_s);
    EXPECT_EQ(nodo.value(u"autorizadoEn"_s).toLongLong(), 1700000000000);
    EXPECT_EQ(nodo.value(u"motivoRechazo"_s).toString(), u"previo"_s);  // no reason given: kept
    EXPECT_EQ(nodo.value(u"total"_s).toInt(), 250);
    // A removed request cannot be decided.
    await(rtdb->ref(ruta).remove());
    // Starts as true, so the false checked below can come only from the call itself.
    bool c = true, finC = false;
    (void)decidir(&uno, u"aprobada"_s, u"Marco"_s, id, momento, &c, &finC);
    ASSERT_TRUE(waitUntil([&] { return finC; }));
    EXPECT_FALSE(c);
    // Accepts an invalid or a null value as absence. The late decision must not bring the removed
    // request back as a partial node.
    EXPECT_FALSE(await(rtdb->ref(ruta).get()).isValid() && !await(rtdb->ref(ruta).get()).isNull());
}
