// The reminders screen, its form and the postponement dialog on the demo business,
// and the card's due texts, the form's hour reading and the quick days.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "backend_fixture.h"
#include "consola_en_vivo.h"
#include "core/utils/clock.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"
#include "presentation/screens/erp/recordatorios/erp_recordatorios_screen.h"
#include "presentation/screens/erp/recordatorios/modal_posponer_recordatorio.h"
#include "presentation/screens/erp/recordatorios/modal_recordatorio_form.h"
#include "presentation/screens/erp/recordatorios/recordatorio_card.h"
#include "presentation/screens/erp/recordatorios/recordatorios_kpi_header.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using erp_modulos_test::ConsolaEnVivo;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// Builds the expected dates with Qt's own es_MX locale, so the month names are not written out by
// hand in the cases.
QString fechaMx(QDate d) { return QLocale(u"es_MX"_s).toString(d, u"dd MMM yyyy"_s); }

// Clears at both ends: the first pass gives the empty list the test waits for, the second removes
// its reminder even when an ASSERT leaves the test early.
struct SinRecordatoriosDemo {
    SinRecordatoriosDemo() { limpiar(); }
    ~SinRecordatoriosDemo() { limpiar(); }
    static void limpiar() {
        be().exec(u"delete from erp_recordatorios where id_negocio = $1::uuid"_s, {ui_test::kDemoNegocio});
    }
};

// Only visible cards count, since findChildren returns hidden ones too. The pointers are good for
// the moment they are taken, so they are fetched again after the list changes.
QList<RecordatorioCard*> tarjetasRecordatorio(QWidget* s) {
    QList<RecordatorioCard*> out;
    for (RecordatorioCard* c : s->findChildren<RecordatorioCard*>())
        if (c->isVisible()) out << c;
    return out;
}

// An absent label reads as empty. The wait for the resolved card relies on this: empty text there
// means not resolved yet.
QString textoRecordatorio(QWidget* w, const char* nombre) {
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(nombre));
    return l ? l->text() : QString();
}

}  // namespace

TEST(RecordatorioCardTexto, InsigniaDeVencimiento) {
    const QDateTime hoy(QDate(2026, 3, 10), QTime(9, 0));
    // textoVencimiento is given no current date, so today has to come from the clock fixed here.
    // Without it the expected texts would hold on one day only.
    ScopedClock reloj(hoy);
    // The cases sit on the edges of the wording: 1 and -1 take the singular "día", only today's
    // text shows the hour, 3 is the last distance counted in days and 4 switches to the plain
    // date.
    struct Caso {
        int dias;
        std::optional<QString> hora;
        QString esperado;
    } casos[] = {
        {-1, std::nullopt, u"Vencido hace 1 día ("_s + fechaMx(QDate(2026, 3, 9)) + u")"_s},
        {-3, std::nullopt, u"Vencido hace 3 días ("_s + fechaMx(QDate(2026, 3, 7)) + u")"_s},
        {0, u"14:30"_s, u"¡Vence hoy! a las 14:30"_s},
        {0, std::nullopt, u"¡Vence hoy!"_s},
        {1, std::nullopt, u"Vence en 1 día ("_s + fechaMx(QDate(2026, 3, 11)) + u")"_s},
        {3, std::nullopt, u"Vence en 3 días ("_s + fechaMx(QDate(2026, 3, 13)) + u")"_s},
        {4, std::nullopt, u"Vence el "_s + fechaMx(QDate(2026, 3, 14))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dias);
        ErpRecordatorio r;
        // The deadline is at 23:00 while the clock says 9:00, so days must be counted by date and
        // not by elapsed time. For -1 only ten hours have passed since the deadline, yet the text
        // must say one day.
        r.fechaLimite = QDateTime(hoy.date().addDays(c.dias), QTime(23, 0));
        r.horaLimite = c.hora;
        EXPECT_EQ(RecordatorioCard::textoVencimiento(r), c.esperado);
    }
    // The completed state alone decides the text, whatever the deadline; the date is added only
    // once a completion date is set.
    ErpRecordatorio hecho;
    hecho.estado = u"completado"_s;
    EXPECT_EQ(RecordatorioCard::textoVencimiento(hecho), u"Completado"_s);
    hecho.fechaCompletado = hoy;
    EXPECT_EQ(RecordatorioCard::textoVencimiento(hecho), u"Completado el "_s + fechaMx(hoy.date()));
}

// leerHora has three outcomes: readable parts give that time, a colon with unreadable parts falls
// back to 12:00, and text without a colon, or no text, gives no hour at all.
TEST(ModalRecordatorioFormHora, LeeLaHoraGuardadaYFiltraElMonto) {
    struct Caso {
        std::optional<QString> texto;
        std::optional<QTime> hora;
    } casos[] = {
        {u"9:05"_s, QTime(9, 5)},
        {u"14:30"_s, QTime(14, 30)},
        {u"xx:yy"_s, QTime(12, 0)},
        {u"1430"_s, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.value_or(u"(nada)"_s).toStdString());
        EXPECT_EQ(ModalRecordatorioForm::leerHora(c.texto), c.hora);
    }
    // The third decimal is dropped and the text before it kept. In the next case a wrong first
    // character empties the result; the digits after it are not picked out.
    EXPECT_EQ(ModalRecordatorioForm::filtrarMonto(u"12.345"_s), u"12.34"_s);
    EXPECT_EQ(ModalRecordatorioForm::filtrarMonto(u"abc12"_s), QString());
    EXPECT_EQ(ModalRecordatorioForm::filtrarMonto(u"850"_s), u"850"_s);
}

