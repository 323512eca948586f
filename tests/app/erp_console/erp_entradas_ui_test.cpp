// The console's entry forms and views against a business of its own: a save keeps its
// operation id only while its input is unchanged, the dashboard's tabs follow a swipe,
// and a receipt photo zooms and pans.

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>

#include <functional>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/erp_dashboard_screen.h"
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "presentation/screens/erp/widgets/erp_comprobantes_picker.h"
#include "presentation/screens/erp/widgets/erp_dashboard_tab.h"
#include "presentation/screens/erp/widgets/modal_transferencia_fondos.h"
#include "presentation/screens/erp/widgets/visor_comprobante.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;
// New ids on every run, so the deletes and counts that use them touch just the rows this run made.
const QString kOrigen = BackendFixture::newUuid();
const QString kDestino = BackendFixture::newUuid();
const QString kPapeleria = BackendFixture::newUuid();
const QString kLimpieza = BackendFixture::newUuid();

// The tests work the real forms against the back end and read the result from its tables. A lost
// answer is played by calling the provider directly with the form's own data and operation id: the
// ledger gets the movement while the form never hears of it, and the form's save is then the
// retry.
class EntradasConsola : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        borrar();
        be().exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values "
                  "($1::uuid, $3::uuid, 'Caja chica (ids)', 1000), ($2::uuid, $3::uuid, 'Banco (ids)', 0)"_s,
                  {kOrigen, kDestino, cash_cut::negocio().id});
        be().exec(u"insert into erp_categorias (id_categoria_erp, id_negocio, nombre, tipo, icono, color) values "
                  "($1::uuid, $3::uuid, 'Papelería (ids)', 'gasto', 'file-text', '#3B82F6'), "
                  "($2::uuid, $3::uuid, 'Limpieza (ids)', 'gasto', 'sparkles', '#10B981')"_s,
                  {kPapeleria, kLimpieza, cash_cut::negocio().id});
        programa = new Programa();
        ASSERT_TRUE(programa->entrar(cash_cut::negocio().admin, u"222222"_s));
        // Loaded after the inserts, because the forms and categoria() look the groups and
        // categories up in the provider's list.
        testing_support::await(erp().cargarDatos(cash_cut::negocio().id, true));
    }
    static void TearDownTestSuite() {
        delete programa;
        programa = nullptr;
        borrar();
    }
    // Movements are deleted first because they refer to the categories and groups by id. They are
    // matched by either one, since a movement saved without an account can be found just by its
    // category.
    static void borrar() {
        be().exec(u"delete from erp_transacciones where id_negocio = $1::uuid and (id_categoria_erp in ($2::uuid, $3::uuid) "
                  "or id_grupo in ($4::uuid, $5::uuid))"_s,
                  {cash_cut::negocio().id, kPapeleria, kLimpieza, kOrigen, kDestino});
        be().exec(u"delete from erp_categorias where id_categoria_erp in ($1::uuid, $2::uuid)"_s, {kPapeleria, kLimpieza});
        be().exec(u"delete from grupos_negocio where id_grupo in ($1::uuid, $2::uuid)"_s, {kOrigen, kDestino});
    }
    void SetUp() override {
        Navigator::navigatorKey()->popToFirst();
        programa->root->resize(390, 844);
    }
    static ErpProvider& erp() { return programa->container().get<ErpProvider>(); }
    // Returns a copy, so the result stays valid if the provider reloads its list. An id that isn't
    // loaded gives an empty category, which the callers do not check for.
    static ErpCategoria categoria(const QString& id) {
        for (const ErpCategoria& c : erp().categorias())
            if (c.idCategoriaErp == id) return c;
        return {};
    }
    // Reads the balance from the table, not from the provider, so a check sees what the back end
    // stored and not what the program believes. The cast to float8 lets the value be read as a
    // double.
    static double balance(const QString& grupo) {
        return be().queryOne(u"select balance::float8 as b from grupos_negocio where id_grupo = $1::uuid"_s, {grupo})
            .value("b").toDouble();
    }
    static Programa* programa;
};
Programa* EntradasConsola::programa = nullptr;

