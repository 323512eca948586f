// The supplier store against the local back end: one shared subscription, the
// mirrored expense category kept with each write, and an emptied field cleared.
#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include "../cash/cash_world.h"
#include "backend_fixture.h"
#include "data/repositories/proveedores_repository_impl.h"
#include "presentation/providers/erp/proveedores_provider.h"

using namespace Qt::StringLiterals;
using cash_test::CashWorld;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// Runs the supplier holder over its real repository and compares what it lists with the rows in
// the database. A supplier write also touches its mirrored expense category, so the tests query
// that row separately. List changes can arrive through the subscription after the write has
// returned, which is why the tests wait for them. A trigger that lives for one scope makes the
// category insert fail on demand.
struct Mundo {
    CashWorld w;
    ProveedoresRepositoryImpl repo{*w.online};
    ProveedoresProvider holder{repo};

    // The tests read an empty object as no category for this supplier.
    QJsonObject categoria(const QString& idProveedor) {
        return be().queryOne(u"select nombre, tipo, icono, color, activo from erp_categorias where id_proveedor = $1::uuid"_s,
                             {idProveedor});
    }
    // Looks at the list as it is now and does not wait, so a change that comes through the
    // subscription needs waitUntil around it.
    bool listado(const QString& nombre) {
        for (const Proveedor& p : holder.proveedores())
            if (p.nombre == nombre) return true;
        return false;
    }
};

// The mirrored category insert of this business fails while it lives.
struct FallaCategoria {
    explicit FallaCategoria(const QString& negocio) {
        be().exec(u"create or replace function public.prueba_falla_categoria() returns trigger language plpgsql as "
                  "$$ begin raise exception 'falla simulada'; end $$"_s);
        // PostgreSQL takes no bound parameters in this statement, so the business id is put into
        // the text. The condition leaves inserts for other businesses working. The trigger name is
        // fixed, so two of these objects cannot live at once.
        be().exec(u"create trigger prueba_falla_categoria before insert on erp_categorias for each row "
                  "when (new.id_negocio = '%1') execute function public.prueba_falla_categoria()"_s.arg(negocio));
    }
    // The trigger goes first, because PostgreSQL refuses to drop a function that a trigger still
    // uses.
    ~FallaCategoria() {
        be().exec(u"drop trigger prueba_falla_categoria on erp_categorias"_s);
        be().exec(u"drop function public.prueba_falla_categoria()"_s);
    }
};

}  // namespace

