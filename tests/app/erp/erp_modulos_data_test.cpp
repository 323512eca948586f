// The waste, reminder and settings stores against the local back end: a waste record
// goes in and out with its stock, reminders keep their hour through a postponement,
// and settings saves started together all land.
#include <gtest/gtest.h>

#include <QtCore/QUuid>

#include "../cash/cash_world.h"
#include "backend_fixture.h"
#include "core/utils/clock.h"
#include "data/datasources/erp_configuracion_remote_data_source.h"
#include "data/datasources/erp_mermas_remote_data_source.h"
#include "data/datasources/erp_recordatorios_remote_data_source.h"
#include "data/repositories/erp_configuracion_repository_impl.h"
#include "data/repositories/erp_mermas_repository_impl.h"
#include "data/repositories/erp_recordatorios_repository_impl.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/providers/erp/erp_mermas_provider.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"

using namespace Qt::StringLiterals;
using cash_test::CashWorld;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

using testing_support::be;

// Inserts the product straight into the table, past the stores under test, with stock control on
// so that a waste record has a stock to move. Returns the new id.
QString producto(const CashWorld& w, const QString& nombre, const QString& unidad, double stock) {
    const QString id = BackendFixture::newUuid();
    be().exec(u"insert into productos (id, id_negocio, nombre, unidad_medida, en_stock, controlar_stock) "
              "values ($1::uuid, $2::uuid, $3, $4, $5, true)"_s,
              {id, w.negocio, nombre, unidad, stock});
    return id;
}

// Reads the stock from the database and not from a provider, so the checks see what was really
// written.
double enStock(const QString& id) {
    return be().queryOne(u"select en_stock from productos where id = $1::uuid"_s, {id}).value("en_stock").toDouble();
}

}  // namespace

// Follows one record through registering, a repeated send, a reload, a filtered load and its
// deletion, comparing the provider's list and the product's stock along the way. It ends with a
// refused record.
TEST(ErpMermasDatos, RegistrarListarYEliminarConSuStock) {
    CashWorld w;
    ErpMermasRemoteDataSource remoto(*w.online);
    ErpMermasRepositoryImpl repo(remoto);
    ErpMermasProvider p(repo);
    const QString carne = producto(w, u"Carne al pastor por kilo"_s, u"kg"_s, 12.5);

    ErpMerma m;
    // The id is fixed before the first send, so sending m again carries the same id and can be
    // recognised as the same operation.
    m.idMerma = QUuid::createUuid().toString(QUuid::WithoutBraces);  // the dialog's operation id
    m.idNegocio = w.negocio;
    m.idProducto = carne;
    m.nombreProducto = u"Carne al pastor por kilo"_s;
    m.cantidad = 0.75;
    m.costoUnitario = 180;
    // 0.75 kg at 180 each makes 135.
    m.totalPerdida = 135;
    m.motivo = ErpMotivoMerma::descomposicion;
    m.idUsuario = w.uid;
    // Half an hour before midnight, so a slip between local time and UTC would show as another
    // day: at six hours behind UTC this moment is already 05:30 on 8 March there.
    m.fecha = QDateTime(QDate(2026, 3, 7), QTime(23, 30));
    await(p.cargarMermas(w.negocio));
    await(p.registrarMerma(m, true));
    ASSERT_EQ(p.mermas().size(), 1);
    EXPECT_DOUBLE_EQ(p.mermas()[0].totalPerdida, 135);
    EXPECT_TRUE(p.mermas()[0].descontoStock);
    // 12.5 less the 0.75 wasted.
    EXPECT_DOUBLE_EQ(enStock(carne), 11.75);
    // A retry of the same dialog (its answer lost) keeps one record and one deduction.
    await(p.registrarMerma(m, true));
    EXPECT_EQ(p.mermas().size(), 1);
    EXPECT_DOUBLE_EQ(enStock(carne), 11.75);

    // The reload replaces what registering put in the list with what the back end stored. The
    // user's name was never set on m, so it can only come from that answer.
    await(p.cargarMermas(w.negocio));
    ASSERT_EQ(p.mermas().size(), 1);
    const ErpMerma leida = p.mermas()[0];
    EXPECT_EQ(leida.nombreProducto, std::optional<QString>(u"Carne al pastor por kilo"_s));
    EXPECT_EQ(leida.nombreUsuario, std::optional<QString>(u"Dueña"_s));
    EXPECT_DOUBLE_EQ(leida.costoUnitario, 180);
    EXPECT_EQ(leida.fecha.date(), QDate(2026, 3, 7)) << "the device's calendar date";
    EXPECT_EQ(int(leida.motivo), int(ErpMotivoMerma::descomposicion));

    // The reason filter reaches the query.
    p.setFiltroMotivo(ErpMotivoMerma::rotura);
    await(p.cargarMermas(w.negocio));
    EXPECT_TRUE(p.mermas().isEmpty());
    // The list was emptied by the filtered query, so the filter is cleared and the record loaded
    // again; otherwise the empty list expected after the deletion would prove nothing.
    p.setFiltroMotivo(std::nullopt);
    await(p.cargarMermas(w.negocio));

    // The flag passed is the one read back with the record. As its stock had been deducted,
    // deleting it returns the 0.75, and 11.75 becomes 12.5 again.
    await(p.eliminarMerma(leida.idMerma, leida.descontoStock));
    EXPECT_TRUE(p.mermas().isEmpty());
    EXPECT_DOUBLE_EQ(enStock(carne), 12.5);

    // A refusal reaches the caller and leaves the list.
    ErpMerma cero = m;
    // A fresh id keeps this from looking like a repeat of the earlier operation, so the zero
    // quantity is what gets it refused.
    cero.idMerma = QUuid::createUuid().toString(QUuid::WithoutBraces);
    cero.cantidad = 0;
    // Written as try and catch because the message itself is checked; the failure after the call
    // covers the case where nothing is thrown.
    try {
        await(p.registrarMerma(cero, true));
        ADD_FAILURE() << "a zero quantity must be refused";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"La cantidad debe ser mayor a 0."_s), -1) << e.what();
    }
    EXPECT_TRUE(p.mermas().isEmpty());
    // The loading mark must be lowered on the failing path too.
    EXPECT_FALSE(p.isLoading());
}

