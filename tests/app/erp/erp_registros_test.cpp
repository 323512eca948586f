// Row reading of the payables, payroll, waste, reminder and settings records:
// defaults, strict kinds, splits kept as list or text, due states and the
// copies the forms make.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimeZone>

#include "core/utils/clock.h"
#include "data/models/credito_empleado_model.h"
#include "data/models/erp_configuracion_model.h"
#include "data/models/erp_merma_model.h"
#include "data/models/erp_recordatorio_model.h"
#include "data/models/nomina_model.h"
#include "data/models/pago_habitual_model.h"
#include "data/models/proveedor_model.h"
#include "domain/entities/empleado_cartera.h"
#include "domain/errors/format_exception.h"

using namespace Qt::StringLiterals;

namespace {

// Text that doesn't parse gives an empty object and no error, so a typing slip in a literal would
// make a test read a row with no fields.
QJsonObject obj(const char* json) { return QJsonDocument::fromJson(json).object(); }

// One minute past midnight, so that a day count based on elapsed hours would differ from one based
// on calendar dates.
const QDateTime kAhora(QDate(2025, 3, 10), QTime(0, 1));

// A supplier row with just an id, a business, a name and a creation date. Tests add or remove
// single keys from it.
QJsonObject proveedorMinimo() {
    return obj(R"({"id_proveedor":"p1","id_negocio":"n1","nombre":"Lácteos","creado_en":"2025-01-02T10:00:00Z"})");
}

}  // namespace

TEST(ErpRegistros, ProveedorDefaultsAndMinimalBody) {
    const Proveedor p = ProveedorModel::fromJson(proveedorMinimo());
    EXPECT_EQ(p.color, u"#0EA5E9"_s);
    EXPECT_EQ(p.icono, u"truck"_s);
    EXPECT_EQ(p.diasCredito, 0);
    EXPECT_TRUE(p.activo);
    QJsonObject row = proveedorMinimo();
    // A fractional number of days is cut, not rounded: 2.9 gives 2.
    row.insert(u"dias_credito"_s, 2.9);
    EXPECT_EQ(ProveedorModel::fromJson(row).diasCredito, 2);

    // QJsonObject returns its keys sorted, hence the alphabetical list. Texts that aren't set,
    // such as the phone, are left out of the body instead of being sent as null.
    const QStringList keys = ProveedorModel::toJson(p).keys();
    EXPECT_EQ(keys, (QStringList{u"activo"_s, u"color"_s, u"creado_en"_s, u"dias_credito"_s, u"icono"_s,
                                 u"id_negocio"_s, u"id_proveedor"_s, u"nombre"_s}));
    EXPECT_EQ(ProveedorModel::fromJson(ProveedorModel::toJson(p)), p);
}

// Breaks one field at a time in a row that is otherwise valid, so the exception can only come from
// that field.
TEST(ErpRegistros, ProveedorRefusesWrongKinds) {
    // Undefined means that the key is taken out of the row, while the other values are present but
    // of the wrong kind. Numbers and flags written as text are refused, not converted.
    const std::vector<std::pair<const char*, QJsonValue>> casos = {
        {"id_proveedor", QJsonValue(QJsonValue::Undefined)},
        {"nombre", 5},
        {"creado_en", u"ayer"_s},
        {"creado_en", QJsonValue(QJsonValue::Undefined)},
        {"dias_credito", u"3"_s},
        {"activo", u"true"_s},
        {"telefono", 5551234},
    };
    for (const auto& [key, value] : casos) {
        QJsonObject row = proveedorMinimo();
        if (value.isUndefined()) row.remove(QString::fromLatin1(key)); else row.insert(QString::fromLatin1(key), value);
        EXPECT_THROW(ProveedorModel::fromJson(row), FormatException) << key;
    }
}

