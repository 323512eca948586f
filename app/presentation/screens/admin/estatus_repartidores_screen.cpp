/*
 * Builds the page that lists a fleet's couriers and lets a manager switch their access on or off.
 * The state lives in the provider: its changed signal runs render(), which throws the rows away
 * and builds them again from that state. A tap on a row's switch goes to cambiar(), which asks the
 * provider first and opens the reason dialog when an order comes back. Loading starts one turn of
 * the event loop after construction, and the refresh button and the pull gesture repeat it. The
 * work is done in coroutines, so they check that the screen still exists after a wait before they
 * touch it.
 */
#include "presentation/screens/admin/estatus_repartidores_screen.h"

#include <QCoro/QCoroSignal>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/admin/dialogo_desconexion_repartidor.h"
#include "presentation/widgets/barra_pagina.h"
#include "presentation/widgets/drawer/cobalu_drawer_overlay.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/lista_centrada_view.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kAnchoMaximo = 720;
constexpr int kPunto = 8;  // the access dot

// A floating message in grey: access cut is neither good nor bad news.
void mensajeGris(const QString& texto) {
    // The same grey serves as both colours of the box. The icon is aligned to the top so that it
    // stays beside the first line when the text wraps, and the text's stretch of 1 gives it the
    // width the icon leaves.
    const QColor gris = QColor::fromRgba(AppPalette::kGray600);
    auto* caja = new UiSuperficie(gris, gris, AppTokens::kRadiusM);
    caja->setObjectName(u"mensajeGris"_s);
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceM);
    fila->setSpacing(AppTheme::kSpaceM);
    auto* icono = new UiIcono(AppGlyphs::info(), 20, caja);
    icono->setColor(Qt::white);
    fila->addWidget(icono, 0, Qt::AlignTop);
    auto* etiqueta = new UiTextoColor(texto, Qt::white, caja);
    etiqueta->setObjectName(u"mensajeGrisTexto"_s);
    etiqueta->setWordWrap(true);
    fila->addWidget(etiqueta, 1);
    FloatingMessages::showCustom(caja, FloatingMessages::kDefaultMs);
}

}  // namespace

