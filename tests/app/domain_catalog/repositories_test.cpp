/*
 * Pulls in the repository interfaces together, which proves that their headers compile side by
 * side, and exercises streams. An in-memory table repository keeps one list and pushes the whole
 * of it through a stream controller after a change, while a test drives it through the base
 * interface and counts subscriptions opening and closing. A second test uses a controller directly
 * to pin mapping, errors, closing and the stream with no source. Both expect delivery to have
 * happened by the time they check.
 */
#include <gtest/gtest.h>

#include "core/utils/stream_controller.h"
#include "domain/repositories/areas_repository.h"
#include "domain/repositories/auto_updater_repository.h"
#include "domain/repositories/catalogo_repository.h"
#include "domain/repositories/clientes_repository.h"
#include "domain/repositories/cortes_caja_repository.h"
#include "domain/repositories/creditos_repository.h"
#include "domain/repositories/dashboard_repository.h"
#include "domain/repositories/empleados_repository.h"
#include "domain/repositories/erp_configuracion_repository.h"
#include "domain/repositories/erp_mermas_repository.h"
#include "domain/repositories/erp_recordatorios_repository.h"
#include "domain/repositories/erp_repository.h"
#include "domain/repositories/horarios_repository.h"
#include "domain/repositories/marketing_repository.h"
#include "domain/repositories/mesas_repository.h"
#include "domain/repositories/modulos_repository.h"
#include "domain/repositories/negocio_repository.h"
#include "domain/repositories/nominas_repository.h"
#include "domain/repositories/pagos_habituales_repository.h"
#include "domain/repositories/precios_programados_repository.h"
#include "domain/repositories/profile_repository.h"
#include "domain/repositories/proveedores_repository.h"
#include "domain/repositories/registro_actividad_repository.h"
#include "domain/repositories/repartidores_locales_repository.h"
#include "domain/repositories/reservaciones_repository.h"
#include "domain/repositories/secciones_repository.h"
#include "domain/repositories/socios_repository.h"
#include "domain/repositories/vehiculos_repository.h"
#include "domain/repositories/ventas_repository.h"
#include "test_support.h"

namespace {

// A small in-memory table repository: shows the interfaces can be implemented
// and that a watch delivers the whole list on every change.
class MesasEnMemoria : public MesasRepository {
public:
    // Single source for reads and for the watch: methods that change it do so first and then add
    // it to cambios, so listeners see the new state.
    QList<Mesa> mesas;
    StreamController<QList<Mesa>> cambios;
    int aperturas = 0, cierres = 0;

    // Both hooks capture this, so the counters belong to this very object. A copy of the
    // repository would keep hooks pointing at the original.
    MesasEnMemoria() {
        cambios.onListen = [this] { ++aperturas; };
        cambios.onCancel = [this] { ++cierres; };
    }
    QCoro::Task<QList<Mesa>> getMesasByNegocio(QString) override { co_return QList<Mesa>(mesas); }  // copy: GCC moves a co_returned member
    Stream<QList<Mesa>> watchMesas(QString) override { return cambios.stream(); }
    QCoro::Task<> createMesa(Mesa mesa, QString) override {
        // Ids come from the size before the append, so the first table is "m1" and the second
        // "m2". They stay unique only because nothing here removes a table; deactivateMesa does
        // nothing.
        mesa.id = QStringLiteral("m%1").arg(mesas.size() + 1);
        mesas << mesa;
        cambios.add(mesas);
        co_return;
    }
    QCoro::Task<> renameMesa(QString, QString) override { co_return; }
    QCoro::Task<> updateEstatus(QString id, MesaEstatus estatus) override {
        for (Mesa& m : mesas)
            if (m.id == id) m = m.copyWith({.estatus = estatus});
        // Emits once per call, after the loop, even when no table has the given id.
        cambios.add(mesas);
        co_return;
    }
    // Does nothing and emits nothing, so a test cannot use it to expect a delivery.
    QCoro::Task<> updateLayoutMesa(Mesa) override { co_return; }
    QCoro::Task<> deactivateMesa(QString) override { co_return; }
    QCoro::Task<bool> desplazarPlanoArea(QString, double, double, QList<Mesa>, QList<SeccionArea>, std::optional<QPointF>) override { co_return true; }
};

TEST(RepositoriosTest, StreamEntregaLaListaCompletaHastaCancelar) {
    MesasEnMemoria repo;
    MesasRepository& r = repo;
    // Declared before the subscription because the callback holds a reference to it: locals are
    // destroyed in reverse order, so the list outlives the listener.
    QList<int> tamanos;
    // Held in an optional so that the test can end the subscription midway by destroying it.
    std::optional<StreamSubscription> sub =
        r.watchMesas(QStringLiteral("n1")).listen([&](const QList<Mesa>& l) { tamanos << int(l.size()); });
    EXPECT_EQ(repo.aperturas, 1);
    testing_support::await(r.createMesa(Mesa{}, QStringLiteral("n1")));
    testing_support::await(r.createMesa(Mesa{}, QStringLiteral("n1")));
    testing_support::await(r.updateEstatus(QStringLiteral("m1"), MesaEstatus::ocupada));
    // One entry per change: 1 after the first table, 2 after the second, and 2 again because a
    // status change resends the full list. There is no entry for the moment of subscribing, when
    // the list was still empty.
    EXPECT_EQ(tamanos, (QList<int>{1, 2, 2}));
    EXPECT_EQ(testing_support::await(r.getMesasByNegocio(QStringLiteral("n1")))[0].estatus, MesaEstatus::ocupada);
    sub.reset();
    EXPECT_EQ(repo.cierres, 1);
    // The table is still created after cancelling, but no fourth size may be recorded.
    testing_support::await(r.createMesa(Mesa{}, QStringLiteral("n1")));
    EXPECT_EQ(tamanos.size(), 3);
}

TEST(StreamTest, MapErroresYFin) {
    StreamController<int> c;
    QStringList vistos;
    bool terminado = false;
    std::exception_ptr error;
    StreamSubscription sub = c.stream()
                                 .map([](const int& n) {
                                     // A throw inside the mapping must reach the error callback
                                     // without ending the stream: -1 yields no text, yet the 3
                                     // that follows still arrives as "6".
                                     if (n < 0) throw std::runtime_error("negativo");
                                     return QString::number(n * 2);
                                 })
                                 .listen([&](const QString& s) { vistos << s; },
                                         [&](std::exception_ptr e) { error = e; }, [&] { terminado = true; });
    c.add(1);
    c.add(-1);
    c.add(3);
    // Closing runs the end callback, which the check below expects to have happened already, with
    // no event loop turned in between.
    c.close();
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("2"), QStringLiteral("6")}));
    EXPECT_TRUE(error);
    EXPECT_TRUE(terminado);

    bool vacioTermina = false;
    // A default-constructed stream has no source, so listening must report the end at once.
    // Otherwise a caller waiting for it would never finish. The error callback is left empty here.
    Stream<int>().listen([](const int&) {}, {}, [&] { vacioTermina = true; });
    EXPECT_TRUE(vacioTermina);
}

}  // namespace
