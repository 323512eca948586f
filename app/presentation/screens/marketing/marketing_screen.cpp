/*
 * Shows the coupon cards and the loyalty panel as two tabs and turns card actions into provider
 * calls. When marketing_ signals a change, render() rebuilds the cards from its coupon list and
 * acomodar() places them together with the floating button; tab changes and resizes go straight to
 * acomodar(). Coupons are requested on the first show and by the refresh button. Deleting asks for
 * confirmation first, and both coroutines report failures as floating messages.
 */
#include "presentation/screens/marketing/marketing_screen.h"
#include "core/theme/app_glyphs.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>


#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/marketing/marketing_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/marketing/crear_cupon_screen.h"
#include "presentation/screens/marketing/cupon_card.h"
#include "presentation/screens/marketing/puntos_fidelidad_admin_widget.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/lista_tarjetas_view.h"

#include "core/theme/app_icons.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pestanas.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kAltoTarjeta = 185;
}  // namespace

MarketingScreen::MarketingScreen(MarketingProvider& marketing, NegocioProvider& negocio, QWidget* parent)
    : QWidget(parent), marketing_(marketing), negocio_(negocio) {
    setObjectName(u"MarketingScreen"_s);
    UiEstilo::pagina(this);
    const AppTheme& t = AppTheme::current();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* barra = new AppBarVolver(u"Marketing & Lealtad"_s, [this] {
        if (Navigator* nav = Navigator::navigatorKey(); nav->canPop()) nav->popPage(this);
    }, this);
    QVBoxLayout* colBarra = barra->columna();
    colBarra->setContentsMargins(8, 8, 12, 0);
    colBarra->setSpacing(4);
    QHBoxLayout* filaBarra = barra->fila();
    auto* recargar = new QToolButton(barra);
    recargar->setObjectName(u"recargar"_s);
    recargar->setIcon(AppIcons::icon(AppGlyphs::refresh(), t.text, 22));
    recargar->setIconSize(QSize(22, 22));
    recargar->setToolTip(u"Actualizar"_s);
    recargar->setAccessibleName(u"Actualizar"_s);
    recargar->setAutoRaise(true);
    recargar->setFixedSize(44, 44);
    connect(recargar, &QToolButton::clicked, this, [this] {
        Haptics::light();
        marketing_.cargarCupones();
    });
    filaBarra->addWidget(recargar);
    tabs_ = new UiPestanas(barra);
    tabs_->setObjectName(u"tabs"_s);
    tabs_->setExpanding(true);
    tabs_->addTab(u"Cupones"_s);
    tabs_->addTab(u"Puntos de Fidelidad"_s);
    colBarra->addWidget(tabs_);
    raiz->addWidget(barra);

    paginas_ = new QStackedWidget(this);
    ListaTarjetasView::EstadoVacio vacio;
    vacio.icono = AppGlyphs::percent();
    vacio.color = AppTheme::kViolet;
    vacio.ladoIcono = 40;
    vacio.titulo = u"Sin cupones activos"_s;
    vacio.texto = u"Crea cupones de descuento desde aquí para utilizarlos en caja o publicarlos para tus clientes."_s;
    cupones_ = new ListaTarjetasView(vacio, u"listaCupones"_s, paginas_);
    paginas_->addWidget(cupones_);
    puntos_ = new PuntosFidelidadAdminWidget(negocio_, paginas_);
    paginas_->addWidget(puntos_);
    raiz->addWidget(paginas_, 1);
    // Connected after the tabs are added, because the first addTab() already emits currentChanged
    // and acomodar() needs nuevo_, which is created further down. The tab index doubles as the
    // page index, so tabs and pages must be added in the same order.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        tab_ = i;
        paginas_->setCurrentIndex(i);
        acomodar();
    });

    // Belongs to no layout, since it floats over the pages; acomodar() sizes and places it.
    auto* nuevo = new UiBoton(u"Nuevo Cupón"_s, UiEstilo::Variante::primary, this);
    nuevo->setIcono(AppGlyphs::plus());
    UiEstilo::elevar(nuevo, 2);
    nuevo_ = nuevo;
    nuevo_->setObjectName(u"nuevoCupon"_s);
    connect(nuevo_, &QPushButton::clicked, this, [this] {
        Haptics::medium();
        abrirFormulario();
    });

    connect(&marketing_, &MarketingProvider::changed, this, &MarketingScreen::render);
    render();
}