TEST(ErpRegistros, ProveedorCopyKeepsIdentityAndUngivenTexts) {
    Proveedor p = ProveedorModel::fromJson(proveedorMinimo());
    p.email = u"a@b.mx"_s;
    // Differs from the default of true, so a copy that started from a default supplier instead of
    // from p would be noticed.
    p.activo = false;
    // Fields left unset in the patch keep the value of the original, as the email does here.
    Proveedor::Patch cambio;
    cambio.nombre = u"Lácteos del Norte"_s;
    cambio.diasCredito = 15;
    cambio.telefono = u"5550000"_s;
    const Proveedor c = p.copyWith(cambio);
    EXPECT_EQ(c.nombre, u"Lácteos del Norte"_s);
    EXPECT_EQ(c.email, u"a@b.mx"_s);
    EXPECT_EQ(c.telefono, u"5550000"_s);
    EXPECT_FALSE(c.activo);
    EXPECT_EQ(c.idProveedor, p.idProveedor);
    EXPECT_EQ(c.creadoEn, p.creadoEn);
}

TEST(ErpRegistros, PagoHabitualDefaults) {
    // Fixes the current time, because a row without a next date takes the present moment.
    ScopedClock reloj(kAhora);
    // A numeric id is accepted and turned into text. The other fields are missing, so they show
    // their defaults.
    const PagoHabitual p = PagoHabitualModel::fromMap(obj(R"({"id_pago_habitual":7})"));
    EXPECT_EQ(p.idPagoHabitual, u"7"_s);
    EXPECT_EQ(p.nombre, QString());
    EXPECT_EQ(p.tipo, u"gasto"_s);
    EXPECT_EQ(p.montoEstimado, 0);
    EXPECT_EQ(p.frecuencia, u"mensual"_s);
    EXPECT_EQ(p.diaPago, 1);
    EXPECT_EQ(p.metodoPago, u"transferencia"_s);
    EXPECT_FALSE(p.esProrrateado);
    EXPECT_TRUE(p.distribucionProrrateo.isEmpty());
    EXPECT_EQ(p.proximaFecha, kAhora);
    EXPECT_EQ(p.recordatorioDiasAntes, 3);
    EXPECT_TRUE(p.activo);
    // Here only a JSON true counts. The text "true" and the number 1 read as false without an
    // exception, unlike "activo", which refuses a wrong kind.
    for (const char* prorr : {R"({"es_prorrateado":"true"})", R"({"es_prorrateado":1})"})
        EXPECT_FALSE(PagoHabitualModel::fromMap(obj(prorr)).esProrrateado) << prorr;
}

// The split may arrive as a JSON list or as text holding one, and both must give the same two
// items.
TEST(ErpRegistros, SplitAsListTextOrBad) {
    const QString dos = uR"([{"id_grupo":"a","nombre_grupo":"Bar","porcentaje":40,"monto":40},
                            {"id_grupo":"b","nombre_grupo":"Cocina","porcentaje":60,"monto":60}])"_s;
    const QJsonArray lista = QJsonDocument::fromJson(dos.toUtf8()).array();
    // Text that isn't JSON, text holding an object instead of a list, empty text, null and a
    // number all give an empty split instead of an exception.
    const std::vector<std::pair<QJsonValue, qsizetype>> casos = {
        {lista, 2}, {dos, 2}, {u"no es json"_s, 0}, {uR"({"id_grupo":"a"})"_s, 0}, {u""_s, 0},
        {QJsonValue(QJsonValue::Null), 0}, {42, 0},
    };
    for (const auto& [valor, n] : casos) {
        QJsonObject row;
        row.insert(u"distribucion_prorrateo"_s, valor);
        const PagoHabitual p = PagoHabitualModel::fromMap(row);
        EXPECT_EQ(p.distribucionProrrateo.size(), n) << QJsonDocument(row).toJson().constData();
    }
    EXPECT_EQ(PagoHabitualModel::fromMap(QJsonObject{{u"distribucion_prorrateo"_s, lista}}).distribucionProrrateo[1].idGrupo,
              u"b"_s);
    // The leniency ends inside a real list: an element that isn't an object throws.
    QJsonObject malo;
    malo.insert(u"distribucion_prorrateo"_s, QJsonArray{u"a"_s});
    EXPECT_THROW(PagoHabitualModel::fromMap(malo), FormatException);
}

// Amounts, day counts and the active flag must have the right JSON kind when present, whereas
// unreadable dates are tolerated.
TEST(ErpRegistros, PagoHabitualStrictKinds) {
    for (const char* row : {R"({"monto_estimado":"100"})", R"({"dia_pago":"5"})", R"({"recordatorio_dias_antes":true})",
                            R"({"ultimo_monto_pagado":"9"})", R"({"activo":"si"})"})
        EXPECT_THROW(PagoHabitualModel::fromMap(obj(row)), FormatException) << row;
    // Dates never fail.
    EXPECT_NO_THROW(PagoHabitualModel::fromMap(obj(R"({"proxima_fecha":"mañana","ultima_fecha_pago":5})")));
}

