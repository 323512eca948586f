// Appointment capacity per slot, on insert and on reschedule.
#include "sql_test_support.h"

#include <gtest/gtest.h>

using namespace sqltest;

namespace {

QString insertarCita(const NegocioPrueba& n, const QString& fecha, const QString& hora) {
    return n.token().queryOne(QStringLiteral("insert into citas_agenda (id_negocio, nombre_cliente, fecha_servicio, "
                                             "hora_servicio, modalidad, estado_cita) values ($1, 'Cliente', $2, $3, "
                                             "'presencial_local', 'confirmada') returning id_cita"),
                              {n.id, fecha, hora})
        .value("id_cita").toString();
}

bool esCapacidadAgotada(const BackendError& e) {
    return e.code == u"P0001" && QString::fromUtf8(e.what()).contains(u"CAPACIDAD_AGOTADA");
}

}  // namespace

TEST(Citas, CapacidadPorHorarioAlCrearYAlReprogramar) {
    const auto n = crearNegocio();
    BackendFixture::instance().exec(
        QStringLiteral("update negocios set configuracion_modulos = '{\"intervalo_reserva_minutos\": 60, "
                       "\"capacidad_simultanea_reserva\": 2}' where id = $1"), {n.id});
    insertarCita(n, "2026-05-04", "10:00:00");
    insertarCita(n, "2026-05-04", "10:30:00");  // same 10:00-11:00 slot
    EXPECT_TRUE(esCapacidadAgotada(errorDe([&] { insertarCita(n, "2026-05-04", "10:45:00"); })));
    const QString otra = insertarCita(n, "2026-05-04", "11:00:00");
    insertarCita(n, "2026-05-05", "10:00:00");

    // Rescheduling into the full slot is refused; the row keeps its time.
    EXPECT_TRUE(esCapacidadAgotada(errorDe([&] {
        n.token().exec(QStringLiteral("update citas_agenda set hora_servicio = '10:15:00' where id_cita = $1"), {otra});
    })));
    EXPECT_EQ(BackendFixture::instance()
                  .queryOne(QStringLiteral("select hora_servicio::text as h from citas_agenda where id_cita = $1"), {otra})
                  .value("h").toString(), "11:00:00");
    // Other updates of a row in a full slot are not refused.
    const QString primera = BackendFixture::instance()
        .queryOne(QStringLiteral("select id_cita from citas_agenda where id_negocio = $1 and hora_servicio = '10:00'"), {n.id})
        .value("id_cita").toString();
    n.token().exec(QStringLiteral("update citas_agenda set telefono_cliente = '5551234' where id_cita = $1"), {primera});

    // A cancelled appointment frees its place.
    n.token().exec(QStringLiteral("update citas_agenda set estado_cita = 'cancelada' where id_cita = $1"), {primera});
    n.token().exec(QStringLiteral("update citas_agenda set hora_servicio = '10:15:00' where id_cita = $1"), {otra});
    // Reconfirming the cancelled one now finds the slot full again.
    EXPECT_TRUE(esCapacidadAgotada(errorDe([&] {
        n.token().exec(QStringLiteral("update citas_agenda set estado_cita = 'confirmada' where id_cita = $1"), {primera});
    })));
}

TEST(Citas, ValoresDelNegocioCuandoLosModulosNoLosDicen) {
    const auto n = crearNegocio();  // defaults: 30-minute slots, 1 per slot
    insertarCita(n, "2026-06-01", "09:00:00");
    EXPECT_TRUE(esCapacidadAgotada(errorDe([&] { insertarCita(n, "2026-06-01", "09:29:00"); })));
    insertarCita(n, "2026-06-01", "09:30:00");
    // Another business's agenda is independent.
    const auto otro = crearNegocio();
    insertarCita(otro, "2026-06-01", "09:00:00");
}
