// The supplier holder over a stream the test feeds: another business keeps the old
// list until its first snapshot, an error keeps the list, a stop silences the stream.
#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <stdexcept>

#include "core/utils/stream_controller.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace {

// Feeds the supplier holder by hand through one stream controller per business, so the test picks
// the order of snapshots and errors. Openings are counted, which shows whether the holder kept its
// subscription or asked for a new one. The checks right after a snapshot or an error rely on the
// holder taking it in within the same call.
struct RepoDeFlujos : ProveedoresRepository {
    QHash<QString, std::shared_ptr<StreamController<QList<Proveedor>>>> flujos;
    int aperturas = 0;
    Stream<QList<Proveedor>> streamProveedores(QString idNegocio) override {
        ++aperturas;
        // A reference into the hash, so the new controller is stored where the test can find it by
        // business. Opening the same business again replaces the controller, so it must be looked
        // up afresh.
        auto& f = flujos[idNegocio];
        f = std::make_shared<StreamController<QList<Proveedor>>>();
        return f->stream();
    }
    QCoro::Task<Proveedor> crearProveedor(NuevoProveedor) override { co_return Proveedor{}; }
    QCoro::Task<Proveedor> actualizarProveedor(Proveedor p) override { co_return p; }
    QCoro::Task<> eliminarProveedor(QString) override { co_return; }
};

Proveedor proveedor(const QString& nombre) {
    Proveedor p;
    p.idProveedor = nombre;
    p.nombre = nombre;
    return p;
}

}  // namespace

TEST(ProveedoresHolder, OtroNegocioErrorYAlto) {
    RepoDeFlujos repo;
    ProveedoresProvider holder(repo);
    QSignalSpy cambios(&holder, &ProveedoresProvider::changed);
    holder.startEscuchaProveedores(u"a"_s);
    // Valid only after the start above has opened the stream; before that, the lookup would give a
    // null pointer.
    repo.flujos[u"a"_s]->add({proveedor(u"Gas"_s)});
    ASSERT_EQ(holder.proveedores().size(), 1);

    holder.startEscuchaProveedores(u"b"_s);
    EXPECT_EQ(holder.status(), ProveedoresStatus::loading);
    EXPECT_EQ(holder.proveedores().first().nombre, u"Gas"_s);  // until b's first snapshot
    repo.flujos[u"a"_s]->add({proveedor(u"Tarde"_s)});          // the old subscription is gone
    EXPECT_EQ(holder.proveedores().first().nombre, u"Gas"_s);
    repo.flujos[u"b"_s]->add({proveedor(u"Luz"_s), proveedor(u"Agua"_s)});
    EXPECT_EQ(holder.proveedores().size(), 2);

    // An error does not end the subscription: the two suppliers stay, the message is the
    // exception's text, and a later snapshot brings the state back to loaded.
    repo.flujos[u"b"_s]->addError(std::make_exception_ptr(std::runtime_error("sin conexión")));
    EXPECT_EQ(holder.status(), ProveedoresStatus::error);
    EXPECT_EQ(holder.errorMessage().value_or(QString()), u"sin conexión"_s);
    EXPECT_EQ(holder.proveedores().size(), 2);
    holder.startEscuchaProveedores(u"b"_s);  // still subscribed: no reopening
    EXPECT_EQ(repo.aperturas, 2);
    repo.flujos[u"b"_s]->add({proveedor(u"Luz"_s)});
    EXPECT_EQ(holder.status(), ProveedoresStatus::loaded);

    // Lets the notifications deferred by the earlier starts go out first; otherwise they could be
    // counted after the stop.
    testing_support::pump(std::chrono::milliseconds(10));
    const int antes = cambios.count();
    holder.stopEscucha();
    // The test still owns this controller, so it can add to it, but the holder must ignore the
    // snapshot.
    repo.flujos[u"b"_s]->add({proveedor(u"Otra"_s)});
    EXPECT_TRUE(holder.proveedores().isEmpty());
    EXPECT_EQ(cambios.count(), antes);
    holder.startEscuchaProveedores(u"b"_s);
    // After a stop the same business is opened anew, unlike the repeated start above that left the
    // count at 2.
    EXPECT_EQ(repo.aperturas, 3);
    testing_support::pump(std::chrono::milliseconds(10));
    EXPECT_EQ(cambios.count(), antes + 1);  // the deferred notification of the start
}
