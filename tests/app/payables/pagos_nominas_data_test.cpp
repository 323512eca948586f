// Recurring payments and payroll through their holders against the local back end:
// settled twice with the pay day re-applied, a stale settlement refused and reloaded,
// a payroll with tips and loan deduction, and pay settings merged into the employee.
#include <gtest/gtest.h>

#include <QtCore/QUuid>

#include "../cash/cash_world.h"
#include "backend_fixture.h"
#include "data/datasources/nominas_remote_data_source.h"
#include "data/datasources/pagos_habituales_remote_data_source.h"
#include "data/repositories/nominas_repository_impl.h"
#include "data/repositories/pagos_habituales_repository_impl.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"

using namespace Qt::StringLiterals;
using cash_test::CashWorld;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

using testing_support::be;

// Runs the payment and payroll holders through their real data sources and repositories, then
// reads the database to check what was stored. Each test builds its own world with a group whose
// balance starts at 10000, so a posting shows up as a change in that balance. Settlements carry an
// operation id, which the tests repeat to act out a retry and renew to act out a separate
// settlement.
struct Mundo {
    // Members are built in the order they are declared: the client's world, then source,
    // repository and holder for each area. A member moved above the one it refers to would be
    // given an object that is not built yet.
    CashWorld w;
    QString grupo = BackendFixture::newUuid();
    PagosHabitualesRemoteDataSource pagosRemoto{*w.online};
    PagosHabitualesRepositoryImpl pagosRepo{pagosRemoto};
    PagosHabitualesProvider pagos{pagosRepo};
    NominasRemoteDataSource nominasRemoto{*w.online};
    NominasRepositoryImpl nominasRepo{nominasRemoto};
    NominasProvider nominas{nominasRepo, *w.online};

    Mundo() {
        // The group id is made on this side because the payments, the pay settings and the balance
        // query need it too.
        be().exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1::uuid, $2::uuid, "
                  "'Restaurante', 10000)"_s, {grupo, w.negocio});
    }
    // Reads the table and not a holder, so it shows the stored balance whatever the screens hold.
    double balance() const {
        return be().queryOne(u"select balance::float8 as b from grupos_negocio where id_grupo = $1::uuid"_s, {grupo})
            .value("b").toDouble();
    }
    // The payment travels as the caller last saw it, due date included, so a test can settle from
    // an outdated copy. Amount and date are fixed, which makes each accepted settlement cost the
    // group 1200.
    PagosHabitualesRepository::PagoRealizado realizado(const PagoHabitual& p, const QString& op) const {
        PagosHabitualesRepository::PagoRealizado r;
        r.pago = p;
        r.monto = 1200;
        r.fecha = QDateTime(QDate(2028, 1, 31), QTime(10, 0));
        r.metodoPago = u"transferencia"_s;
        r.idGrupo = grupo;
        r.idUsuario = w.uid;
        r.idOperacion = op;
        return r;
    }
};

QString nuevaOperacion() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace

TEST(PagosNominasDatos, RentaMensualDia31SeLiquidaDosVecesYUnaPantallaViejaEsRechazada) {
    Mundo m;
    PagoHabitual renta;
    renta.idNegocio = m.w.negocio;
    renta.idUsuario = m.w.uid;
    renta.nombre = u"Renta Local"_s;
    renta.montoEstimado = 1200;
    renta.frecuencia = u"mensual"_s;
    renta.diaPago = 31;
    renta.idGrupo = m.grupo;
    renta.proximaFecha = QDateTime(QDate(2028, 1, 31), QTime(0, 0));
    await(m.pagos.cargarPagos(m.w.negocio));
    await(m.pagos.guardarPagoHabitual(renta));
    ASSERT_EQ(m.pagos.pagos().size(), 1);
    // This is a copy and not a reference: it keeps the due date of 31 January after the holder's
    // list has moved on, and later plays the outdated screen.
    const PagoHabitual guardado = m.pagos.pagos().first();
    // Only the group id was set on renta, so the name must have been filled in on the way back
    // from the save.
    EXPECT_EQ(guardado.nombreGrupo.value_or(QString()), u"Restaurante"_s);

    const QString op = nuevaOperacion();
    await(m.pagos.registrarPagoRealizado(m.realizado(guardado, op)));
    await(m.pagos.registrarPagoRealizado(m.realizado(guardado, op)));  // a lost answer retried: posts once
    // February has no day 31, and 2028 is a leap year, so the date falls on the 29th. One posting
    // leaves 10000 - 1200 = 8800; a second one would leave 7600.
    EXPECT_EQ(m.pagos.pagos().first().proximaFecha.date(), QDate(2028, 2, 29));
    EXPECT_DOUBLE_EQ(m.balance(), 8800);

    // Another device still shows 31 Jan: refused, and the list reloads.
    bool rechazado = false;
    try {
        // The outdated copy needs a fresh operation id. With the first one it would look like
        // another retry of a settlement already made, not a new attempt.
        await(m.pagos.registrarPagoRealizado(m.realizado(guardado, nuevaOperacion())));
    } catch (const std::exception& e) {
        rechazado = QString::fromUtf8(e.what()).contains(u"Este pago ya se registró en otro dispositivo"_s);
    }
    EXPECT_TRUE(rechazado);
    // The reloaded payment is due on 29 February, so it is accepted. The next date goes back to
    // the pay day of 31 and gives 31 March, not 29 March, and the balance drops from 8800 to 7600.
    await(m.pagos.registrarPagoRealizado(m.realizado(m.pagos.pagos().first(), nuevaOperacion())));
    EXPECT_EQ(m.pagos.pagos().first().proximaFecha.date(), QDate(2028, 3, 31));
    EXPECT_DOUBLE_EQ(m.balance(), 7600);

    await(m.pagos.toggleActivo(m.pagos.pagos().first()));
    EXPECT_FALSE(m.pagos.pagos().first().activo);
    await(m.pagos.eliminarPagoHabitual(guardado.idPagoHabitual, m.w.negocio));
    EXPECT_TRUE(m.pagos.pagos().isEmpty());
    EXPECT_EQ(be().queryOne(u"select count(*)::int as c from erp_transacciones where id_negocio = $1::uuid"_s,
                            {m.w.negocio}).value("c").toInt(), 2);  // postings stay
}

