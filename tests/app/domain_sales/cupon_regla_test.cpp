/*
 * Checks coupon discounts, coupon validity, coupon JSON and price rules that apply at set hours
 * and weekdays. Discounts and rules run as tables of cases chosen around their limits. Validity
 * reads the current time and needs a ScopedClock, whereas a rule is given the moment to test. The
 * hardest part is a window that crosses midnight, whose early hours belong to the day before.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include "core/utils/clock.h"
#include "data/models/cupon_model.h"
#include "domain/entities/regla_precio_programado.h"
#include "domain/errors/format_exception.h"
#include "case_names.h"

namespace {

// A literal that fails to parse becomes an empty object instead of an error.
QJsonObject jsonCupon(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

struct DescuentoCase { const char* tipo; double valor; double minimo; double monto; double esperado; };
class CuponDescuento : public ::testing::TestWithParam<DescuentoCase> {};
// The minimum purchase is tested first, then the discount is rounded to whole pesos and never
// exceeds the amount.
TEST_P(CuponDescuento, MinimumCapAndRounding) {
    Cupon c;
    c.tipoDescuento = QString::fromLatin1(GetParam().tipo);
    c.valor = GetParam().valor;
    c.compraMinima = GetParam().minimo;
    EXPECT_DOUBLE_EQ(c.calcularDescuento(GetParam().monto), GetParam().esperado);
}
// 99.99 is under the minimum of 100 and gets 0. 10% of 125 is 12.5 and rounds up to 13; 10% of 105
// is 10.5 and gives 11. A fixed 200 on 150 stops at 150, and 150% of 80 stops at 80.
INSTANTIATE_TEST_SUITE_P(Casos, CuponDescuento, ::testing::Values(
    DescuentoCase{"porcentaje", 10, 100, 99.99, 0}, DescuentoCase{"porcentaje", 10, 100, 125, 13},
    DescuentoCase{"porcentaje", 10, 100, 105, 11}, DescuentoCase{"monto", 200, 0, 150, 150},
    DescuentoCase{"monto", 20.5, 0, 150, 21}, DescuentoCase{"porcentaje", 150, 0, 80, 80},
    DescuentoCase{"Porcentaje", 10, 0, 100, 10}),
    testing_support::nombresDeCasos([](const auto& c) {
        return testing_support::juntar(c.tipo, c.valor, "minimo", c.minimo, "sobre", c.monto);
    }));

// With no deadline a coupon does not expire. Stock runs out when used reaches the maximum, so 4 of
// 5 is valid and 5 of 5 is not. The previous condition is made valid again before the next one is
// broken, so every refusal has one cause.
TEST(Cupon, EsVigente) {
    const QDateTime ahora(QDate(2026, 6, 1), QTime(12, 0));
    ScopedClock clock(ahora);
    Cupon c;
    c.activo = true;
    c.stockMaximo = 5;
    c.stockUsado = 4;
    EXPECT_TRUE(c.esVigente());
    c.fechaLimite = ahora.addSecs(-60);
    EXPECT_FALSE(c.esVigente());
    c.fechaLimite = ahora.addSecs(60);
    EXPECT_TRUE(c.esVigente());
    c.stockUsado = 5;
    EXPECT_FALSE(c.esVigente());
    c.stockUsado = 0;
    c.activo = false;
    EXPECT_FALSE(c.esVigente());
}

// Coupon numbers may arrive as text: "10" is read as 10, and the unreadable "nada" becomes 0. The
// last row has no valor at all and is refused.
TEST(CuponModel, ReadsAndWrites) {
    const Cupon c = CuponModel::fromJson(jsonCupon(R"({"id_cupon":"k","id_negocio":"n","nombre":"Diez","codigo":"DIEZ",
        "tipo_descuento":"porcentaje","valor":"10","compra_minima":"nada","stock_maximo":5,
        "fecha_limite":"2026-07-01T06:00:00Z","creado_en":"2026-01-01T00:00:00Z"})"));
    EXPECT_EQ(c.valor, 10);
    EXPECT_EQ(c.compraMinima, 0);
    EXPECT_TRUE(c.activo);
    EXPECT_FALSE(c.publicadoB2c);
    EXPECT_EQ(c.stockUsado, 0);
    QJsonObject out = CuponModel::toJson(c);
    EXPECT_EQ(out.value(QStringLiteral("fecha_limite")).toString(), QStringLiteral("2026-07-01T06:00:00.000Z"));
    // A coupon without a customer is written with an explicit null, while creado_en is left out of
    // the output entirely.
    EXPECT_TRUE(out.value(QStringLiteral("id_cliente")).isNull());
    EXPECT_FALSE(out.contains(QStringLiteral("creado_en")));
    EXPECT_EQ(out.value(QStringLiteral("id_cupon")).toString(), QStringLiteral("k"));
    Cupon nuevo = c;
    // With the id cleared the key itself is omitted, instead of being sent empty.
    nuevo.idCupon.clear();
    EXPECT_FALSE(CuponModel::toJson(nuevo).contains(QStringLiteral("id_cupon")));
    EXPECT_THROW(CuponModel::fromJson(jsonCupon(R"({"id_cupon":"k","id_negocio":"n","nombre":"x","codigo":"c",
        "tipo_descuento":"monto","creado_en":"2026-01-01T00:00:00Z"})")), FormatException);
}

// 2026-06-01 is a Monday.
QDateTime en(int dia, int h, int m) { return QDateTime(QDate(2026, 6, dia), QTime(h, m)); }

// Days run from 1 for Monday to 7 for Sunday, as in QDate::dayOfWeek.
struct ReglaCase { const char* inicio; const char* fin; QList<int> dias; QDateTime momento; bool aplica; };
class ReglaActiva : public ::testing::TestWithParam<ReglaCase> {};
TEST_P(ReglaActiva, EstaActivaEn) {
    ReglaPrecioProgramado r;
    r.horaInicio = QString::fromLatin1(GetParam().inicio);
    r.horaFin = QString::fromLatin1(GetParam().fin);
    r.diasSemana = GetParam().dias;
    EXPECT_EQ(r.estaActivaEn(GetParam().momento), GetParam().aplica)
        << GetParam().inicio << "-" << GetParam().fin << " " << GetParam().momento.toString().toStdString();
}
const QList<int> kLunesAViernes{1, 2, 3, 4, 5};
// From 22:00 to 02:00, a moment before midnight checks its own day and one after midnight checks
// the day before. Monday 01:15 therefore needs day 7 in the list. The end minute is included:
// 18:00 applies and 18:01 does not. "9" means 09:00, "abc" counts as 00:00, seconds are ignored,
// and equal start and end cover a single minute.
INSTANTIATE_TEST_SUITE_P(Casos, ReglaActiva, ::testing::Values(
    ReglaCase{"22:00", "02:00", kLunesAViernes, en(1, 23, 30), true},   // Monday night
    ReglaCase{"22:00", "02:00", kLunesAViernes, en(2, 1, 15), true},    // Tuesday early: Monday's night
    ReglaCase{"22:00", "02:00", kLunesAViernes, en(6, 1, 15), true},    // Saturday early: Friday's night
    ReglaCase{"22:00", "02:00", kLunesAViernes, en(1, 1, 15), false},   // Monday early: Sunday not listed
    ReglaCase{"22:00", "02:00", {1, 2, 3, 4, 5, 7}, en(1, 1, 15), true},
    ReglaCase{"22:00", "02:00", kLunesAViernes, en(1, 12, 0), false},
    ReglaCase{"22:00", "02:00", kLunesAViernes, en(6, 23, 0), false},   // Saturday evening
    ReglaCase{"09:00", "18:00", kLunesAViernes, en(1, 9, 0), true},
    ReglaCase{"09:00", "18:00", kLunesAViernes, en(1, 18, 0), true},
    ReglaCase{"09:00", "18:00", kLunesAViernes, en(1, 18, 1), false},
    ReglaCase{"9", "10:00", kLunesAViernes, en(1, 8, 59), false},
    ReglaCase{"9", "10:00", kLunesAViernes, en(1, 9, 0), true},
    ReglaCase{"abc", "00:30", kLunesAViernes, en(1, 0, 0), true},
    ReglaCase{"12:15", "12:15:59", kLunesAViernes, en(1, 12, 15), true},
    ReglaCase{"12:15", "12:15", kLunesAViernes, en(1, 12, 16), false}),
    testing_support::nombresDeCasos([](const auto& c) {
        // The number of days is part of the name because two cases share the window and the moment
        // and differ just in their day list.
        return testing_support::juntar("de", c.inicio, "a", c.fin, "dias", c.dias.size(), c.momento.toString(u"ddd_HH:mm"));
    }));

// 22 * 60 + 30 = 1350, with the spaces and seconds ignored. Minutes that cannot be read count as
// 0, so "7:xx" is 7 * 60 = 420.
TEST(ReglaPrecioProgramado, MinutesAndCopy) {
    EXPECT_EQ(ReglaPrecioProgramado::minutosDesdeMedianoche(QStringLiteral(" 22:30:15 ")), 1350);
    EXPECT_EQ(ReglaPrecioProgramado::minutosDesdeMedianoche(QStringLiteral("7:xx")), 420);
    ReglaPrecioProgramado r;
    r.id = QStringLiteral("r1");
    r.horaInicio = QStringLiteral("22:00");
    r.horaFin = QStringLiteral("02:00");
    EXPECT_TRUE(r.cruzaMedianoche());
    const ReglaPrecioProgramado c = r.copyWith({.activo = false, .valor = 15.0});
    EXPECT_FALSE(c.activo);
    EXPECT_EQ(c.valor, 15);
    EXPECT_EQ(c.id, QStringLiteral("r1"));
    // Monday 23:00 lies inside the window, but the copy is switched off.
    EXPECT_FALSE(c.estaActivaEn(en(1, 23, 0)));
}

}  // namespace