TEST(ProveedoresDatos, UnaSuscripcionCrearActualizarYEliminarConSuCategoria) {
    Mundo m;
    // The spy is attached before listening starts, so a signal sent from inside that call would be
    // caught by the check for 0.
    QSignalSpy cambios(&m.holder, &ProveedoresProvider::changed);
    m.holder.startEscuchaProveedores(m.w.negocio);
    EXPECT_EQ(m.holder.status(), ProveedoresStatus::loading);
    EXPECT_EQ(cambios.count(), 0);  // notified after this step
    ASSERT_TRUE(waitUntil([&] { return m.holder.status() == ProveedoresStatus::loaded; }));
    const int antes = cambios.count();
    m.holder.startEscuchaProveedores(m.w.negocio);  // shared: nothing changes
    // Gives a deferred signal time to arrive; without it the count could match simply because
    // nothing had run yet.
    pump(std::chrono::milliseconds(50));
    EXPECT_EQ(cambios.count(), antes);
    EXPECT_EQ(m.holder.status(), ProveedoresStatus::loaded);

    const std::optional<Proveedor> creado =
        await(m.holder.crear(m.w.negocio, u"Carnes Selectas"_s, u"(55) 1234-5678"_s));
    ASSERT_TRUE(creado.has_value());
    // The call gave only a name and a phone, so the colour, the icon and the 0 days of credit are
    // defaults, and the category takes over the same icon.
    EXPECT_EQ(creado->color, u"#0EA5E9"_s);
    EXPECT_EQ(creado->icono, u"truck"_s);
    EXPECT_EQ(creado->diasCredito, 0);
    EXPECT_FALSE(creado->rfc.has_value());
    const QJsonObject cat = m.categoria(creado->idProveedor);
    EXPECT_EQ(cat.value("nombre").toString(), u"Carnes Selectas"_s);
    EXPECT_EQ(cat.value("tipo").toString(), u"gasto"_s);
    EXPECT_EQ(cat.value("icono").toString(), u"truck"_s);
    // The write has returned, but the list may still be waiting for the next snapshot.
    ASSERT_TRUE(waitUntil([&] { return m.listado(u"Carnes Selectas"_s); }));

    // Renamed, 15 days of credit, the phone emptied: stored as null.
    Proveedor editado = *creado;
    editado.nombre = u"Carnes Selectas del Norte"_s;
    editado.diasCredito = 15;
    editado.telefono.reset();
    // The category has to follow this flag as well as the new name.
    editado.activo = false;
    EXPECT_TRUE(await(m.holder.actualizar(editado)));
    // Asks the table itself, because a returned object without a phone would not show that the old
    // number was cleared there.
    const QJsonObject fila = be().queryOne(
        u"select telefono, dias_credito from proveedores where id_proveedor = $1::uuid"_s, {creado->idProveedor});
    EXPECT_TRUE(fila.value("telefono").isNull());
    EXPECT_EQ(fila.value("dias_credito").toInt(), 15);
    EXPECT_EQ(m.categoria(creado->idProveedor).value("nombre").toString(), u"Carnes Selectas del Norte"_s);
    EXPECT_FALSE(m.categoria(creado->idProveedor).value("activo").toBool());
    ASSERT_TRUE(waitUntil([&] { return m.listado(u"Carnes Selectas del Norte"_s); }));

    EXPECT_TRUE(await(m.holder.eliminar(creado->idProveedor)));
    // There is no wait here: the supplier must be off the list as soon as the deletion returns.
    EXPECT_FALSE(m.listado(u"Carnes Selectas del Norte"_s));
    EXPECT_TRUE(m.categoria(creado->idProveedor).isEmpty());
    EXPECT_EQ(be().queryOne(u"select count(*)::int as c from proveedores where id_negocio = $1::uuid"_s, {m.w.negocio})
                  .value("c").toInt(), 0);

    // Stopped: empty, initial, silent; later rows never arrive.
    const int alParar = cambios.count();
    m.holder.stopEscucha();
    EXPECT_EQ(m.holder.status(), ProveedoresStatus::initial);
    EXPECT_TRUE(m.holder.proveedores().isEmpty());
    // This row belongs to the business that was being listened to, so a subscription still open
    // would have 400 ms to deliver it.
    be().exec(u"insert into proveedores (id_negocio, nombre) values ($1::uuid, 'Tardío')"_s, {m.w.negocio});
    pump(std::chrono::milliseconds(400));
    EXPECT_EQ(cambios.count(), alParar);
    EXPECT_TRUE(m.holder.proveedores().isEmpty());
}

TEST(ProveedoresDatos, SinCategoriaEspejoElProveedorQuedaYLaSiguienteEdicionLaCrea) {
    Mundo m;
    std::optional<Proveedor> p;
    {
        // The braces limit the failure to the creation. Once they close, the trigger is gone and
        // the update below can insert the category.
        FallaCategoria falla(m.w.negocio);
        p = await(m.holder.crear(m.w.negocio, u"Gas del Valle"_s, std::nullopt));
    }
    // The supplier is kept although its category failed, so creation does not depend on the
    // mirror.
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(m.categoria(p->idProveedor).isEmpty());
    EXPECT_TRUE(await(m.holder.actualizar(*p)));  // not listed: true, no notification needed
    // The update inserts the category when there is none, so one edit is enough to restore the
    // mirror.
    EXPECT_EQ(m.categoria(p->idProveedor).value("nombre").toString(), u"Gas del Valle"_s);
}

TEST(ProveedoresDatos, UnaEscrituraFallidaDicePorQue) {
    Mundo m;
    // This repository uses the offline client while the world's own holder stays online, so the
    // test covers two failures: no connection, and no matching row.
    ProveedoresRepositoryImpl apagado(*m.w.offline);
    ProveedoresProvider sinRed(apagado);
    // The failure is not thrown: it comes back as an empty result with a message on the holder, so
    // callers must check the result.
    EXPECT_FALSE(await(sinRed.crear(m.w.negocio, u"Nadie"_s, std::nullopt)).has_value());
    EXPECT_TRUE(sinRed.errorMessage().has_value());
    Proveedor fantasma;
    fantasma.idProveedor = BackendFixture::newUuid();
    fantasma.nombre = u"Fantasma"_s;
    EXPECT_FALSE(await(m.holder.actualizar(fantasma)));  // no such row: nothing comes back
    EXPECT_TRUE(m.holder.errorMessage().has_value());
}