MarketingScreen* MarketingScreen::crear(AppContainer& container, QWidget* parent) {
    return new MarketingScreen(container.get<MarketingProvider>(), container.get<NegocioProvider>(), parent);
}

// Goes through the tab bar so that its signal updates tab_, the page and the button together.
void MarketingScreen::setTab(int indice) { tabs_->setCurrentIndex(indice); }

void MarketingScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (abierta_) return;
    abierta_ = true;
    // The zero timer lets the show event finish before loading starts. With this as its context,
    // the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { marketing_.cargarCupones(); });
}

void MarketingScreen::render() {
    using Vista = ListaTarjetasView::Vista;
    // Loading is tested first, so a reload shows the loading view even when coupons are already
    // present.
    cupones_->mostrar(marketing_.isLoading()            ? Vista::cargando
                      : marketing_.cupones().isEmpty() ? Vista::vacio
                                                       : Vista::lista);
    // A card may be the sender of the change (its menu): deleted later.
    for (CuponCard* c : tarjetas_) {
        // Hidden at once, since deleteLater() leaves the old card alive until control returns to
        // the event loop.
        c->hide();
        c->deleteLater();
    }
    tarjetas_.clear();
    for (const Cupon& cupon : marketing_.cupones()) {
        // Each callback keeps its own copy of the coupon, so it does not depend on the provider's
        // list staying unchanged while the card exists.
        auto* card = new CuponCard(
            cupon, [this, cupon] { abrirFormulario(cupon); }, [this, cupon] { toggleActivo(cupon); },
            [this, cupon] { confirmarEliminar(cupon); }, cupones_->rejilla());
        // Child widgets created under an already visible parent stay hidden until shown.
        card->show();
        tarjetas_ << card;
    }
    acomodar();
}

void MarketingScreen::acomodar() {
    nuevo_->setVisible(tab_ == 0);
    nuevo_->adjustSize();
    // Keeps a margin of 16 from the right and bottom edges: in a screen 800 wide, a button 160
    // wide goes to x = 800 - 160 - 16 = 624. adjustSize() comes first because the position depends
    // on the button's size.
    nuevo_->move(width() - nuevo_->width() - 16, height() - nuevo_->height() - 16);
    nuevo_->raise();
    ListaTarjetasView::Medidas medidas;
    medidas.altoTarjeta = kAltoTarjeta;
    medidas.extraAncho = 72;
    cupones_->acomodar({tarjetas_.begin(), tarjetas_.end()}, Breakpoints::isWide(width()), medidas);
}

void MarketingScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    acomodar();
}

void MarketingScreen::abrirFormulario(std::optional<Cupon> cupon) {
    Navigator::navigatorKey()->push(new CrearCuponScreen(marketing_, std::move(cupon)));
}

// The coupon is taken by value so the coroutine owns it: the card whose callback started this may
// be deleted while the call is pending. No member is touched after the await, and success shows no
// message.
QCoro::Task<> MarketingScreen::toggleActivo(Cupon cupon) {
    QString error;
    try {
        co_await marketing_.toggleActivo(std::move(cupon));
        co_return;
    } catch (...) {
        error = errorText(std::current_exception());
    }
    FloatingMessages::error(u"Error: "_s + error);
}

QCoro::Task<> MarketingScreen::confirmarEliminar(Cupon cupon) {
    QPointer<MarketingScreen> self(this);
    const QString texto = u"¿Estás seguro de que deseas eliminar permanentemente el cupón \""_s + cupon.nombre +
                          u"\"? Esta acción no se puede deshacer."_s;
    const bool si = co_await DialogoConfirmarEliminar::preguntar(this, u"Eliminar Cupón"_s, texto);
    // The screen may be destroyed while the dialog is open, so self is checked before marketing_
    // is used. After the second await just locals are read.
    if (!self || !si) co_return;
    QString error;
    bool ok = true;
    try {
        co_await marketing_.eliminarCupon(std::move(cupon));
    } catch (...) {
        ok = false;
        error = errorText(std::current_exception());
    }
    if (ok) FloatingMessages::success(u"Cupón eliminado exitosamente"_s, 4000);
    else FloatingMessages::error(u"Error: "_s + error);
}