// The first try of 100 reached the ledger but its answer was lost; the user then types
// 150 and saves: a new id, so the ledger holds the 150 the message reports.
TEST_F(EntradasConsola, UnMovimientoEditadoTrasUnIntentoLlevaOtroIdDeOperacion) {
    // Opened with a category but no account, so the first try below is recorded without a group.
    auto* mov = new ErpTransaccionScreen(programa->container(), u"gasto"_s, std::nullopt, kPapeleria);
    Navigator::navigatorKey()->push(mov);
    // The form can only preselect the category if the provider has it loaded; without it the saves
    // below would mean nothing.
    ASSERT_TRUE(mov->categoriaPrincipal().has_value());
    mov->monto()->setText(u"100"_s);
    const QString primero = mov->idOperacionActual();
    // Asking for the id must not use it up: two reads with no edit in between give the same one.
    EXPECT_EQ(mov->idOperacionActual(), primero) << "unchanged input, same id";
    // This is the first try: the ledger records 100 under the form's id, but the form itself is
    // not told.
    testing_support::await(erp().registrarTransaccion(mov->transaccionDeLaEntrada(100), primero), std::chrono::seconds(20));

    struct Edicion {
        const char* que;
        std::function<void()> editar;
    };
    // The order matters. The last edit goes back to the first category, so what is finally saved
    // is 150 on kOrigen under kPapeleria, which is what the query below looks for.
    const std::vector<Edicion> ediciones = {
        {"el monto", [&] { mov->monto()->setText(u"150"_s); }},
        {"la cuenta", [&] { mov->elegirGrupo(kOrigen); }},
        {"la categoría", [&] { mov->elegirCategoria(categoria(kLimpieza)); }},
        {"la categoría de vuelta", [&] { mov->elegirCategoria(categoria(kPapeleria)); }},
    };
    // Each id is compared with the one just before it, so every single edit has to bring a new id,
    // including the one that returns to an earlier category.
    QString anterior = primero;
    for (const Edicion& e : ediciones) {
        SCOPED_TRACE(e.que);
        e.editar();
        const QString id = mov->idOperacionActual();
        EXPECT_NE(id, anterior);
        // Reading again after the edit gives the same id, so a retry of the edited input would
        // still be recognised.
        EXPECT_EQ(mov->idOperacionActual(), id);
        anterior = id;
    }
    testing_support::await(mov->guardarTransaccion(), std::chrono::seconds(20));
    EXPECT_EQ(FloatingMessages::lastText(), u"Gasto registrado correctamente por $150.0 MXN."_s);
    // Expects two rows adding up to 100 + 150 = 250, just one of them the new 150 on the chosen
    // account. Had the save reused the first id, the ledger would not hold both amounts.
    const QJsonObject fila = be().queryOne(
        u"select count(*)::int as n, coalesce(sum(monto), 0)::float8 as s, "
        "count(*) filter (where monto = 150 and id_grupo = $2::uuid)::int as nuevo "
        "from erp_transacciones where id_categoria_erp = $1::uuid"_s, {kPapeleria, kOrigen});
    EXPECT_EQ(fila.value("n").toInt(), 2);
    EXPECT_DOUBLE_EQ(fila.value("s").toDouble(), 250);
    EXPECT_EQ(fila.value("nuevo").toInt(), 1);
}

// The first try's answer was lost and nothing was touched since: the retry carries the
// same id, so the ledger keeps one movement and the group's balance moves once.
TEST_F(EntradasConsola, UnReintentoSinCambiosLlevaElMismoIdYNoDuplica) {
    // Uses the other category, so the movements of the test before don't enter the count below.
    auto* mov = new ErpTransaccionScreen(programa->container(), u"gasto"_s, std::nullopt, kLimpieza);
    Navigator::navigatorKey()->push(mov);
    ASSERT_TRUE(mov->categoriaPrincipal().has_value());
    mov->monto()->setText(u"75.5"_s);
    mov->elegirGrupo(kOrigen);
    // Read before the first try, so the check at the end measures just what the two tries moved
    // and needs no fixed starting balance.
    const double antes = balance(kOrigen);
    const QString id = mov->idOperacionActual();
    // The amount comes from the form's own field, so this first try carries the same data that
    // saving the form will send.
    testing_support::await(erp().registrarTransaccion(mov->transaccionDeLaEntrada(mov->montoActual()), id),
                           std::chrono::seconds(20));
    // The direct call to the provider is not an edit, so the form must still hold the same id.
    EXPECT_EQ(mov->idOperacionActual(), id);
    testing_support::await(mov->guardarTransaccion(), std::chrono::seconds(20));
    EXPECT_EQ(FloatingMessages::lastText(), u"Gasto registrado correctamente por $75.5 MXN."_s);
    const QJsonObject fila = be().queryOne(
        u"select count(*)::int as n from erp_transacciones where id_categoria_erp = $1::uuid and monto = 75.5"_s,
        {kLimpieza});
    EXPECT_EQ(fila.value("n").toInt(), 1);
    // One movement takes 75.5 from the account; a retry counted as a new expense would take 151.
    EXPECT_DOUBLE_EQ(balance(kOrigen), antes - 75.5);
}

