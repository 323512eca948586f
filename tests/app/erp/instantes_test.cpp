// Instants the client writes carry their offset, so that the back end, which runs in
// UTC, stores the moment the device meant; and one operation id per form input.
#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

#include <cstdlib>
#include <ctime>

#include "core/utils/id_operacion.h"
#include "core/utils/instante_iso.h"
#include "data/models/nomina_model.h"

using namespace Qt::StringLiterals;

namespace {

// Checks how moments and operation ids leave the device. The fixture pins the process to Mexico
// City time around each test, so a QDateTime without an explicit zone has a known offset, -06:00
// in June 2026. Under it, InstanteIso::escribir is compared with exact texts and read back, and a
// Nomina goes to a map and returns from a UTC answer. IdOperacion needs no zone and is tested
// without the fixture.
class EnCiudadDeMexico : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* tz = std::getenv("TZ")) anterior_ = tz;
        setenv("TZ", "America/Mexico_City", 1);
        // Makes the C library read TZ again; changing the variable alone could leave the former
        // zone in use.
        tzset();
    }
    void TearDown() override {
        if (anterior_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", anterior_.c_str(), 1);
        tzset();
    }
    std::string anterior_;
};

struct CasoInstante {
    const char* nombre;
    QDateTime instante;
    const char* texto;
};

class InstanteEscrito : public EnCiudadDeMexico, public ::testing::WithParamInterface<CasoInstante> {};

TEST_P(InstanteEscrito, LlevaSuDesfase) {
    const CasoInstante& c = GetParam();
    EXPECT_EQ(InstanteIso::escribir(c.instante), QString::fromLatin1(c.texto));
    // Read back it is the same moment.
    EXPECT_EQ(QDateTime::fromString(InstanteIso::escribir(c.instante), Qt::ISODateWithMs).toMSecsSinceEpoch(),
              c.instante.toMSecsSinceEpoch());
}

// One case per kind of QDateTime: local, UTC, fixed offset and named zone. 5 * 3600 + 1800 is
// 19800 seconds, written as +05:30.
INSTANTIATE_TEST_SUITE_P(
    Casos, InstanteEscrito,
    ::testing::Values(
        CasoInstante{"hora_local_de_la_noche", QDateTime(QDate(2026, 6, 30), QTime(23, 30)), "2026-06-30T23:30:00.000-06:00"},
        CasoInstante{"utc_con_z", QDateTime(QDate(2026, 7, 1), QTime(5, 30, 0, 250), QTimeZone::utc()),
                     "2026-07-01T05:30:00.250Z"},
        CasoInstante{"desfase_de_media_hora", QDateTime(QDate(2026, 1, 2), QTime(8, 0), QTimeZone(5 * 3600 + 1800)),
                     "2026-01-02T08:00:00.000+05:30"},
        CasoInstante{"zona_con_horario_de_verano", QDateTime(QDate(2026, 7, 15), QTime(12, 0), QTimeZone("Europe/Madrid")),
                     "2026-07-15T12:00:00.000+02:00"}),
    [](const ::testing::TestParamInfo<CasoInstante>& i) { return std::string(i.param.nombre); });

TEST_F(EnCiudadDeMexico, LaNominaEnviaElPagoConSuDesfaseYElPeriodoComoDias) {
    Nomina n;
    n.fechaInicio = QDateTime(QDate(2026, 6, 16), QTime(0, 0));
    n.fechaFin = QDateTime(QDate(2026, 6, 30), QTime(0, 0));
    // Late on the last day of June on purpose: in UTC this is already 05:30 on 1 July.
    n.fechaPago = QDateTime(QDate(2026, 6, 30), QTime(23, 30));
    const QJsonObject fila = NominaModel::toMap(n);
    EXPECT_EQ(fila.value("fecha_pago").toString(), u"2026-06-30T23:30:00.000-06:00"_s);
    EXPECT_EQ(fila.value("fecha_inicio").toString(), u"2026-06-16"_s);
    EXPECT_EQ(fila.value("fecha_fin").toString(), u"2026-06-30"_s);
    // The back end answers in UTC; the device shows its own wall time again.
    QJsonObject respuesta = fila;
    // Replaces the value under the same key with the same moment in UTC notation.
    respuesta.insert(u"fecha_pago"_s, u"2026-07-01T05:30:00+00:00"_s);
    const Nomina leida = NominaModel::fromMap(respuesta);
    EXPECT_EQ(leida.fechaPago.toString(u"yyyy-MM-dd HH:mm"_s), u"2026-06-30 23:30"_s);
}

TEST(IdDeOperacion, SeConservaMientrasLaEntradaNoCambia) {
    IdOperacion id;
    const QString primera = id.para(u"100|grupo-a"_s);
    EXPECT_FALSE(primera.isEmpty());
    EXPECT_EQ(id.para(u"100|grupo-a"_s), primera) << "a retry of the same input";
    const QString otroMonto = id.para(u"150|grupo-a"_s);
    EXPECT_NE(otroMonto, primera);
    const QString otroDestino = id.para(u"150|grupo-b"_s);
    // Amount and destination each count as input, so changing either one gives a new id.
    EXPECT_NE(otroDestino, otroMonto);
    EXPECT_EQ(id.para(u"150|grupo-b"_s), otroDestino);
}

}  // namespace
