// The business holders over their real repositories and the local back end:
// the business record and its saves, opening hours and the open flag, the
// feature switches with their device copy, and activity-log writes.

#include "backend_fixture.h"
#include "test_support.h"

#include <QtCore/QJsonDocument>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <functional>

#include "backendkit/backend_client.h"
#include "backendkit/backend_request_error.h"
#include "backendkit/backend_unreachable_error.h"
#include "backendkit/qt_http_client.h"
#include "core/services/r2_storage_service.h"
#include "core/services/test_mode_beacon.h"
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
#include "presentation/providers/negocio/visibilidad_b2c_provider.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/catalogo_local_data_source.h"
#include "data/repositories/catalogo_repository_impl.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

// Gives an address where nothing listens. Port 0 lets the system pick a free port; its number is
// read and the socket closed again, so later connections to it are refused.
QString deadBaseUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return u"http://127.0.0.1:"_s + QString::number(port);
}

class NegocioHolders : public ::testing::Test {
protected:
    // Gives each test a business and owner of its own, so tests sharing one database do not meet
    // each other's rows. The fee of 25 and the name are the values that the refused writes are
    // later checked against.
    void SetUp() override {
        be = &BackendFixture::instance();
        negocio = BackendFixture::newUuid();
        uid = u"negocio-"_s + BackendFixture::newUuid();
        be->exec(u"insert into public.negocios(id, nombre, tarifa_envio_llevar) values ($1::uuid, 'Fonda Rosita', 25)"_s,
                 {negocio});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Rosita', 'admin', $2::uuid)"_s,
                 {uid, negocio});
        // Business and profile refer to each other, so the business goes in without an owner and
        // is linked once the profile row exists.
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
        token = be->mintToken(uid, u"authenticated"_s, negocio);
        // Online and offline repositories built on this same file share their device copies. That
        // is how the tests hand a record from a good read to a client without a back end.
        prefs = std::make_unique<DevicePreferences>(dirs.path() + u"/prefs.ini"_s);
        client = clientFor(be->baseUrl());
        // Carries the same token as client; the address is the one difference between them.
        offline = clientFor(deadBaseUrl());
    }

    // A client signed in as a cashier of the business.
    std::unique_ptr<backendkit::BackendClient> cajeroClient() {
        // The role is written both in the profile and in the employee row, and the token is minted
        // for this new id and the same business.
        const QString id = u"cajero-"_s + BackendFixture::newUuid();
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Ana', 'cajero', $2::uuid)"_s,
                 {id, negocio});
        be->exec(u"insert into public.empleados_negocio(id, id_negocio, rol, nombre_pos) values ($1, $2::uuid, 'cajero', 'Ana')"_s,
                 {id, negocio});
        return clientFor(be->baseUrl(), be->mintToken(id, u"authenticated"_s, negocio));
    }

    std::unique_ptr<backendkit::BackendClient> clientFor(const QString& url) const { return clientFor(url, token); }
    std::unique_ptr<backendkit::BackendClient> clientFor(const QString& url, const QString& t) const {
        backendkit::BackendClientOptions options;
        // Bounds the wait of a request, stretched by the test environment's own factor.
        options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(3000));
        // The token provider keeps its own copy of t, so the client does not depend on the
        // caller's string staying alive.
        return std::make_unique<backendkit::BackendClient>(
            QUrl(url), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
    }

    BackendFixture* be = nullptr;
    // Declared before prefs and the clients, so it is destroyed after them and the folder outlives
    // the preferences that write into it.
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
    // Records the status at every notification, which lets the test check the order of states and
    // not just the last one.
    QObject::connect(&provider, &NegocioProvider::changed, [&] { estados.append(provider.status()); });

    await(provider.cargarNegocio(negocio));
    ASSERT_TRUE(provider.negocio());
    EXPECT_EQ(provider.negocio()->nombre, u"Fonda Rosita"_s);
    EXPECT_DOUBLE_EQ(provider.negocio()->tarifaEnvioLlevar, 25);
    EXPECT_EQ(provider.status(), NegocioStatus::loaded);
    // At least two notifications, one entering loading and one leaving it; more are allowed.
    ASSERT_GE(estados.size(), 2);
    EXPECT_EQ(estados.first(), NegocioStatus::loading);

    await(provider.cambiarDemandaActual(u"alta"_s));
    EXPECT_EQ(provider.negocio()->demandaActual, u"alta"_s);
    // The row is read with the fixture's own query, so the check does not rest on what the
    // provider holds in memory.
    EXPECT_EQ(be->queryOne(u"select demanda_actual from negocios where id = $1::uuid"_s, {negocio})
                  .value("demanda_actual"_L1).toString(), u"alta"_s);

    // In order: active, 50 points minimum, 6 months to expire, 7.5 percent earned and 0.5 per
    // point.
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
        // This provider ends with the block, so the preferences are all that carries the record
        // over to the next one.
        NegocioProvider p(online);
        await(p.cargarNegocio(negocio));
    }
    NegocioProvider provider(sinRed);
    await(provider.cargarNegocio(negocio));  // served from the device copy
    ASSERT_TRUE(provider.negocio());

    await(provider.cambiarDemandaActual(u"media"_s));
    // baja is the stored value from before the attempt. This save reports its failure through
    // errorMessage without throwing, unlike the loyalty save below.
    EXPECT_EQ(provider.negocio()->demandaActual, u"baja"_s);
    EXPECT_TRUE(provider.errorMessage().has_value());

    // Taken from the record instead of written as a number, so the test does not depend on the
    // column's default.
    const double porcentajeAntes = provider.negocio()->fidelidadPorcentajeAcumulacion;
    // The loyalty save both throws and sets the error status, so a caller can react either way.
    EXPECT_ANY_THROW(await(provider.actualizarConfiguracionFidelidad(true, 10, 3, 9, 2)));
    EXPECT_EQ(provider.status(), NegocioStatus::error);
    EXPECT_FALSE(provider.negocio()->fidelidadActiva);
    EXPECT_DOUBLE_EQ(provider.negocio()->fidelidadPorcentajeAcumulacion, porcentajeAntes);
}