// A movement on a phone and on a wide window, new or to modify: the title is read whole
// beside the account chip and every quick day chip holds its day and its word.
TEST_F(EntradasConsola, ElTituloYLosDiasRapidosSeLeenEnteros) {
    // Built in memory and never inserted: the form only has to show it, and nothing is saved in
    // this test.
    ErpTransaccion guardada;
    guardada.idTransaccion = BackendFixture::newUuid();
    guardada.idNegocio = cash_cut::negocio().id;
    guardada.tipo = u"gasto"_s;
    guardada.monto = 10;
    guardada.fecha = QDateTime::currentDateTime();
    // One form to open and the title expected. The case that modifies gives no type of its own, as
    // the movement passed in already has one.
    struct Caso {
        QString titulo;
        std::optional<QString> tipo;
        std::optional<ErpTransaccion> editar;
    };
    const std::vector<Caso> casos = {{u"Registrar Gasto"_s, u"gasto"_s, std::nullopt},
                                     {u"Registrar Ingreso"_s, u"ingreso"_s, std::nullopt},
                                     {u"Modificar transacción"_s, std::nullopt, guardada}};
    for (const QSize tam : {QSize(390, 844), QSize(1280, 800)})
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.titulo.toStdString() + " " + std::to_string(tam.width()));
            programa->root->resize(tam);
            auto* mov = new ErpTransaccionScreen(programa->container(), caso.tipo, std::nullopt, std::nullopt, caso.editar);
            Navigator::navigatorKey()->push(mov);
            // Sizes measured before the page has the window's width would belong to an earlier
            // layout.
            ASSERT_TRUE(waitUntil([&] { return mov->isVisible() && mov->width() == tam.width(); }));
            QCoreApplication::processEvents();
            auto* titulo = mov->findChild<QLabel*>(u"erpTitulo"_s);
            ASSERT_NE(titulo, nullptr);
            EXPECT_EQ(titulo->text(), caso.titulo);
            const QFontMetrics fm(titulo->font());
            // The title may wrap, so the whole text need not fit on one line, but each single word
            // must, since a word wider than the label would be cut.
            for (const QString& palabra : titulo->text().split(u' '))
                EXPECT_GE(titulo->contentsRect().width(), fm.horizontalAdvance(palabra)) << palabra.toStdString();
            // Checks that the label is tall enough for all lines of the wrapped text at its
            // present width. For a label without word wrap heightForWidth gives -1, so the check
            // then passes by itself.
            EXPECT_GE(titulo->height(), titulo->heightForWidth(titulo->width()));
            // The number in the chip's name is how many days back it goes: 0 is today, 1
            // yesterday, 2 two days ago.
            for (int i = 0; i < 3; ++i) {
                auto* chip = mov->findChild<QPushButton*>(u"fecha_"_s + QString::number(i));
                ASSERT_NE(chip, nullptr);
                const QList<QLabel*> lineas = chip->findChildren<QLabel*>();
                ASSERT_EQ(lineas.size(), 2);
                EXPECT_EQ(lineas[1]->text(), (QStringList{u"hoy"_s, u"ayer"_s, u"hace dos días"_s}[i]));
                for (QLabel* l : lineas) {
                    EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text())) << l->text().toStdString();
                    // A label can be wide enough for its text and still stick out of the chip, so
                    // its position is checked as well as its width.
                    EXPECT_TRUE(chip->rect().contains(l->geometry())) << l->text().toStdString();
                }
            }
            // Just the two new forms are pictured, named after their type and the window's width.
            if (!caso.editar)
                ui_test::screenshot(programa->root.get(), tam,
                                    u"erp_movimiento_nuevo_"_s + caso.tipo.value_or(QString()) + u'_' + QString::number(tam.width()));
            // Removes the page before the next one, so six forms don't pile up on the navigator.
            Navigator::navigatorKey()->popPage(mov);
        }
}

