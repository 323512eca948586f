/*
 * Checks the module settings, the business record and the rule that decides whether a store is
 * open. The first two are read from JSON, compared with their defaults and written back to prove
 * that nothing is lost. The opening rule runs against an in-memory repository whose public lists
 * each test fills before asking. The question goes through abiertaA, which fixes the current time,
 * runs the use case and waits for its answer.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonObject>

#include "core/utils/clock.h"
#include "data/models/configuracion_modulos_model.h"
#include "data/models/negocio_model.h"
#include "domain/errors/format_exception.h"
#include "domain/repositories/horarios_repository.h"
#include "domain/usecases/verificar_tienda_abierta_use_case.h"
#include "test_support.h"

namespace {

// The defaults exist both in the JSON reader and in the default-constructed entity. The comparison
// with ConfiguracionModulos() keeps the two in step, so a default changed in one place alone fails
// here.
TEST(ConfiguracionModulosTest, MapaVacioEnciendeTodo) {
    const ConfiguracionModulos c = ConfiguracionModulosModel::fromJson(QJsonObject());
    EXPECT_TRUE(c.impresoras && c.mesas && c.ventaAGranel && c.controlInventario && c.codigoBarras &&
                c.modificadores && c.serviciosAgenda);
    EXPECT_EQ(c.intervaloReservaMinutos, 30);
    EXPECT_EQ(c.capacidadSimultaneaReserva, 1);
    EXPECT_EQ(c.modoKds, QStringLiteral("digital"));
    EXPECT_EQ(c.periodoPromedioLavado, QStringLiteral("dia"));
    EXPECT_EQ(c, ConfiguracionModulos());
    EXPECT_FALSE(c.permiteImprimirComandas());

    // An explicit JSON null must act like a missing key and give the default, not an error.
    const QJsonObject nulos{{"mesas", QJsonValue()}, {"modo_kds", QJsonValue()}};
    EXPECT_EQ(ConfiguracionModulosModel::fromJson(nulos), ConfiguracionModulos());
}

TEST(ConfiguracionModulosTest, ModosDeCocinaYTipos) {
    const auto modo = [](const char* m) {
        return ConfiguracionModulosModel::fromJson(QJsonObject{{"modo_kds", QString::fromLatin1(m)}});
    };
    // Mixed mode prints kitchen tickets without counting as printer mode, so the two queries are
    // not interchangeable.
    EXPECT_TRUE(modo("mixto").permiteImprimirComandas());
    EXPECT_FALSE(modo("mixto").esModoKdsImpresora());
    EXPECT_TRUE(modo("impresora").esModoKdsImpresora());
    // A value of the wrong type is an error; it does not fall back to the default as a missing one
    // does.
    EXPECT_THROW(ConfiguracionModulosModel::fromJson(QJsonObject{{"mesas", "no"}}), FormatException);

    // The fields to change are named in the braces, and C++ requires them in declaration order.
    // Both values differ from the defaults, so a key that toJson forgot would come back as its
    // default and break the round trip below.
    const ConfiguracionModulos c = ConfiguracionModulos().copyWith({.mesas = false, .modoKds = QStringLiteral("mixto")});
    EXPECT_EQ(ConfiguracionModulosModel::fromJson(ConfiguracionModulosModel::toJson(c)), c);
    EXPECT_TRUE(c.impresoras);
}

// Just id and nombre are needed to read a business; each of the first two throwing rows below
// lacks one of them, and the third puts text in a numeric field.
TEST(NegocioModelTest, ValoresPorOmisionYRequeridos) {
    const Negocio n = NegocioModel::fromJson(QJsonObject{{"id", "n1"}, {"nombre", "Tacos Don Beto"}});
    EXPECT_TRUE(n.b2cHabilitado);
    EXPECT_EQ(n.porcentajeAnticipoReserva, 50);
    EXPECT_EQ(n.demandaActual, QStringLiteral("baja"));
    EXPECT_EQ(n.fidelidadPorcentajeAcumulacion, 5);
    EXPECT_EQ(n.fidelidadVencimientoMeses, 12);
    EXPECT_FALSE(n.latitud);
    // The default is true, so an explicit false has to be told apart from a missing key.
    EXPECT_FALSE(NegocioModel::fromJson(QJsonObject{{"id", "n1"}, {"nombre", "x"}, {"b2c_habilitado", false}}).b2cHabilitado);
    EXPECT_EQ(NegocioModel::fromJson(NegocioModel::toJson(n)), n);

    EXPECT_THROW(NegocioModel::fromJson(QJsonObject{{"nombre", "x"}}), FormatException);
    EXPECT_THROW(NegocioModel::fromJson(QJsonObject{{"id", "n1"}}), FormatException);
    EXPECT_THROW(NegocioModel::fromJson(QJsonObject{{"id", "n1"}, {"nombre", "x"}, {"tarifa_km", "caro"}}),
                 FormatException);
}

// Fields not named in the call must come from the source object, not from a new default one.
TEST(NegocioTest, CopyWithConservaLoDemas) {
    Negocio n;
    n.id = QStringLiteral("n1");
    n.urlLogo = QStringLiteral("logo");
    const Negocio c = n.copyWith({.fidelidadActiva = true, .nombre = QStringLiteral("Nuevo")});
    EXPECT_TRUE(c.fidelidadActiva);
    EXPECT_EQ(c.nombre, QStringLiteral("Nuevo"));
    EXPECT_EQ(c.urlLogo, QStringLiteral("logo"));
    EXPECT_EQ(c.id, QStringLiteral("n1"));
}

class HorariosFalsos : public HorariosRepository {
public:
    QList<HorarioEstandar> horarios;
    QList<ExcepcionHorario> excepciones;
    QCoro::Task<QList<HorarioEstandar>> getHorarios(QString) override { co_return QList<HorarioEstandar>(horarios); }  // a copy: GCC moves from a co_returned member
    QCoro::Task<QList<ExcepcionHorario>> getExcepciones(QString) override { co_return QList<ExcepcionHorario>(excepciones); }
    QCoro::Task<ExcepcionHorario> crearExcepcion(QDate, QDate, QString) override { co_return ExcepcionHorario(); }
    QCoro::Task<> eliminarExcepcion(QString, QString) override { co_return; }
    QCoro::Task<> guardarHorariosDia(int, QString, QList<Turno>) override { co_return; }
};

// Tuesday 15 December 2026.
QDateTime martes(int h, int m, int s = 0) { return QDateTime(QDate(2026, 12, 15), QTime(h, m, s)); }

// The use case takes no time argument, so the clock has to be replaced before the call and stay
// alive until the awaited result is in. A new use case per call means no state carries over
// between two questions.
bool abiertaA(HorariosFalsos& repo, const QDateTime& cuando) {
    ScopedClock clock(cuando);
    VerificarTiendaAbiertaUseCase uc(repo);
    return testing_support::await(uc.call(QStringLiteral("n1")));
}

// Day numbers follow Qt, where Monday is 1, so 2 is Tuesday. The Wednesday row covers the whole
// day: if the day were ignored, 16:00 would wrongly count as open.
TEST(VerificarTiendaAbierta, DiaPartidoYExtremos) {
    HorariosFalsos repo;
    repo.horarios = {{2, QStringLiteral("09:00:00"), QStringLiteral("14:00:00")},
                     {2, QStringLiteral("17:00:00"), QStringLiteral("22:00:00")},
                     {3, QStringLiteral("00:00:00"), QStringLiteral("23:59:59")}};
    // Both ends of a shift belong to it: 14:00:00 is open and 14:00:01 is closed.
    EXPECT_TRUE(abiertaA(repo, martes(9, 0, 0)));
    EXPECT_TRUE(abiertaA(repo, martes(14, 0, 0)));
    EXPECT_FALSE(abiertaA(repo, martes(14, 0, 1)));
    EXPECT_FALSE(abiertaA(repo, martes(16, 0)));
    EXPECT_TRUE(abiertaA(repo, martes(21, 30)));
    EXPECT_FALSE(abiertaA(repo, martes(8, 59, 59)));

    // The end time is lower than the start, and 23:00 is expected to be closed: it is after 18:00
    // but not before 02:00.
    repo.horarios = {{2, QStringLiteral("18:00:00"), QStringLiteral("02:00:00")}};
    EXPECT_FALSE(abiertaA(repo, martes(23, 0)));
    // A business with no schedule rows is closed, not open by default.
    repo.horarios = {};
    EXPECT_FALSE(abiertaA(repo, martes(12, 0)));
}

TEST(VerificarTiendaAbierta, ExcepcionCerradaGanaAlHorario) {
    HorariosFalsos repo;
    // These rows give the hours without seconds, a form that must be readable too.
    repo.horarios = {{QDate(2026, 12, 24).dayOfWeek(), QStringLiteral("00:00"), QStringLiteral("23:59")},
                     {QDate(2026, 12, 27).dayOfWeek(), QStringLiteral("00:00"), QStringLiteral("23:59")}};
    // The exception counts by whole days. It starts on the 24th at 10:00 yet already closes the
    // store at 08:00, and its end at 00:00 on the 26th still covers 23:59 that day; the 27th is
    // free again.
    ExcepcionHorario navidad{QStringLiteral("x1"), QDateTime(QDate(2026, 12, 24), QTime(10, 0)),
                             QDateTime(QDate(2026, 12, 26), QTime(0, 0)), true};
    repo.excepciones = {navidad};
    EXPECT_FALSE(abiertaA(repo, QDateTime(QDate(2026, 12, 24), QTime(8, 0))));
    EXPECT_TRUE(navidad.aplicaAFecha(QDateTime(QDate(2026, 12, 26), QTime(23, 59))));
    EXPECT_FALSE(navidad.aplicaAFecha(QDateTime(QDate(2026, 12, 27), QTime(0, 0))));
    EXPECT_TRUE(abiertaA(repo, QDateTime(QDate(2026, 12, 27), QTime(8, 0))));

    // Same dates with the last flag false: the exception no longer closes the store, and the
    // normal hours of that day decide.
    repo.excepciones = {ExcepcionHorario{QStringLiteral("x2"), navidad.fechaInicio, navidad.fechaFin, false}};
    EXPECT_TRUE(abiertaA(repo, QDateTime(QDate(2026, 12, 24), QTime(8, 0))));
}

// An unreadable hour must reach the caller as an exception through the awaited task, not be taken
// as closed.
TEST(VerificarTiendaAbierta, HoraIlegibleFalla) {
    HorariosFalsos repo;
    repo.horarios = {{2, QStringLiteral("nueve"), QStringLiteral("14:00:00")}};
    EXPECT_THROW(abiertaA(repo, martes(10, 0)), FormatException);
}

}  // namespace
