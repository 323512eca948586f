// Reservations: the holder over the real repository of a business of its own
// (writes come back through the stream, in local time), and the agenda's rules.

#include "plano_fixture.h"

#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/reservaciones/reservaciones_provider.h"
#include "presentation/screens/pedidos/widgets/agenda/agenda_eventos.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Builds a ReservacionesProvider over the repository that the base fixture prepares, so the tests
// exercise the real database path. The provider is left without a business: a test that needs one
// calls start(negocio) itself and then waits for loading to end.
class Reservas : public PlanoFixture {
public:
    // The base SetUp runs first because `reservaciones` is dereferenced on the next step.
    void SetUp() override {
        PlanoFixture::SetUp();
        provider = std::make_unique<ReservacionesProvider>(*reservaciones);
    }
    std::unique_ptr<ReservacionesProvider> provider;
};

// start() is left out on purpose here, so the provider has no business. The call must throw its
// message, and the row count then proves that nothing was stored before the throw.
TEST_F(Reservas, SinNegocioNoSeEnviaNada) {
    try {
        await(provider->crearReservacion(QDateTime::currentDateTime(), std::nullopt, u"Ana"_s, std::nullopt, 2, std::nullopt));
        // FAIL() returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL() << "debió fallar";
    } catch (const std::exception& e) {
        EXPECT_EQ(errorText(e), u"No hay negocio asignado en el provider"_s);
    }
    // count(*) returns a row even when nothing matches, so `n` can be read without checking for an
    // empty result.
    EXPECT_EQ(be->queryOne(u"select count(*) as n from reservaciones where id_negocio = $1::uuid"_s, {negocio})
                  .value(u"n"_s).toInt(),
              0);
}

TEST_F(Reservas, CreadaALaUnaVuelveALaUnaYSuEstatusSeGuardaConSuNombre) {
    const QString area = insertArea(u"Salón"_s);
    const QString mesa = insertMesa(area, u"Mesa 4"_s, 100, 100);
    provider->start(negocio);
    ASSERT_TRUE(waitUntil([&] { return !provider->isLoading(); }, std::chrono::seconds(10)));
    // Three days ahead at 13:00 in local time; the explicit Qt::LocalTime makes a zone shift on
    // the way to the database and back visible.
    const QDateTime unaDeLaTarde(QDate::currentDate().addDays(3), QTime(13, 0), Qt::LocalTime);
    await(provider->crearReservacion(unaDeLaTarde, mesa, u"Ana López"_s, std::nullopt, 4,
                                     u"55 1234 5678"_s));
    ASSERT_TRUE(waitUntil([&] { return provider->reservaciones().size() == 1; }, std::chrono::seconds(10)));
    const Reservacion r = provider->reservaciones().first();
    // QDateTime equality compares instants, so a value stored with the wrong offset would differ
    // by whole hours here.
    EXPECT_EQ(r.fechaHora.toLocalTime(), unaDeLaTarde);
    EXPECT_EQ(r.idMesa, std::optional<QString>(mesa));
    EXPECT_EQ(r.estatus, EstatusReservacion::pendiente);

    // The last argument is an empty table, and the row read below has a null id_mesa: the status
    // change writes the table too, so leaving it empty takes the reservation off "Mesa 4".
    await(provider->actualizarEstatus(r.id, EstatusReservacion::noAsistio, std::nullopt));
    const QJsonObject fila = be->queryOne(u"select estatus, id_mesa from reservaciones where id = $1::uuid"_s, {r.id});
    EXPECT_EQ(fila.value(u"estatus"_s).toString(), u"no_asistio"_s);
    EXPECT_TRUE(fila.value(u"id_mesa"_s).isNull());
    // first() needs a non-empty list, which the earlier wait for size 1 established.
    ASSERT_TRUE(waitUntil([&] { return provider->reservaciones().first().estatus == EstatusReservacion::noAsistio; },
                          std::chrono::seconds(10)));
}

TEST_F(Reservas, OtraHoraDelMismoDiaNoAvisa) {
    int avisos = 0;
    QObject::connect(provider.get(), &ReservacionesProvider::changed, [&] { ++avisos; });
    const QDateTime ahora = provider->state().fechaSeleccionada;
    // One hour forward before noon and one hour back from noon on keeps the date the same: 00:30
    // becomes 01:30 and 23:30 becomes 22:30. A fixed step would cross midnight at some hours and
    // raise a legitimate notice.
    provider->setFecha(ahora.addSecs(ahora.time().hour() < 12 ? 3600 : -3600));
    EXPECT_EQ(avisos, 0);
    provider->setFecha(ahora.addDays(1));
    EXPECT_EQ(avisos, 1);
}

// The id is the text of the time, so reservations at different times get different ids, while two
// within the same second would share one.
Reservacion reserva(const QDateTime& t, EstatusReservacion e = EstatusReservacion::pendiente) {
    Reservacion r;
    r.id = t.toString();
    r.fechaHora = t;
    r.estatus = e;
    r.numeroPersonas = 2;
    return r;
}

