// The recurring-payment holder over a repository the test answers: due states at
// midnight, filters against counters, the group filter, saving, and a load dropped
// once the business changed.
#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <QCoro/QCoroTimer>

#include "core/utils/clock.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// Drives the recurring-payment holder with a repository kept in memory, so loads and saves need no
// back end. The repository answers with the list the test gave it, and an optional hook awaited
// before the answer lets a test hold a load in flight. Due states depend on the current date, so
// the tests that need them set the clock first and build payments by day offsets from it.
struct RepoEnMemoria : PagosHabitualesRepository {
    QList<PagoHabitual> lista;
    std::function<QCoro::Task<>()> antesDeResponder;
    int guardados = 0;
    QCoro::Task<QList<PagoHabitual>> getPagosHabituales(QString) override {
        if (antesDeResponder) co_await antesDeResponder();
        co_return lista;
    }
    QCoro::Task<PagoHabitual> guardarPagoHabitual(PagoHabitual p) override {
        // An empty id marks a new payment and gets nuevo-1, nuevo-2 and so on. A payment that has
        // an id comes back unchanged, as an edit does.
        if (p.idPagoHabitual.isEmpty()) p.idPagoHabitual = u"nuevo-%1"_s.arg(++guardados);
        co_return p;
    }
    QCoro::Task<> cambiarEstadoActivo(QString, bool, QString) override { co_return; }
    QCoro::Task<> eliminarPagoHabitual(QString, QString) override { co_return; }
    QCoro::Task<> registrarPagoRealizado(PagoRealizado) override { co_return; }
};

// 15 May 2027 at 00:00:30: a second after midnight still counts by calendar day.
const QDateTime kAhora(QDate(2027, 5, 15), QTime(0, 0, 30));

// The id doubles as the name, and the due time is 23:59 on the day that lies dias away from
// kAhora, so a negative offset gives a past day. With the reminder at 3 days, an offset of 3 is
// still due soon and 4 is not.
PagoHabitual pago(const QString& id, int dias, const QString& tipo = u"gasto"_s, bool activo = true,
                  const std::optional<QString>& grupo = std::nullopt) {
    PagoHabitual p;
    p.idPagoHabitual = id;
    p.idNegocio = u"n"_s;
    p.nombre = id;
    p.tipo = tipo;
    p.activo = activo;
    p.idGrupo = grupo;
    p.recordatorioDiasAntes = 3;
    p.montoEstimado = 1000;
    p.proximaFecha = QDateTime(kAhora.date().addDays(dias), QTime(23, 59));
    return p;
}

}  // namespace

