/*
 * Exercises the UI component kit on real widgets: some tests read pixels from a grabbed widget,
 * others compare size hints, palette entries and properties. The fixture installs the theme before
 * a test body runs, so the widgets are built against it. The gallery test composes the kit on one
 * page and captures it at a phone and a desktop width, light and dark. The other tests change a
 * hook or a state such as size, fill, outline, error or busy, and several undo the change to see
 * that the former look comes back.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_campo_texto.h"
#include "presentation/widgets/ui/ui_casilla.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_encabezado_seccion.h"
#include "presentation/widgets/ui/ui_estado_vacio.h"
#include "presentation/widgets/ui/ui_fila_lista.h"
#include "presentation/widgets/ui/ui_interruptor.h"
#include "presentation/widgets/ui/ui_marco_dialogo.h"
#include "presentation/widgets/ui/ui_pestanas.h"
#include "presentation/widgets/ui/ui_radio.h"
#include "presentation/widgets/ui/ui_selector_fecha.h"
#include "presentation/widgets/ui/ui_selector_hora.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "test_support.h"
#include "ui_test_support.h"
#include "ui_theme_support.h"

namespace {

using namespace Qt::StringLiterals;

class UiKit : public ::testing::Test {
protected:
    // Runs before the test body, so the theme is in place by the time a test creates its first
    // widget.
    void SetUp() override { ui_test::installTheme(); }
};

// The fill of a button as drawn: beside its left edge, clear of the text.
QColor relleno(QWidget* w) {
    // The sample is 8 px in from the left at mid-height, so a caller needs a button whose padding
    // is wider than that; the image keeps its alpha, which the fading tests read.
    const QImage img = w->grab().toImage();
    return img.pixelColor(8, img.height() / 2);
}

// Every component of the kit on one page, as a screen would compose them.
QWidget* galeria() {
    // The page is returned without a parent and the caller owns it; the widgets added below end up
    // in its tree and go with it.
    auto* pagina = new QWidget();
    UiEstilo::pagina(pagina);
    auto* scroll = new QScrollArea(pagina);
    // Lets the body follow the width of the viewport, so the same page lays itself out again at
    // 390 and at 1280.
    scroll->setWidgetResizable(true);
    auto* cuerpo = new QWidget();
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    col->addWidget(new UiTexto(u"Resumen del día"_s, UiEstilo::Rol::headline));
    col->addWidget(new UiTexto(Formato::dinero(12666.5), UiEstilo::Rol::display));
    col->addWidget(new UiTexto(Formato::conteo(1, u"pedido"_s) + u" · "_s + Formato::conteo(3, u"categoría"_s), UiEstilo::Rol::muted));
    auto* tabs = new UiPestanas();
    tabs->addTab(u"Efectivo"_s);
    tabs->addTab(u"Tarjeta"_s);
    tabs->addTab(u"Transferencia"_s);
    col->addWidget(tabs);
    auto* card = new UiTarjeta();
    card->contenido()->addWidget(new UiTexto(u"Mesa 4"_s, UiEstilo::Rol::subtitle));
    auto* chips = new QHBoxLayout();
    chips->addWidget(new UiChip(u"Pagado"_s, UiEstilo::Tono::success));
    chips->addWidget(new UiChip(u"Pendiente"_s, UiEstilo::Tono::warning));
    chips->addWidget(new UiChip(u"Cancelado"_s, UiEstilo::Tono::danger));
    // The stretch takes the spare width, which keeps the chips at their own size on the left
    // instead of spreading them over the card.
    chips->addStretch(1);
    card->contenido()->addLayout(chips);
    col->addWidget(card);
    auto* filtros = new QHBoxLayout();
    auto* todos = new UiChipFiltro(u"Todos"_s);
    todos->setChecked(true);
    filtros->addWidget(todos);
    filtros->addWidget(new UiChipFiltro(u"Pendientes"_s));
    filtros->addStretch(1);
    col->addLayout(filtros);
    auto* seccion = new UiEncabezadoSeccion(u"Impresoras"_s);
    seccion->agregarAccion(u"Agregar"_s);
    col->addWidget(seccion);
    auto* fila = new UiFilaLista(u"Impresora de cocina"_s, u"192.168.1.40 · Ethernet"_s);
    fila->setIcono(AppGlyphs::printer());
    fila->setChevron(true);
    col->addWidget(fila);
    auto* filaMonto = new UiFilaLista(u"Efectivo"_s, Formato::conteo(2, u"venta"_s));
    filaMonto->setIcono(AppGlyphs::cash(), QColor::fromRgba(AppTheme::kSuccess));
    filaMonto->setTextoFinal(Formato::dinero(666.5));
    col->addWidget(filaMonto);
    auto* campo = new UiCampoTexto(u"Nombre del producto"_s, u"Ej. Café americano"_s);
    // Sets the error up front so that the captures include the field with its error line.
    campo->setError(u"Escribe un nombre"_s);
    col->addWidget(campo);
    auto* fechas = new QHBoxLayout();
    fechas->addWidget(new UiSelectorFecha(QDate(2026, 12, 15)));
    fechas->addWidget(new UiSelectorHora(QTime(14, 5)));
    col->addLayout(fechas);
    auto* opciones = new QHBoxLayout();
    auto* casilla = new UiCasilla(u"Imprimir ticket"_s);
    casilla->setChecked(true);
    opciones->addWidget(casilla);
    auto* radio = new UiRadio(u"Para llevar"_s);
    radio->setChecked(true);
    opciones->addWidget(radio);
    auto* sw = new UiInterruptor();
    sw->setChecked(true);
    opciones->addWidget(sw);
    opciones->addStretch(1);
    col->addLayout(opciones);
    auto* botones = new QHBoxLayout();
    auto* primario = new UiBoton(u"Cobrar "_s + Formato::dinero(666.5));
    primario->setIcono(AppGlyphs::cash());
    botones->addWidget(primario);
    botones->addWidget(new UiBoton(u"Cancelar"_s, UiEstilo::Variante::secondary));
    col->addLayout(botones);
    auto* mas = new QHBoxLayout();
    auto* ocupado = new UiBoton(u"Guardando"_s);
    // Shows the busy state beside an ordinary button of another variant in the same row.
    ocupado->setOcupado(true);
    mas->addWidget(ocupado);
    mas->addWidget(new UiBoton(u"Eliminar"_s, UiEstilo::Variante::danger));
    col->addLayout(mas);
    // The alignment leaves the text button at its own width; without it the column would offer it
    // the full width.
    col->addWidget(new UiBoton(u"Ver detalle"_s, UiEstilo::Variante::text), 0, Qt::AlignLeft);
    auto* vacio = new UiEstadoVacio(AppGlyphs::receipt(), u"Sin pedidos"_s, u"Los pedidos del día aparecen aquí."_s);
    vacio->setAccion(u"Actualizar"_s);
    col->addWidget(vacio);
    // The scroll area takes ownership of the body here. The body already has its layout, which Qt
    // requires before setWidget for the contents to show.
    scroll->setWidget(cuerpo);
    auto* l = new QVBoxLayout(pagina);
    // Without margins the scroll area covers the page from edge to edge, and the body's own
    // margins give the spacing.
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(scroll);
    return pagina;
}

TEST_F(UiKit, GalleryFitsThePhoneAndUsesTheWidth) {
    // Builds a new gallery for each theme, so nothing set for the light pass reaches the dark one.
    for (const bool oscuro : {false, true}) {
        std::unique_ptr<QWidget> pagina(galeria());
        // The dark scope is set on the page after its components exist, so it has to reach widgets
        // that are already built.
        if (oscuro) UiEstilo::temaOscuro(pagina.get());
        const QString sufijo = oscuro ? u"_oscuro"_s : QString();
        ui_test::screenshot(pagina.get(), {390, 1500}, u"kit_galeria"_s + sufijo + u"_390"_s);
        // Read after the capture at 390: a minimum width above that, passed up to the page, would
        // leave it wider than asked.
        EXPECT_EQ(pagina->width(), 390) << "a component forces the phone wider";
        ui_test::screenshot(pagina.get(), {1280, 1100}, u"kit_galeria"_s + sufijo + u"_1280"_s);
        EXPECT_EQ(pagina->width(), 1280);
    }
}

TEST_F(UiKit, DarkScopeRedrawsTheSameComponents) {
    // Two pages that differ in the dark scope alone; the buttons inside are built the same way, so
    // a difference in fill comes from the scope.
    QWidget claro, oscuro;
    UiEstilo::temaOscuro(&oscuro);
    for (QWidget* w : {&claro, &oscuro}) {
        auto* l = new QVBoxLayout(w);
        l->addWidget(new UiBoton(u"Guardar"_s));
    }
    claro.resize(200, 80);
    oscuro.resize(200, 80);
    claro.show();
    oscuro.show();
    // Lets the pending show and layout events run before the buttons are found and grabbed.
    QApplication::processEvents();
    auto* bClaro = claro.findChild<UiBoton*>();
    auto* bOscuro = oscuro.findChild<UiBoton*>();
    // The mask drops the alpha byte from both sides, so the comparison covers red, green and blue.
    EXPECT_EQ(relleno(bClaro).rgb() & 0xFFFFFF, QColor::fromRgba(AppTheme::kPrimaryBlue).rgb() & 0xFFFFFF);
    EXPECT_EQ(relleno(bOscuro).rgb() & 0xFFFFFF, QColor::fromRgba(AppTheme::kBrightBlue).rgb() & 0xFFFFFF);
}

// The size hook reaches the style: a small button is lower and a large one higher.
TEST_F(UiKit, ButtonSizesFollowTheirHook) {
    QWidget pagina;
    auto* col = new QVBoxLayout(&pagina);
    QList<UiBoton*> botones;
    // The order of this list gives the indexes used below: 0 is small, 1 is normal and 2 is large.
    for (UiEstilo::Tamano t : {UiEstilo::Tamano::small, UiEstilo::Tamano::normal, UiEstilo::Tamano::large}) {
        auto* b = new UiBoton(u"Guardar"_s, UiEstilo::Variante::primary, &pagina);
        UiEstilo::tamano(b, t);
        col->addWidget(b);
        botones << b;
    }
    pagina.show();
    EXPECT_LT(botones[0]->sizeHint().height(), botones[1]->sizeHint().height());
    EXPECT_LT(botones[1]->sizeHint().height(), botones[2]->sizeHint().height());
    // Changing the hook on a button that is already shown must refresh its size hint too, not just
    // at first polish.
    UiEstilo::tamano(botones[2], UiEstilo::Tamano::normal);
    EXPECT_EQ(botones[2]->sizeHint().height(), botones[1]->sizeHint().height());
}

// A fill, an outline and the tight padding set on one button add up: setting one
// undoes none of the others, and removing one gives back what was under it.
TEST_F(UiKit, FillOutlineAndTightPaddingAddUp) {
    QWidget pagina;
    auto* col = new QVBoxLayout(&pagina);
    // The untouched button is the reference: same label and variant, so its width and fill are
    // what the other must return to.
    auto* normal = new UiBoton(u"Lun"_s, UiEstilo::Variante::primary, &pagina);
    auto* b = new UiBoton(u"Lun"_s, UiEstilo::Variante::primary, &pagina);
    col->addWidget(normal);
    col->addWidget(b);
    // Masked like the result of the lambda below; with the alpha byte left in, the two could
    // differ for the same colour.
    const QRgb verde = AppPalette::kEmerald600 & 0xFFFFFF;
    const auto rgb = [](QWidget* w) { return relleno(w).rgb() & 0xFFFFFF; };
    UiEstilo::compacto(b);
    UiEstilo::colorRelleno(b, QColor::fromRgba(AppPalette::kEmerald600));
    pagina.show();
    EXPECT_LT(b->sizeHint().width(), normal->sizeHint().width());
    EXPECT_EQ(rgb(b), verde);
    // The outline goes on top of the fill, so the sampled pixel stops being green while the tight
    // padding keeps the button narrower than the reference.
    UiEstilo::colorContorno(b, QColor::fromRgba(AppTheme::kDanger));
    EXPECT_NE(rgb(b), verde);
    EXPECT_LT(b->sizeHint().width(), normal->sizeHint().width());
    // An invalid QColor takes the outline away. The green comes back without being set again, so
    // the button has to keep the fill while the outline covers it.
    UiEstilo::colorContorno(b, QColor());
    EXPECT_EQ(rgb(b), verde);
    UiEstilo::colorRelleno(b, QColor());
    EXPECT_EQ(rgb(b), rgb(normal));
    // Last of the three to go; with the padding restored the width matches the reference exactly.
    UiEstilo::compacto(b, false);
    EXPECT_EQ(b->sizeHint().width(), normal->sizeHint().width());
}

// A button in a colour of its own still shows when it is disabled: the fill and
// the outline fade instead of keeping their full colour.
TEST_F(UiKit, DisabledFillAndOutlineFade) {
    QWidget pagina;
    auto* col = new QVBoxLayout(&pagina);
    auto* lleno = new UiBoton(u"Cobrar"_s, UiEstilo::Variante::primary, &pagina);
    auto* contorno = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::secondary, &pagina);
    col->addWidget(lleno);
    col->addWidget(contorno);
    const QColor verde = QColor::fromRgba(AppTheme::kSuccess);
    const QColor rojo = QColor::fromRgba(AppTheme::kDanger);
    UiEstilo::colorRelleno(lleno, verde);
    UiEstilo::colorContorno(contorno, rojo, 0.06, 0.32);
    pagina.show();
    EXPECT_EQ(relleno(lleno).rgb(), verde.rgb());
    // The outlined button is checked through its palette, since its colour is in the label and a
    // sampled pixel would have to hit a letter.
    const QColor textoActivo = contorno->palette().color(QPalette::ButtonText);
    EXPECT_EQ(textoActivo.rgb(), rojo.rgb());
    lleno->setEnabled(false);
    contorno->setEnabled(false);
    // Drawn alone, the faded fill lets through what is under it.
    EXPECT_LT(relleno(lleno).alpha(), 160) << relleno(lleno).name(QColor::HexArgb).toStdString();
    EXPECT_NE(contorno->palette().color(QPalette::ButtonText), textoActivo);
    // Enabling again gives the full colour without another call to colorRelleno, so fading must
    // not overwrite the colour that was set.
    lleno->setEnabled(true);
    EXPECT_EQ(relleno(lleno).rgb(), verde.rgb());
}

// A compact or shrinkable button narrower than its label draws the label smaller
// inside its own fill, enabled or not; one wide enough draws it as before.
TEST_F(UiKit, ANarrowButtonShrinksItsLabelInsideItsFill) {
    const QColor verde = QColor::fromRgba(AppTheme::kSuccess);
    struct Caso {
        const char* nombre;
        bool compacto;
        bool icono;
        int ancho;
    };
    // The label is the same in the four cases. Three widths (90, 110 and 120) are meant to be too
    // narrow for it, and 400 is the control with room to spare.
    for (const Caso& c : {Caso{"compacto", true, false, 90}, Caso{"encogible", false, false, 110},
                          Caso{"encogible con icono", false, true, 120}, Caso{"ancho de sobra", true, false, 400}}) {
        SCOPED_TRACE(c.nombre);
        QWidget pagina;
        auto* col = new QVBoxLayout(&pagina);
        auto* b = new UiBoton(u"Cobrar Selección ($70)"_s, UiEstilo::Variante::primary, &pagina);
        // Two separate ways to allow shrinking: the compact style hook, or the button's own switch
        // with the normal padding.
        if (c.compacto) UiEstilo::compacto(b);
        else b->setEncogible();
        if (c.icono) b->setIcono(AppGlyphs::cash());
        UiEstilo::colorRelleno(b, verde);
        b->setFixedWidth(c.ancho);
        col->addWidget(b);
        pagina.show();
        // The minimum must let a layout go below the full label. A compact button may ask for at
        // most its size hint, a shrinkable one for at most 96, which is under the fixed widths of
        // 110 and 120.
        EXPECT_LE(b->minimumSizeHint().width(), c.compacto ? b->sizeHint().width() : 96);
        // The fill beside both edges: the label stays inside them.
        const auto borde = [b](bool derecho) {
            const QImage img = b->grab().toImage();
            return img.pixelColor(derecho ? img.width() - 3 : 2, img.height() / 2);
        };
        EXPECT_EQ(borde(false).rgb(), verde.rgb()) << borde(false).name().toStdString();
        EXPECT_EQ(borde(true).rgb(), verde.rgb()) << borde(true).name().toStdString();
        b->setEnabled(false);
        // The limit of 160 out of 255 asks for a clearly translucent fill, about 63% opaque at
        // most.
        EXPECT_LT(borde(false).alpha(), 160) << borde(false).name(QColor::HexArgb).toStdString();
    }
}

TEST_F(UiKit, FieldErrorClearsOnceTheFieldIsEdited) {
    UiCampoTexto campo(u"Nombre"_s);
    // The field must be shown, because isVisible is false for a child while its window is hidden
    // and the check on the error line would fail.
    campo.show();
    campo.setError(u"Escribe un nombre"_s);
    auto* linea = campo.findChild<QLabel*>(u"campoError"_s);
    ASSERT_TRUE(linea);
    EXPECT_TRUE(linea->isVisible());
    EXPECT_EQ(campo.edit()->property("error"), QVariant(true));
    // Types through key events, as a user would, so the field's reaction to editing is what clears
    // the error.
    QTest::keyClicks(campo.edit(), u"Cafe"_s);
    EXPECT_FALSE(campo.tieneError());
    // Reads the pointer found before typing, so the field has to hide its error line and keep the
    // label alive.
    EXPECT_FALSE(linea->isVisible());
    // The property must be gone, not set to false: an invalid QVariant means the editor has no
    // such property.
    EXPECT_FALSE(campo.edit()->property("error").isValid());
    EXPECT_EQ(campo.texto(), u"Cafe"_s);
}

TEST_F(UiKit, BusyButtonKeepsItsWidthAndItsFormerEnabledState) {
    UiBoton boton(u"Cobrar $1,234.50"_s);
    boton.show();
    QApplication::processEvents();
    // Taken before the busy state empties the text; the hint must stay equal so that the
    // neighbours do not move.
    const int ancho = boton.sizeHint().width();
    boton.setOcupado(true);
    EXPECT_FALSE(boton.isEnabled());
    EXPECT_TRUE(boton.text().isEmpty());
    EXPECT_EQ(boton.sizeHint().width(), ancho);
    boton.setOcupado(false);
    EXPECT_TRUE(boton.isEnabled());
    EXPECT_EQ(boton.text(), u"Cobrar $1,234.50"_s);
    // A button disabled before the work stays disabled after it.
    boton.setEnabled(false);
    boton.setOcupado(true);
    boton.setOcupado(false);
    EXPECT_FALSE(boton.isEnabled());
}

TEST_F(UiKit, DialogFrameFitsThePhoneAndStacksItsActions) {
    QWidget ventana;
    ventana.resize(390, 844);
    UiEstilo::pagina(&ventana);
    ventana.show();
    auto* d = new UiMarcoDialogo(u"Cancelar venta"_s, &ventana);
    d->contenido()->addWidget(new UiTexto(u"La venta se cancela y el efectivo sale de la caja. Esta acción no se puede deshacer."_s));
    // The last argument is the result the dialog closes with: the click on this button further
    // down gives 1.
    auto* si = d->agregarAccion(u"Cancelar venta y reembolsar"_s, UiEstilo::Variante::danger, 1);
    auto* no = d->agregarAccion(u"Seguir editando"_s, UiEstilo::Variante::secondary, 0);
    // Unlike exec, open returns at once, so the test can go on to measure and click.
    d->open();
    QApplication::processEvents();
    // Leaves at least one kSpaceL free on both sides of the 390 px window.
    EXPECT_LE(d->width(), 390 - 2 * AppTheme::kSpaceL);
    // Stacked: the main action above the other, both the width of the foot.
    EXPECT_LT(si->geometry().top(), no->geometry().top());
    EXPECT_EQ(si->width(), d->pie()->width());
    EXPECT_GE(si->width(), si->sizeHint().width()) << "the main action is cut";
    ui_test::screenshotWithDialogs(&ventana, {d}, u"kit_dialogo_390"_s);
    QTest::mouseClick(si, Qt::LeftButton);
    EXPECT_EQ(d->result(), 1);
    // The window is on the stack and is the dialog's parent; deleting the dialog first takes it
    // out of the window's children, so it is not destroyed twice.
    delete d;
}

TEST_F(UiKit, TimePickerIsTwentyFourHoursInFiveMinuteSteps) {
    UiSelectorHora hora(QTime(23, 55));
    EXPECT_EQ(hora.text(), u"23:55"_s);
    // stepBy acts on the current section, so the minutes must be selected before stepping.
    hora.setCurrentSection(QDateTimeEdit::MinuteSection);
    hora.stepBy(1);
    // One step of five minutes from 23:55 carries into the hour and wraps past midnight to 0:00.
    EXPECT_EQ(hora.time(), QTime(0, 0));
    hora.setTime(QTime(14, 7));
    hora.setCurrentSection(QDateTimeEdit::MinuteSection);
    hora.stepBy(-1);
    // A step down from 14:07 lands on the five-minute mark, 14:05, and not on 14:02.
    EXPECT_EQ(hora.time(), QTime(14, 5));
}

TEST_F(UiKit, IconsComeFromTheIconFont) {
    EXPECT_FALSE(AppGlyphs::family().isEmpty()) << "the icon font did not load";
    for (const QString& s : {AppGlyphs::plus(), AppGlyphs::close(), AppGlyphs::printer(), AppGlyphs::cart()}) {
        EXPECT_TRUE(AppGlyphs::isGlyph(s));
        const QImage img = AppIcons::pixmap(s, Qt::black, 24).toImage();
        // Counts the pixels that are more than half opaque. Recognising the string as a glyph does
        // not prove that the font draws it, so more than 8 such pixels are asked for.
        int tinta = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) tinta += qAlpha(img.pixel(x, y)) > 128;
        EXPECT_GT(tinta, 8) << "the glyph draws nothing";
    }
}

}  // namespace