TEST_F(NegocioHolders, AnUnknownBusinessOrNoBackEndWithoutCopyIsAnError) {
    // No online read came first, so the preferences hold no copy of this business to fall back on.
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
    // clear also leaves the error status behind, back to the state of a new provider.
    provider.clear();
    EXPECT_EQ(provider.status(), NegocioStatus::initial);
}

// A device copy that does not decode is no copy: the read's own failure is raised.
TEST_F(NegocioHolders, ABrokenDeviceCopyRaisesTheReadsOwnFailure) {
    // Plants a JSON text cut off in the middle, under the key the repository uses for this
    // business.
    await(prefs->setString(u"cached_negocio_"_s + negocio, u"{\"id\": \"roto"_s));
    NegocioRepositoryImpl sinRed(*offline, *prefs);
    // The type matters: a parse error here would hide from the caller that the back end could not
    // be reached.
    EXPECT_THROW(await(sinRed.getNegocio(negocio)), backendkit::BackendUnreachableError);
}

// The support list is the platform administrators': theirs holds every business,
// and the function refuses anyone else, whose list falls back to what they may read.
TEST_F(NegocioHolders, TheSupportListIsThePlatformAdministratorsOnly) {
    const QString otro = BackendFixture::newUuid();
    be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Taller Ajeno')"_s, {otro});
    const QString soporte = u"soporte-"_s + BackendFixture::newUuid();
    be->exec(u"insert into public.profiles(id, display_name, rol) values ($1, 'Soporte', 'super_admin')"_s, {soporte});
    // Minted without a business, as the support account belongs to none.
    const auto admin = clientFor(be->baseUrl(), be->mintToken(soporte, u"authenticated"_s, QString()));
    const auto leer = [](backendkit::BackendClient& c) -> QCoro::Task<QJsonValue> {
        co_return co_await c.rpc(u"fn_superadmin_obtener_negocios_soporte"_s);
    };
    const QJsonValue lista = await(leer(*admin));
    ASSERT_TRUE(lista.isArray());
    QStringList ids;
    for (const QJsonValue& v : lista.toArray()) ids << v.toObject().value(u"id"_s).toString();
    // Checked with contains, because the database may also hold the businesses of other tests.
    EXPECT_TRUE(ids.contains(negocio));
    EXPECT_TRUE(ids.contains(otro));

    NegocioRepositoryImpl deSoporte(*admin, *prefs);
    QStringList leidos;
    for (const Negocio& n : await(deSoporte.getTodosLosNegociosSoporte())) leidos << n.id;
    EXPECT_TRUE(leidos.contains(otro));
    // The list is also kept on the device under one key that carries no user or business id.
    EXPECT_TRUE(prefs->getString(u"cached_negocios_soporte"_s)->contains(otro));

    try {
        await(leer(*client));
        ADD_FAILURE() << "an owner read every business";
    } catch (const backendkit::BackendRequestError& e) {
        // 42501 is PostgreSQL's code for insufficient privilege, so the refusal comes from the
        // database and not from a failed connection.
        EXPECT_EQ(e.code(), u"42501"_s);
    }
    NegocioRepositoryImpl propio(*client, *prefs);
    QStringList suyos;
    for (const Negocio& n : await(propio.getTodosLosNegociosSoporte())) suyos << n.id;
    // Exactly one business. The shared preferences now hold the administrator's list, so this also
    // shows that the fallback does not hand that copy to the owner.
    EXPECT_EQ(suyos, QStringList{negocio});
}

// Records what would go to the object storage and answers an address of its own.
class StorageGrabado : public R2StorageService {
public:
    using R2StorageService::R2StorageService;
    // One upload as the provider asked for it: content type, storage key and the bytes.
    struct Subida {
        QString tipo, clave;
        QByteArray bytes;
    };
    QList<Subida> subidas;
    bool fallar = false;
    QCoro::Task<QString> uploadBytes(QByteArray bytes, QString tipo, QString clave) override {
        // Recorded before the failure check, so a refused upload counts in subidas too.
        subidas.append({tipo, clave, bytes});
        if (fallar) throw std::runtime_error("R2 upload falló [500]: sin espacio");
        // The address is made from the key, so a test can work out what the record and the row
        // should hold.
        co_return u"https://img.test/"_s + clave;
    }
};