// Each payment has to be in exactly one of the four states, or in none when it is inactive.
TEST(ErpRegistros, DueStatesOfARecurringPayment) {
    ScopedClock reloj(kAhora);
    struct Caso { int dias; int r; bool activo; int esperado; };  // 0 vencido, 1 hoy, 2 por vencer, 3 al día, -1 ninguno
    // The reminder limit is inclusive: with 3 days of notice, 3 days left is "por vencer" and 4 is
    // "al día". With 0 days of notice, a payment due tomorrow is still "al día". The inactive one
    // is 30 days late and yet has no state.
    const std::vector<Caso> casos = {
        {-1, 3, true, 0}, {0, 3, true, 1}, {3, 3, true, 2}, {4, 3, true, 3}, {1, 0, true, 3}, {-30, 3, false, -1},
    };
    for (const Caso& c : casos) {
        PagoHabitual p;
        // Due at 23:59 while the clock says 00:01. A payment from yesterday is only two minutes
        // old but must count as -1 day, so just the dates may be compared.
        p.proximaFecha = QDateTime(kAhora.date().addDays(c.dias), QTime(23, 59));
        p.recordatorioDiasAntes = c.r;
        p.activo = c.activo;
        EXPECT_EQ(p.diasParaVencer(), c.dias);
        // The order here must match the numbers used in esperado, as the loop compares each
        // position with it. With -1 no position matches, so all four must be false.
        const std::array<bool, 4> estados = {p.estaVencido(), p.venceHoy(), p.porVencer(), p.alDia()};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(estados[i], i == c.esperado) << "dias " << c.dias << " r " << c.r << " estado " << i;
    }
}

TEST(ErpRegistros, MonthlyCommitmentByExactFrequency) {
    // A weekly amount counts 4.33 times a month (1000 gives 4330), a fortnightly one twice, a
    // two-monthly one half and a yearly one a twelfth. Other texts leave the amount as it is, and
    // letter case matters: "Semanal" stays at 1000.
    const std::vector<std::tuple<QString, double, double>> casos = {
        {u"semanal"_s, 1000, 4330}, {u"anual"_s, 1200, 100}, {u"quincenal"_s, 300, 600}, {u"bimestral"_s, 500, 250},
        {u"trimestral"_s, 900, 900}, {u"Mensual"_s, 500, 500}, {u"Semanal"_s, 1000, 1000},
    };
    for (const auto& [f, monto, esperado] : casos) {
        PagoHabitual p;
        p.frecuencia = f;
        p.montoEstimado = monto;
        EXPECT_NEAR(p.compromisoMensualNormalizado(), esperado, 1e-9) << f.toStdString();
    }
}

TEST(ErpRegistros, PagoHabitualMapOfANewPayment) {
    PagoHabitual p;
    p.nombre = u"Renta"_s;
    p.proximaFecha = QDateTime(QDate(2025, 3, 5), QTime(22, 30));
    const QJsonObject m = PagoHabitualModel::toMap(p);
    // A payment that hasn't been saved has no id, so the key is left out of the map.
    EXPECT_FALSE(m.contains(u"id_pago_habitual"_s));
    // Only the day is written; the 22:30 is dropped.
    EXPECT_EQ(m.value(u"proxima_fecha"_s).toString(), u"2025-03-05"_s);
    // The group is written as an explicit null. A missing key would read as undefined, for which
    // isNull() is false.
    EXPECT_TRUE(m.value(u"id_grupo"_s).isNull());
    EXPECT_EQ(m.size(), 18);
    EXPECT_FALSE(p.copyWith({.activo = false}).activo);
}