// The same for a transfer: 100 moved on a try whose answer was lost, then 150 typed.
TEST_F(EntradasConsola, UnaTransferenciaEditadaTrasUnIntentoLlevaOtroIdDeOperacion) {
    ModalTransferenciaFondos::show(Navigator::navigatorKey()->top(), programa->container(), kOrigen);
    ModalTransferenciaFondos* modal = nullptr;
    // The test keeps no handle from show(), so it looks for the visible modal among all widgets of
    // the application.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* m = qobject_cast<ModalTransferenciaFondos*>(w); m && m->isVisible()) modal = m;
        return modal != nullptr;
    }));
    modal->elegirDestino(kDestino);
    modal->monto()->setText(u"100"_s);
    modal->concepto()->setText(u"Depósito"_s);
    const QString primero = modal->idOperacionActual();
    EXPECT_EQ(modal->idOperacionActual(), primero);
    const std::optional<UserProfile>& perfil = programa->container().get<ProfileProvider>().profile();
    // The target comes before the source in this call: kDestino receives the 100 and kOrigen gives
    // it.
    testing_support::await(erp().transferirFondos(kDestino, kOrigen, perfil->id, u"Depósito"_s, 100, primero),
                           std::chrono::seconds(20));
    // Stops here if the first try did not reach the ledger, since the rest of the test is about a
    // second save after a first that counted.
    ASSERT_DOUBLE_EQ(balance(kDestino), 100);

    modal->monto()->setText(u"150"_s);
    EXPECT_NE(modal->idOperacionActual(), primero);
    testing_support::await(modal->ejecutarTransferencia(), std::chrono::seconds(20));
    EXPECT_EQ(FloatingMessages::lastText(), u"Traspaso de fondos realizado exitosamente."_s);
    // 100 from the first try plus 150 from the edited one. Had the second save carried the first
    // id and been taken for a repeat, the balance would have stayed at 100.
    EXPECT_DOUBLE_EQ(balance(kDestino), 250);
    EXPECT_DOUBLE_EQ(balance(kOrigen), 750);
}

