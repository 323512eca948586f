// The activity log's holder and repository over the back end: an entry written
// without a connection is stored once when it comes back; filters and totals.
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "backendkit/backend_client.h"
#include "data/datasources/remote/registro_actividad_remote_data_source.h"
#include "data/repositories/registro_actividad_repository_impl.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "session_test_support.h"

using namespace session_tests;
using testing_support::await;
using testing_support::BackendFixture;
using namespace Qt::StringLiterals;

namespace {

using testing_support::be;

// The repository keeps its queue of unsent entries in the device's preferences, so a second
// repository over the same preferences sees the same queue. The first test relies on this.
struct Registro : ::testing::Test {
    Device device;
    RegistroActividadRemoteDataSource remote{*device.client};
    RegistroActividadRepositoryImpl repo{remote, device.prefs.get()};
    TestBusiness b = createBusiness();
    void SetUp() override {
        device.signIn(b.owner);
        device.bridge->setNegocioSeleccionado(b.id);
    }
    // Counts stored rows in the database itself, which shows duplicates that a list in the app
    // might hide.
    int guardadas(const QString& tipo) const {
        return be().queryOne(u"select count(*)::int as n from registro_actividad where id_negocio = $1::uuid and tipo_evento = $2"_s,
                             {b.id, tipo}).value("n").toInt();
    }
    RegistroActividad entrada(const QString& tipo, double monto, const QString& titulo = u"Descuento"_s) const {
        RegistroActividad r;
        r.idNegocio = b.id;
        r.tipoEvento = tipo;
        r.titulo = titulo;
        r.monto = monto;
        r.estado = u"aprobado"_s;
        r.creadoEn = QDateTime::currentDateTime();
        return r;
    }
};

TEST_F(Registro, SinConexionSeGuardaYLlegaUnaVez) {
    backendkit::BackendClient muerto(QUrl(u"http://127.0.0.1:9"_s), be().anonKey());
    RegistroActividadRemoteDataSource remotoMuerto{muerto};
    // Shares the preferences with the fixture's repo but has a client that reaches nothing, so
    // what it queues can later be sent by repo.
    RegistroActividadRepositoryImpl sinRed{remotoMuerto, device.prefs.get()};
    RegistroActividadProvider provider{sinRed};
    // The failure to send is absorbed: the call completes normally and the entry goes to the
    // queue.
    await(provider.registrarEvento(entrada(u"descuento_aplicado"_s, 15)));  // never fails its caller
    ASSERT_EQ(sinRed.pendientes().size(), 1);
    await(sinRed.enviarPendientes());  // still unreachable: it waits
    EXPECT_EQ(sinRed.pendientes().size(), 1);

    // Back on line, sent twice (a replay cut short): one row, and the queue empties.
    const QJsonArray cola = repo.pendientes();
    await(repo.enviarPendientes());
    EXPECT_TRUE(repo.pendientes().isEmpty());
    // Puts the already sent queue back under its key, as if the program had stopped after the back
    // end stored the entry but before the queue was cleared.
    device.prefs->setString(QString::fromLatin1(RegistroActividadRepositoryImpl::kPendientes),
                            QString::fromUtf8(QJsonDocument(cola).toJson()));
    await(repo.enviarPendientes());
    // Two sends of the same entry leave a single row, so repeating a send does no harm.
    EXPECT_EQ(guardadas(u"descuento_aplicado"_s), 1);
    EXPECT_TRUE(repo.pendientes().isEmpty());
}

TEST_F(Registro, FiltrosYTotales) {
    // Set before the rows are loaded, because the date filter works on local days.
    testing_support::ScopedTimeZone zona("America/Mexico_City");
    // Inserts directly in the database so that state and creation time can be chosen exactly.
    auto insertar = [&](const char* tipo, double monto, const char* estado, const char* titulo, const char* creado) {
        be().exec(u"insert into registro_actividad (id_negocio, tipo_evento, titulo, monto, estado, creado_en) "
                  "values ($1::uuid, $2, $3, $4, $5, $6::timestamptz)"_s,
                  {b.id, QString::fromUtf8(tipo), QString::fromUtf8(titulo), monto, QString::fromUtf8(estado),
                   QString::fromUtf8(creado)});
    };
    insertar("salida_caja", 100, "aprobado", "Salida de efectivo", "2026-03-10T18:00:00Z");
    insertar("salida_caja", 500, "rechazado", "Salida de efectivo", "2026-03-10T18:05:00Z");
    insertar("cancelacion_pedido", 80, "aprobado", "Cancelación Pedido #7", "2026-03-10T19:00:00Z");
    insertar("cancelacion_parcial", 20, "aprobado", "Modificación Pedido #8", "2026-03-10T19:10:00Z");
    insertar("devolucion_reembolso", 30, "aprobado", "Reembolso", "2026-03-10T19:20:00Z");
    // 23:30 local on the 10th is already the 11th in UTC.
    insertar("salida_caja", 7, "aprobado", "Propina de la noche", "2026-03-11T05:30:00Z");
    RegistroActividadProvider provider{repo};
    await(provider.cargarRegistros(b.id));
    ASSERT_EQ(provider.registros().size(), 6);

    // 100 + 7 = 107.
    EXPECT_DOUBLE_EQ(provider.totalSalidasFiltradas(), 107);  // the rejected 500 is listed, not summed
    // Full and partial cancellations are added together: 80 + 20 = 100.
    EXPECT_DOUBLE_EQ(provider.totalCancelacionesFiltradas(), 100);
    EXPECT_DOUBLE_EQ(provider.totalDevolucionesFiltradas(), 30);
    // This filter is a group, not a stored event type: it takes in both cancelacion_pedido and
    // cancelacion_parcial.
    provider.setFiltroTipo(u"cancelaciones"_s);
    EXPECT_EQ(provider.registrosFiltrados().size(), 2);
    provider.setFiltroTipo(u"salida_caja"_s);
    // The list keeps the rejected cash-out that the total leaves out, so it has three entries and
    // not two.
    EXPECT_EQ(provider.registrosFiltrados().size(), 3);
    provider.setFechaFiltro(QDate(2026, 3, 10));
    EXPECT_EQ(provider.registrosFiltrados().size(), 3);  // the late one counts on its local day
    provider.setFechaFiltro(QDate(2026, 3, 11));
    // The last cash-out has a UTC date of the 11th but happened at 23:30 on the 10th locally, so
    // the 11th is empty.
    EXPECT_TRUE(provider.registrosFiltrados().isEmpty());
    provider.setFechaFiltro(std::nullopt);
    provider.setFiltroTipo(u"todos"_s);
    // Surrounding spaces and case are ignored. Only the title "Cancelación Pedido #7" matches; the
    // partial one is titled "Modificación".
    provider.setSearchQuery(u"  cancelación  "_s);
    EXPECT_EQ(provider.registrosFiltrados().size(), 1);
    provider.setSearchQuery(u"cancelacion"_s);  // accents must match
    EXPECT_TRUE(provider.registrosFiltrados().isEmpty());

    int avisos = 0;
    QObject::connect(&provider, &RegistroActividadProvider::changed, [&] { ++avisos; });
    // The filter already has this value, so setting it again must not notify anybody.
    provider.setFiltroTipo(u"todos"_s);
    EXPECT_EQ(avisos, 0);
}

}  // namespace