TEST_F(NegocioHolders, TheProfileEditUploadsUnderOneInstantAndChangesTheRecordOnlyAfterTheWrite) {
    NegocioRepositoryImpl repo(*client, *prefs);
    StorageGrabado storage(*client);
    NegocioProvider provider(repo, &storage);

    // With no business loaded the edit ends in an error before anything is uploaded, as the empty
    // list below shows.
    await(provider.actualizarPerfil(ArchivoImagen{u"logo.png"_s, "x"}, u"Otra"_s, std::nullopt));
    EXPECT_EQ(provider.status(), NegocioStatus::error);
    EXPECT_EQ(provider.errorMessage(), u"El negocio no se ha cargado."_s);
    EXPECT_TRUE(storage.subidas.isEmpty());

    await(provider.cargarNegocio(negocio));
    ASSERT_TRUE(provider.negocio());
    QList<std::optional<QString>> nombresVistos;
    // Keeps the name visible at each notification, or nullopt without a record, to show when the
    // new name first appears.
    QObject::connect(&provider, &NegocioProvider::changed, [&] {
        nombresVistos.append(provider.negocio() ? std::optional(provider.negocio()->nombre) : std::nullopt);
    });
    // The first name checks that the extension is lowercased, PNG to png. The second has no dot,
    // so the whole name serves as extension: the 2 in portada2 becomes jpg, giving portadajpg.
    await(provider.actualizarPerfil(ArchivoImagen{u"Mi LOGO.PNG"_s, "png"}, u"Fonda Rosa"_s,
                                    ArchivoImagen{u"portada2"_s, "jpg"}));
    ASSERT_EQ(storage.subidas.size(), 2);
    const QString prefijo = u"negocios/"_s + negocio + u'/';
    const QString logo = storage.subidas[0].clave, portada = storage.subidas[1].clave;
    EXPECT_TRUE(logo.startsWith(prefijo + u"logo_"_s)) << logo.toStdString();
    EXPECT_TRUE(logo.endsWith(u".png"_s));
    EXPECT_EQ(storage.subidas[0].tipo, u"image/png"_s);
    // Non-letters become "jpg", and an extension outside the table is sent as JPEG.
    EXPECT_TRUE(portada.startsWith(prefijo + u"portada_"_s)) << portada.toStdString();
    EXPECT_TRUE(portada.endsWith(u".portadajpg"_s));
    EXPECT_EQ(storage.subidas[1].tipo, u"image/jpeg"_s);
    // Skips the prefix and the 5 characters of "logo_", or the 8 of "portada_" below, and cuts at
    // the first dot. What is left is the instant in the key, the same for both images.
    const QString msLogo = logo.mid(prefijo.size() + 5).section(u'.', 0, 0);
    const QString msPortada = portada.mid(prefijo.size() + 8).section(u'.', 0, 0);
    EXPECT_EQ(msLogo, msPortada);
    EXPECT_EQ(provider.status(), NegocioStatus::saved);
    // The new name appears only with the saved status, never while saving.
    ASSERT_GE(nombresVistos.size(), 2);
    // The first notification belongs to the start of the save and still shows the old name.
    EXPECT_EQ(nombresVistos.first(), u"Fonda Rosita"_s);
    EXPECT_EQ(nombresVistos.last(), u"Fonda Rosa"_s);
    EXPECT_EQ(provider.negocio()->urlLogo, u"https://img.test/"_s + logo);
    const QJsonObject fila =
        be->queryOne(u"select nombre, url_logo, url_portada from negocios where id = $1::uuid"_s, {negocio});
    // Name and cover address reach the row in the same save.
    EXPECT_EQ(fila.value("nombre"_L1).toString(), u"Fonda Rosa"_s);
    EXPECT_EQ(fila.value("url_portada"_L1).toString(), u"https://img.test/"_s + portada);

    // Only a name: nothing uploaded, both addresses kept.
    provider.clearStatus();
    await(provider.actualizarPerfil(std::nullopt, u"Fonda Rosa II"_s, std::nullopt));
    // Still the two uploads of the earlier edit. A nullopt image means keep the stored address,
    // not erase it.
    EXPECT_EQ(storage.subidas.size(), 2);
    EXPECT_EQ(provider.negocio()->urlPortada, u"https://img.test/"_s + portada);
    EXPECT_EQ(be->queryOne(u"select url_logo from negocios where id = $1::uuid"_s, {negocio}).value("url_logo"_L1).toString(),
              u"https://img.test/"_s + logo);

    // A refused upload: the storage's text, record and row as they were.
    storage.fallar = true;
    // The upload comes before the write, so its failure leaves the row untouched and the new name
    // is dropped.
    await(provider.actualizarPerfil(ArchivoImagen{u"nuevo.webp"_s, "w"}, u"Nombre Perdido"_s, std::nullopt));
    EXPECT_EQ(provider.status(), NegocioStatus::error);
    EXPECT_EQ(provider.errorMessage(), u"R2 upload falló [500]: sin espacio"_s);
    EXPECT_EQ(provider.negocio()->nombre, u"Fonda Rosa II"_s);
    EXPECT_EQ(be->queryOne(u"select nombre from negocios where id = $1::uuid"_s, {negocio}).value("nombre"_L1).toString(),
              u"Fonda Rosa II"_s);

    // clearStatus only leaves saved or error.
    provider.clearStatus();
    // A business is still held, so leaving the error leads to loaded and not to initial.
    EXPECT_EQ(provider.status(), NegocioStatus::loaded);
    EXPECT_FALSE(provider.errorMessage());
    const int antes = nombresVistos.size();
    provider.clearStatus();
    // From loaded there is nothing to leave, so the second call sends no notification.
    EXPECT_EQ(nombresVistos.size(), antes);
}

