// The open-store decision on a reference time already on the business's clock.

#include "data/datasources/ventas_remote_data_source.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Checks a static function that decides from a time, a list of exceptions and a list of weekly
// hours whether the store is open. Each row supplies the three inputs and the expected answer for
// one fixed date, and a separate test covers malformed data. Since the time is passed in, results
// do not depend on the clock or zone of the machine.
QJsonObject horario(int dia, const QString& abre, const QString& cierra) {
    return {{u"dia_semana"_s, dia}, {u"hora_apertura"_s, abre}, {u"hora_cierre"_s, cierra}};
}

struct Caso {
    const char* nombre;
    QTime hora;
    QJsonArray excepciones;
    QJsonArray horarios;
    bool abierto;
};

class TiendaAbierta : public ::testing::TestWithParam<Caso> {};

TEST_P(TiendaAbierta, Decide) {
    const QDateTime ref(QDate(2026, 12, 15), GetParam().hora, Qt::UTC);  // a Tuesday
    EXPECT_EQ(VentasRemoteDataSource::tiendaAbiertaEn(ref, GetParam().excepciones, GetParam().horarios),
              GetParam().abierto);
}

// Weekday 2 is the Tuesday under test. The Wednesday row spans almost the whole day, so using the
// wrong day's hours would show up as open.
const QJsonArray kSemana{horario(2, u"09:00"_s, u"21:00"_s), horario(3, u"00:00"_s, u"23:59:59"_s)};

// Both ends of a range count as open, to the second. A 22:00 to 02:00 range matches nothing, even
// at 23:00, as ranges do not cross midnight. An exception covering the date closes the store
// unless its flag is explicitly false.
INSTANTIATE_TEST_SUITE_P(
    Casos, TiendaAbierta,
    ::testing::Values(
        Caso{"cierre_incluido", QTime(21, 0, 0), {}, kSemana, true},
        Caso{"un_segundo_despues", QTime(21, 0, 1), {}, kSemana, false},
        Caso{"apertura_incluida", QTime(9, 0), {}, kSemana, true},
        Caso{"otro_dia_no_cuenta", QTime(22, 0), {}, {horario(3, u"00:00"_s, u"23:59"_s)}, false},
        Caso{"varias_franjas", QTime(18, 30),
             {}, {horario(2, u"08:00"_s, u"12:00"_s), horario(2, u"17:00"_s, u"22:00"_s)}, true},
        Caso{"cierre_antes_de_apertura_nunca", QTime(23, 0), {}, {horario(2, u"22:00"_s, u"02:00"_s)}, false},
        Caso{"excepcion_sin_bandera_cierra", QTime(12, 0),
             {QJsonObject{{u"fecha_inicio"_s, u"2026-12-15"_s}, {u"fecha_fin"_s, u"2026-12-15"_s}}}, kSemana, false},
        Caso{"excepcion_falsa_se_ignora", QTime(12, 0),
             {QJsonObject{{u"fecha_inicio"_s, u"2026-12-01"_s}, {u"fecha_fin"_s, u"2026-12-31T23:00:00"_s},
                          {u"esta_cerrado"_s, false}}},
             kSemana, true},
        Caso{"excepcion_de_otro_dia", QTime(12, 0),
             {QJsonObject{{u"fecha_inicio"_s, u"2026-12-16"_s}, {u"fecha_fin"_s, u"2026-12-17"_s}}}, kSemana, true}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(TiendaAbiertaFallas, AnExceptionWithoutDatesFails) {
    const QDateTime ref(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);
    // Missing dates raise an error instead of passing for open or closed, though noon lies within
    // Tuesday's hours.
    EXPECT_ANY_THROW(VentasRemoteDataSource::tiendaAbiertaEn(ref, {QJsonObject{{u"esta_cerrado"_s, true}}}, kSemana));
}

}  // namespace