EstatusRepartidoresScreen::EstatusRepartidoresScreen(backendkit::BackendClient& client, QString idUsuario,
                                                     ShellSources* fuentes, QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"EstatusRepartidoresScreen"_s);
    setProperty("page", true);
    // The provider reports by text and kind, and this callback picks the floating message:
    // "error", "exito" and "neutro" have their own, and a kind not named here is shown as info. It
    // captures nothing, so it does not depend on the screen's lifetime.
    provider_ = std::make_unique<EstatusRepartidoresProvider>(client, std::move(idUsuario),
                                                              [](const QString& texto, const QString& tipo) {
                                                                  if (tipo == u"error") FloatingMessages::error(texto);
                                                                  else if (tipo == u"exito") FloatingMessages::success(texto);
                                                                  else if (tipo == u"neutro") mensajeGris(texto);
                                                                  else FloatingMessages::info(texto);
                                                              });
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // Going back needs a navigator with a page to pop; when the screen is shown on its own the tap
    // does nothing.
    auto* barra = new BarraPagina(u"barraEstatusRepartidores"_s, [this] {
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
    }, this);
    barra->fila()->setContentsMargins(AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
    // menu_ stays null without `fuentes`. The drawer further down is created under the same
    // condition, so the connection between the two has both ends.
    if (fuentes) {
        menu_ = new IconBtn(AppGlyphs::menu(), u"Menú"_s, 40, barra);
        menu_->setObjectName(u"menu"_s);
        barra->fila()->insertWidget(1, menu_);
    }
    QLabel* titulo = barra->agregarTitulo(u"Estatus de Repartidores en Vivo"_s);
    titulo->setObjectName(u"titulo"_s);
    // Wrapping, a minimum of 1 and an Ignored horizontal policy belong together: the title's own
    // text width no longer counts, so a narrow window breaks it into lines instead of being forced
    // wider.
    titulo->setWordWrap(true);
    titulo->setMinimumWidth(1);
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    IconBtn* actualizar = barra->agregarBoton(AppGlyphs::refresh(), u"actualizar"_s, u"Actualizar"_s);
    connect(actualizar, &IconBtn::clicked, this, [this] { provider_->cargarRepartidores(); });
    raiz->addWidget(barra);

    cuerpo_ = new ListaCentradaView(kAnchoMaximo, this);
    auto* cabecera = new QFrame(cuerpo_->cuerpo());
    cabecera->setObjectName(u"cabeceraAcceso"_s);
    cabecera->setProperty("card", true);
    cabecera->setAttribute(Qt::WA_StyledBackground);
    auto* cv = new QVBoxLayout(cabecera);
    cv->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceM);
    auto* leyenda = new QLabel(u"REPARTIDORES CON ACCESO"_s, cabecera);
    leyenda->setProperty("role", u"caption"_s);
    cv->addWidget(leyenda);
    conteo_ = new QLabel(cabecera);
    conteo_->setObjectName(u"conteoAcceso"_s);
    conteo_->setProperty("role", u"title"_s);
    cv->addWidget(conteo_);
    cuerpo_->agregarFila(cabecera);
    raiz->addWidget(cuerpo_, 1);
    // Awaiting the load makes the gesture's task last as long as the load itself; the button above
    // starts the same load and does not wait for it.
    new PullToRefresh(cuerpo_->scroll(), [this]() -> QCoro::Task<> { co_await provider_->cargarRepartidores(); });

    if (fuentes) {
        drawer_ = new CobaluDrawerOverlay(*fuentes, this);
        connect(menu_, &IconBtn::clicked, drawer_, &CobaluDrawerOverlay::open);
    }
    // Connected before the first render, which is called by hand because it must show the initial
    // state without waiting for a change.
    connect(provider_.get(), &EstatusRepartidoresProvider::changed, this, &EstatusRepartidoresScreen::render);
    render();
    QPointer<EstatusRepartidoresScreen> self(this);
    // The zero timer lets the constructor return before the provider starts. With the screen as
    // its context, the timer is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [self] {
        if (self) self->provider_->iniciar();
    });
}

EstatusRepartidoresScreen::~EstatusRepartidoresScreen() = default;