TEST_F(NegocioHolders, TheBeaconNamesTheLoadedBusinessUntilCleared) {
    QStringList lineas;
    // The beacon is one instance for the whole process and this sink refers to a local list, so it
    // is emptied again at the end of the test.
    TestModeBeacon::instance().setSink([&](const QString& l) { lineas.append(l); });
    NegocioRepositoryImpl repo(*client, *prefs);
    NegocioProvider provider(repo);
    await(provider.cargarNegocio(negocio));
    EXPECT_EQ(TestModeBeacon::instance().activeBusiness(), negocio);
    // One load announces the business once.
    ASSERT_EQ(lineas.size(), 1);
    EXPECT_TRUE(lineas.first().contains(negocio));
    provider.clear();
    EXPECT_FALSE(TestModeBeacon::instance().activeBusiness());
    TestModeBeacon::instance().setSink({});
}

// ---------------------------------------------------------------- HorariosProvider

TEST_F(NegocioHolders, HoursExceptionsAndTheOpenFlagFollowTheClock) {
    // Monday 2026-12-14: split shifts 09:00–14:00 and 16:00–20:00; closed 2026-12-24 to 2026-12-25.
    be->exec(u"insert into horarios(id_negocio, dia_semana, hora_apertura, hora_cierre) values"
             " ($1::uuid, 1, '09:00:00', '14:00:00'), ($1::uuid, 1, '16:00:00', '20:00:00'),"
             " ($1::uuid, 4, '09:00:00', '18:00:00')"_s, {negocio});
    // esta_cerrado is left null on purpose: the exception must then be read as closed, as checked
    // below.
    be->exec(u"insert into excepciones_horario(id_negocio, fecha_inicio, fecha_fin, esta_cerrado) values"
             " ($1::uuid, '2026-12-24T00:00:00', '2026-12-25T00:00:00', null)"_s, {negocio});
    // Holds the clock at Monday 10:00, inside the first shift, so the result does not depend on
    // the day the test runs.
    ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    HorariosRemoteDataSource remote(*client);
    HorariosRepositoryImpl repo(remote);
    VerificarTiendaAbiertaUseCase verificar(repo);
    HorariosProvider provider(repo, verificar);

    // start loads both lists and also works out the open flag, so no separate check is needed for
    // the first answer.
    await(provider.start(negocio));
    EXPECT_EQ(provider.horarios().size(), 3);
    ASSERT_EQ(provider.excepciones().size(), 1);
    EXPECT_TRUE(provider.excepciones().first().estaCerrado);
    EXPECT_EQ(provider.excepciones().first().fechaInicio.date(), QDate(2026, 12, 24));
    EXPECT_TRUE(provider.estaAbierto());
    EXPECT_FALSE(provider.isLoading());

    struct Case { QDateTime at; bool abierto; };
    // Each case moves the clock and asks again. Together they cover the gap between shifts, the
    // inclusive end, a day without rows, and the same weekday inside and outside the exception.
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
    // Three rows before; Monday's two are replaced by one, and Thursday's stays: 3 - 2 + 1 = 2.
    EXPECT_EQ(provider.horarios().size(), 2);
    EXPECT_EQ(be->queryOne(u"select count(*)::int as n from horarios where id_negocio = $1::uuid and dia_semana = 4"_s,
                           {negocio}).value("n"_L1).toInt(), 1);

    // Same business again: no reload.
    int cambios = 0;
    QObject::connect(&provider, &HorariosProvider::changed, [&] { ++cambios; });
    await(provider.start(negocio));
    // Not even a loading notification, so calling start again for the same business costs its
    // listeners nothing.
    EXPECT_EQ(cambios, 0);

    // stop forgets the business as well as the lists, so a later start with the same id is no
    // longer a repeat.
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
    // The failed read does not throw out of start. The lists stay as they were, empty here,
    // loading ends, and without hours the shop counts as closed.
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
    // The default object is what an empty column has to produce, so comparing whole objects covers
    // every switch at once.
    EXPECT_EQ(provider.config(), ConfiguracionModulos{});
    EXPECT_EQ(provider.idNegocio(), negocio);

    // An object with an interval of 40 and tables off.
    be->exec(u"update negocios set configuracion_modulos = '{\"mesas\": false, \"intervalo_reserva_minutos\": 40}'::jsonb"
             " where id = $1::uuid"_s, {negocio});
    // Asking for the same business reads the column again, unlike HorariosProvider::start, which
    // skips a repeat.
    await(provider.cargar(negocio));
    EXPECT_FALSE(provider.config().mesas);
    EXPECT_EQ(provider.config().intervaloReservaMinutos, 40);
    // A key missing from the object takes its default, on for this switch.
    EXPECT_TRUE(provider.config().codigoBarras);

    // A JSON text of the object reads the same.
    be->exec(u"update negocios set configuracion_modulos = to_jsonb('{\"servicios_agenda\": false}'::text)"
             " where id = $1::uuid"_s, {negocio});
    // to_jsonb on a text stores a JSON string whose content is the object, so the reader has to
    // decode it a second time.
    await(provider.cargar(negocio));
    EXPECT_FALSE(provider.config().serviciosAgenda);
    // The column was replaced, not merged, so the earlier mesas false is gone and the default
    // applies again.
    EXPECT_TRUE(provider.config().mesas);

    // Offline: the device copy of the last good read.
    ModulosProvider offlineProvider(sinRed);
    await(offlineProvider.cargar(negocio));
    // A load served from the device copy counts as loaded, not as an error.
    EXPECT_EQ(offlineProvider.status(), ModulosStatus::loaded);
    EXPECT_FALSE(offlineProvider.config().serviciosAgenda);
    // Another business has no copy: defaults.
    await(offlineProvider.cargar(BackendFixture::newUuid()));
    // The copies are kept per business, and the values of the one loaded before do not stay behind
    // in the provider.
    EXPECT_EQ(offlineProvider.config(), ConfiguracionModulos{});
}

