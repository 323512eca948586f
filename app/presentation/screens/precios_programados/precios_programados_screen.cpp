/*
 * Shows the scheduled price rules of one business as cards and opens the editor or the delete
 * question for them. The rules live in the provider: the screen asks it to load, toggle or delete,
 * and render rebuilds the cards whenever it emits changed. acomodar then places the cards and
 * adapts the header and the floating button to the width, and it also runs alone on each resize.
 * The first load waits until the screen is shown, and crear connects the screen's back and menu
 * signals to the navigator.
 */
#include "presentation/screens/precios_programados/precios_programados_screen.h"
#include "core/theme/app_glyphs.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/screens/home/home_screen.h"
#include "presentation/screens/precios_programados/crear_editar_regla_dialog.h"
#include "presentation/screens/precios_programados/regla_precio_card.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/lista_tarjetas_view.h"

#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kAltoTarjeta = 180;

// A 44-px square of `fondo` with a hairline border and a glyph; the layout takes
// its frame, b->parentWidget().
QToolButton* botonCuadrado(const QString& glifo, const QString& tooltip, QWidget* parent, const QColor& fondo = {},
                           const QColor& tinta = {}) {
    const AppTheme& t = AppTheme::current();
    // Without a fondo the square takes the theme's surface colour and border; with one, as for the
    // blue "nuevo" button, the border colour is left invalid.
    auto* caja = new UiSuperficie(fondo.isValid() ? fondo : t.surface, fondo.isValid() ? QColor() : t.border,
                                  AppTheme::kRadiusIcon, parent);
    caja->setFixedSize(44, 44);
    auto* capa = new QVBoxLayout(caja);
    capa->setContentsMargins(0, 0, 0, 0);
    auto* b = new QToolButton(caja);
    b->setToolTip(tooltip);
    // The button has no text, so the tooltip also serves as its name for screen readers.
    b->setAccessibleName(tooltip);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(AppIcons::icon(glifo, tinta.isValid() ? tinta : t.text, 22));
    b->setIconSize(QSize(22, 22));
    capa->addWidget(b);
    return b;
}

}  // namespace