// Takes one reminder through saving, postponing, completing and deleting, reloading after each
// later step so that the checks read stored values and not the provider's own update.
TEST(ErpRecordatoriosDatos, GuardarPosponerResolverYEliminar) {
    CashWorld w;
    ErpRecordatoriosRemoteDataSource remoto(*w.online);
    ErpRecordatoriosRepositoryImpl repo(remoto);
    ErpRecordatoriosProvider p(repo);
    const QString proveedor = BackendFixture::newUuid();
    // Supplier and usual payment are inserted by hand because the saved reminder must come back
    // with their names, found through the ids it carries.
    be().exec(u"insert into proveedores (id_proveedor, id_negocio, nombre) values ($1::uuid, $2::uuid, 'CFE')"_s,
              {proveedor, w.negocio});

    ErpRecordatorio r;
    r.idNegocio = w.negocio;
    r.titulo = u"Pago luz CFE"_s;
    r.fechaLimite = QDateTime(QDate(2026, 3, 11), QTime(0, 0));
    // The hour travels as text apart from the date, whose own time stays at midnight.
    r.horaLimite = u"14:30"_s;
    r.montoSugerido = 850;
    r.idProveedor = proveedor;
    const QString pago = BackendFixture::newUuid();
    be().exec(u"insert into erp_pagos_habituales (id_pago_habitual, id_negocio, nombre) values ($1::uuid, $2::uuid, 'Luz')"_s,
              {pago, w.negocio});
    r.idPagoHabitual = pago;
    await(p.cargarRecordatorios(w.negocio));
    await(p.guardarRecordatorio(r));
    ASSERT_EQ(p.recordatorios().size(), 1);
    // A copy, since the loads below replace the list while its id is still needed.
    const ErpRecordatorio guardado = p.recordatorios()[0];
    // r was sent without an id, so saving has to supply one.
    EXPECT_FALSE(guardado.idRecordatorio.isEmpty());
    EXPECT_EQ(guardado.nombreProveedor, std::optional<QString>(u"CFE"_s));
    EXPECT_EQ(guardado.nombrePagoHabitual, std::optional<QString>(u"Luz"_s));
    EXPECT_EQ(guardado.montoSugerido, std::optional<double>(850));
    EXPECT_EQ(guardado.fechaLimite.date(), QDate(2026, 3, 11));

    const QDateTime semana(QDate(2026, 3, 17), QTime(0, 0));
    // Only a new date at midnight is given, so the stored 14:30 must survive a change that does
    // not mention it.
    await(p.posponerRecordatorio(guardado.idRecordatorio, semana, w.negocio));
    await(p.cargarRecordatorios(w.negocio));
    ASSERT_EQ(p.recordatorios().size(), 1);
    EXPECT_EQ(p.recordatorios()[0].estado, u"pospuesto"_s);
    EXPECT_EQ(p.recordatorios()[0].horaLimite, std::optional<QString>(u"14:30"_s)) << "the hour stays";
    EXPECT_EQ(p.recordatorios()[0].fechaLimite.date(), QDate(2026, 3, 17));

    await(p.marcarCompletado(guardado.idRecordatorio, w.negocio));
    await(p.cargarRecordatorios(w.negocio));
    EXPECT_TRUE(p.recordatorios()[0].esCompletado());
    EXPECT_TRUE(p.recordatorios()[0].fechaCompletado.has_value());

    await(p.eliminarRecordatorio(guardado.idRecordatorio, w.negocio));
    await(p.eliminarRecordatorio(guardado.idRecordatorio, w.negocio));  // gone already: no error
    await(p.cargarRecordatorios(w.negocio));
    EXPECT_TRUE(p.recordatorios().isEmpty());
}