TEST_F(NegocioHolders, KitchenModeIsShownAtOnceSavedAndRevertedOnFailure) {
    ModulosRepositoryImpl repo(*client, *prefs);
    ModulosProvider provider(repo);
    await(provider.cargar(negocio));
    QStringList vistos;
    // Connected after the load, so the list starts with the changes made by the save.
    QObject::connect(&provider, &ModulosProvider::changed, [&] { vistos.append(provider.config().modoKds); });

    await(provider.setModoKds(negocio, u"mixto"_s));
    // A single notification: the mode is shown when the save starts, and success adds no second
    // one.
    EXPECT_EQ(vistos, QStringList{u"mixto"_s});
    const QJsonObject row = be->queryOne(
        u"select configuracion_modulos->>'modo_kds' as modo, intervalo_reserva_minutos from negocios where id = $1::uuid"_s,
        {negocio});
    EXPECT_EQ(row.value("modo"_L1).toString(), u"mixto"_s);
    // Saving the mode leaves the reservation interval in its own column as it was.
    EXPECT_EQ(row.value("intervalo_reserva_minutos"_L1).toInt(), 30);

    ModulosRepositoryImpl sinRed(*offline, *prefs);
    ModulosProvider offlineProvider(sinRed);
    await(offlineProvider.cargar(negocio));
    vistos.clear();
    QObject::connect(&offlineProvider, &ModulosProvider::changed, [&] { vistos.append(offlineProvider.config().modoKds); });
    await(offlineProvider.setModoKds(negocio, u"impresora"_s));
    // First the new mode, shown before the answer, then the return to mixto, which came from the
    // copy updated by the online save above.
    EXPECT_EQ(vistos, (QStringList{u"impresora"_s, u"mixto"_s}));
    EXPECT_TRUE(offlineProvider.error().has_value());
}

// ---------------------------------------------------------------- settings writes

TEST_F(NegocioHolders, ACashiersSettingsWriteIsRefusedAndTheRecordRestored) {
    const auto cajero = cajeroClient();
    NegocioRepositoryImpl repo(*cajero, *prefs);
    const auto texto = [](const std::exception& e) { return QString::fromUtf8(e.what()); };
    // Each write is wrapped in a function so that it starts inside its own try block, and one
    // refusal does not keep the next from being tried.
    const struct {
        const char* nombre;
        std::function<QCoro::Task<>()> escribir;
    } casos[] = {
        {"tarifa", [&] { return repo.updateTarifaEnvioLlevar(negocio, 0); }},
        {"perfil", [&] { return repo.updatePerfilNegocio(negocio, u"Otro"_s, std::nullopt, std::nullopt); }},
        {"catalogo", [&] { return repo.setB2cHabilitado(negocio, false); }},
        {"demanda", [&] { return repo.actualizarDemandaActual(negocio, u"alta"_s); }},
    };
    for (const auto& c : casos) {
        try {
            await(c.escribir());
            // A write that goes through is a failure, and the name tells which of the four it was.
            ADD_FAILURE() << c.nombre << ": se guardó";
        } catch (const std::exception& e) {
            // The database's own sentence has to survive in the exception, as it is the text that
            // explains the refusal.
            EXPECT_TRUE(texto(e).contains(u"Solo un administrador del negocio puede cambiar sus ajustes."_s))
                << c.nombre << ": " << e.what();
        }
    }
    // Reads the columns behind the four writes together, to show that none of them was changed.
    const QJsonObject row = be->queryOne(u"select nombre, tarifa_envio_llevar::float8 as tarifa, b2c_habilitado, demanda_actual "
                                         "from negocios where id = $1::uuid"_s, {negocio});
    EXPECT_EQ(row.value("nombre"_L1).toString(), u"Fonda Rosita"_s);
    EXPECT_DOUBLE_EQ(row.value("tarifa"_L1).toDouble(), 25);
    EXPECT_TRUE(row.value("b2c_habilitado"_L1).toBool());
    EXPECT_EQ(row.value("demanda_actual"_L1).toString(), u"baja"_s);

    // The holder shows the refused fee only until the answer, then the stored one.
    NegocioProvider provider(repo);
    // A cashier can still read the record; it is the write that is refused.
    await(provider.cargarNegocio(negocio));
    // This save does not throw: the refusal shows as the error status, with 25 back in place of
    // the attempted 50.
    await(provider.actualizarTarifaEnvioLlevar(50));
    EXPECT_EQ(provider.status(), NegocioStatus::error);
    EXPECT_DOUBLE_EQ(provider.negocio()->tarifaEnvioLlevar, 25);
}