// Both providers are kept by reference and must outlive the screen.
PreciosProgramadosScreen::PreciosProgramadosScreen(PreciosProgramadosProvider& precios, CatalogoProvider& catalogo,
                                                   QString idNegocio, QWidget* parent)
    : QWidget(parent), precios_(precios), catalogo_(catalogo), idNegocio_(std::move(idNegocio)) {
    setObjectName(u"PreciosProgramadosScreen"_s);
    UiEstilo::pagina(this);
    const AppTheme& tema = AppTheme::current();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* cab = new QHBoxLayout;
    cab->setContentsMargins(12, 14, 12, 10);
    cab->setSpacing(8);
    primerBoton_ = botonCuadrado(AppGlyphs::menu(), u"Menú"_s, this);
    primerBoton_->setObjectName(u"primerBoton"_s);
    // One button has two roles, chosen from the width at the moment of the click: back on a wide
    // screen, menu on a narrow one. acomodar picks the icon and tooltip by the same test, so the
    // two must change together.
    connect(primerBoton_, &QToolButton::clicked, this, [this] {
        if (Breakpoints::isWide(width())) emit volver();
        else emit abrirMenu();
    });
    cab->addWidget(primerBoton_->parentWidget());
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    auto* caption = new QLabel(u"HERRAMIENTAS & TARIFAS"_s, this);
    UiEstilo::rol(caption, UiEstilo::Rol::overline);
    auto* titulo = new QLabel(u"Precios Programados"_s, this);
    titulo->setObjectName(u"titulo"_s);
    UiEstilo::colorTexto(titulo, tema.titleText);
    UiEstilo::fuente(titulo, 17, QFont::Bold);
    // The titles ignore their size hints, so a narrow window cuts them short instead of pushing
    // the buttons out.
    for (QLabel* l : {caption, titulo}) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulos->addWidget(caption);
    titulos->addWidget(titulo);
    cab->addLayout(titulos, 1);
    auto* actualizar = botonCuadrado(AppGlyphs::refresh(), u"Actualizar"_s, this);
    actualizar->setObjectName(u"actualizar"_s);
    connect(actualizar, &QToolButton::clicked, this, [this] {
        if (!idNegocio_.isEmpty()) precios_.cargarReglas(idNegocio_);
    });
    cab->addWidget(actualizar->parentWidget());
    auto* nuevo = botonCuadrado(AppGlyphs::plus(), u"Nuevo Precio Programado"_s, this, QColor::fromRgba(AppTheme::kPrimaryBlue), Qt::white);
    nuevo->setObjectName(u"nuevo"_s);
    connect(nuevo, &QToolButton::clicked, this, [this] { abrirCrearEditarDialog(); });
    cab->addWidget(nuevo->parentWidget());
    raiz->addLayout(cab);

    ListaTarjetasView::EstadoVacio vacio;
    vacio.icono = AppGlyphs::clock();
    vacio.color = AppTheme::kPrimaryBlue;
    vacio.ladoIcono = 42;
    vacio.titulo = u"Sin precios programados"_s;
    vacio.texto = u"Crea tarifas automáticas por horario como Tarifa Nocturna, Happy Hour o aumentos en fines de semana."_s;
    vacio.boton = u"Crear Primera Regla"_s;
    vacio.nombreBoton = u"crearPrimera"_s;
    cuerpo_ = new ListaTarjetasView(vacio, u"listaReglas"_s, this);
    connect(cuerpo_, &ListaTarjetasView::botonVacioPulsado, this, [this] { abrirCrearEditarDialog(); });
    raiz->addWidget(cuerpo_, 1);

    // This button belongs to no layout, since it floats over the list; acomodar sets its size,
    // position and visibility.
    auto* flotante = new UiBoton(u"Nuevo Precio Programado"_s, UiEstilo::Variante::primary, this);
    flotante->setIcono(AppGlyphs::plus());
    UiEstilo::elevar(flotante, 2);
    flotante_ = flotante;
    flotante_->setObjectName(u"nuevoFlotante"_s);
    connect(flotante_, &QPushButton::clicked, this, [this] { abrirCrearEditarDialog(); });

    // Connected and rendered only now because render uses cuerpo_, flotante_ and primerBoton_. The
    // direct call shows rules the provider may already hold, without waiting for its next signal.
    connect(&precios_, &PreciosProgramadosProvider::changed, this, &PreciosProgramadosScreen::render);
    render();
}

// The business id stays empty when there is no registered profile provider, no profile or no
// business in it. The screen then opens but loads nothing.
PreciosProgramadosScreen* PreciosProgramadosScreen::crear(AppContainer& container, QWidget* parent) {
    QString idNegocio;
    if (container.has<ProfileProvider>())
        if (const auto& perfil = container.get<ProfileProvider>().profile(); perfil && perfil->idNegocio)
            idNegocio = *perfil->idNegocio;
    auto* screen = new PreciosProgramadosScreen(container.get<PreciosProgramadosProvider>(),
                                                container.get<CatalogoProvider>(), idNegocio, parent);
    connect(screen, &PreciosProgramadosScreen::volver, screen, [screen] {
        if (Navigator* nav = Navigator::navigatorKey(); nav->canPop()) nav->popPage(screen);
    });
    connect(screen, &PreciosProgramadosScreen::abrirMenu, screen, [] {
        // The drawer lives on the home screen under the pushed pages.
        Navigator* nav = Navigator::navigatorKey();
        QWidget* primera = nav->firstRoute();
        // The home screen may be the first route itself or sit somewhere inside it, so both are
        // tried; if neither holds, the press does nothing.
        HomeScreen* home = primera ? qobject_cast<HomeScreen*>(primera) : nullptr;
        if (!home && primera) home = primera->findChild<HomeScreen*>();
        if (!home) return;
        // The pages above are popped first so that the drawer is not opened beneath them. From
        // here on the lambda uses only nav and home, not the screen being left.
        nav->popToFirst();
        home->openDrawer();
    });
    return screen;
}

// Show events come again each time the widget is hidden and shown, so abierta_ limits the load to
// the first one. The timer is tied to this, so it does not fire if the screen is destroyed first.
void PreciosProgramadosScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (abierta_) return;
    abierta_ = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] {
        if (idNegocio_.isEmpty()) return;
        precios_.cargarReglas(idNegocio_);
        // The list does not need the catalogue; it is loaded here for the rule editor, which
        // receives catalogo_.
        catalogo_.cargarCatalogo(idNegocio_);
    });
}