TEST(ModalPosponerRapidas, LasFechasRapidasCaenPorDia) {
    // Half an hour before midnight, so a slip in the day arithmetic would show. The three choices
    // must fall 1, 3 and 7 calendar days after 10 March: on the 11th, 13th and 17th.
    const QDateTime ahora(QDate(2026, 3, 10), QTime(23, 30));
    const QList<QDateTime> r = ModalPosponerRecordatorio::rapidas(ahora);
    EXPECT_EQ(r[0].date(), QDate(2026, 3, 11));
    EXPECT_EQ(r[1].date(), QDate(2026, 3, 13));
    EXPECT_EQ(r[2].date(), QDate(2026, 3, 17));
}

// Takes a single reminder through its life: created in the form, postponed a week, then resolved.
// After each step the cards, the header, the drawer or the database row are compared with it, so
// every part needs the one before to have succeeded.
TEST(ErpRecordatoriosPantalla, CreaPosponeYResuelve) {
    SinRecordatoriosDemo limpio;
    ConsolaEnVivo consola;
    ASSERT_TRUE(consola.listo());
    auto* s = new ErpRecordatoriosScreen(consola.c());
    consola.abrir(s, {390, 844});
    auto& recordatorios = consola.c().get<ErpRecordatoriosProvider>();
    ASSERT_TRUE(waitUntil([&] { return !recordatorios.cargando() && s->vacio()->isVisible(); }, std::chrono::seconds(10)));
    // The filter lives in the provider and not in the screen, so the test sets the one it needs
    // and returns to it at the end.
    recordatorios.setFiltroEstado(u"pendientes"_s);

    // A new reminder: blank title refused, then "Pago luz CFE" tomorrow at 14:30 for $850.
    s->botonNuevo()->click();
    auto* form = ConsolaEnVivo::esperar<ModalRecordatorioForm>();
    ASSERT_NE(form, nullptr);
    // Blanks alone count as no title. Once a real title is set the message goes away by itself,
    // without another press of the save button.
    form->titulo()->setText(u"   "_s);
    form->botonGuardar()->click();
    EXPECT_TRUE(form->errorTitulo()->isVisible());
    EXPECT_EQ(form->errorTitulo()->text(), u"El título es obligatorio"_s);
    form->titulo()->setText(u"Pago luz CFE"_s);
    EXPECT_FALSE(form->errorTitulo()->isVisible());
    form->botonHora()->click();
    form->hora()->setTime(QTime(14, 30));
    QTest::keyClicks(form->monto(), u"425"_s);
    // The amount's calculator: 425 × 2 is written 850.00.
    QAction* calcAccion = form->monto()->findChild<QAction*>(u"calcRecordatorio"_s);
    ASSERT_NE(calcAccion, nullptr);
    EXPECT_EQ(calcAccion->toolTip(), u"Abrir calculadora"_s);
    calcAccion->trigger();
    auto* calc = ConsolaEnVivo::esperar<ErpCalculadoraModal>();
    ASSERT_NE(calc, nullptr);
    for (const QString& k : {u"×"_s, u"2"_s}) calc->pulsar(k);
    ui_test::click(calc->findChild<QPushButton*>(u"calcAplicar"_s));
    ASSERT_TRUE(waitUntil([&] { return form->monto()->text() == u"850.00"_s; })) << form->monto()->text().toStdString();
    const QDate manana = Clock::now().addSecs(24 * 3600).date();
    // Nothing above set a date: the form proposes tomorrow on its own.
    EXPECT_EQ(form->fechaLimite().date(), manana);
    ui_test::screenshotWithDialogs(consola.root.get(), {form}, u"erp_recordatorio_form_390"_s);
    form->botonGuardar()->click();
    ASSERT_TRUE(waitUntil([] { return ConsolaEnVivo::abierto<ModalRecordatorioForm>() == nullptr; }, std::chrono::seconds(10)));
    ASSERT_TRUE(waitUntil([&] { return tarjetasRecordatorio(s).size() == 1; }));
    RecordatorioCard* card = tarjetasRecordatorio(s).first();
    EXPECT_EQ(textoRecordatorio(card, "recordatorioVence"), u"Vence en 1 día ("_s + fechaMx(manana) + u")"_s);
    EXPECT_EQ(textoRecordatorio(card, "recordatorioMonto"), u"$850.00"_s);
    // The label holds the amount and the wording together, so each part is searched for
    // separately; indexOf gives -1 when it is absent.
    EXPECT_NE(s->kpis()->total()->text().indexOf(u"$850.00"_s), -1);
    EXPECT_NE(s->kpis()->total()->text().indexOf(u"estimado por liquidar"_s), -1);
    EXPECT_EQ(s->kpis()->tareas()->text(), u"1 tareas"_s);
    EXPECT_EQ(s->chipEstado(0)->text(), u"Pendientes (1)"_s);
    // Postponing is offered while the reminder is open. After it is resolved, the same menu is
    // expected without that entry.
    EXPECT_EQ(card->opcionesMenu(), (QStringList{u"Posponer..."_s, u"Editar"_s, u"Eliminar"_s}));
    ui_test::screenshot(consola.root.get(), {390, 844}, u"erp_recordatorios_390"_s);

    // The drawer's "Recordatorios" entry carries the pending count.
    ErpDrawer* cajon = ErpDrawer::abrir(consola.c(), s);
    ASSERT_NE(cajon, nullptr);
    const QList<QLabel*> insignias = cajon->findChildren<QLabel*>(u"badgeErp"_s);
    // The search covers the whole drawer, so a size of one also shows that no other entry carries
    // a badge.
    ASSERT_EQ(insignias.size(), 1);
    EXPECT_EQ(insignias.first()->text(), u"1"_s);
    cajon->cerrar();
    // A veil may still exist as a child after closing, so what matters is that none is visible;
    // finding none at all passes too.
    for (QWidget* velo : s->findChildren<QWidget*>(u"veloErp"_s))
        EXPECT_FALSE(velo->isVisible()) << "the closed drawer's veil no longer dims the screen";

    // "Próxima semana": postponed, the hour kept.
    card->posponer();
    auto* posponer = ConsolaEnVivo::esperar<ModalPosponerRecordatorio>();
    ASSERT_NE(posponer, nullptr);
    EXPECT_EQ(posponer->seleccionada(), 0) << "tomorrow is chosen when it opens";
    // Option 2 is the last of the quick dates, seven days ahead, which the row read below
    // confirms.
    posponer->opcion(2)->click();
    EXPECT_EQ(posponer->seleccionada(), 2);
    ui_test::screenshotWithDialogs(consola.root.get(), {posponer}, u"erp_posponer_390"_s);
    posponer->botonConfirmar()->click();
    ASSERT_TRUE(waitUntil([] { return ConsolaEnVivo::abierto<ModalPosponerRecordatorio>() == nullptr; }, std::chrono::seconds(10)));
    // Reads the saved row itself. The date is turned into text by the database, so it is compared
    // with the ISO date as a plain string.
    const QJsonObject fila = be().queryOne(u"select estado, hora_limite, fecha_limite::text as f from erp_recordatorios "
                                           "where id_negocio = $1::uuid"_s,
                                           {ui_test::kDemoNegocio});
    EXPECT_EQ(fila.value("estado").toString(), u"pospuesto"_s);
    EXPECT_EQ(fila.value("hora_limite").toString(), u"14:30"_s);
    // Counted from now and not from the old deadline: a reminder due tomorrow moves to today + 7,
    // not to today + 8.
    EXPECT_EQ(fila.value("f").toString(), Clock::now().addDays(7).date().toString(Qt::ISODate));
    EXPECT_TRUE(FloatingMessages::lastText().startsWith(u"Recordatorio pospuesto al "_s));

    // "Resolver": the card becomes resolved under "Todos".
    recordatorios.setFiltroEstado(u"todos"_s);
    ASSERT_TRUE(waitUntil([&] { return tarjetasRecordatorio(s).size() == 1; }));
    // The filter change refills the list, so the card is fetched again before it is used.
    card = tarjetasRecordatorio(s).first();
    ASSERT_NE(card->botonResolver(), nullptr);
    card->botonResolver()->click();
    // There is one card both before and after the save, so the count alone would pass at once; the
    // resolved label must also have text. The cards are read anew on each try, as the refresh may
    // replace them.
    ASSERT_TRUE(waitUntil([&] {
        const auto t = tarjetasRecordatorio(s);
        return t.size() == 1 && !textoRecordatorio(t.first(), "recordatorioResuelto").isEmpty();
    }, std::chrono::seconds(10)));
    EXPECT_EQ(textoRecordatorio(tarjetasRecordatorio(s).first(), "recordatorioResuelto"), u"Resuelto"_s);
    EXPECT_EQ(FloatingMessages::lastText(), u"Recordatorio \"Pago luz CFE\" resuelto."_s);
    EXPECT_EQ(tarjetasRecordatorio(s).first()->opcionesMenu(), (QStringList{u"Editar"_s, u"Eliminar"_s}));
    consola.tamano({1280, 800});
    // Gives the wide layout time to settle before positions are read from it.
    testing_support::pump(std::chrono::milliseconds(100));
    // "Centro: …" sits under the title, on its left.
    auto* centro = s->findChild<QPushButton*>(u"recordatoriosCentro"_s);
    ASSERT_NE(centro, nullptr);
    EXPECT_LT(centro->x(), s->width() / 4);
    ui_test::screenshot(consola.root.get(), {1280, 800}, u"erp_recordatorios_1280"_s);
    recordatorios.setFiltroEstado(u"pendientes"_s);
}
