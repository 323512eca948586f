// The cash-session holder over the live back end and its realtime stream.

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include "backend_fixture.h"
#include "cash_world.h"
#include "data/models/corte_caja_model.h"
#include "domain/usecases/abrir_caja_use_case.h"
#include "domain/usecases/cerrar_caja_use_case.h"
#include "presentation/providers/caja/cortes_caja_provider.h"

using namespace Qt::StringLiterals;
using cash_test::CashWorld;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

// Members are built in declaration order and p needs the three before it, so they must stay in
// this order. repo refers into the CashWorld, which therefore has to be declared before the Holder
// and outlive it. Online or not, the provider gets the same preferences.
struct Holder {
    explicit Holder(CashWorld& w, bool sinConexion = false)
        : repo(sinConexion ? *w.repoOffline : *w.repo), abrir(repo), cerrar(repo), p(abrir, cerrar, repo, *w.prefs) {}
    CortesCajaRepositoryImpl& repo;
    AbrirCajaUseCase abrir;
    CerrarCajaUseCase cerrar;
    CortesCajaProvider p;
};

// Sorts copies of both lists, so the order of the sessions does not matter but a duplicate or an
// extra id makes it false.
bool tieneIds(const CortesCajaProvider& p, QStringList ids) {
    QStringList actuales;
    for (const CorteCaja& c : p.cortesActivos()) actuales.append(c.idCorte);
    actuales.sort();
    ids.sort();
    return actuales == ids;
}

// Closes the session by SQL, past the provider, as another device would; a holder can learn of it
// only from the stream.
void cerrarEnServidor(const QString& id) {
    BackendFixture::instance().exec(u"update cortes_caja set estado = 'cerrada', fecha_cierre = now() "
                                    "where id_corte = $1::uuid"_s,
                                    {id});
}

