// The authorisation PIN: who it belongs to, the shift rule on the device's
// clock, and the open-store rule on the business's UTC−6 clock.

#include "sales_world.h"

#include "backend_fixture.h"
#include "core/utils/clock.h"
#include "domain/errors/empleado_fuera_de_turno_exception.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sales_live::SalesWorld;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Each test gets its own business through `w`, built without the realtime database. `tz` is
// declared before `w`, so the zone is already fixed while the world is built and is still in force
// while it is torn down.
class PinAutorizacion : public ::testing::Test {
protected:
    // Adds one member of staff to the test's business as two rows sharing a random id, so a test
    // can add several. Empty hours are stored as null, and the default till name is blanks only.
    void empleado(const QString& pin, const QString& rol, const QVariant& inicio = QVariant(),
                  const QVariant& fin = QVariant(), bool restringir = false, bool acceso = true,
                  const QString& nombrePos = u"  "_s) {
        auto& be = BackendFixture::instance();
        const QString id = u"emp-"_s + BackendFixture::newUuid().left(12);
        be.exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Perfil ' || $2, $2, $3::uuid)"_s,
                {id, rol, w.negocio});
        be.exec(u"insert into public.empleados_negocio(id, id_negocio, pin_acceso, rol, hora_inicio, hora_fin, "
                "restringir_fuera_horario, estado_acceso, nombre_pos) values ($1, $2::uuid, $3, $4, $5, $6, $7, $8, $9)"_s,
                {id, w.negocio, pin, rol, inicio, fin, restringir, acceso, nombrePos});
    }
    // Asks through the online repository, so the answer rests on the rows inserted so far. An
    // empty result and an exception are different outcomes, and the tests tell them apart.
    std::optional<QString> verificar(const QString& pin) {
        return await(w.online->verificarPinAutorizacion(w.negocio, pin));
    }
    testing_support::ScopedTimeZone tz{"America/Mexico_City"};
    SalesWorld w{false};
};

TEST_F(PinAutorizacion, NameRoleAndAccess) {
    empleado(u"111111"_s, u"cajero"_s, {}, {}, false, true, u" Caja Uno "_s);
    empleado(u"222222"_s, u"cocinero"_s);
    // The role may authorise and no shift is enforced, so access switched off is what makes this
    // one throw.
    empleado(u"333333"_s, u"admin"_s, {}, {}, false, false);
    EXPECT_EQ(verificar(u"111111"_s), u"Caja Uno"_s);
    EXPECT_EQ(verificar(u"222222"_s), std::nullopt);  // a cook may not authorise
    EXPECT_THROW(verificar(u"333333"_s), EmpleadoFueraDeTurnoException);
    EXPECT_EQ(verificar(u"999999"_s), std::nullopt);
}

struct Turno {
    const char* inicio;
    const char* fin;
    int hora, minuto;
    bool enTurno;
};

TEST_F(PinAutorizacion, ShiftOnTheDevicesClockAcrossMidnightToo) {
    // A shift from 22:00 to 06:00 wraps midnight, so 23:30 and 05:00 are inside and 12:00 is not.
    // The closing minute counts: 18:00 passes and 18:01 throws. Equal start and end mean the whole
    // day.
    const Turno casos[] = {{"22:00", "06:00", 23, 30, true}, {"22:00", "06:00", 5, 0, true},
                           {"22:00", "06:00", 12, 0, false}, {"09:00", "18:00", 18, 0, true},
                           {"09:00", "18:00", 18, 1, false}, {"09:00:00", "09:00:00", 3, 0, true}};
    int n = 0;
    for (const Turno& c : casos) {
        // PINs run from 400001 to 400006, because staff from earlier cases remain in the same
        // business.
        const QString pin = QString::number(400000 + ++n);
        empleado(pin, u"cajero"_s, QString::fromLatin1(c.inicio), QString::fromLatin1(c.fin), true);
        // No zone is given, so this is local time in the fixture's zone.
        ScopedClock reloj(QDateTime(QDate(2026, 12, 15), QTime(c.hora, c.minuto)));
        if (c.enTurno) {
            EXPECT_TRUE(verificar(pin).has_value()) << c.inicio << "-" << c.fin << " " << c.hora << ":" << c.minuto;
        } else {
            EXPECT_THROW(verificar(pin), EmpleadoFueraDeTurnoException) << c.inicio << "-" << c.fin;
        }
    }
}

TEST_F(PinAutorizacion, ShiftWithoutHoursFollowsTheOpeningHoursAndExceptions) {
    auto& be = BackendFixture::instance();
    // Restricted but without hours of its own, so the business's timetable decides.
    empleado(u"555555"_s, u"admin"_s, {}, {}, true);
    // Tuesday 2026-12-15, 10:00 at UTC−6 is 16:00 UTC.
    ScopedClock reloj(QDateTime(QDate(2026, 12, 15), QTime(16, 0), Qt::UTC));
    EXPECT_THROW(verificar(u"555555"_s), EmpleadoFueraDeTurnoException);  // no hours: closed
    // Day 2 is Tuesday, and 10:00 falls between 09:00 and 21:00.
    be.exec(u"insert into horarios(id_negocio, dia_semana, hora_apertura, hora_cierre) values ($1::uuid, 2, '09:00', '21:00')"_s,
            {w.negocio});
    EXPECT_TRUE(verificar(u"555555"_s).has_value());
    be.exec(u"insert into excepciones_horario(id_negocio, fecha_inicio, fecha_fin, esta_cerrado) "
            "values ($1::uuid, '2026-12-14', '2026-12-15T00:00:00', false)"_s,
            {w.negocio});
    EXPECT_TRUE(verificar(u"555555"_s).has_value());  // an exception that does not close is ignored
    // A null closed flag counts as closed and overrides the opening hours that passed just above.
    be.exec(u"insert into excepciones_horario(id_negocio, fecha_inicio, fecha_fin, esta_cerrado) "
            "values ($1::uuid, '2026-12-15', '2026-12-16', null)"_s,
            {w.negocio});
    EXPECT_THROW(verificar(u"555555"_s), EmpleadoFueraDeTurnoException);
}

}  // namespace