// A try whose answer was lost, saved again unchanged, moves the money once; changing
// the amount, the target or the source afterwards takes a new id every time.
TEST_F(EntradasConsola, UnaTransferenciaReintentadaSinCambiosSeAplicaUnaVez) {
    const QString tercero = BackendFixture::newUuid();
    // Deletes the movements of the third group before the group they refer to.
    auto quitarTercero = [&] {
        be().exec(u"delete from erp_transacciones where id_grupo = $1::uuid"_s, {tercero});
        be().exec(u"delete from grupos_negocio where id_grupo = $1::uuid"_s, {tercero});
    };
    quitarTercero();
    be().exec(u"insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1::uuid, $2::uuid, "
              "'Sucursal (ids)', 0)"_s, {tercero, cash_cut::negocio().id});
    // The third group was inserted after the suite loaded its data, so the provider has to load
    // again before the modal can offer it.
    testing_support::await(erp().cargarDatos(cash_cut::negocio().id, true));
    // Both balances are read before any money moves, so the checks below compare differences.
    const double origenAntes = balance(kOrigen);
    const double destinoAntes = balance(kDestino);
    ModalTransferenciaFondos::show(Navigator::navigatorKey()->top(), programa->container(), kOrigen);
    ModalTransferenciaFondos* modal = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* m = qobject_cast<ModalTransferenciaFondos*>(w); m && m->isVisible()) modal = m;
        return modal != nullptr;
    }));
    modal->elegirDestino(kDestino);
    modal->monto()->setText(u"40"_s);
    modal->concepto()->setText(u"Reintento"_s);
    const QString primero = modal->idOperacionActual();
    const std::optional<UserProfile>& perfil = programa->container().get<ProfileProvider>().profile();
    testing_support::await(erp().transferirFondos(kDestino, kOrigen, perfil->id, u"Reintento"_s, 40, primero),
                           std::chrono::seconds(20));
    ASSERT_DOUBLE_EQ(balance(kDestino), destinoAntes + 40);

    // The same input: the same id, so the back end answers the first try.
    QPointer<ModalTransferenciaFondos> vivo(modal);
    EXPECT_EQ(modal->idOperacionActual(), primero);
    testing_support::await(modal->ejecutarTransferencia(), std::chrono::seconds(20));
    EXPECT_EQ(FloatingMessages::lastText(), u"Traspaso de fondos realizado exitosamente."_s);
    // The target has gained 40 in all, not 80, although the transfer was sent twice.
    EXPECT_DOUBLE_EQ(balance(kDestino), destinoAntes + 40);
    EXPECT_DOUBLE_EQ(balance(kOrigen), origenAntes - 40);
    // A transfer writes two movements whose descriptions end in the concept, so one applied
    // transfer gives 2 rows and a doubled one would give 4.
    EXPECT_EQ(be().queryOne(u"select count(*)::int as n from erp_transacciones where id_negocio = $1::uuid "
                            "and descripcion like '%: Reintento'"_s, {cash_cut::negocio().id}).value("n").toInt(), 2)
        << "one outgoing and one incoming movement";
    // The first modal must be gone before the next is opened, or the search by visibility could
    // return the old one.
    ASSERT_TRUE(waitUntil([&] { return vivo.isNull() || !vivo->isVisible(); })) << "closed after the transfer";

    ModalTransferenciaFondos::show(Navigator::navigatorKey()->top(), programa->container(), kOrigen);
    modal = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* m = qobject_cast<ModalTransferenciaFondos*>(w); m && m->isVisible()) modal = m;
        return modal != nullptr;
    }));
    // This second modal is never executed; it only serves to read ids while the input changes.
    modal->elegirDestino(kDestino);
    modal->monto()->setText(u"40"_s);
    QString anterior = modal->idOperacionActual();
    struct Edicion {
        const char* que;
        std::function<void()> editar;
    };
    // The target moves to the third group before kDestino becomes the source, so source and target
    // are never the same group along the way.
    const std::vector<Edicion> ediciones = {
        {"el monto", [&] { modal->monto()->setText(u"45"_s); }},
        {"el destino", [&] { modal->elegirDestino(tercero); }},
        {"el origen", [&] { modal->elegirOrigen(kDestino); }},
        {"el concepto", [&] { modal->concepto()->setText(u"Otro"_s); }},
    };
    for (const Edicion& e : ediciones) {
        SCOPED_TRACE(e.que);
        e.editar();
        const QString id = modal->idOperacionActual();
        EXPECT_NE(id, anterior);
        EXPECT_EQ(modal->idOperacionActual(), id) << "kept while the input stays";
        anterior = id;
    }
    // Closes the modal without a transfer, before the third group it still points at is deleted.
    modal->finish(0);
    quitarTercero();
}

// A sideways drag over the dashboard's body switches between "GASTOS" and "INGRESOS";
// a short or mostly vertical one does not.
TEST_F(EntradasConsola, DeslizarCambiaLaPestanaDelDashboard) {
    ErpDashboardScreen d(programa->container());
    d.resize(390, 844);
    d.show();
    // The drags need a window that is on screen and laid out, as the points are worked out from
    // the body's size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QWidget* cuerpo = d.tab(0);
    const QPoint centro = cuerpo->rect().center();
    // A drag from the centre to the given point, and the index of the tab expected afterwards.
    struct Arrastre {
        const char* que;
        QPoint hasta;
        int pestana;
    };
    // The drags build on each other, each starting on the tab the last one left. 30 sideways is
    // too short, and 70 sideways with 140 down counts as vertical, so both stay on 0. 120 to the
    // left goes to 1, the same again stays on 1 because there is no tab after it, and 140 to the
    // right returns to 0.
    for (const Arrastre& a : {Arrastre{"corto", centro + QPoint(-30, 0), 0}, Arrastre{"vertical", centro + QPoint(-70, 140), 0},
                              Arrastre{"a la izquierda", centro + QPoint(-120, 10), 1},
                              Arrastre{"otra vez a la izquierda", centro + QPoint(-120, 0), 1},
                              Arrastre{"a la derecha", centro + QPoint(140, -10), 0}}) {
        SCOPED_TRACE(a.que);
        // The events must go to the body now shown, which changes once a drag has switched the
        // tab.
        QWidget* aqui = d.tab(d.pestanas()->currentIndex());
        QTest::mousePress(aqui, Qt::LeftButton, {}, centro);
        QTest::mouseMove(aqui, a.hasta);
        QTest::mouseRelease(aqui, Qt::LeftButton, {}, a.hasta);
        EXPECT_EQ(d.pestanas()->currentIndex(), a.pestana);
    }
}