TEST(PagosHabitualesHolder, FiltrosContraContadores) {
    ScopedClock reloj(kAhora);
    RepoEnMemoria repo;
    // The paused payment is also a day late, so it would raise the overdue count to 2 if inactive
    // payments were not left out.
    repo.lista = {pago(u"ayer"_s, -1), pago(u"hoy"_s, 0), pago(u"en3"_s, 3, u"ingreso"_s),
                  pago(u"en4"_s, 4, u"gasto"_s, true, u"g1"_s), pago(u"pausado"_s, -1, u"gasto"_s, false)};
    // Only the supplier name holds the text searched for below, so a match cannot come from the
    // payment's own name.
    repo.lista[4].nombreProveedor = u"CFE Suministrador"_s;
    PagosHabitualesProvider holder(repo);
    await(holder.cargarPagos(u"n"_s));

    EXPECT_EQ(holder.countVencidos(), 1);
    EXPECT_EQ(holder.countPorVencer(), 2);  // today and in 3 days (N = 3)
    EXPECT_EQ(holder.countAlDia(), 1);      // in 4 days
    EXPECT_EQ(holder.countInactivos(), 1);
    // Weekly 1,000 ×4.33 would be 4,330; here every one is monthly: four active expenses minus the income.
    EXPECT_DOUBLE_EQ(holder.totalCompromisoMensual(), 3000);

    // Joins the ids in the holder's order, so the comparisons check the order as well as the
    // members.
    auto ids = [&] {
        QStringList out;
        for (const PagoHabitual& p : holder.pagosFiltrados()) out << p.idPagoHabitual;
        return out.join(u',');
    };
    const std::pair<const char*, const char*> claves[] = {
        {"todos", "ayer,hoy,en3,en4,pausado"}, {"vencidos", "ayer"},     {"por_vencer", "hoy,en3"},
        {"al_dia", "en4"},                     {"gastos", "ayer,hoy,en4"}, {"ingresos", "en3"},
        {"inactivos", "pausado"},              {"otra", "ayer,hoy,en3,en4,pausado"},
    };
    for (const auto& [clave, esperado] : claves) {
        holder.setFiltroTipo(QString::fromUtf8(clave));
        EXPECT_EQ(ids(), QString::fromUtf8(esperado)) << clave;
    }
    holder.setFiltroTipo(u"todos"_s);
    // Outer spaces and letter case are ignored, so this finds CFE Suministrador.
    holder.setBusqueda(u"  cfe "_s);
    EXPECT_EQ(ids(), u"pausado"_s);
    // The search must be emptied before the group is tested, because cfe matches nothing in g1.
    holder.setBusqueda(QString());

    // The spy is created only now, so the signals of the earlier filters are not counted. Setting
    // the same group twice must signal once.
    QSignalSpy cambios(&holder, &PagosHabitualesProvider::changed);
    holder.setFiltroGrupo(u"g1"_s);
    holder.setFiltroGrupo(u"g1"_s);
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_EQ(ids(), u"en4"_s);
    EXPECT_EQ(holder.countVencidos(), 1);  // counters ignore the group
    // No value and an empty string both mean no group, so the second call changes nothing and the
    // count rises by one only.
    holder.setFiltroGrupo(std::nullopt);
    holder.setFiltroGrupo(u""_s);
    EXPECT_EQ(cambios.count(), 2);
}

TEST(PagosHabitualesHolder, GuardarNuevoOrdenaYEditarConservaSuLugar) {
    ScopedClock reloj(kAhora);
    RepoEnMemoria repo;
    repo.lista = {pago(u"a"_s, 1), pago(u"b"_s, 10)};
    PagosHabitualesProvider holder(repo);
    await(holder.cargarPagos(u"n"_s));
    // The empty id makes it new, and 5 days puts it between a at 1 and b at 10.
    PagoHabitual nuevo = pago(QString(), 5);
    await(holder.guardarPagoHabitual(nuevo));
    ASSERT_EQ(holder.pagos().size(), 3);
    EXPECT_EQ(holder.pagos()[1].idPagoHabitual, u"nuevo-1"_s);
    PagoHabitual editado = holder.pagos()[0];
    // This moves a to 31 days ahead, past b at 10, yet it must stay first: an edit replaces the
    // payment in its place and does not sort the list again.
    editado.proximaFecha = editado.proximaFecha.addDays(30);
    await(holder.guardarPagoHabitual(editado));
    EXPECT_EQ(holder.pagos()[0].idPagoHabitual, u"a"_s);
}

TEST(PagosHabitualesHolder, UnaCargaQueTerminaTrasCerrarSesionSeDescarta) {
    RepoEnMemoria repo;
    repo.lista = {pago(u"a"_s, 1)};
    PagosHabitualesProvider holder(repo);
    bool soltar = false;
    repo.antesDeResponder = [&]() -> QCoro::Task<> {
        while (!soltar) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    };
    // The task starts running at the call and stops inside the hook, so the loading state can be
    // checked before anything is awaited.
    auto carga = holder.cargarPagos(u"n"_s);
    EXPECT_TRUE(holder.isLoading());
    // Clearing has to come before the hook is released. The other way round, the load could end
    // first and there would be no late answer to drop.
    holder.limpiar();
    soltar = true;
    // The load must run to its end before the list is checked, or an empty list would prove
    // nothing. It also keeps the hook from outliving soltar, which it holds by reference.
    await(std::move(carga));
    EXPECT_TRUE(holder.pagos().isEmpty());
    EXPECT_FALSE(holder.isLoading());
}
