// The business holders over their real repositories and the local back end:
// the business record and its saves, opening hours and the open flag, the
// feature switches with their device copy, and activity-log writes.

#include "backend_fixture.h"
#include "test_support.h"

#include <QtCore/QJsonDocument>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/storage/device_preferences.h"
#include "core/utils/clock.h"
#include "data/datasources/remote/horarios_remote_data_source.h"
#include "data/datasources/remote/registro_actividad_remote_data_source.h"
#include "data/repositories/horarios_repository_impl.h"
#include "data/repositories/modulos_repository_impl.h"
#include "data/repositories/negocio_repository_impl.h"
#include "data/repositories/registro_actividad_repository_impl.h"
#include "domain/usecases/verificar_tienda_abierta_use_case.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

QString deadBaseUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:"_s + QString::number(port);
}

class NegocioHolders : public ::testing::Test {
protected:
    void SetUp() override {
        be = &BackendFixture::instance();
        negocio = BackendFixture::newUuid();
        uid = u"negocio-"_s + BackendFixture::newUuid();
        be->exec(u"insert into public.negocios(id, nombre, tarifa_envio_llevar) values ($1::uuid, 'Fonda Rosita', 25)"_s,
                 {negocio});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Rosita', 'admin', $2::uuid)"_s,
                 {uid, negocio});
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
        token = be->mintToken(uid, u"authenticated"_s, negocio);
        prefs = std::make_unique<DevicePreferences>(dirs.path() + u"/prefs.ini"_s);
        client = clientFor(be->baseUrl());
        offline = clientFor(deadBaseUrl());
    }

    std::unique_ptr<backendkit::BackendClient> clientFor(const QString& url) const {
        const QString t = token;
        backendkit::BackendClientOptions options;
        options.requestTimeout = std::chrono::milliseconds(3000);
        return std::make_unique<backendkit::BackendClient>(
            QUrl(url), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
    }

    BackendFixture* be = nullptr;
    testing_support::TempAppDirs dirs;
    QString negocio, uid, token;
    std::unique_ptr<DevicePreferences> prefs;
    std::unique_ptr<backendkit::BackendClient> client, offline;
};

// ---------------------------------------------------------------- NegocioProvider

