// The waste, reminder and settings holders over repositories the test scripts: the
// waste totals and search, the reminder views and counters, and the settings saves
// (one at a time, joined, never another business's).
#include <gtest/gtest.h>

#include <QtCore/QTimer>

#include <QCoro/QCoroSignal>

#include <deque>
#include <memory>

#include "core/utils/clock.h"
#include "data/datasources/erp_mermas_remote_data_source.h"
#include "domain/repositories/erp_configuracion_repository.h"
#include "domain/repositories/erp_mermas_repository.h"
#include "domain/repositories/erp_recordatorios_repository.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/providers/erp/erp_mermas_provider.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Quantity is 1 and the unit cost equals the total, so cost times quantity always agrees with the
// loss. Tests that need other figures change the fields afterwards.
ErpMerma merma(const QString& id, ErpMotivoMerma motivo, double total, const QString& producto = u"Pan"_s) {
    ErpMerma m;
    m.idMerma = id;
    m.idNegocio = u"n1"_s;
    m.idProducto = u"p"_s;
    m.nombreProducto = producto;
    m.cantidad = 1;
    m.costoUnitario = total;
    m.totalPerdida = total;
    m.motivo = motivo;
    return m;
}

// Answers every load with the whole list, ignoring the business and the filters asked for.
// Whatever narrowing a test sees was therefore done by the provider.
class MermasFijas : public ErpMermasRepository {
public:
    QList<ErpMerma> lista;
    QCoro::Task<QList<ErpMerma>> getMermas(QString, std::optional<QString>, std::optional<ErpMotivoMerma>) override {
        co_return lista;
    }
    QCoro::Task<ErpMerma> registrarMerma(ErpMerma m, bool) override { co_return m; }
    QCoro::Task<> eliminarMerma(QString, bool) override { co_return; }
};

// Reduces a list to its ids in order, so one comparison checks both content and sequence.
QStringList ids(const QList<ErpMerma>& l) {
    QStringList out;
    for (const ErpMerma& m : l) out << m.idMerma;
    return out;
}

}  // namespace

// The reason with the largest summed loss wins, and on equal sums the one met first in the list.
// In the last case caducidad has 50 + 20 = 70 against 60, although rotura holds the newest and
// largest single record. With all costs at zero the sums tie, so the newest reason still comes out
// instead of none.
TEST(ErpMermasHolder, MotivoPrevalenteDesempataPorElMasReciente) {
    struct Caso {
        const char* nombre;
        QList<ErpMerma> lista;  // newest first, as the back end answers
        std::optional<ErpMotivoMerma> esperado;
    } casos[] = {
        {"sin mermas", {}, std::nullopt},
        {"empate, la más reciente caducidad",
         {merma(u"a"_s, ErpMotivoMerma::caducidad, 100), merma(u"b"_s, ErpMotivoMerma::rotura, 100)},
         ErpMotivoMerma::caducidad},
        {"empate, la más reciente rotura",
         {merma(u"a"_s, ErpMotivoMerma::rotura, 100), merma(u"b"_s, ErpMotivoMerma::caducidad, 100)},
         ErpMotivoMerma::rotura},
        {"todo a costo cero", {merma(u"a"_s, ErpMotivoMerma::derrame, 0), merma(u"b"_s, ErpMotivoMerma::otro, 0)},
         ErpMotivoMerma::derrame},
        {"la suma manda",
         {merma(u"a"_s, ErpMotivoMerma::rotura, 60), merma(u"b"_s, ErpMotivoMerma::caducidad, 50),
          merma(u"c"_s, ErpMotivoMerma::caducidad, 20)},
         ErpMotivoMerma::caducidad},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        MermasFijas repo;
        repo.lista = c.lista;
        ErpMermasProvider p(repo);
        await(p.cargarMermas(u"n1"_s));
        // Presence is compared first, so the values are read only when both sides have one.
        EXPECT_EQ(p.motivoPrevalente().has_value(), c.esperado.has_value());
        if (c.esperado && p.motivoPrevalente()) EXPECT_EQ(int(*p.motivoPrevalente()), int(*c.esperado));
    }
}