// A close counts when a session drops out between two snapshots and this holder did not close it.
// Here b leaves the count at 0, then a, c and d take it to 1, 2 and 3.
TEST(CortesCajaProvider, CierresDetectadosPorInstantanea) {
    CashWorld w;
    const QString a = w.corte(w.cajero);
    const QString b = w.corte(w.uid);
    const QString c = w.corte(w.uid + u"-x"_s);
    Holder h(w);
    h.p.startEscuchaCortes(w.negocio, w.uid);
    ASSERT_TRUE(waitUntil([&] { return tieneIds(h.p, {a, b, c}); }, std::chrono::seconds(20)));
    EXPECT_EQ(h.p.cierresDetectados(), 0);  // the first snapshot never counts
    // Of the three open sessions, the own one is that of the user passed to startEscuchaCortes.
    EXPECT_EQ(h.p.cortePropio()->idCorte, b);
    EXPECT_EQ(h.p.status(), CortesCajaStatus::abierta);

    // Closed here: not counted.
    ASSERT_TRUE(await(h.p.cerrar(b)).has_value());
    ASSERT_TRUE(waitUntil([&] { return tieneIds(h.p, {a, c}); }, std::chrono::seconds(20)));
    // Keeps the event loop running a little longer, so that a late, wrong count would show before
    // the check.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_EQ(h.p.cierresDetectados(), 0);

    // Each close elsewhere counts once.
    cerrarEnServidor(a);
    ASSERT_TRUE(waitUntil([&] { return tieneIds(h.p, {c}); }, std::chrono::seconds(20)));
    EXPECT_EQ(h.p.cierresDetectados(), 1);
    cerrarEnServidor(c);
    ASSERT_TRUE(waitUntil([&] { return h.p.cortesActivos().isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(h.p.cierresDetectados(), 2);
    EXPECT_EQ(h.p.status(), CortesCajaStatus::sinCaja);
    // The list has just been empty; a session opened after that must still be tracked and its
    // close counted.
    const QString d = w.corte(w.cajero);
    ASSERT_TRUE(waitUntil([&] { return tieneIds(h.p, {d}); }, std::chrono::seconds(20)));
    cerrarEnServidor(d);
    ASSERT_TRUE(waitUntil([&] { return h.p.cierresDetectados() == 3; }, std::chrono::seconds(20)));

    // clear resets the status but not the counter, which is cumulative over the holder's life.
    h.p.clear();
    EXPECT_EQ(h.p.cierresDetectados(), 3);
    EXPECT_EQ(h.p.status(), CortesCajaStatus::initial);
}

TEST(CortesCajaProvider, CacheAntesDelStream) {
    CashWorld w;
    CorteCaja propio;
    propio.idCorte = BackendFixture::newUuid();
    propio.idNegocio = w.negocio;
    propio.idUsuario = w.cajero;
    propio.fechaApertura = QDateTime::currentDateTimeUtc();
    propio.fondoInicial = 300;
    // The session must be stored under the provider's own key and in the model's JSON before
    // listening starts, because that is when the cache is read.
    await(w.prefs->setString(CortesCajaProvider::claveCache(w.negocio, w.cajero),
                             QString::fromUtf8(QJsonDocument(CorteCajaModel::toJson(propio)).toJson())));
    Holder h(w, true);
    QList<CortesCajaStatus> vistos;
    // Connected before the start, otherwise the checking status would be missed.
    QObject::connect(&h.p, &CortesCajaProvider::changed, [&] { vistos.append(h.p.status()); });
    h.p.startEscuchaCortes(w.negocio, w.cajero);
    // Nothing waits between the start and this check, so both changes come from within the call:
    // first checking, then abierta from the cached session.
    ASSERT_GE(vistos.size(), 2);
    EXPECT_EQ(vistos.at(0), CortesCajaStatus::checking);
    EXPECT_EQ(vistos.at(1), CortesCajaStatus::abierta);
    EXPECT_EQ(h.p.cortePropio()->idCorte, propio.idCorte);
    EXPECT_EQ(h.p.cortesActivos().size(), 1);
    // No snapshot arrives without the back end: the cached session stays own and open.
    testing_support::pump(std::chrono::milliseconds(500));
    EXPECT_EQ(h.p.status(), CortesCajaStatus::abierta);
    // No session was picked with setCorteOperativo, so the own one serves as the operative one.
    EXPECT_EQ(h.p.corteOperativo()->idCorte, propio.idCorte);
}

TEST(CortesCajaProvider, SesionAbiertaSinConexionSigueAbiertaEnLasInstantaneas) {
    CashWorld w;
    const QString otraCajera = w.corte(w.cajero);
    // Only this holder's repository is used; its provider is not started. What links it to the
    // live holder is the preferences object they share.
    Holder offline(w, true);
    // The holder watching the live stream opens through a repository without connection.
    Holder h(w);
    h.p.startEscuchaCortes(w.negocio, w.uid);
    ASSERT_TRUE(waitUntil([&] { return tieneIds(h.p, {otraCajera}); }, std::chrono::seconds(20)));
    // Called on the repository and not on a provider, so the live holder is not told of the
    // opening directly.
    const CorteCaja encolada = await(offline.repo.abrirCaja(false, 100, w.negocio, w.uid));
    // The rows behind this snapshot lack the queued session, which has not reached the server. The
    // holder must add it and not take its absence for a close.
    BackendFixture::instance().exec(u"update cortes_caja set fondo_inicial = 1 where id_corte = $1::uuid"_s,
                                    {otraCajera});  // a new snapshot
    // A fixed wait, because polling for the expected list could succeed before the new snapshot
    // has arrived.
    testing_support::pump(std::chrono::milliseconds(1200));
    EXPECT_TRUE(tieneIds(h.p, {otraCajera, encolada.idCorte}));
    EXPECT_EQ(h.p.cortePropio()->idCorte, encolada.idCorte);
    EXPECT_EQ(h.p.cierresDetectados(), 0);
}

TEST(CortesCajaProvider, CorteOperativoPorRolYMovimientoAlCorteCerrado) {
    CashWorld w;
    const QString a = w.corte(w.cajero);
    const QString b = w.corte(w.uid + u"-luis"_s);
    Holder h(w);
    h.p.startEscuchaCortes(w.negocio, w.uid);  // the owner has no session
    ASSERT_TRUE(waitUntil([&] { return tieneIds(h.p, {a, b}); }, std::chrono::seconds(20)));
    // With false, other people's open sessions are no substitute for a missing own one, although
    // two are active.
    EXPECT_FALSE(h.p.getCorteOperativoParaRol(false).has_value());
    CorteCaja elegido;
    for (const CorteCaja& c : h.p.cortesActivos())
        if (c.idCorte == b) elegido = c;
    h.p.setCorteOperativo(elegido);
    EXPECT_EQ(h.p.getCorteOperativoParaRol(true)->idCorte, b);
    cerrarEnServidor(b);
    ASSERT_TRUE(waitUntil([&] { return tieneIds(h.p, {a}); }, std::chrono::seconds(20)));
    // The chosen session b is closed, so the choice lapses and the remaining open session a takes
    // its place.
    EXPECT_EQ(h.p.getCorteOperativoParaRol(true)->idCorte, a);

    // A movement named for the closed session lands in the operative one.
    CortesCajaProvider::OpcionesMovimiento o;
    o.idCorte = b;
    o.metodoPago = u"efectivo"_s;
    const auto m = await(h.p.registrarMovimientoCaja(u"Cambio"_s, TipoMovimientoCaja::entrada, 20, o));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->idCorte, a);

    // cerrar of an unknown id: nothing changes.
    const auto antes = h.p.status();
    EXPECT_FALSE(await(h.p.cerrar(BackendFixture::newUuid())).has_value());
    EXPECT_EQ(h.p.status(), antes);

    // With the last session closed there is no operative one to fall back on, so the movement is
    // refused with an empty result.
    cerrarEnServidor(a);
    ASSERT_TRUE(waitUntil([&] { return h.p.cortesActivos().isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(h.p.corteOperativo().has_value());
    EXPECT_FALSE(await(h.p.registrarMovimientoCaja(u"x"_s, TipoMovimientoCaja::entrada, 5)).has_value());
}

TEST(CortesCajaProvider, DobleToqueCierraUnaVez) {
    CashWorld w;
    Holder h(w);
    h.p.startEscuchaCortes(w.negocio, w.cajero);
    // Waits for the first snapshot, so the opening below starts from a known state with no
    // session.
    ASSERT_TRUE(waitUntil([&] { return h.p.status() == CortesCajaStatus::sinCaja; }, std::chrono::seconds(20)));
    const auto abierta = await(h.p.abrir(w.negocio, w.cajero, false, 500));
    ASSERT_TRUE(abierta.has_value());
    EXPECT_EQ(h.p.status(), CortesCajaStatus::abierta);
    EXPECT_TRUE(w.prefs->containsKey(CortesCajaProvider::claveCache(w.negocio, w.cajero)));
    w.venta(abierta->idCorte, 150, u"efectivo"_s);

    std::optional<CorteCaja> r1, r2;
    bool fin1 = false, fin2 = false;
    // The captures live in the lambda object, not in the coroutine, so both lambdas are named and
    // stay alive until their coroutines finish.
    auto toque1 = [&]() -> QCoro::Task<> { r1 = co_await h.p.cerrar(abierta->idCorte); fin1 = true; };
    auto toque2 = [&]() -> QCoro::Task<> { r2 = co_await h.p.cerrar(abierta->idCorte); fin2 = true; };
    // A QCoro task runs as soon as it is called, up to its first suspension, so the second close
    // begins while the first is still under way.
    auto t1 = toque1();
    auto t2 = toque2();
    ASSERT_TRUE(waitUntil([&] { return fin1 && fin2; }, std::chrono::seconds(10)));
    // True only if exactly one tap got the closed session; which of the two wins is left open.
    EXPECT_TRUE(r1.has_value() != r2.has_value());
    const CorteCaja cerrada = r1 ? *r1 : *r2;
    // The total is the one cash sale of 150; the opening fund of 500 is not part of it.
    EXPECT_DOUBLE_EQ(cerrada.totalEfectivo, 150);
    EXPECT_EQ(h.p.status(), CortesCajaStatus::sinCaja);
    // The losing tap returns empty without leaving an error in the state.
    EXPECT_FALSE(h.p.state().error.has_value());
    // Gives the removal of the cached session time to finish before the key is checked.
    testing_support::pump(std::chrono::milliseconds(300));
    EXPECT_FALSE(w.prefs->containsKey(CortesCajaProvider::claveCache(w.negocio, w.cajero)));
}

TEST(CortesCajaProvider, HistorialPaginadoYPagoDePropinaRecargaDeudas) {
    CashWorld w;
    // These twenty closed sessions and the open one below make 21, so the history includes open
    // sessions too.
    for (int i = 0; i < 20; ++i) w.corte(w.cajero, i, u"cerrada"_s);
    const QString abierta = w.corte(w.cajero);
    Holder h(w);
    h.p.startEscuchaCortes(w.negocio, w.cajero);
    // The movement below names no session, so it needs an operative one to be in place first.
    ASSERT_TRUE(waitUntil([&] { return h.p.cortePropio().has_value(); }, std::chrono::seconds(20)));
    // 21 rows: a full first page, a short second, nothing after.
    await(h.p.cargarHistorial(w.negocio));
    EXPECT_EQ(h.p.state().historial.size(), 20);
    EXPECT_TRUE(h.p.state().hayMasHistorial);
    await(h.p.cargarMasHistorial(w.negocio));
    EXPECT_EQ(h.p.state().historial.size(), 21);
    EXPECT_FALSE(h.p.state().hayMasHistorial);

    // The cashier is passed explicitly; by default the sale and its tip of 25 would go to the
    // owner.
    w.venta(abierta, 100, u"efectivo"_s, 0, 0, false, u"Pagada"_s, 25, w.cajero);
    CortesCajaProvider::OpcionesMovimiento o;
    o.subtipoSalida = u"propina"_s;
    o.metodoPago = u"efectivo"_s;
    // Paying out 10 of the 25 in tips leaves a debt of 15. The test asks for no reload:
    // registering the movement has to bring on both debt figures, which may arrive after the call
    // returns.
    ASSERT_TRUE(await(h.p.registrarMovimientoCaja(u"Pago de propina"_s, TipoMovimientoCaja::salida, 10, o)));
    ASSERT_TRUE(waitUntil([&] { return h.p.state().deudaPropinaSesion.has_value(); }, std::chrono::seconds(5)));
    EXPECT_DOUBLE_EQ(h.p.state().deudaPropinaSesion->deudaPendiente, 15);
    // The debts are keyed by user id, so the cashier's entry appears under the id given to the
    // sale.
    ASSERT_TRUE(waitUntil([&] { return h.p.state().deudasPropinas.contains(w.cajero); }, std::chrono::seconds(5)));
    EXPECT_EQ(h.p.movimientos().first().concepto, u"Pago de propina"_s);
}

}  // namespace