// The full view of a receipt fits the photo, zooms in with the wheel, pans by dragging
// and fits again on a double tap.
TEST_F(EntradasConsola, ElComprobanteCompletoSeAcercaYSeRecorre) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u"ticket.png"_s);
    // Twice as tall as wide, with a black band along the top edge, so the pictures show which part
    // of the photo is in view.
    QImage img(600, 1200, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter pintor(&img);
    pintor.fillRect(0, 0, 600, 80, Qt::black);
    // The painter has to finish with the image before it is saved.
    pintor.end();
    ASSERT_TRUE(img.save(ruta));
    // The callback ignores the list it is given, as this test changes no receipts.
    ErpComprobantesPicker picker({ruta}, [](QStringList) {});
    picker.resize(390, 120);
    picker.show();
    picker.verFotoCompleta(ruta);
    VisorComprobante* visor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* v = qobject_cast<VisorComprobante*>(w); v && v->isVisible()) visor = v;
        return visor != nullptr;
    }));
    QCoreApplication::processEvents();  // the viewer's posted layout
    // The zoom counts from the fitted size, not from the photo's own pixels, so a photo just
    // opened stands at 1.
    EXPECT_NEAR(visor->zoom(), 1.0, 1e-6);
    ui_test::screenshot(visor->window(), visor->window()->size(), u"erp_comprobante_completo_dialogo"_s);

    const QPoint centro = visor->viewport()->rect().center();
    // Qt reports 120 for one step of an ordinary wheel, so 360 is three steps in a single event,
    // and these must nearly double the zoom at least.
    QWheelEvent rueda(centro, visor->viewport()->mapToGlobal(centro), {}, QPoint(0, 360), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(visor->viewport(), &rueda);
    EXPECT_GT(visor->zoom(), 1.9);
    ui_test::screenshot(visor->window(), visor->window()->size(), u"erp_comprobante_zoom_dialogo"_s);

    // Dragging can only be checked after zooming in: with the whole photo fitted there is nothing
    // to scroll.
    const int antes = visor->verticalScrollBar()->value();
    QTest::mousePress(visor->viewport(), Qt::LeftButton, {}, centro);
    QTest::mouseMove(visor->viewport(), centro + QPoint(0, -120));
    QTest::mouseRelease(visor->viewport(), Qt::LeftButton, {}, centro + QPoint(0, -120));
    EXPECT_GT(visor->verticalScrollBar()->value(), antes) << "dragged up, the photo moves down its length";

    QTest::mouseDClick(visor->viewport(), Qt::LeftButton, {}, centro);
    EXPECT_NEAR(visor->zoom(), 1.0, 1e-6);
    // Closes the viewer, so no visible dialog is left for a later test that searches the
    // application's widgets.
    if (auto* d = qobject_cast<QDialog*>(visor->window())) d->reject();
}