TEST(Agenda, ProximasDesdeLaMedianocheDeHoySinLasCanceladas) {
    const QDate hoy(2026, 3, 5);
    // With 5 March as today, midnight of that day counts, 23:59 the day before does not, the
    // cancelled one is dropped and the seated one stays: two remain.
    const QList<Reservacion> rs{reserva(QDateTime(hoy, QTime(0, 0))), reserva(QDateTime(hoy.addDays(-1), QTime(23, 59))),
                                reserva(QDateTime(hoy.addDays(2), QTime(9, 0)), EstatusReservacion::cancelada),
                                reserva(QDateTime(hoy.addDays(1), QTime(9, 0)), EstatusReservacion::sentada)};
    // An order without agendadoPara is no appointment, and a cancelled one is dropped even with a
    // date, so only `cita` is left.
    Venta sinCita;
    Venta rechazada;
    rechazada.agendadoPara = QDateTime(hoy, QTime(10, 0));
    rechazada.estadoPedido = EstadoPedido::cancelado;
    Venta cita;
    cita.agendadoPara = QDateTime(hoy.addDays(3), QTime(10, 0));
    cita.total = 1500;
    cita.montoPagado = 0.10;
    // No chosen day means everything from `hoy` on. Today is passed in, so the result does not
    // depend on the clock.
    const auto v = agenda_eventos::visibles(rs, {sinCita, rechazada, cita}, std::nullopt, hoy);
    ASSERT_EQ(v.reservaciones.size(), 2);
    EXPECT_EQ(v.reservaciones[0].fechaHora.time(), QTime(0, 0));
    ASSERT_EQ(v.pedidos.size(), 1);
    // 1500 less 0.10 leaves 1499.90, and the text is "1499": the decimals are cut, not rounded.
    EXPECT_EQ(agenda_eventos::entero(agenda_eventos::saldoPendiente(v.pedidos)), u"1499"_s);
    EXPECT_FALSE(agenda_eventos::diaOcupado(hoy.addDays(2), rs, {}));  // only a cancelled one
    EXPECT_TRUE(agenda_eventos::diaOcupado(hoy.addDays(1), rs, {}));
    // With a chosen day the filter is that day alone: the seated reservation of 6 March matches,
    // the order of 8 March does not.
    const auto delDia = agenda_eventos::visibles(rs, {cita}, hoy.addDays(1), hoy);
    EXPECT_EQ(delDia.reservaciones.size(), 1);
    EXPECT_TRUE(delDia.pedidos.isEmpty());
}

TEST(Agenda, CeldasRetrasoYEnlaces) {
    // Counts the blank cells before the 1st in a week that begins on Sunday, so the range runs
    // from 0 to 6.
    EXPECT_EQ(agenda_eventos::celdasVacias(QDate(2026, 3, 1)), 0);  // a Sunday
    EXPECT_EQ(agenda_eventos::celdasVacias(QDate(2025, 11, 1)), 6);  // a Saturday
    const QDateTime hora(QDate(2026, 3, 5), QTime(13, 0));
    // The tolerance is strict: 16 minutes is late, exactly 15 is not. A confirmed reservation is
    // not late even after an hour.
    EXPECT_TRUE(agenda_eventos::retrasada(reserva(hora), hora.addSecs(16 * 60)));
    EXPECT_FALSE(agenda_eventos::retrasada(reserva(hora), hora.addSecs(15 * 60)));
    EXPECT_FALSE(agenda_eventos::retrasada(reserva(hora, EstatusReservacion::confirmada), hora.addSecs(3600)));
    EXPECT_EQ(agenda_eventos::tituloDia(QDate(2026, 3, 5)), u"Reservas para el 5 de marzo de 2026"_s);
    EXPECT_EQ(agenda_eventos::hora12(hora), u"01:00 PM"_s);
    // The digits are 525512345678; the leading 52 is removed and the ten-digit number is dialled.
    EXPECT_EQ(agenda_eventos::enlaceLlamada(u"+52 (55) 1234-5678"_s).toString(), u"tel:5512345678"_s);
    // The chat link does the opposite and puts 52 before a number that lacks it.
    EXPECT_EQ(agenda_eventos::enlaceChat(u"https://wa.me"_s, u"12345678"_s, QString()).toString(),
              u"https://wa.me/5212345678"_s);
    Reservacion r = reserva(hora);
    r.telefonoCliente = u"55 12 34"_s;
    // Here the digits are used as they are, 551234, without the 52 that the chat link adds.
    const auto enlace = agenda_eventos::enlaceConfirmacion(u"https://wa.me"_s, r, u"Fonda"_s);
    ASSERT_TRUE(enlace);
    EXPECT_TRUE(enlace->startsWith(u"https://wa.me/send?phone=551234&text="_s)) << enlace->toStdString();
    // No digits at all gives an empty optional instead of a link without a number.
    r.telefonoCliente = u"sin número"_s;
    EXPECT_FALSE(agenda_eventos::enlaceConfirmacion(u"https://wa.me"_s, r, u"Fonda"_s));
}

}  // namespace