// Checks that a business without a row gets the defaults, that overlapping changes all reach the
// same row, and that a default group can be cleared again.
TEST(ErpConfiguracionDatos, SinFilaLosValoresPorDefectoYCambiosJuntosLleganTodos) {
    CashWorld w;
    ErpConfiguracionRemoteDataSource remoto(*w.online);
    ErpConfiguracionRepositoryImpl repo(remoto);
    ErpConfiguracionProvider p(repo);
    await(p.cargarConfiguracion(w.negocio));
    ASSERT_TRUE(p.configuracion());
    EXPECT_EQ(*p.configuracion(), ErpConfiguracion::porDefecto(w.negocio));
    // A lambda, so the count is taken when it is called, after the load has finished.
    const auto filas = [&] {
        return be().queryOne(u"select count(*)::int as c from erp_configuracion where id_negocio = $1::uuid"_s,
                             {w.negocio}).value("c").toInt();
    };
    EXPECT_EQ(filas(), 0) << "loading the defaults writes nothing";

    // Both groups exist before the settings name them as default group and as shares, 33.3 and
    // 66.7, which add up to 100.
    const QString g1 = BackendFixture::newUuid(), g2 = BackendFixture::newUuid();
    be().exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre) values ($1::uuid, $3::uuid, 'Bar'), "
              "($2::uuid, $3::uuid, 'Cocina')"_s,
              {g1, g2, w.negocio});
    // Started together, as quick taps: without one save at a time the second undoes the first.
    auto moneda = p.actualizarMoneda(u"$"_s, u"USD"_s);
    auto plantilla = p.actualizarProrrateo({{g1, 33.3}, {g2, 66.7}});
    auto grupo = p.actualizarGrupoPredeterminado(g1);
    // The tasks began running when they were created; awaiting them here only collects their ends,
    // so the three changes really overlap.
    await(std::move(moneda));
    await(std::move(plantilla));
    await(std::move(grupo));
    // Read from the table and not from the provider, whose held copy could look right even if a
    // later save had overwritten an earlier one. The casts let the id and the stored split be
    // compared as text.
    const QJsonObject fila = be().queryOne(
        u"select moneda_codigo, id_grupo_predeterminado::text as g, prorrateo_predeterminado::text as p "
        "from erp_configuracion where id_negocio = $1::uuid"_s,
        {w.negocio});
    EXPECT_EQ(fila.value("moneda_codigo").toString(), u"USD"_s);
    EXPECT_EQ(fila.value("g").toString(), g1);
    EXPECT_NE(fila.value("p").toString().indexOf(g2), -1);
    // An absent group has to be written as a null; leaving the field out of the save would keep g1
    // in the row.
    await(p.actualizarGrupoPredeterminado(std::nullopt));
    EXPECT_TRUE(be().queryOne(u"select id_grupo_predeterminado from erp_configuracion where id_negocio = $1::uuid"_s,
                              {w.negocio}).value("id_grupo_predeterminado").isNull());
    // Clearing the group must not take the currency or the two shares back to their defaults.
    EXPECT_EQ(p.configuracion()->monedaCodigo, u"USD"_s);
    EXPECT_EQ(p.configuracion()->prorrateoPredeterminado.size(), 2);
}