void PreciosProgramadosScreen::render() {
    const QList<ReglaPrecioProgramado> reglas = precios_.reglas();
    using Vista = ListaTarjetasView::Vista;
    // Existing rules win over the loading state, so a refresh keeps the cards on screen; the
    // loading view appears only while the list is empty.
    cuerpo_->mostrar(!reglas.isEmpty() ? Vista::lista : precios_.isLoading() ? Vista::cargando : Vista::vacio);
    // A card may be the sender of the change (its switch): deleted later.
    for (ReglaPrecioCard* c : tarjetas_) {
        // deleteLater waits for the event loop, so the old card is hidden now to keep it from
        // showing among the new ones.
        c->hide();
        c->deleteLater();
    }
    // Emptied before the layout below, so that acomodar never places a card that is about to be
    // deleted.
    tarjetas_.clear();
    for (const ReglaPrecioProgramado& r : reglas) {
        // The card's callbacks run long after this loop, so they capture copies; r refers to an
        // element of the local list, which is gone when render returns.
        const QString id = r.id;
        const QString nombre = r.nombre;
        auto* card = new ReglaPrecioCard(
            r, [this, r] { abrirCrearEditarDialog(r); }, [this, id, nombre] { confirmarEliminar(id, nombre); },
            [this, id](bool valor) { precios_.toggleActivo(id, valor); }, cuerpo_->rejilla());
        // A child created under a parent that is already visible stays hidden until it is shown
        // explicitly.
        card->show();
        tarjetas_ << card;
    }
    acomodar();
}

void PreciosProgramadosScreen::acomodar() {
    const bool ancho = Breakpoints::isWide(width());
    primerBoton_->setIcon(AppIcons::icon(ancho ? AppGlyphs::back() : AppGlyphs::menu(), AppTheme::current().text, 22));
    primerBoton_->setToolTip(ancho ? u"Volver"_s : u"Menú"_s);
    primerBoton_->setAccessibleName(ancho ? u"Volver"_s : u"Menú"_s);
    flotante_->setVisible(!ancho);
    if (!ancho) {
        flotante_->adjustSize();
        // Pinned 16 px from the bottom right corner: in a 390 x 800 window, a 220 x 48 button goes
        // to x = 390 - 220 - 16 = 154 and y = 800 - 48 - 16 = 736. adjustSize has to run first, as
        // both sums use the button's size, and raise keeps it above the list.
        flotante_->move(width() - flotante_->width() - 16, height() - flotante_->height() - 16);
        flotante_->raise();
    }
    ListaTarjetasView::Medidas medidas;
    medidas.altoTarjeta = kAltoTarjeta;
    medidas.margenAncho = 18;
    medidas.altoPorAncho = true;
    cuerpo_->acomodar({tarjetas_.begin(), tarjetas_.end()}, ancho, medidas);
}

void PreciosProgramadosScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    acomodar();
}

// Without a rule the editor is opened for a new one, with a rule for editing it. No result is read
// here: the cards change when the provider emits changed.
QCoro::Task<> PreciosProgramadosScreen::abrirCrearEditarDialog(std::optional<ReglaPrecioProgramado> regla) {
    QPointer<PreciosProgramadosScreen> self(this);
    Haptics::medium();
    co_await CrearEditarReglaDialog::show(this, precios_, catalogo_, std::move(regla));
    // The screen may have been destroyed while the dialog was open, so code that touches members
    // belongs after this check.
    if (!self) co_return;
}

// The id and the name are taken by value because the coroutine outlives its caller: a render
// during the question deletes the card, and with it the lambda that held them.
QCoro::Task<> PreciosProgramadosScreen::confirmarEliminar(QString idRegla, QString nombre) {
    QPointer<PreciosProgramadosScreen> self(this);
    const QString texto = u"La regla \""_s + nombre +
                          u"\" se eliminará permanentemente y los productos volverán a su precio regular."_s;
    const bool si = co_await DialogoConfirmarEliminar::preguntar(this, u"¿Eliminar precio programado?"_s, texto);
    if (!self || !si) co_return;
    // The card is not removed here; it goes when the provider emits changed and render finds the
    // rule gone from the list.
    precios_.eliminarRegla(idRegla);
}