TEST_F(NegocioHolders, LoadsTheRecordAndSavesDemandAndLoyaltyToTheRow) {
    NegocioRepositoryImpl repo(*client, *prefs);
    NegocioProvider provider(repo);
    QList<NegocioStatus> estados;
    QObject::connect(&provider, &NegocioProvider::changed, [&] { estados.append(provider.status()); });

    await(provider.cargarNegocio(negocio));
    ASSERT_TRUE(provider.negocio());
    EXPECT_EQ(provider.negocio()->nombre, u"Fonda Rosita"_s);
    EXPECT_DOUBLE_EQ(provider.negocio()->tarifaEnvioLlevar, 25);
    EXPECT_EQ(provider.status(), NegocioStatus::loaded);
    ASSERT_GE(estados.size(), 2);
    EXPECT_EQ(estados.first(), NegocioStatus::loading);

    await(provider.cambiarDemandaActual(u"alta"_s));
    EXPECT_EQ(provider.negocio()->demandaActual, u"alta"_s);
    EXPECT_EQ(be->queryOne(u"select demanda_actual from negocios where id = $1::uuid"_s, {negocio})
                  .value("demanda_actual"_L1).toString(), u"alta"_s);

    await(provider.actualizarConfiguracionFidelidad(true, 50, 6, 7.5, 0.5));
    EXPECT_EQ(provider.status(), NegocioStatus::saved);
    EXPECT_TRUE(provider.negocio()->fidelidadActiva);
    EXPECT_EQ(provider.negocio()->fidelidadMinimoPuntosCanje, 50);
    const QJsonObject row = be->queryOne(
        u"select fidelidad_activa, fidelidad_minimo_puntos_canje::int as minimo, fidelidad_vencimiento_meses::int as meses,"
        " fidelidad_porcentaje_acumulacion::float8 as pct, fidelidad_valor_punto::float8 as valor"
        " from negocios where id = $1::uuid"_s, {negocio});
    EXPECT_TRUE(row.value("fidelidad_activa"_L1).toBool());
    EXPECT_EQ(row.value("minimo"_L1).toInt(), 50);
    EXPECT_EQ(row.value("meses"_L1).toInt(), 6);
    EXPECT_DOUBLE_EQ(row.value("pct"_L1).toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(row.value("valor"_L1).toDouble(), 0.5);
}

TEST_F(NegocioHolders, FailedSavesRestoreThePreviousValues) {
    NegocioRepositoryImpl online(*client, *prefs);
    NegocioRepositoryImpl sinRed(*offline, *prefs);
    // Load online (leaves the device copy), then save through a dead back end.
    {
        NegocioProvider p(online);
        await(p.cargarNegocio(negocio));
    }
    NegocioProvider provider(sinRed);
    await(provider.cargarNegocio(negocio));  // served from the device copy
    ASSERT_TRUE(provider.negocio());

    await(provider.cambiarDemandaActual(u"media"_s));
    EXPECT_EQ(provider.negocio()->demandaActual, u"baja"_s);
    EXPECT_TRUE(provider.errorMessage().has_value());

    const double porcentajeAntes = provider.negocio()->fidelidadPorcentajeAcumulacion;
    EXPECT_ANY_THROW(await(provider.actualizarConfiguracionFidelidad(true, 10, 3, 9, 2)));
    EXPECT_EQ(provider.status(), NegocioStatus::error);
    EXPECT_FALSE(provider.negocio()->fidelidadActiva);
    EXPECT_DOUBLE_EQ(provider.negocio()->fidelidadPorcentajeAcumulacion, porcentajeAntes);
}

TEST_F(NegocioHolders, AnUnknownBusinessOrNoBackEndWithoutCopyIsAnError) {
    NegocioRepositoryImpl sinRed(*offline, *prefs);
    NegocioProvider provider(sinRed);
    await(provider.cargarNegocio(negocio));
    EXPECT_EQ(provider.status(), NegocioStatus::error);
    EXPECT_FALSE(provider.negocio());
    // Nothing to save without a business: no notification, no error.
    int cambios = 0;
    QObject::connect(&provider, &NegocioProvider::changed, [&] { ++cambios; });
    await(provider.cambiarDemandaActual(u"alta"_s));
    EXPECT_EQ(cambios, 0);
    provider.clear();
    EXPECT_EQ(provider.status(), NegocioStatus::initial);
}

// ---------------------------------------------------------------- HorariosProvider

TEST_F(NegocioHolders, HoursExceptionsAndTheOpenFlagFollowTheClock) {
    // Monday 2026-12-14: split shifts 09:00–14:00 and 16:00–20:00; closed 2026-12-24 to 2026-12-25.
    be->exec(u"insert into horarios(id_negocio, dia_semana, hora_apertura, hora_cierre) values"
             " ($1::uuid, 1, '09:00:00', '14:00:00'), ($1::uuid, 1, '16:00:00', '20:00:00'),"
             " ($1::uuid, 4, '09:00:00', '18:00:00')"_s, {negocio});
    be->exec(u"insert into excepciones_horario(id_negocio, fecha_inicio, fecha_fin, esta_cerrado) values"
             " ($1::uuid, '2026-12-24T00:00:00', '2026-12-25T00:00:00', null)"_s, {negocio});
    ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    HorariosRemoteDataSource remote(*client);
    HorariosRepositoryImpl repo(remote);
    VerificarTiendaAbiertaUseCase verificar(repo);
    HorariosProvider provider(repo, verificar);

    await(provider.start(negocio));
    EXPECT_EQ(provider.horarios().size(), 3);
    ASSERT_EQ(provider.excepciones().size(), 1);
    EXPECT_TRUE(provider.excepciones().first().estaCerrado);
    EXPECT_EQ(provider.excepciones().first().fechaInicio.date(), QDate(2026, 12, 24));
    EXPECT_TRUE(provider.estaAbierto());
    EXPECT_FALSE(provider.isLoading());

    struct Case { QDateTime at; bool abierto; };
    for (const Case& c : {Case{QDateTime(QDate(2026, 12, 14), QTime(15, 0)), false},   // between shifts
                          Case{QDateTime(QDate(2026, 12, 14), QTime(20, 0)), true},    // closing minute included
                          Case{QDateTime(QDate(2026, 12, 15), QTime(10, 0)), false},   // Tuesday: no rows
                          Case{QDateTime(QDate(2026, 12, 24), QTime(10, 0)), false},   // Thursday inside the exception
                          Case{QDateTime(QDate(2026, 12, 31), QTime(10, 0)), true}}) { // Thursday after it
        clock.set(c.at);
        await(provider.verificarAbierto());
        EXPECT_EQ(provider.estaAbierto(), c.abierto) << c.at.toString(Qt::ISODate).toStdString();
    }

    // Replacing a day's shifts touches only that day.
    await(provider.guardarHorariosDia(1, {{u"08:00:00"_s, u"12:00:00"_s}}));
    EXPECT_EQ(provider.horarios().size(), 2);
    EXPECT_EQ(be->queryOne(u"select count(*)::int as n from horarios where id_negocio = $1::uuid and dia_semana = 4"_s,
                           {negocio}).value("n"_L1).toInt(), 1);

    // Same business again: no reload.
    int cambios = 0;
    QObject::connect(&provider, &HorariosProvider::changed, [&] { ++cambios; });
    await(provider.start(negocio));
    EXPECT_EQ(cambios, 0);

    provider.stop();
    EXPECT_TRUE(provider.horarios().isEmpty());
    EXPECT_FALSE(provider.estaAbierto());
    EXPECT_FALSE(provider.idNegocio());
}

TEST_F(NegocioHolders, AFailedHoursReadKeepsTheLists) {
    HorariosRemoteDataSource remote(*offline);
    HorariosRepositoryImpl repo(remote);
    VerificarTiendaAbiertaUseCase verificar(repo);
    HorariosProvider provider(repo, verificar);
    await(provider.start(negocio));
    EXPECT_TRUE(provider.horarios().isEmpty());
    EXPECT_FALSE(provider.isLoading());
    EXPECT_FALSE(provider.estaAbierto());
}

// ---------------------------------------------------------------- ModulosProvider

TEST_F(NegocioHolders, SwitchesReadTheColumnInItsFormsAndFallBackToTheDeviceCopy) {
    ModulosRepositoryImpl repo(*client, *prefs);
    ModulosRepositoryImpl sinRed(*offline, *prefs);

    // Empty object: defaults, interval 30.
    ModulosProvider provider(repo);
    await(provider.cargar(negocio));
    EXPECT_EQ(provider.status(), ModulosStatus::loaded);
    EXPECT_EQ(provider.config(), ConfiguracionModulos{});
    EXPECT_EQ(provider.idNegocio(), negocio);

    // An object with an interval of 40 and tables off.
    be->exec(u"update negocios set configuracion_modulos = '{\"mesas\": false, \"intervalo_reserva_minutos\": 40}'::jsonb"
             " where id = $1::uuid"_s, {negocio});
    await(provider.cargar(negocio));
    EXPECT_FALSE(provider.config().mesas);
    EXPECT_EQ(provider.config().intervaloReservaMinutos, 40);
    EXPECT_TRUE(provider.config().codigoBarras);

    // A JSON text of the object reads the same.
    be->exec(u"update negocios set configuracion_modulos = to_jsonb('{\"servicios_agenda\": false}'::text)"
             " where id = $1::uuid"_s, {negocio});
    await(provider.cargar(negocio));
    EXPECT_FALSE(provider.config().serviciosAgenda);
    EXPECT_TRUE(provider.config().mesas);

    // Offline: the device copy of the last good read.
    ModulosProvider offlineProvider(sinRed);
    await(offlineProvider.cargar(negocio));
    EXPECT_EQ(offlineProvider.status(), ModulosStatus::loaded);
    EXPECT_FALSE(offlineProvider.config().serviciosAgenda);
    // Another business has no copy: defaults.
    await(offlineProvider.cargar(BackendFixture::newUuid()));
    EXPECT_EQ(offlineProvider.config(), ConfiguracionModulos{});
}

TEST_F(NegocioHolders, KitchenModeIsShownAtOnceSavedAndRevertedOnFailure) {
    ModulosRepositoryImpl repo(*client, *prefs);
    ModulosProvider provider(repo);
    await(provider.cargar(negocio));
    QStringList vistos;
    QObject::connect(&provider, &ModulosProvider::changed, [&] { vistos.append(provider.config().modoKds); });

    await(provider.setModoKds(negocio, u"mixto"_s));
    EXPECT_EQ(vistos, QStringList{u"mixto"_s});
    const QJsonObject row = be->queryOne(
        u"select configuracion_modulos->>'modo_kds' as modo, intervalo_reserva_minutos from negocios where id = $1::uuid"_s,
        {negocio});
    EXPECT_EQ(row.value("modo"_L1).toString(), u"mixto"_s);
    EXPECT_EQ(row.value("intervalo_reserva_minutos"_L1).toInt(), 30);

    ModulosRepositoryImpl sinRed(*offline, *prefs);
    ModulosProvider offlineProvider(sinRed);
    await(offlineProvider.cargar(negocio));
    vistos.clear();
    QObject::connect(&offlineProvider, &ModulosProvider::changed, [&] { vistos.append(offlineProvider.config().modoKds); });
    await(offlineProvider.setModoKds(negocio, u"impresora"_s));
    EXPECT_EQ(vistos, (QStringList{u"impresora"_s, u"mixto"_s}));
    EXPECT_TRUE(offlineProvider.error().has_value());
}

// ---------------------------------------------------------------- RegistroActividadProvider

TEST_F(NegocioHolders, AnEventIsStoredApprovedAndTheShownLogReloads) {
    RegistroActividadRemoteDataSource remote(*client);
    RegistroActividadRepositoryImpl repo(remote);
    RegistroActividadProvider provider(repo);
    await(provider.cargarRegistros(negocio));
    EXPECT_EQ(provider.status(), RegistroActividadStatus::loaded);
    EXPECT_TRUE(provider.registros().isEmpty());

    RegistroActividad e;
    e.idNegocio = negocio;
    e.tipoEvento = u"descuento_aplicado"_s;
    e.titulo = u"Descuento aplicado"_s;
    e.descripcion = u"Cupón VERANO"_s;
    e.monto = 37.5;
    e.idUsuarioSolicitante = uid;
    e.nombreSolicitante = u"Rosita"_s;
    e.rolSolicitante = u"admin"_s;
    e.metodoAutorizacion = u"pin_cajero"_s;
    e.estado = u"pendiente"_s;  // always stored approved
    e.detallesJson = QJsonObject{{u"cupon"_s, u"VERANO"_s}};
    await(provider.registrarEvento(e));

    const QJsonArray rows = be->query(
        u"select tipo_evento, estado, monto::float8 as monto, metodo_autorizacion, detalles_json from registro_actividad"
        " where id_negocio = $1::uuid"_s, {negocio});
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject r = rows.first().toObject();
    EXPECT_EQ(r.value("tipo_evento"_L1).toString(), u"descuento_aplicado"_s);
    EXPECT_EQ(r.value("estado"_L1).toString(), u"aprobado"_s);
    EXPECT_DOUBLE_EQ(r.value("monto"_L1).toDouble(), 37.5);
    EXPECT_EQ(r.value("metodo_autorizacion"_L1).toString(), u"pin_cajero"_s);
    ASSERT_EQ(provider.registros().size(), 1);
    EXPECT_EQ(provider.registros().first().tipoEvento, u"descuento_aplicado"_s);
}

TEST_F(NegocioHolders, AFailedEventWriteIsOnlyLogged) {
    RegistroActividadRemoteDataSource remote(*offline);
    RegistroActividadRepositoryImpl repo(remote);
    RegistroActividadProvider provider(repo);
    RegistroActividad e;
    e.idNegocio = negocio;
    e.tipoEvento = u"pin_cajero"_s;
    EXPECT_NO_THROW(await(provider.registrarEvento(e)));
    await(provider.cargarRegistros(negocio));
    EXPECT_EQ(provider.status(), RegistroActividadStatus::error);
}

}  // namespace