TEST(ErpRegistros, NominaEmployeeNameAndDates) {
    EXPECT_EQ(NominaModel::fromMap(obj(R"({"profiles":{"display_name":"Ana"}})")).nombreEmpleado, u"Ana"_s);
    EXPECT_EQ(NominaModel::fromMap(obj("{}")).nombreEmpleado, u"Colaborador"_s);
    // The name from empleados_negocio comes before the one in profiles, even when it is empty.
    // "Colaborador" is used only when neither is there.
    EXPECT_EQ(NominaModel::fromMap(obj(R"({"empleados_negocio":{"nombre_pos":""},"profiles":{"display_name":"Ana"}})"))
                  .nombreEmpleado,
              QString());
    // Unlike recurring payments, payroll rows refuse unreadable dates, and a nested profile of the
    // wrong kind throws as well.
    for (const char* row : {R"({"profiles":"Ana"})", R"({"profiles":{"display_name":5}})", R"({"fecha_pago":"ayer"})",
                            R"({"fecha_inicio":20250616})", R"({"sueldo_neto":"100"})"})
        EXPECT_THROW(NominaModel::fromMap(obj(row)), FormatException) << row;

    // One date carries a time and a zone, the other only a day. The first keeps its instant but is
    // converted to local time, and the second becomes local midnight.
    const Nomina n = NominaModel::fromMap(obj(R"({"fecha_pago":"2025-06-30T18:00:00Z","fecha_inicio":"2025-06-16"})"));
    EXPECT_EQ(n.fechaPago, QDateTime(QDate(2025, 6, 30), QTime(18, 0), QTimeZone::utc()));
    EXPECT_EQ(n.fechaPago.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(n.fechaInicio, QDateTime(QDate(2025, 6, 16), QTime(0, 0)));
    const QJsonObject m = NominaModel::toMap(n);
    EXPECT_EQ(m.value(u"fecha_inicio"_s).toString(), u"2025-06-16"_s);
    // Ids that aren't set are left out of the map, not sent as null.
    for (const char* k : {"id_nomina", "id_grupo", "id_transaccion"}) EXPECT_FALSE(m.contains(QString::fromLatin1(k))) << k;
    // An empty patch must not lose the link to the ledger entry.
    Nomina conMovimiento = n.copyWith({.idTransaccion = u"t9"_s});
    EXPECT_EQ(conMovimiento.copyWith({}).idTransaccion, u"t9"_s);
}

TEST(ErpRegistros, CreditoEmpleadoAndPortfolioDebtAtOneCent) {
    ScopedClock reloj(kAhora);
    // A row with just an amount reads as a charge of the loan kind, dated by the fixed clock.
    const CreditoEmpleado c = CreditoEmpleadoModel::fromMap(obj(R"({"monto":150})"));
    EXPECT_EQ(c.tipo, u"cargo"_s);
    EXPECT_EQ(c.subtipo, u"prestamo"_s);
    EXPECT_EQ(c.monto, 150);
    EXPECT_EQ(c.fecha, kAhora);
    EXPECT_TRUE(c.esCargo());
    EXPECT_FALSE(c.esAbono());
    // The type is kept as it came and compared exactly, so "Cargo" is neither a charge nor a
    // payment.
    const CreditoEmpleado mayuscula = CreditoEmpleadoModel::fromMap(obj(R"({"tipo":"Cargo"})"));
    EXPECT_FALSE(mayuscula.esCargo() || mayuscula.esAbono());
    EXPECT_THROW(CreditoEmpleadoModel::fromMap(obj(R"({"monto":"150"})")), FormatException);

    // A balance of one cent isn't a debt yet: 0.02 - 0.01 doesn't count, 0.03 - 0.01 does. Having
    // paid more than was charged isn't a debt either.
    for (const auto& [cargos, abonos, deuda] : {std::tuple{0.02, 0.01, false}, {0.03, 0.01, true}, {10.0, 20.0, false}}) {
        EmpleadoCartera e;
        e.totalCargos = cargos;
        e.totalAbonos = abonos;
        EXPECT_EQ(e.tieneDeuda(), deuda) << cargos << " " << abonos;
    }
    EmpleadoCartera e;
    auto mov = [](const char* tipo, const char* subtipo, double monto) {
        CreditoEmpleado m;
        m.tipo = QString::fromLatin1(tipo);
        m.subtipo = QString::fromLatin1(subtipo);
        m.monto = monto;
        return m;
    };
    // The totals add up charges by subtype and don't subtract payments, so the 200 taken from the
    // payroll leaves the loans at 500.
    e.movimientos = {mov("cargo", "prestamo", 500), mov("cargo", "consumo", 120), mov("abono", "deduccion_nomina", 200)};
    EXPECT_EQ(e.totalPrestamos(), 500);
    EXPECT_EQ(e.totalConsumos(), 120);
}

TEST(ErpRegistros, MotivoDeMerma) {
    // A missing reason reads as caducidad, but an empty or unknown one reads as otro. Outer spaces
    // and letter case are ignored, and consumo interno is accepted with or without the underscore.
    const std::vector<std::pair<std::optional<QString>, ErpMotivoMerma::Value>> casos = {
        {std::nullopt, ErpMotivoMerma::caducidad}, {u"  Rotura "_s, ErpMotivoMerma::rotura},
        {u"Descomposición"_s, ErpMotivoMerma::descomposicion}, {u"ConsumoInterno"_s, ErpMotivoMerma::consumoInterno},
        {u"consumo_interno"_s, ErpMotivoMerma::consumoInterno}, {u"robo"_s, ErpMotivoMerma::otro},
        {u""_s, ErpMotivoMerma::otro},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(ErpMotivoMerma::fromString(texto), esperado) << texto.value_or(u"none"_s).toStdString();
    EXPECT_EQ(ErpMotivoMerma(ErpMotivoMerma::consumoInterno).valor(), u"consumo_interno"_s);
    EXPECT_EQ(ErpMotivoMerma(ErpMotivoMerma::rotura).etiqueta(), u"Rotura / Daño Físico"_s);
}

TEST(ErpRegistros, MermaTotalsNamesAndKinds) {
    // Without a total, the loss is quantity times unit cost: 2.5 × 40 = 100. A total that is
    // present is kept, even when it is 0, as the next check shows.
    EXPECT_EQ(ErpMermaModel::fromMap(obj(R"({"cantidad":2.5,"costo_unitario":40})")).totalPerdida, 100);
    EXPECT_EQ(ErpMermaModel::fromMap(obj(R"({"cantidad":2.5,"costo_unitario":40,"total_perdida":0})")).totalPerdida, 0);
    // The name inside the embedded product wins over the flat nombre_producto. For the user, a
    // null display_name falls through to nombre.
    const ErpMerma embebida = ErpMermaModel::fromMap(
        obj(R"({"productos":{"nombre":"Leche"},"profiles":{"display_name":null,"nombre":"Luis"},"nombre_producto":"x"})"));
    EXPECT_EQ(embebida.nombreProducto, u"Leche"_s);
    EXPECT_EQ(embebida.nombreUsuario, u"Luis"_s);
    EXPECT_TRUE(embebida.descontoStock);
    // Without embedded records, the names come from the flat columns.
    const ErpMerma plana = ErpMermaModel::fromMap(
        obj(R"({"nombre_producto":"Pan","nombre_variante":"Grande","nombre_usuario":"Eva"})"));
    EXPECT_EQ(plana.nombreProducto, u"Pan"_s);
    EXPECT_EQ(plana.nombreVariante, u"Grande"_s);
    EXPECT_EQ(plana.nombreUsuario, u"Eva"_s);
    for (const char* row : {R"({"cantidad":"2"})", R"({"desconto_stock":"no"})", R"({"nombre_producto":3})"})
        EXPECT_THROW(ErpMermaModel::fromMap(obj(row)), FormatException) << row;
}

TEST(ErpRegistros, RecordatorioDefaultsStatesAndMap) {
    ScopedClock reloj(kAhora);
    // The row has no due date, so it takes the fixed present moment, which makes the reminder due
    // today.
    const ErpRecordatorio r = ErpRecordatorioModel::fromMap(obj(R"({"id_recordatorio":"r1"})"));
    EXPECT_EQ(r.tipo, u"servicio"_s);
    EXPECT_EQ(r.prioridad, u"media"_s);
    EXPECT_EQ(r.estado, u"pendiente"_s);
    EXPECT_TRUE(r.notificarLocal);
    EXPECT_TRUE(r.venceHoy());

    // A postponed reminder can still be overdue. Once completed it is neither overdue nor due
    // today, whatever its date.
    ErpRecordatorio ayer = r;
    ayer.fechaLimite = kAhora.addDays(-1);
    ayer.estado = u"pospuesto"_s;
    EXPECT_TRUE(ayer.estaVencido());
    ayer.estado = u"completado"_s;
    EXPECT_FALSE(ayer.estaVencido() || ayer.venceHoy());

    ErpRecordatorio nuevo;
    nuevo.fechaLimite = QDateTime(QDate(2026, 1, 7), QTime(23, 50));
    const QJsonObject m = ErpRecordatorioModel::toMap(nuevo);
    EXPECT_EQ(m.size(), 16);
    EXPECT_EQ(m.value(u"fecha_limite"_s).toString(), u"2026-01-07"_s);
    // The patch uses designated initialisers, which C++ requires in the order the fields are
    // declared.
    const ErpRecordatorio hecho = nuevo.copyWith({.estado = u"completado"_s, .fechaCompletado = kAhora});
    EXPECT_EQ(hecho.fechaLimite, nuevo.fechaLimite);
    EXPECT_TRUE(ErpRecordatorioModel::toMap(hecho).contains(u"fecha_completado"_s));
    // The flag must be a real JSON boolean, so the number 1 is refused.
    for (const char* row : {R"({"monto_sugerido":"9"})", R"({"notificar_local":1})"})
        EXPECT_THROW(ErpRecordatorioModel::fromMap(obj(row)), FormatException) << row;
}

TEST(ErpRegistros, ConfiguracionTemplateDefaultsAndCopy) {
    // The template takes numbers and text holding a number, so "40" gives 40. Text that isn't a
    // number gives 0, and a boolean is skipped altogether, which is why c is missing from the
    // expected list.
    const ErpConfiguracion c = ErpConfiguracionModel::fromMap(
        obj(R"({"id_negocio":"n1","prorrateo_predeterminado":{"a":60,"b":"40","c":true,"d":"abc"}})"));
    EXPECT_EQ(c.monedaSimbolo, u"$"_s);
    EXPECT_EQ(c.monedaCodigo, u"MXN"_s);
    // A list of pairs, so the order counts in the comparison. It follows the sorted keys of the
    // JSON object.
    const QList<QPair<QString, double>> plantilla = {{u"a"_s, 60}, {u"b"_s, 40}, {u"d"_s, 0}};
    EXPECT_EQ(c.prorrateoPredeterminado, plantilla);
    // Ties the two sources of defaults together: changing a default in only one of them fails
    // here.
    EXPECT_EQ(ErpConfiguracion::porDefecto(u"n1"_s), ErpConfiguracionModel::fromMap(obj(R"({"id_negocio":"n1"})")));
    // The business id is required. A fraction of a day is refused here, while the supplier's
    // credit days are cut to a whole number.
    for (const char* row : {"{}", R"({"id_negocio":"n1","moneda_codigo":1})", R"({"id_negocio":"n1","dias_anticipacion_recordatorio":2.5})",
                            R"({"id_negocio":"n1","exigir_pin_erp":"no"})"})
        EXPECT_THROW(ErpConfiguracionModel::fromMap(obj(row)), FormatException) << row;

    ErpConfiguracion conGrupo = c;
    conGrupo.idGrupoPredeterminado = u"g1"_s;
    const ErpConfiguracion sinPin = conGrupo.copyWith({.exigirPinErp = false});
    EXPECT_FALSE(sinPin.exigirPinErp);
    // Turning the flag off and on again must give back an equal record, so the copies lost no
    // other field.
    EXPECT_EQ(sinPin.copyWith({.exigirPinErp = true}), conGrupo);
    EXPECT_EQ(conGrupo.copyWith({}).idGrupoPredeterminado, u"g1"_s);
    // Not giving the group and giving an empty one are different: the first keeps g1, the second
    // clears it. The inner optional has to be spelled out, since a bare {} would mean that the
    // field isn't given.
    EXPECT_EQ(conGrupo.copyWith({.idGrupoPredeterminado = std::optional<QString>{}}).idGrupoPredeterminado, std::nullopt);
    const QJsonObject m = ErpConfiguracionModel::toMap(ErpConfiguracion::porDefecto(u"n1"_s));
    EXPECT_EQ(m.size(), 9);
    // The unset group is still among the nine keys, written as null.
    EXPECT_TRUE(m.value(u"id_grupo_predeterminado"_s).isNull());
}