TEST_F(NegocioHolders, AWriteThatReachesNoRowIsAFailure) {
    // Another business's row is not visible to this token: the update answers no row.
    const QString ajeno = BackendFixture::newUuid();
    be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Ajeno')"_s, {ajeno});
    NegocioRepositoryImpl repo(*client, *prefs);
    // An update whose filter matches no visible row is not an error for the database, so the
    // repository itself has to turn the empty answer into a failure.
    EXPECT_ANY_THROW(await(repo.updateTarifaEnvioLlevar(ajeno, 10)));
    // The other business was inserted without a fee, and null shows that nothing reached it.
    EXPECT_EQ(be->queryOne(u"select tarifa_envio_llevar from negocios where id = $1::uuid"_s, {ajeno})
                  .value("tarifa_envio_llevar"_L1).isNull(), true);
}

TEST_F(NegocioHolders, TransferDataIsStoredTrimmedAndRefusedAsTheScreenRefuses) {
    NegocioRepositoryImpl repo(*client, *prefs);
    NegocioRepository::DatosTransferencia d;
    // The surrounding spaces are there to be trimmed by the save, and the instructions hold
    // nothing but spaces, to test the blank case.
    d.transferenciaActiva = true;
    d.banco = u" BBVA "_s;
    d.cuentaClabe = u" 012180001234567891 "_s;
    d.beneficiario = u" Lucía Pérez "_s;
    d.instrucciones = u"   "_s;
    d.porcentajeAnticipoReserva = 30;
    d.anticipoReservaObligatorio = true;
    await(repo.updateDatosTransferencia(negocio, d));
    const QJsonObject row = be->queryOne(
        u"select transferencia_banco as b, transferencia_cuenta_clabe as c, transferencia_beneficiario as titular, "
        "transferencia_instrucciones as i from negocios where id = $1::uuid"_s, {negocio});
    EXPECT_EQ(row.value("b"_L1).toString(), u"BBVA"_s);
    EXPECT_EQ(row.value("c"_L1).toString(), u"012180001234567891"_s);
    EXPECT_EQ(row.value("titular"_L1).toString(), u"Lucía Pérez"_s);
    // Text that is empty after trimming is stored as null, not as an empty string.
    EXPECT_TRUE(row.value("i"_L1).isNull());

    // Nine digits: the back end's own text, never the account itself.
    d.cuentaClabe = u"123456789"_s;
    // Loaded after the good save, so the record holds the valid 18-digit account that the refused
    // change must not replace.
    NegocioProvider provider(repo);
    await(provider.cargarNegocio(negocio));
    try {
        // Nine digits fall one short of the minimum of 10 named in the message.
        await(provider.actualizarDatosTransferencia(d.transferenciaActiva, d.anticipoReservaObligatorio, d.banco.trimmed(),
                                                    d.beneficiario.trimmed(), d.cuentaClabe, std::nullopt, 30));
        ADD_FAILURE() << "se guardó";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"Debe tener al menos 10 dígitos (o 18 para CLABE)"_s)) << e.what();
        // The message may reach a screen or a log, so it must not repeat the account number.
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(u"123456789"_s)) << e.what();
    }
    // The holder has gone back to the account that is stored.
    EXPECT_EQ(provider.negocio()->transferenciaCuentaClabe, u"012180001234567891"_s);
}

TEST_F(NegocioHolders, TwoDevicesSwitchingDifferentModulesKeepBoth) {
    // A second preferences file stands for the second device; sharing one would let the two
    // holders see each other's copy.
    DevicePreferences otrasPrefs(dirs.path() + u"/otro.ini"_s);
    ModulosRepositoryImpl repoA(*client, *prefs);
    ModulosRepositoryImpl repoB(*client, otrasPrefs);
    ModulosProvider a(repoA), b(repoB);
    await(a.cargar(negocio));
    await(b.cargar(negocio));  // loaded before a's change: stale

    await(a.toggleMesas(negocio));
    // b still believes mesas is on. If it sent its whole configuration it would switch tables on
    // again, so the save has to change the one key it is about.
    await(b.toggleCodigoBarras(negocio));
    EXPECT_FALSE(b.config().mesas);  // b follows what was stored
    EXPECT_FALSE(b.config().codigoBarras);
    const QJsonObject row = be->queryOne(
        u"select configuracion_modulos->'mesas' as m, configuracion_modulos->'codigo_barras' as c from negocios "
        "where id = $1::uuid"_s, {negocio});
    // toBool(true) answers true for a missing or null value, so an absent key fails the check
    // instead of passing as off.
    EXPECT_FALSE(row.value("m"_L1).toBool(true));
    EXPECT_FALSE(row.value("c"_L1).toBool(true));

    // A value the back end refuses comes back, alone, with its text.
    await(a.guardarCapacidadSimultanea(negocio, 3));
    await(a.guardarIntervaloReservas(negocio, 0));
    // Back to 30, while the capacity keeps the 3 saved just before: the refused field is restored
    // by itself.
    EXPECT_EQ(a.config().intervaloReservaMinutos, 30);
    EXPECT_EQ(a.config().capacidadSimultaneaReserva, 3);
    ASSERT_TRUE(a.error());
    EXPECT_TRUE(a.error()->contains(u"Ajuste de módulo no válido: intervalo_reserva_minutos."_s)) << a.error()->toStdString();
    EXPECT_EQ(be->queryOne(u"select capacidad_simultanea_reserva as c from negocios where id = $1::uuid"_s, {negocio})
                  .value("c"_L1).toInt(), 3);
}