// Rebuilds the whole list from the provider's state. The order is vaciar(), then the rows, then
// terminar(), and the early return for loading keeps it too. Widgets of an earlier render must not
// be kept, since the next change replaces them.
void EstatusRepartidoresScreen::render() {
    const EstatusRepartidoresState& s = provider_->state();
    conteo_->setText(s.conteoAcceso());
    cuerpo_->vaciar();
    // The loading row appears just while there is nothing to show: a reload with three couriers
    // already listed keeps drawing those three.
    if (s.cargando && s.repartidores.isEmpty()) {
        cuerpo_->agregarCargando();
        cuerpo_->terminar();
        return;
    }
    if (s.repartidores.isEmpty()) {
        auto* vacio = new QLabel(u"No hay repartidores en esta flotilla."_s, cuerpo_->lista());
        vacio->setObjectName(u"vacio"_s);
        vacio->setProperty("role", u"muted"_s);
        vacio->setAlignment(Qt::AlignCenter);
        cuerpo_->agregar(vacio);
    }
    for (const RepartidorFlotilla& r : s.repartidores) {
        auto* fila = new QFrame(cuerpo_->lista());
        // The id goes into the names of the row and of its switch, so they can be told apart: id
        // "7" gives "repartidor_7" and "acceso_7".
        fila->setObjectName(u"repartidor_"_s + r.id);
        fila->setProperty("card", true);
        fila->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(fila);
        row->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
        // One colour for the icon, the dot and the access text, so the three cannot disagree about
        // the courier's state.
        const QColor tono = QColor::fromRgba(r.activo() ? AppTheme::kSuccess : AppTheme::kHint);
        auto* icono = new UiIcono(AppGlyphs::bike(), 22, fila);
        icono->setObjectName(u"iconoRepartidor"_s);
        icono->setColor(tono);
        row->addWidget(icono);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* nombre = new QLabel(r.nombreTarjeta(), fila);
        nombre->setObjectName(u"nombre"_s);
        // Names and phones are data; without plain text QLabel would guess the format and could
        // render markup found in them.
        nombre->setTextFormat(Qt::PlainText);
        QFont negrita = nombre->font();
        negrita.setBold(true);
        nombre->setFont(negrita);
        textos->addWidget(nombre);
        // A phone of blanks counts as missing and gets no line.
        if (!r.telefono.trimmed().isEmpty()) {
            auto* tel = new QLabel(u"Tel: "_s + r.telefono, fila);
            tel->setObjectName(u"telefono"_s);
            tel->setTextFormat(Qt::PlainText);
            tel->setProperty("role", u"muted"_s);
            textos->addWidget(tel);
        }
        auto* lineaAcceso = new QHBoxLayout;
        lineaAcceso->setSpacing(AppTheme::kSpaceXs);
        // A radius of half the side, 8 / 2 = 4, turns the square into a round dot.
        auto* punto = new UiSuperficie(tono, tono, kPunto / 2, fila);
        punto->setObjectName(u"puntoAcceso"_s);
        punto->setFixedSize(kPunto, kPunto);
        lineaAcceso->addWidget(punto, 0, Qt::AlignVCenter);
        auto* acceso = new UiTextoColor(r.activo() ? u"Acceso Habilitado"_s : u"Acceso Apagado"_s, tono, fila);
        acceso->setObjectName(u"acceso"_s);
        lineaAcceso->addWidget(acceso, 1);
        textos->addLayout(lineaAcceso);
        row->addLayout(textos, 1);
        auto* sw = new ToggleSwitch(fila);
        sw->setObjectName(u"acceso_"_s + r.id);
        // The switch is set from the state of this render, and a tap is passed on as a request.
        // The lambda holds its own copy of the courier because the state's list may be replaced
        // before the tap.
        sw->setOn(r.activo());
        connect(sw, &ToggleSwitch::toggleRequested, this, [this, r](bool quiere) { cambiar(r, quiere); });
        row->addWidget(sw);
        cuerpo_->agregar(fila);
    }
    cuerpo_->terminar();
}

// Asks the provider for the change and finishes there unless it answers with an active order; in
// that case the cut waits for a reason. The courier is taken by value because render() may replace
// the row and the list while this coroutine is suspended.
QCoro::Task<> EstatusRepartidoresScreen::cambiar(RepartidorFlotilla r, bool activar) {
    QPointer<EstatusRepartidoresScreen> self(this);
    const std::optional<PedidoActivoRepartidor> pedido = co_await provider_->intentarCambiarAcceso(r.id, activar);
    if (!self || !pedido) co_return;
    auto* dialogo = new DialogoDesconexionRepartidor(r.nombreAviso(), pedido->folio, window());
    // The dialog is a child of the window and may be gone when the wait ends, so the reason is
    // read through this pointer.
    QPointer<DialogoDesconexionRepartidor> guard(dialogo);
    int code = QDialog::Rejected;
    if (Navigator* nav = Navigator::navigatorKey()) {
        code = co_await nav->showDialog(dialogo);
    } else {
        // Without a navigator the dialog is opened without blocking and its finished signal gives
        // the result code.
        dialogo->open();
        code = co_await qCoro(dialogo, &QDialog::finished);
    }
    // A dialog closed without accepting ends here, and no change is sent.
    if (!self || code != QDialog::Accepted || !guard) co_return;
    const QString motivo = guard->motivo();
    // Passes false whatever `activar` was: a returned order is treated as a cut of access.
    co_await provider_->aplicarEstado(r.id, false, motivo);
}