// Matching ignores case but not accents: DAÑO finds the same record as daño, and dano finds
// nothing. The word is in no product or note here, so it must match the reason's label. The text
// is not trimmed either, so " leche" fails against "Leche entera", where no space comes before the
// word.
TEST(ErpMermasHolder, BusquedaPorEtiquetaProductoYNotasSinRecortar) {
    MermasFijas repo;
    ErpMerma conNota = merma(u"nota"_s, ErpMotivoMerma::otro, 5, u"Tortillas"_s);
    conNota.notas = u"Se cayó la charola"_s;
    repo.lista = {merma(u"rotura"_s, ErpMotivoMerma::rotura, 10, u"Vaso"_s),
                  merma(u"leche"_s, ErpMotivoMerma::caducidad, 20, u"Leche entera"_s), conNota};
    ErpMermasProvider p(repo);
    await(p.cargarMermas(u"n1"_s));
    struct Caso {
        QString texto;
        QStringList esperados;
    } casos[] = {
        {u"daño"_s, {u"rotura"_s}},
        {u"DAÑO"_s, {u"rotura"_s}},
        {u"dano"_s, {}},
        {u" leche"_s, {}},
        {u"leche"_s, {u"leche"_s}},
        {u"charola"_s, {u"nota"_s}},
        {QString(), {u"rotura"_s, u"leche"_s, u"nota"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        p.setSearchQuery(c.texto);
        EXPECT_EQ(ids(p.mermasFiltradas()), c.esperados);
    }
    // The reason filter narrows the view, not the totals of the loaded list.
    p.setSearchQuery(QString());
    p.setFiltroMotivo(ErpMotivoMerma::caducidad);
    EXPECT_EQ(ids(p.mermasFiltradas()), QStringList{u"leche"_s});
    // 10 + 20 + 5, and three records of one unit each: the two that the filter hides still count.
    EXPECT_DOUBLE_EQ(p.totalPerdidaMermas(), 35);
    EXPECT_DOUBLE_EQ(p.totalUnidadesMermadas(), 3);
}

// completar lays the back end's answer over the record that was sent: fields present in the answer
// replace the sent ones, missing ones keep them, and the product's name is carried over untouched.
TEST(ErpMermasHolder, LaRespuestaDelRegistroCompletaLoEnviado) {
    // Built in a lambda called at once so the record can be const and shared by every case. 2.5
    // units at 40 give the total of 100.
    const ErpMerma enviada = [] {
        ErpMerma m = merma(QString(), ErpMotivoMerma::rotura, 0);
        m.idMerma = u"op-1"_s;
        m.cantidad = 2.5;
        m.costoUnitario = 40;
        m.totalPerdida = 100;
        return m;
    }();
    // A total of 0 in the answer is a real value and replaces 100; only a missing total keeps it.
    // A missing stock mark gives true, the flag passed in the call. A numeric id is accepted and
    // becomes the text 7.
    struct Caso {
        const char* nombre;
        QJsonValue respuesta;
        QString id;
        double total;
        bool desconto;
    } casos[] = {
        {"todo", QJsonObject{{"id_merma", "m1"}, {"total_perdida", 99.5}, {"desconto_stock", false}}, u"m1"_s, 99.5, false},
        {"sin total ni marca", QJsonObject{{"id_merma", "m1"}}, u"m1"_s, 100, true},
        {"sin id", QJsonObject{{"total_perdida", 0}}, u"op-1"_s, 0, true},
        {"id numérico", QJsonObject{{"id_merma", 7}}, u"7"_s, 100, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ErpMerma r = ErpMermasRemoteDataSource::completar(enviada, true, c.respuesta);
        EXPECT_EQ(r.idMerma, c.id);
        EXPECT_DOUBLE_EQ(r.totalPerdida, c.total);
        EXPECT_EQ(r.descontoStock, c.desconto);
        EXPECT_EQ(r.nombreProducto, enviada.nombreProducto);
    }
    // An answer that is not an object, a total sent as text or a mark sent as a number must throw,
    // not be taken as missing and quietly replaced by the sent values.
    for (const QJsonValue& mala : {QJsonValue(QJsonArray{}), QJsonValue(QJsonObject{{"total_perdida", "100"}}),
                                   QJsonValue(QJsonObject{{"desconto_stock", 1}})})
        EXPECT_ANY_THROW(ErpMermasRemoteDataSource::completar(enviada, true, mala));
}

// Reminders --------------------------------------------------------------------------

namespace {

// The present moment for the reminder tests. Due dates are counted from its day, so results don't
// depend on when the tests run.
const QDateTime kHoy(QDate(2026, 3, 10), QTime(9, 0));

// dias counts whole days from kHoy: -1 is overdue, 0 is due today. The due time is midnight,
// already past at kHoy's 09:00, so a reminder for today is overdue only if times are compared
// instead of dates.
ErpRecordatorio recordatorio(const QString& id, const QString& estado, int dias, const QString& prioridad,
                             std::optional<double> monto = std::nullopt) {
    ErpRecordatorio r;
    r.idRecordatorio = id;
    r.idNegocio = u"n1"_s;
    r.titulo = u"Recordatorio "_s + id;
    r.estado = estado;
    r.prioridad = prioridad;
    r.fechaLimite = QDateTime(kHoy.date().addDays(dias), QTime(0, 0));
    r.montoSugerido = monto;
    return r;
}

// Saves echo their argument and the other writes do nothing; lista itself never changes. Any move
// or new state seen after a write is the provider's own work on its loaded list.
class RecordatoriosFijos : public ErpRecordatoriosRepository {
public:
    QList<ErpRecordatorio> lista;
    QCoro::Task<QList<ErpRecordatorio>> getRecordatorios(QString) override { co_return lista; }
    QCoro::Task<ErpRecordatorio> guardarRecordatorio(ErpRecordatorio r) override { co_return r; }
    QCoro::Task<> marcarCompletado(QString, QString) override { co_return; }
    QCoro::Task<> posponerRecordatorio(QString, QDateTime, QString) override { co_return; }
    QCoro::Task<> eliminarRecordatorio(QString, QString) override { co_return; }
};

QStringList ids(const QList<ErpRecordatorio>& l) {
    QStringList out;
    for (const ErpRecordatorio& r : l) out << r.idRecordatorio;
    return out;
}

}  // namespace

// Each reminder is built to separate two rules. renta is postponed, overdue and of low priority,
// so it counts as pending and urgent but not as high priority. hecho has high priority but is
// completed, so it stays out of the urgent view.
TEST(ErpRecordatoriosHolder, VistaPorEstadoYContadoresSobreTodo) {
    // Installed before the provider exists and kept for the whole test, so every comparison with
    // today uses kHoy.
    ScopedClock reloj(kHoy);
    RecordatoriosFijos repo;
    ErpRecordatorio luz = recordatorio(u"luz"_s, u"pendiente"_s, 1, u"media"_s, 850);
    luz.titulo = u"Recibo de Luz"_s;
    luz.idGrupo = u"bar"_s;
    ErpRecordatorio renta = recordatorio(u"renta"_s, u"pospuesto"_s, -1, u"baja"_s, 3000);
    renta.nombreProveedor = u"Inmobiliaria Sur"_s;
    repo.lista = {renta, recordatorio(u"hecho"_s, u"completado"_s, 0, u"alta"_s, 500),
                  recordatorio(u"hoy"_s, u"pendiente"_s, 0, u"media"_s, 0), luz,
                  recordatorio(u"sat"_s, u"pendiente"_s, 20, u"alta"_s)};
    ErpRecordatoriosProvider p(repo);
    await(p.cargarRecordatorios(u"n1"_s));

    // Urgent means still open and either overdue, as renta, or of high priority, as sat twenty
    // days ahead. An unknown state name behaves like pendientes. The views keep the order of the
    // loaded list.
    struct Caso {
        QString estado;
        QStringList esperados;
    } casos[] = {
        {u"pendientes"_s, {u"renta"_s, u"hoy"_s, u"luz"_s, u"sat"_s}},
        {u"urgentes"_s, {u"renta"_s, u"sat"_s}},
        {u"hoy"_s, {u"hoy"_s}},
        {u"completados"_s, {u"hecho"_s}},
        {u"todos"_s, {u"renta"_s, u"hecho"_s, u"hoy"_s, u"luz"_s, u"sat"_s}},
        {u"otra cosa"_s, {u"renta"_s, u"hoy"_s, u"luz"_s, u"sat"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estado.toStdString());
        p.setFiltroEstado(c.estado);
        EXPECT_EQ(ids(p.recordatoriosFiltrados()), c.esperados);
    }
    p.setFiltroEstado(u"todos"_s);
    // Unlike the waste search, this one trims the text, and it also ignores case.
    p.setBusqueda(u"  LUZ "_s);
    EXPECT_EQ(ids(p.recordatoriosFiltrados()), QStringList{u"luz"_s});
    // The word is only in the supplier's name, so the search has to look beyond the title.
    p.setBusqueda(u"inmobiliaria"_s);
    EXPECT_EQ(ids(p.recordatoriosFiltrados()), QStringList{u"renta"_s});
    p.setBusqueda(QString());
    p.setFiltroGrupo(u"bar"_s);
    EXPECT_EQ(ids(p.recordatoriosFiltrados()), QStringList{u"luz"_s}) << "no group fails a group filter";
    // The group filter is still on, so both must hold at once, and luz passes just the first.
    p.setFiltroTipo(u"impuesto"_s);
    EXPECT_TRUE(p.recordatoriosFiltrados().isEmpty());

    // Counters ignore every filter.
    EXPECT_EQ(p.countPendientes(), 4);
    EXPECT_EQ(p.countVencidos(), 1);
    EXPECT_EQ(p.countVenceHoy(), 1);
    EXPECT_EQ(p.countAltaPrioridad(), 1) << "an overdue low-priority reminder is not high priority";
    EXPECT_EQ(p.countCompletados(), 1);
    // 850 + 3000 + 0. The completed 500 is left out, and sat, which has no amount, adds nothing.
    EXPECT_DOUBLE_EQ(p.totalMontoPendiente(), 3850);
}

// Saving a new reminder inserts it by due date, saving a known one leaves it in its place, and
// postponing sorts again. The notifications are counted to show that calls without effect stay
// silent.
TEST(ErpRecordatoriosHolder, EscriturasColocanYElGrupoNotificaSoloAlCambiar) {
    ScopedClock reloj(kHoy);
    RecordatoriosFijos repo;
    repo.lista = {recordatorio(u"a"_s, u"pendiente"_s, 1, u"media"_s), recordatorio(u"c"_s, u"pendiente"_s, 5, u"media"_s)};
    ErpRecordatoriosProvider p(repo);
    await(p.cargarRecordatorios(u"n1"_s));
    int avisos = 0;
    QObject::connect(&p, &ErpRecordatoriosProvider::changed, [&] { ++avisos; });
    for (int i = 0; i < 50; ++i) p.setFiltroGrupo(u"bar"_s);  // as many drawings
    p.setFiltroGrupo(QString());
    p.setFiltroGrupo(std::nullopt);
    // The first of the fifty equal calls notifies, and so does the return to no group. The last
    // call does not, because an empty group and an absent one count as the same filter.
    EXPECT_EQ(avisos, 2);

    // Due on day 3, it belongs between a on day 1 and c on day 5.
    await(p.guardarRecordatorio(recordatorio(u"b"_s, u"pendiente"_s, 3, u"alta"_s)));
    EXPECT_EQ(ids(p.recordatorios()), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    ErpRecordatorio movido = p.recordatorios()[0];
    // This puts a at day 31, later than the other two, so its staying first shows that an edit
    // does not sort.
    movido.fechaLimite = movido.fechaLimite.addDays(30);
    await(p.guardarRecordatorio(movido));
    EXPECT_EQ(ids(p.recordatorios()), (QStringList{u"a"_s, u"b"_s, u"c"_s})) << "an edit stays in place";

    const QDateTime semana(kHoy.date().addDays(7), QTime(0, 0));
    await(p.posponerRecordatorio(u"b"_s, semana, u"n1"_s));
    // The due days are now 5 for c, 7 for b and 31 for a; this sort also applies the place that
    // the earlier edit left pending.
    EXPECT_EQ(ids(p.recordatorios()), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    EXPECT_EQ(p.recordatorios()[1].estado, u"pospuesto"_s);
    // Reset so that only what the next call emits is counted.
    avisos = 0;
    await(p.marcarCompletado(u"fuera"_s, u"n1"_s));
    EXPECT_EQ(avisos, 0) << "a reminder the list does not hold changes nothing";
    await(p.marcarCompletado(u"c"_s, u"n1"_s));
    EXPECT_TRUE(p.recordatorios()[0].esCompletado());
    // The completion time is taken from the replaced clock, so it can be compared exactly.
    EXPECT_EQ(p.recordatorios()[0].fechaCompletado, std::optional<QDateTime>(kHoy));
}

// Settings ---------------------------------------------------------------------------

namespace {

// Every read and save waits until the test opens its gate; a save can be told to fail.
class ConfiguracionConPuertas : public ErpConfiguracionRepository {
public:
    // One timer for each call still waiting, oldest first.
    std::deque<std::shared_ptr<QTimer>> puertas;
    // Filled when a save arrives, before its gate, so the size counts saves started, including
    // those that fail later.
    QList<ErpConfiguracion> guardadas;
    // Both failure flags are read after the gate opens, so they decide the outcome of calls
    // already waiting as well as later ones.
    bool fallarLectura = false;
    bool fallarGuardado = false;

    // Needs at least one waiting call, since front() on an empty deque is undefined. Starting the
    // timer only schedules the release: the waiting call goes on once the event loop runs, inside
    // await or waitUntil.
    void abrirSiguiente() {
        auto p = puertas.front();
        puertas.pop_front();
        p->start(0);
    }
    // The gate is queued before the coroutine suspends, so it is there as soon as the call
    // returns. The shared pointer keeps the timer alive for the wait after abrirSiguiente has
    // taken it off the queue.
    QCoro::Task<> esperar() {
        auto p = std::make_shared<QTimer>();
        p->setSingleShot(true);
        puertas.push_back(p);
        co_await qCoro(p.get(), &QTimer::timeout);
    }
    QCoro::Task<ErpConfiguracion> getConfiguracion(QString idNegocio) override {
        co_await esperar();
        if (fallarLectura) throw std::runtime_error("sin conexión");
        ErpConfiguracion c = ErpConfiguracion::porDefecto(idNegocio);
        // The code carries the business id, so a test can tell whose answer the provider holds.
        c.monedaCodigo = u"MXN-"_s + idNegocio;
        co_return c;
    }
    QCoro::Task<ErpConfiguracion> guardarConfiguracion(ErpConfiguracion c) override {
        guardadas.append(c);
        co_await esperar();
        if (fallarGuardado) throw std::runtime_error("rechazado");
        co_return c;
    }
};

}  // namespace

// Covers what the provider holds when loads follow one another: settings are dropped when the next
// load begins, a failed load leaves none, and only the latest load may place its answer.
TEST(ErpConfiguracionF4, UnaCargaDeOtroNegocioSueltaLoQueTenia) {
    ConfiguracionConPuertas repo;
    ErpConfiguracionProvider p(repo);
    auto a = p.cargarConfiguracion(u"A"_s);
    // The gate must be opened before awaiting; the other way round the load would never end.
    repo.abrirSiguiente();
    await(std::move(a));
    ASSERT_TRUE(p.configuracion());
    EXPECT_EQ(p.configuracion()->monedaCodigo, u"MXN-A"_s);

    repo.fallarLectura = true;
    auto b = p.cargarConfiguracion(u"B"_s);
    EXPECT_FALSE(p.configuracion()) << "A's settings are not shown while B loads";
    // No gate is opened for this change. With no settings held it ends by itself, without reaching
    // the repository.
    await(p.actualizarMoneda(u"$"_s, u"USD"_s));
    EXPECT_TRUE(repo.guardadas.isEmpty()) << "nothing is written under A's id";
    repo.abrirSiguiente();
    // The failed read does not throw to the caller; it shows only as settings that remain absent.
    await(std::move(b));
    EXPECT_FALSE(p.configuracion());

    // An answer overtaken by a later load is dropped.
    repo.fallarLectura = false;
    auto c1 = p.cargarConfiguracion(u"C"_s);
    auto d = p.cargarConfiguracion(u"D"_s);
    // Both reads are released, C's first. Its answer arrives while D is the business last asked
    // for, so it must not be kept.
    repo.abrirSiguiente();
    repo.abrirSiguiente();
    await(std::move(c1));
    await(std::move(d));
    EXPECT_EQ(p.configuracion()->idNegocio, u"D"_s);
    p.limpiar();
    EXPECT_FALSE(p.configuracion());
}

// Six changes end in two saves: the first goes out alone, and the five made while it waits are
// joined into the second. Each save builds on the previous answer, so no change undoes another.
TEST(ErpConfiguracionF5, UnGuardadoALaVezDesdeLoUltimoYLosValoresSeJuntan) {
    ConfiguracionConPuertas repo;
    ErpConfiguracionProvider p(repo);
    auto carga = p.cargarConfiguracion(u"A"_s);
    repo.abrirSiguiente();
    await(std::move(carga));

    auto moneda = p.actualizarMoneda(u"$"_s, u"USD"_s);
    auto plantilla = p.actualizarProrrateo({{u"g1"_s, 50}, {u"g2"_s, 50}});
    // Tasks can be moved but not copied, and they are kept so that each caller's own end can be
    // awaited below.
    std::vector<QCoro::Task<>> deslizador;
    // Four values for the same setting, as from a slider being dragged; only the last, 7, is to be
    // sent.
    for (int dias : {4, 5, 6, 7}) deslizador.push_back(p.actualizarDiasAnticipacion(dias));
    ASSERT_EQ(repo.guardadas.size(), 1) << "one save at a time";
    repo.abrirSiguiente();
    // The second save starts only when the first answer is handled in the event loop, so the test
    // waits for it. By then its gate is queued too, ready for the next opening.
    ASSERT_TRUE(waitUntil([&] { return repo.guardadas.size() == 2; }));
    const ErpConfiguracion segunda = repo.guardadas[1];
    EXPECT_EQ(segunda.monedaCodigo, u"USD"_s) << "the next save starts from the first one's answer";
    EXPECT_EQ(segunda.prorrateoPredeterminado.size(), 2);
    EXPECT_EQ(segunda.diasAnticipacionRecordatorio, 7);
    repo.abrirSiguiente();
    await(std::move(moneda));
    await(std::move(plantilla));
    for (auto& t : deslizador) await(std::move(t));
    // Still two after every task has ended: the joined changes do not cause saves of their own.
    EXPECT_EQ(repo.guardadas.size(), 2);
    EXPECT_EQ(p.configuracion()->monedaCodigo, u"USD"_s);
    EXPECT_EQ(p.configuracion()->diasAnticipacionRecordatorio, 7);

    // A failed batch fails every change in it and keeps the held settings.
    repo.fallarGuardado = true;
    // x starts the third save and y waits for the fourth, so each batch fails separately and the
    // first failure must not stop the second from being sent.
    auto x = p.toggleExigirPin(false);
    auto y = p.toggleNotificacionesLocales(false);
    repo.abrirSiguiente();
    ASSERT_TRUE(waitUntil([&] { return repo.guardadas.size() == 4; }));
    repo.abrirSiguiente();
    EXPECT_ANY_THROW(await(std::move(x)));
    EXPECT_ANY_THROW(await(std::move(y)));
    // Both settings were true before, and the refused false values must not remain in what the
    // provider holds.
    EXPECT_TRUE(p.configuracion()->exigirPinErp);
    EXPECT_TRUE(p.configuracion()->notificacionesLocales);
}