// In the movement screen, on a phone as on a wide window, a thumbnail's remove mark is a
// dark disc, the full view of a receipt stays within the window, its photo has curved
// corners and its close button is dark under its white cross; a stored path that names
// another host is not read and shows the broken image.
TEST_F(EntradasConsola, ElComprobanteCompletoCabeEnLaVentanaConEsquinasCurvas) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u"ticket.png"_s);
    QImage img(600, 900, QImage::Format_RGB32);
    // One flat colour with red 185 and green 28, so the limits used below, red over 150 and green
    // under 60, recognise a pixel of the photo.
    img.fill(QColor(0xB9, 0x1C, 0x1C));
    ASSERT_TRUE(img.save(ruta));
    // The outcome of the wait is dropped, so nullptr comes back when no full view appears in time,
    // and each caller has to check for it.
    auto abierto = [] {
        QDialog* d = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::allWidgets())
                if (auto* x = qobject_cast<QDialog*>(w); x && x->isVisible() && x->objectName() == u"fotoCompleta"_s) d = x;
            return d != nullptr;
        });
        return d;
    };
    for (const QSize tam : {QSize(390, 844), QSize(1280, 800)}) {
        SCOPED_TRACE(tam.width());
        programa->root->resize(tam);
        ErpTransaccion guardada;
        guardada.idTransaccion = BackendFixture::newUuid();
        guardada.idNegocio = cash_cut::negocio().id;
        guardada.tipo = u"gasto"_s;
        guardada.monto = 10;
        guardada.fecha = QDateTime::currentDateTime();
        // The first path is a file that exists and the second names another host, so thumbnail 0
        // must be available and thumbnail 1 not.
        guardada.comprobantes = {ruta, u"//otro-equipo/recibos/ticket.png"_s};
        auto* pagina = new ErpTransaccionScreen(programa->container(), std::nullopt, std::nullopt, std::nullopt, guardada);
        Navigator::navigatorKey()->push(pagina);
        auto* picker = pagina->findChild<ErpComprobantesPicker*>();
        ASSERT_NE(picker, nullptr);
        // Scrolls the receipts into view, as on the phone's height they may lie below the visible
        // part of the form.
        pagina->findChild<QScrollArea*>()->ensureWidgetVisible(picker);
        auto* quitar = picker->findChild<QPushButton*>(u"quitarComprobante_0"_s);
        ASSERT_NE(quitar, nullptr);
        const QImage marca = quitar->grab().toImage();
        // Samples halfway across and three tenths down, inside the disc but above the middle where
        // the strokes of the cross meet: on a mark of 20 by 20 that is the point (10, 6).
        EXPECT_LT(qGray(marca.pixel(marca.width() / 2, 3 * marca.height() / 10)), 128) << "a dark disc under the cross";
        EXPECT_EQ(qAlpha(marca.pixel(0, 0)), 0) << "round, not a square";
        EXPECT_TRUE(picker->findChild<QPushButton*>(u"comprobante_0"_s)->property("disponible").toBool());
        EXPECT_FALSE(picker->findChild<QPushButton*>(u"comprobante_1"_s)->property("disponible").toBool());

        picker->verFotoCompleta(ruta);
        QDialog* d = abierto();
        ASSERT_NE(d, nullptr);
        QCoreApplication::processEvents();
        // The window and the dialog are compared in global coordinates, because each one's own
        // coordinates start at its own corner.
        const QRect ventana(programa->root->mapToGlobal(QPoint()), programa->root->size());
        EXPECT_TRUE(ventana.contains(QRect(d->mapToGlobal(QPoint()), d->size())));
        auto* visor = d->findChild<VisorComprobante*>();
        ASSERT_NE(visor, nullptr);
        // Maps the scene to the viewport, which gives the photo's rectangle in the same
        // coordinates as the picture grabbed next.
        const QRect foto = visor->mapFromScene(visor->sceneRect()).boundingRect();
        const QImage vista = visor->viewport()->grab().toImage();
        const QColor centro = vista.pixelColor(foto.center());
        // One pixel inside the corner, where a photo with square corners would still be red.
        const QColor esquina = vista.pixelColor(foto.topLeft() + QPoint(1, 1));
        EXPECT_GT(centro.red(), 150);
        EXPECT_LT(centro.green(), 60);
        // Passes for a transparent pixel as well as for one showing the background; only an opaque
        // pixel in the photo's red means the corner was not cut.
        EXPECT_FALSE(esquina.alpha() == 255 && esquina.red() > 150 && esquina.green() < 60) << "the corner is cut";
        auto* cerrar = d->findChild<QPushButton*>(u"cerrarFoto"_s);
        ASSERT_NE(cerrar, nullptr);
        const QImage boton = cerrar->grab().toImage();
        // Eight pixels from the left edge at mid height, to the side of the cross, so the
        // background is measured and not the white strokes.
        EXPECT_LT(qGray(boton.pixel(8, cerrar->height() / 2)), 128) << "dark behind the cross";
        ui_test::screenshotWithDialogs(programa->root.get(), {d}, u"erp_comprobante_completo_"_s + QString::number(tam.width()));
        d->reject();
        // The first dialog must be hidden by now, or abierto() could return it again instead of
        // the next one.
        ASSERT_FALSE(d->isVisible());

        picker->verFotoCompleta(u"//otro-equipo/recibos/ticket.png"_s);
        QDialog* otro = abierto();
        ASSERT_NE(otro, nullptr);
        // The view still opens for the path that isn't read, but it holds the broken image's label
        // and no viewer at all.
        EXPECT_NE(otro->findChild<QLabel*>(u"fotoNoDisponible"_s), nullptr);
        EXPECT_EQ(otro->findChild<VisorComprobante*>(), nullptr);
        otro->reject();
        Navigator::navigatorKey()->popPage(pagina);
    }
}

}  // namespace
