// The demand light and the kitchen-peak alert over the business holder and its
// repository against the local back end: a tap shows the level at once and the
// row follows; a refused save brings the previous level back; the alert's
// hour rules on a pinned clock.

#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "../pos/haptics_recorder.h"
#include "backend_fixture.h"
#include "backendkit/backend_client.h"
#include "backendkit/qt_http_client.h"
#include "core/storage/device_preferences.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "data/repositories/negocio_repository_impl.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/widgets/alerta_prediccion_cocina.h"
#include "presentation/widgets/semaforo_demanda_widget.h"
#include "test_support.h"
#include "ui_test_support.h"
#include "wait_limits.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;
using testing_support::pump;
using testing_support::waitUntil;

namespace {

// A business of its own with its administrator, signed with a minted token.
class Demanda : public ::testing::Test {
protected:
    // Builds the whole chain for one test: rows in the back end, a token for the administrator,
    // then client, repository, holder and light. The light is made before any business is loaded,
    // so each test calls cargarNegocio itself, after preparing the row it wants to read.
    void SetUp() override {
        AppTheme::install(*qApp, AppTheme::light());
        AppLocale::install(*qApp);
        be = &BackendFixture::instance();
        // A new id per test keeps the rows of one test out of another's queries, since nothing in
        // this fixture deletes them.
        negocio = BackendFixture::newUuid();
        uid = u"demanda-"_s + BackendFixture::newUuid();
        // The two rows name each other, so the business goes in first without id_profile, the
        // profile then points to it, and the update closes the circle. No level is given here.
        be->exec(u"insert into public.negocios(id, nombre) values ($1::uuid, 'Taquería La Esquina')"_s, {negocio});
        be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Lupita', 'admin', $2::uuid)"_s,
                 {uid, negocio});
        be->exec(u"update public.negocios set id_profile = $1 where id = $2::uuid"_s, {uid, negocio});
        const QString t = be->mintToken(uid, u"authenticated"_s, negocio);
        backendkit::BackendClientOptions options;
        options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(3000));
        // The token is captured by value because the client keeps calling this function long after
        // SetUp has returned. A reference to the local t would dangle.
        client = std::make_unique<backendkit::BackendClient>(
            QUrl(be->baseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
            [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
        prefs = std::make_unique<DevicePreferences>(dirs.path() + u"/prefs.ini"_s);
        repo = std::make_unique<NegocioRepositoryImpl>(*client, *prefs);
        provider = std::make_unique<NegocioProvider>(*repo);
        panel = std::make_unique<QWidget>();
        panel->setObjectName(u"panelOscuro"_s);
        panel->setAttribute(Qt::WA_StyledBackground);
        // The selector is tied to the object name, so the dark background applies to the panel
        // alone and not to the widgets inside it.
        panel->setStyleSheet(u"#panelOscuro { background: %1; }"_s.arg(AppTheme::css(QColor::fromRgba(AppTheme::kPanel))));
        auto* col = new QVBoxLayout(panel.get());
        col->setContentsMargins(12, 12, 12, 12);
        luz = new SemaforoDemandaWidget(*provider, panel.get());
        col->addWidget(luz);
        col->addStretch();
        panel->resize(252, 160);
        panel->show();
    }
    // Reads the level from the table itself, past the holder and its repository. Tests compare it
    // with the light to tell a level that is only shown from one that is really saved.
    QString guardado() const {
        return be->queryOne(u"select demanda_actual from negocios where id = $1::uuid"_s, {negocio})
            .value("demanda_actual"_L1).toString();
    }

    BackendFixture* be = nullptr;
    // Members are destroyed in reverse order, and the order here relies on it: the panel goes
    // first and takes the light with it, then the holder, the repository, the preferences and the
    // client, and this directory last. Moving the panel above the provider would leave the light
    // holding a reference to a destroyed holder.
    testing_support::TempAppDirs dirs;
    QString negocio, uid;
    std::unique_ptr<backendkit::BackendClient> client;
    std::unique_ptr<DevicePreferences> prefs;
    std::unique_ptr<NegocioRepositoryImpl> repo;
    std::unique_ptr<NegocioProvider> provider;
    std::unique_ptr<QWidget> panel;
    // Owned by the panel through Qt's parent link, so it is neither deleted here nor usable once
    // the panel is gone.
    SemaforoDemandaWidget* luz = nullptr;
};

TEST_F(Demanda, ATapShowsTheLevelAtOnceSavesItAndARefusedSaveBringsTheOldOneBack) {
    EXPECT_TRUE(luz->isHidden());  // no business yet: no space taken
    await(provider->cargarNegocio(negocio));
    EXPECT_FALSE(luz->isHidden());
    // The insert in SetUp named no level, so "baja" is the level a new business starts with.
    EXPECT_EQ(luz->seleccionado(), u"baja"_s);
    EXPECT_EQ(luz->badgeText(), u"BAJA"_s);
    EXPECT_EQ(ui_test::find<QLabel>(luz, u"semaforoTitulo"_s)->toolTip(), u"DEMANDA ACTUAL (B2C)"_s);

    HapticsRecorder haptics;
    ui_test::click(luz->boton(u"alta"_s));
    // In memory at once, before the save comes back.
    EXPECT_EQ(luz->seleccionado(), u"alta"_s);
    EXPECT_EQ(luz->badgeText(), u"ALTA"_s);
    // Comparing the whole list asks for exactly one light tick per tap. A second tick or a
    // stronger one fails too.
    EXPECT_EQ(haptics.kinds, QList<HapticKind>{HapticKind::light});
    // This must hold before going on: the refused save below has to fall back to "alta", which
    // only means something once "alta" is stored.
    ASSERT_TRUE(waitUntil([&] { return guardado() == u"alta"_s; }));
    // Waits out the light's animation plus 50 ms, so the picture shows the final state and not a
    // frame in between.
    pump(std::chrono::milliseconds(SemaforoDemandaWidget::kAnimacionMs + 50));
    testing_support::grabToPng(panel.get(), u"semaforo_demanda_alta"_s);

    // A business awaiting approval refuses every change: the light falls back.
    be->exec(u"update negocios set bloqueado = true where id = $1::uuid"_s, {negocio});
    ui_test::click(luz->boton(u"media"_s));
    EXPECT_EQ(luz->seleccionado(), u"media"_s);
    // The old level comes back only when the refusal arrives, hence the wait. Expecting "alta" and
    // not "baja" shows that the light returns to the level before the tap, not to the starting
    // one.
    ASSERT_TRUE(waitUntil([&] { return luz->seleccionado() == u"alta"_s; }));
    EXPECT_EQ(luz->badgeText(), u"ALTA"_s);
    EXPECT_TRUE(provider->errorMessage().has_value());
    EXPECT_EQ(guardado(), u"alta"_s);
}

// A tap on the level already selected must still reach the back end, because the copy in memory
// can be older than the row.
TEST_F(Demanda, TappingTheSelectedLevelSavesItAgain) {
    await(provider->cargarNegocio(negocio));
    ui_test::click(luz->boton(u"media"_s));
    ASSERT_TRUE(waitUntil([&] { return guardado() == u"media"_s; }));
    // Changed elsewhere meanwhile: the selected button writes its level again.
    be->exec(u"update negocios set demanda_actual = 'baja' where id = $1::uuid"_s, {negocio});
    // The holder has not loaded again, so the light still says "media" while the row says "baja".
    ASSERT_EQ(luz->seleccionado(), u"media"_s);
    ui_test::click(luz->boton(u"media"_s));
    // Only a new save can move the row from "baja" back to "media", so a tap ignored as "no
    // change" would time out here.
    EXPECT_TRUE(waitUntil([&] { return guardado() == u"media"_s; }));
}

// Staff the back end does not let edit the business: the row stays, so the
// light must not keep claiming the new level.
TEST_F(Demanda, ALevelNoRowTookFallsBackForStaffWithoutTheRight) {
    // The cashier gets a profile and a row among the business's employees, then a token of her
    // own, so the back end judges her requests by her role and not by the administrator's.
    const QString cajera = u"demanda-cajera-"_s + BackendFixture::newUuid();
    be->exec(u"insert into public.profiles(id, display_name, rol, id_negocio) values ($1, 'Ana', 'cajero', $2::uuid)"_s,
             {cajera, negocio});
    be->exec(u"insert into public.empleados_negocio(id, id_negocio, rol) values ($1, $2::uuid, 'cajero')"_s, {cajera, negocio});
    const QString t = be->mintToken(cajera, u"authenticated"_s, negocio);
    backendkit::BackendClientOptions options;
    options.requestTimeout = testing_support::stretched(std::chrono::milliseconds(3000));
    backendkit::BackendClient deCajera(
        QUrl(be->baseUrl()), be->anonKey(), std::make_shared<backendkit::QtHttpClient>(),
        [t]() -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(t); }, options);
    NegocioRepositoryImpl repoCajera(deCajera, *prefs);
    NegocioProvider holder(repoCajera);
    await(holder.cargarNegocio(negocio));
    // She can read the business. What fails further down is therefore the write alone, not the
    // access to the row.
    ASSERT_TRUE(holder.negocio());
    // The panel is its parent, but this light lives on the stack and is declared after the holder.
    // It is destroyed first and leaves the panel's children by itself, so the panel does not
    // delete it a second time.
    SemaforoDemandaWidget suya(holder, panel.get());
    ui_test::click(suya.boton(u"alta"_s));
    EXPECT_EQ(suya.seleccionado(), u"alta"_s);
    // The fallback is to "baja", the starting level of a business nobody has changed yet.
    ASSERT_TRUE(waitUntil([&] { return suya.seleccionado() == u"baja"_s; }));
    EXPECT_TRUE(holder.errorMessage().has_value());
    EXPECT_EQ(guardado(), u"baja"_s);
}

// The holder keeps the stored text as it came, and the light copes with it: no button is checked,
// while the badge falls back to the low level.
TEST_F(Demanda, AnUnknownStoredLevelSelectsNothingAndReadsAsLow) {
    be->exec(u"update negocios set demanda_actual = 'saturada' where id = $1::uuid"_s, {negocio});
    await(provider->cargarNegocio(negocio));
    ASSERT_TRUE(provider->negocio());
    EXPECT_EQ(provider->negocio()->demandaActual, u"saturada"_s);
    EXPECT_TRUE(luz->seleccionado().isEmpty());
    EXPECT_EQ(luz->badgeText(), u"BAJA"_s);
    for (QAbstractButton* b : {luz->boton(u"baja"_s), luz->boton(u"media"_s), luz->boton(u"alta"_s)})
        EXPECT_FALSE(b->isChecked());
}

// Only the three exact lower-case values have a badge of their own. Anything else reads as low, so
// the empty text and "Alta" with a capital both give a green "BAJA".
TEST(DemandaBadge, ColourAndTextPerStoredValue) {
    struct Caso { const char* valor; const char* texto; QRgb color; };
    for (const Caso& c : {Caso{"baja", "BAJA", SemaforoDemandaWidget::kVerde},
                          Caso{"media", "MEDIA", SemaforoDemandaWidget::kAmbar},
                          Caso{"alta", "ALTA", SemaforoDemandaWidget::kRojo}, Caso{"", "BAJA", SemaforoDemandaWidget::kVerde},
                          Caso{"Alta", "BAJA", SemaforoDemandaWidget::kVerde}}) {
        const SemaforoDemandaWidget::Badge b = SemaforoDemandaWidget::getDemandaBadge(QString::fromUtf8(c.valor));
        EXPECT_EQ(b.texto, QString::fromUtf8(c.texto)) << c.valor;
        EXPECT_EQ(b.color, c.color) << c.valor;
    }
}

// ------------------------------------------------------------- kitchen-peak alert

QJsonObject fila(QJsonValue dia, QJsonValue hora, QJsonValue promedio) {
    QJsonObject o;
    // An undefined argument leaves its key out of the row altogether, which is how the cases below
    // get rows with a missing field.
    if (!dia.isUndefined()) o.insert(u"dia_semana"_s, dia);
    if (!hora.isUndefined()) o.insert(u"hora"_s, hora);
    if (!promedio.isUndefined()) o.insert(u"promedio_pedidos"_s, promedio);
    return o;
}

// Wednesday 16 December 2026: dia_semana 3.
QDateTime miercoles(int h, int m) { return QDateTime(QDate(2026, 12, 16), QTime(h, m)); }

// One case of the hour rules: the history rows, the time on that Wednesday and the expected
// answer. The flag actual is only compared when an hour is expected.
struct Hora {
    const char* nombre;
    QList<QJsonObject> filas;
    int h, m;
    std::optional<int> hora;   // the hour announced, none when hidden
    bool actual;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name instead of
// dumping its bytes. It has to stay in the namespace of Hora.
void PrintTo(const Hora& h, std::ostream* os) { *os << h.nombre; }

class Alerta : public ::testing::TestWithParam<Hora> {};

TEST_P(Alerta, MatchesTheHourRules) {
    const Hora& c = GetParam();
    const auto p = AlertaPrediccionCocina::filaCoincidente(c.filas, miercoles(c.h, c.m));
    // Stops on a mismatch, so once p is known to hold a row, c.hora holds a value too and can be
    // dereferenced.
    ASSERT_EQ(p.has_value(), c.hora.has_value());
    if (!p) return;
    EXPECT_EQ(p->hora, *c.hora);
    EXPECT_EQ(p->horaActual, c.actual);
}

// A row for hour 15 matches from 14:15 to 15:59: at 14:14 nothing, from 14:15 as approaching, from
// 15:00 as current, at 16:00 nothing again.
const QList<QJsonObject> kPico15{fila(3, 15, 2.5)};

// The average must reach 0.8, and 0.8 itself counts while 0.79 does not. A missing day, hour or
// average drops the row, but a number written as text is read. At 14:20 a row for 14 is current
// and one for 15 is approaching, so the order of the rows decides. The case names become test
// names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cocina, Alerta,
    ::testing::Values(
        Hora{"a_las_1410_nada", kPico15, 14, 10, std::nullopt, false},
        Hora{"a_las_1414_nada", kPico15, 14, 14, std::nullopt, false},
        Hora{"a_las_1415_se_aproxima", kPico15, 14, 15, 15, false},
        Hora{"a_las_1500_en_hora", kPico15, 15, 0, 15, true},
        Hora{"a_las_1559_en_hora", kPico15, 15, 59, 15, true},
        Hora{"a_las_1600_nada", kPico15, 16, 0, std::nullopt, false},
        Hora{"otro_dia", {fila(4, 15, 2.5)}, 15, 0, std::nullopt, false},
        Hora{"bajo_umbral", {fila(3, 15, 0.79)}, 15, 0, std::nullopt, false},
        Hora{"en_umbral", {fila(3, 15, 0.8)}, 15, 0, 15, true},
        Hora{"sin_promedio", {fila(3, 15, QJsonValue::Undefined)}, 15, 0, std::nullopt, false},
        Hora{"sin_dia", {fila(QJsonValue::Undefined, 15, 3)}, 15, 0, std::nullopt, false},
        Hora{"sin_hora", {fila(3, QJsonValue::Undefined, 3)}, 15, 0, std::nullopt, false},
        Hora{"promedio_en_texto", {fila(3, 15, u"1.25"_s)}, 15, 0, 15, true},
        // The first of both in the history's order wins.
        Hora{"siguiente_primero", {fila(3, 15, 1.0), fila(3, 14, 4.0)}, 14, 20, 15, false},
        Hora{"actual_primero", {fila(3, 14, 4.0), fila(3, 15, 1.0)}, 14, 20, 14, true},
        // Hour 0 of the next day is never announced in advance.
        Hora{"medianoche_no_se_anuncia", {fila(4, 0, 5.0), fila(3, 0, 5.0)}, 23, 30, std::nullopt, false},
        Hora{"a_las_2330_la_23", {fila(3, 23, 1.0)}, 23, 30, 23, true}),
    [](const ::testing::TestParamInfo<Hora>& i) { return std::string(i.param.nombre); });

TEST(AlertaTextos, HourFormatAndMessages) {
    struct Caso { int hora; const char* texto; };
    for (const Caso& c : {Caso{0, "12:00 AM"}, Caso{9, "9:00 AM"}, Caso{11, "11:00 AM"}, Caso{12, "12:00 PM"},
                          Caso{15, "3:00 PM"}, Caso{18, "6:00 PM"}, Caso{23, "11:00 PM"}})
        EXPECT_EQ(AlertaPrediccionCocina::formatHour(c.hora), QString::fromUtf8(c.texto)) << c.hora;
    // Only the approaching message names the hour. Once the hour has begun, the text does without
    // it.
    EXPECT_EQ(AlertaPrediccionCocina::mensaje({15, 2, false}),
              u"Se aproxima una hora de alta demanda histórica (3:00 PM). Te sugerimos encender parrillas y preparar stock."_s);
    EXPECT_EQ(AlertaPrediccionCocina::mensaje({15, 2, true}),
              u"Estamos en hora de alta demanda histórica. Mantén parrillas calientes e ingredientes listos."_s);
}

// The history the back end computes from this business's own sales, read by the
// holder, shown by the alert on the pinned clock, closed for as long as it lives.
TEST_F(Demanda, TheAlertReadsTheHistoryOfTheBusinessAndStaysClosed) {
    // Eight sales in one hour a week ago: 1 order per hour on average.
    for (int i = 0; i < 8; ++i)
        be->exec(u"insert into public.ventas(id_venta, id_negocio, total, creado_en)"
                 " values (gen_random_uuid(), $1::uuid, 10, now() - interval '7 days')"_s,
                 {negocio});
    await(provider->cargarNegocio(negocio));
    ASSERT_EQ(provider->estadisticasDemanda().size(), 1);
    const QJsonObject f = provider->estadisticasDemanda().first();
    // The back end derives weekday and hour from its own now(), so both are read from the returned
    // row instead of being computed here.
    const int dia = f.value("dia_semana"_L1).toInt();
    const int hora = f.value("hora"_L1).toInt();
    EXPECT_DOUBLE_EQ(f.value("promedio_pedidos"_L1).toDouble(), 1.0);
    // That weekday and hour on the clock (13 December 2026 is a Sunday).
    const QDate fecha = QDate(2026, 12, 13).addDays(dia);
    // Ten past the hour before is five minutes too early for the announcement: hour 15 gives
    // 14:10. Hour 0 has its previous hour on the day before, so it gives 23:10 with the date moved
    // back by one.
    const QTime antes = hora > 0 ? QTime(hora - 1, 10) : QTime(23, 10);
    const QDate fechaAntes = hora > 0 ? fecha : fecha.addDays(-1);

    // Pinned before the alert is built, because a new alert already looks for a matching row on
    // construction.
    ScopedClock reloj(QDateTime(fechaAntes, antes));
    QWidget host;
    auto* col = new QVBoxLayout(&host);
    auto* alerta = new AlertaPrediccionCocina(*provider, &host);
    col->addWidget(alerta);
    host.resize(420, 140);
    host.show();
    EXPECT_TRUE(alerta->isHidden());

    // Hour 0 is not announced in advance, so this step has nothing to check when the sales fell in
    // it.
    if (hora > 0) {
        reloj.set(QDateTime(fecha, QTime(hora - 1, 15)));
        alerta->refresh();
        ASSERT_FALSE(alerta->isHidden());
        EXPECT_FALSE(alerta->mostrada()->horaActual);
        EXPECT_TRUE(alerta->mensajeText().contains(u"("_s + AlertaPrediccionCocina::formatHour(hora) + u")"_s));
    }
    reloj.set(QDateTime(fecha, QTime(hora, 0)));
    alerta->refresh();
    ASSERT_FALSE(alerta->isHidden());
    EXPECT_TRUE(alerta->mostrada()->horaActual);
    EXPECT_EQ(alerta->badgeText(), u"~1.0 ped/hr"_s);
    pump(std::chrono::milliseconds(30));
    testing_support::grabToPng(&host, u"alerta_prediccion_cocina"_s);

    ui_test::click(alerta->cerrar());
    EXPECT_TRUE(alerta->isHidden());
    // The clock still stands inside the peak hour, so the row still matches. Only the closing
    // keeps the alert hidden through this refresh.
    alerta->refresh();
    EXPECT_TRUE(alerta->isHidden());
    // A new alert starts open.
    AlertaPrediccionCocina otra(*provider, &host);
    // Same holder and same clock, yet this one has a row to show: the closing belongs to the
    // single alert and is not stored in the holder.
    EXPECT_TRUE(otra.mostrada().has_value());
}

}  // namespace