TEST_F(NegocioHolders, AnUnsavedSwitchIsNeverServedOffline) {
    ModulosRepositoryImpl repo(*client, *prefs);
    ModulosRepositoryImpl sinRed(*offline, *prefs);
    ModulosProvider online(repo);
    await(online.cargar(negocio));
    // Switches start on, so the first toggle turns this one off.
    await(online.toggleImpresoras(negocio));  // saved: off, and the device copy says so
    ModulosProvider provider(sinRed);
    await(provider.cargar(negocio));
    await(provider.toggleImpresoras(negocio));  // back on, but the save fails
    // The failed save puts the switch back to the off it had read from the device copy.
    EXPECT_FALSE(provider.config().impresoras);
    EXPECT_TRUE(provider.error());
    // A new holder has nothing in memory and reads the device copy again. It would answer on if
    // the failed toggle had been written there.
    ModulosProvider despues(sinRed);
    await(despues.cargar(negocio));
    EXPECT_FALSE(despues.config().impresoras);
}

TEST_F(NegocioHolders, ARefusedShiftLeavesTheDayAsItWas) {
    be->exec(u"insert into horarios(id_negocio, dia_semana, hora_apertura, hora_cierre) values"
             " ($1::uuid, 5, '09:00:00', '18:00:00')"_s, {negocio});
    HorariosRemoteDataSource remote(*client);
    HorariosRepositoryImpl repo(remote);
    VerificarTiendaAbiertaUseCase verificar(repo);
    HorariosProvider provider(repo, verificar);
    await(provider.start(negocio));
    try {
        // The first shift is valid and the second ends at 02:00, before it starts at 20:00. The
        // whole day must be refused, without storing the first or losing the old shift.
        await(provider.guardarHorariosDia(5, {{u"08:00:00"_s, u"12:00:00"_s}, {u"20:00:00"_s, u"02:00:00"_s}}));
        ADD_FAILURE() << "se guardó";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"La hora de cierre debe ser posterior a la de apertura."_s))
            << e.what();
    }
    // The loading flag is lowered on the failing path too.
    EXPECT_FALSE(provider.isLoading());
    ASSERT_EQ(provider.horarios().size(), 1);
    // Joins the shifts of the business into one text, so an extra, missing or altered row would
    // all show in the comparison.
    EXPECT_EQ(be->queryOne(u"select string_agg(hora_apertura || '-' || hora_cierre, ',') as v from horarios "
                           "where id_negocio = $1::uuid"_s, {negocio}).value("v"_L1).toString(),
              u"09:00:00-18:00:00"_s);

    // A cashier's save is refused the same way.
    const auto cajero = cajeroClient();
    HorariosRemoteDataSource remotoCajero(*cajero);
    // An empty list would clear the day if it were accepted, so the one row still there shows that
    // the refusal came before any deletion.
    EXPECT_ANY_THROW(await(remotoCajero.guardarHorariosDia(5, negocio, {})));
    EXPECT_EQ(be->queryOne(u"select count(*)::int as n from horarios where id_negocio = $1::uuid"_s, {negocio})
                  .value("n"_L1).toInt(), 1);
}

// ---------------------------------------------------------------- VisibilidadB2cProvider