TEST(PagosNominasDatos, NominaConPropinasYDeduccionYSalarioFusionado) {
    Mundo m;
    const QString ana = m.w.cajero;
    // Pay of 3000 with a retention limit of 30 % is stored on the payroll side; the employee
    // object built below has neither until they are merged in.
    await(m.nominas.actualizarConfiguracionSalarial(ana, m.grupo, m.w.negocio, u"quincenal"_s, 3000, 30));
    const QString caja = m.w.corte(m.w.uid);
    // The sale carries the tip of 450 that is later found pending for this employee.
    m.w.venta(caja, 550, u"efectivo"_s, 0, 0, false, u"Pagada"_s, 450, ana);
    // The loan is written straight into the table, so the settlement has a stored debt of 2000 to
    // reduce.
    be().exec(u"insert into creditos_empleados (id_negocio, id_empleado, tipo, subtipo, monto) "
              "values ($1::uuid, $2, 'cargo', 'prestamo', 2000)"_s, {m.w.negocio, ana});
    await(m.nominas.cargarNominas(m.w.negocio));

    Empleado e;
    e.id = ana;
    e.nombre = u"Ana"_s;
    // The employee passed in has only an id and a name, so the salary, period and group checked
    // next must come from the stored settings.
    const Empleado conPago = m.nominas.conSalario(e);
    EXPECT_DOUBLE_EQ(conPago.sueldoBase, 3000);
    EXPECT_EQ(conPago.periodoPago, u"quincenal"_s);
    EXPECT_EQ(conPago.idGrupo.value_or(QString()), m.grupo);

    const double propinas = await(m.nominas.obtenerPropinasPendientes(ana, m.w.negocio));
    EXPECT_DOUBLE_EQ(propinas, 450);
    // The gross is 3000 + 50 + 450 = 3500 and 30 % of it is 1050, less than the debt of 2000, so
    // the net is 2450. The debt is passed by hand and has to match the loan inserted above.
    const auto p = NominasProvider::calcularNominaAutomatica(std::nullopt, conPago, 50, propinas, 2000);
    Nomina n;
    n.idNegocio = m.w.negocio;
    n.idEmpleado = ana;
    n.idGrupo = m.grupo;
    n.idUsuario = m.w.uid;
    n.fechaInicio = QDateTime(QDate(2028, 3, 1), QTime(0, 0));
    n.fechaFin = QDateTime(QDate(2028, 3, 15), QTime(0, 0));
    n.fechaPago = QDateTime::currentDateTime();
    // The amounts are taken from the proposal and not typed again, so the back end is given just
    // what the calculation produced.
    n.sueldoBase = p.value(u"sueldoBase"_s);
    n.propinas = p.value(u"propinas"_s);
    n.percepcionesExtra = p.value(u"percepcionesExtra"_s);
    n.totalPercepciones = p.value(u"totalPercepciones"_s);
    n.deduccionesExtra = 0;
    n.totalDeducciones = p.value(u"totalDeducciones"_s);
    n.sueldoNeto = p.value(u"sueldoNeto"_s);
    // The loan deduction goes as an argument of its own and is not set on the payroll; the answer
    // brings it back filled in, with 2000 - 1050 = 950 still owed.
    const auto l = await(m.nominas.liquidarNomina(m.w.negocio, n, p.value(u"deduccionPrestamo"_s), nuevaOperacion()));
    EXPECT_DOUBLE_EQ(l.nomina.sueldoNeto, 2450);
    EXPECT_DOUBLE_EQ(l.nomina.deduccionPrestamos, 1050);
    EXPECT_DOUBLE_EQ(l.saldoRestante, 950);
    EXPECT_EQ(l.nomina.nombreEmpleado, u"Ana Torres"_s);  // the profile's name on the answer
    ASSERT_EQ(m.nominas.nominas().size(), 1);
    // The group pays the net and not the gross: 10000 - 2450 = 7550.
    EXPECT_DOUBLE_EQ(m.balance(), 7550);
    // The settled payroll has used up the tips, so a next proposal would start from 0 and not pay
    // them twice.
    EXPECT_DOUBLE_EQ(await(m.nominas.obtenerPropinasPendientes(ana, m.w.negocio)), 0);

    // Loading again replaces the entry left by the settlement with the stored history, and the
    // size of 1 shows that it is not listed twice.
    await(m.nominas.cargarNominas(m.w.negocio));
    ASSERT_EQ(m.nominas.nominas().size(), 1);
    EXPECT_EQ(m.nominas.nominas().first().nombreEmpleado, u"Ana"_s);  // the history: point-of-sale name
    EXPECT_DOUBLE_EQ(m.nominas.totalNetoDesembolsado(), 2450);
    EXPECT_DOUBLE_EQ(m.nominas.totalPropinasDispersadas(), 450);
    EXPECT_DOUBLE_EQ(m.nominas.totalDeduccionesRecuperadas(), 1050);
}