TEST_F(NegocioHolders, HidingACategoryKeepsItsProductsAndPublishingItShowsThemAll) {
    const QString bebidas = BackendFixture::newUuid(), agua = BackendFixture::newUuid(), jugo = BackendFixture::newUuid();
    be->exec(u"insert into categorias (id_categoria, id_negocio, nombre) values ($1::uuid, $2::uuid, 'Bebidas')"_s,
             {bebidas, negocio});
    // One product starts hidden and the other published, so that a change to the category shows
    // whether it touched them.
    be->exec(u"insert into productos (id, id_negocio, id_categoria, nombre, publicado_b2c) values "
             "($1::uuid, $3::uuid, $4::uuid, 'Agua', false), ($2::uuid, $3::uuid, $4::uuid, 'Jugo', true)"_s,
             {agua, jugo, negocio, bebidas});
    auto store = LocalStore::open(dirs.path());
    CatalogoLocalDataSource local(*store);
    CatalogoRepositoryImpl catalogo(*client, local);
    NegocioRepositoryImpl negocios(*client, *prefs);
    VisibilidadB2cProvider provider(catalogo, negocios);
    await(provider.cargar(negocio));
    ASSERT_EQ(provider.state().status, VisibilidadB2cStatus::loaded);
    EXPECT_TRUE(provider.state().b2cHabilitado);
    ASSERT_EQ(provider.productosDeCategoria(bebidas).size(), 2);
    // Writes the products' flags as one text, sorted by name so that the order is fixed, and reads
    // them from the table instead of the provider.
    const auto publicados = [&] {
        return be->queryOne(u"select string_agg(nombre || '=' || publicado_b2c::text, ',' order by nombre) as v "
                            "from productos where id_categoria = $1::uuid"_s, {bebidas}).value("v"_L1).toString();
    };

    await(provider.toggleCategoria(bebidas, false));
    EXPECT_FALSE(provider.state().categorias.first().publicadoB2c);
    // Hiding acts on the category's own flag; the products keep their mixed values.
    EXPECT_EQ(publicados(), u"Agua=false,Jugo=true"_s);
    await(provider.toggleCategoria(bebidas, true));
    // Publishing is not the mirror of hiding: it also switches on Agua, which was hidden
    // beforehand.
    EXPECT_EQ(publicados(), u"Agua=true,Jugo=true"_s);
    for (const Producto& p : provider.state().productos) EXPECT_TRUE(p.publicadoB2c) << p.nombre.toStdString();

    await(provider.aplicarATodos(negocio, false));
    EXPECT_EQ(publicados(), u"Agua=false,Jugo=false"_s);
    // The days go in as 5, 1 and are expected back in that order: they are stored as given, not
    // sorted.
    await(provider.actualizarProductoHorario(agua, {5, 1}, u"09:00:00"_s, u"13:00:00"_s));
    EXPECT_EQ(be->queryOne(u"select dias_disponible::text as v from productos where id = $1::uuid"_s, {agua})
                  .value("v"_L1).toString(), u"{5,1}"_s);

    // A cashier's bulk change is refused: every flag comes back as it was.
    const auto cajero = cajeroClient();
    // Uses the same local store as the owner's repository, but the cashier's client, so the
    // difference lies in who is asking.
    CatalogoRepositoryImpl catalogoCajero(*cajero, local);
    NegocioRepositoryImpl negociosCajero(*cajero, *prefs);
    VisibilidadB2cProvider deCajero(catalogoCajero, negociosCajero);
    await(deCajero.cargar(negocio));
    // The bulk change both throws and leaves the text in the state, and the loop after it checks
    // that the flags shown in advance went back to hidden.
    EXPECT_ANY_THROW(await(deCajero.aplicarATodos(negocio, true)));
    for (const Producto& p : deCajero.state().productos) EXPECT_FALSE(p.publicadoB2c) << p.nombre.toStdString();
    ASSERT_TRUE(deCajero.state().error);
    EXPECT_TRUE(deCajero.state().error->contains(u"Solo un administrador del negocio puede cambiar sus ajustes."_s));
    EXPECT_EQ(publicados(), u"Agua=false,Jugo=false"_s);
    EXPECT_ANY_THROW(await(deCajero.toggleNegocio(negocio, false)));
    // The switch for the whole business is restored in the same way after its refusal.
    EXPECT_TRUE(deCajero.state().b2cHabilitado);
    // A refused category or product change puts back the records it changed.
    const VisibilidadB2cState antes = deCajero.state();
    EXPECT_ANY_THROW(await(deCajero.toggleCategoria(bebidas, true)));
    EXPECT_ANY_THROW(await(deCajero.actualizarProductoHorario(jugo, {2}, u"10:00:00"_s, u"11:00:00"_s)));
    // Compares whole records, so a leftover in the days or hours would be noticed and not just one
    // in the published flag.
    EXPECT_EQ(deCajero.state().categorias, antes.categorias);
    EXPECT_EQ(deCajero.state().productos, antes.productos);
    // A product no longer held sends nothing.
    await(deCajero.toggleProducto(BackendFixture::newUuid(), true));
}

// ---------------------------------------------------------------- RegistroActividadProvider

TEST_F(NegocioHolders, AnEventIsStoredApprovedAndTheShownLogReloads) {
    RegistroActividadRemoteDataSource remote(*client);
    RegistroActividadRepositoryImpl repo(remote);
    RegistroActividadProvider provider(repo);
    // Loading first makes this the business on show, which is what lets the write below refresh
    // the list.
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
    // Stores the event and then reads the log again; the test makes no second call to
    // cargarRegistros.
    await(provider.registrarEvento(e));

    const QJsonArray rows = be->query(
        u"select tipo_evento, estado, monto::float8 as monto, metodo_autorizacion, detalles_json from registro_actividad"
        " where id_negocio = $1::uuid"_s, {negocio});
    // Exactly one row, so the event was not written twice.
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject r = rows.first().toObject();
    EXPECT_EQ(r.value("tipo_evento"_L1).toString(), u"descuento_aplicado"_s);
    // The event was sent as pendiente, so the state in the row was set on the way to the table.
    EXPECT_EQ(r.value("estado"_L1).toString(), u"aprobado"_s);
    EXPECT_DOUBLE_EQ(r.value("monto"_L1).toDouble(), 37.5);
    EXPECT_EQ(r.value("metodo_autorizacion"_L1).toString(), u"pin_cajero"_s);
    // The list was empty after the first load, so this entry comes from the reload.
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
    // A failed log write must not break the action that caused it, so nothing is thrown to the
    // caller.
    EXPECT_NO_THROW(await(provider.registrarEvento(e)));
    await(provider.cargarRegistros(negocio));
    // Reading the log is different: its failure is shown through the status.
    EXPECT_EQ(provider.status(), RegistroActividadStatus::error);
}

}  // namespace
