/*
 * Draws a fleet's finances from the state held by its provider and rebuilds the page whenever that
 * state changes. The constructor connects the provider's signal, draws once and queues the first
 * load; from then on data flows from cargar through changed to render. The helpers tarjetas,
 * configuracion and pestanas each return a finished block and read a fleet that must exist, which
 * render checks before calling them. The width flag ancho_ records which layout was built last, so
 * a resize rebuilds the page just when the layout has to switch.
 */
#include "presentation/screens/flotilla/flotilla_finanzas_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/url_launcher.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/navigation/navigator.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/screens/flotilla/modal_reportar_pago_flotilla.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {
QString pesos(double v) { return Formato::dinero(v); }
// An invalid date gives an empty text; a valid one is converted to the local time zone first.
QString fecha(const QDateTime& d) { return d.isValid() ? d.toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s) : QString(); }

// Zero for the colour or the size means "leave as inherited". Opaque black is still possible,
// since its alpha makes the value non-zero.
QLabel* texto(const QString& t, QWidget* parent, const QString& nombre = {}, QRgb color = 0, int tam = 0, bool negrita = false) {
    auto* l = new QLabel(t, parent);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    if (color) UiEstilo::colorTexto(l, QColor::fromRgba(color));
    if (tam || negrita) {
        // Starts from the label's own font, so whatever is not asked for here stays as it was.
        QFont f = l->font();
        if (tam) f.setPixelSize(tam);
        if (negrita) f.setWeight(QFont::Bold);
        l->setFont(f);
    }
    l->setWordWrap(true);
    return l;
}

// Marks a bare widget as a card through a property, and asks Qt to paint a style sheet background
// for it.
QWidget* tarjeta(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setAttribute(Qt::WA_StyledBackground);
    UiEstilo::propiedad(w, "card", true);
    return w;
}

// One indicator: title, value, subtitle, in the colour.
QWidget* indicador(const QString& titulo, const QString& valor, const QString& sub, QRgb color, const QString& nombre,
                   QWidget* parent) {
    QWidget* w = tarjeta(parent);
    w->setObjectName(nombre);
    auto* c = new QVBoxLayout(w);
    c->setSpacing(2);
    c->addWidget(texto(titulo, w, {}, AppTheme::kMuted, 11, true));
    // The value and subtitle take names derived from the card's: "deuda" gives "deuda_valor" and
    // "deuda_sub".
    c->addWidget(texto(valor, w, nombre + u"_valor"_s, color, 20, true));
    c->addWidget(texto(sub, w, nombre + u"_sub"_s, AppTheme::kMuted, 12));
    return w;
}

// A label, a space and the amount.
QLabel* desglose(const QString& etiqueta, const QString& monto, QWidget* parent, QRgb color = 0) {
    return texto(etiqueta + u" "_s + monto, parent, {}, color, 12);
}
}  // namespace

FlotillaFinanzasScreen::FlotillaFinanzasScreen(backendkit::BackendClient& client, QString idUsuario,
                                               FlotillaFinanzasProvider::Subir subir, QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"FlotillaFinanzasScreen"_s);
    UiEstilo::propiedad(this, "page", true);
    // The provider reports through this callback with a text and a type: "exito" is shown as a
    // success, and any other type as an error.
    provider_ = std::make_unique<FlotillaFinanzasProvider>(client, std::move(idUsuario), std::move(subir),
                                                           [](const QString& t, const QString& tipo) {
                                                               if (tipo == u"exito") FloatingMessages::success(t);
                                                               else FloatingMessages::error(t, 4000);
                                                           });
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    // Connected before the first load is queued, so that no change of state is missed.
    connect(provider_.get(), &FlotillaFinanzasProvider::changed, this, &FlotillaFinanzasScreen::render);
    render();
    QPointer<FlotillaFinanzasScreen> self(this);
    // The first load waits for the event loop, so the constructor returns before any request
    // starts. Neither the timer nor the guarded pointer touches a screen that has been destroyed
    // meanwhile.
    QTimer::singleShot(0, this, [self] {
        if (self) self->provider_->cargar();
    });
}

FlotillaFinanzasScreen::~FlotillaFinanzasScreen() = default;

void FlotillaFinanzasScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Going from 700 to 740 changes nothing, while going from 740 to 760 crosses the limit and
    // rebuilds. Without the comparison, each step of a window drag would recreate the whole page.
    if ((width() >= 750) != ancho_) render();
}

// Needs a loaded fleet, because the debt is read through the optional without a check.
QWidget* FlotillaFinanzasScreen::tarjetas(QWidget* parent) {
    const FlotillaFinanzasState& s = provider_->state();
    auto* w = new QWidget(parent);
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    const double deuda = s.flotilla->deudaPlataforma;
    // A debt of exactly zero, or a negative one, counts as settled and is shown in green; 0.01 is
    // enough for the red text.
    c->addWidget(indicador(u"DEUDA CON COBALU"_s, pesos(deuda) + u" MXN"_s,
                           deuda > 0 ? u"Requiere liquidación"_s : u"Saldo al corriente"_s,
                           deuda > 0 ? AppTheme::kDanger : AppTheme::kSuccess, u"deuda"_s, w));
    auto* fila = new QHBoxLayout;
    fila->addWidget(indicador(u"GANANCIAS FLOTILLA"_s, pesos(s.ganancias) + u" MXN"_s, u"Flete neto recaudado"_s,
                              AppTheme::kSuccess, u"ganancias"_s, w));
    // The figure is the length of the loaded list, so it matches the cards shown in the errands
    // tab.
    fila->addWidget(indicador(u"ENVÍOS ENTREGADOS"_s, QString::number(s.mandados.size()), u"Mandados finalizados"_s,
                              AppTheme::kInfo, u"envios"_s, w));
    c->addLayout(fila);
    auto* reportar = new QPushButton(u"Reportar Pago de Deuda"_s, w);
    reportar->setObjectName(u"reportarPago"_s);
    reportar->setMinimumHeight(48);
    // The returned task is dropped, so the click handler ends as soon as the coroutine first
    // suspends.
    connect(reportar, &QPushButton::clicked, this, [this] { reportarPago(); });
    c->addWidget(reportar);
    return w;
}

// Like tarjetas, dereferences the fleet unchecked and must be called after render has found one.
QWidget* FlotillaFinanzasScreen::configuracion(QWidget* parent) {
    const FlotillaFinanzas& f = *provider_->state().flotilla;
    QWidget* w = tarjeta(parent);
    w->setObjectName(u"configuracion"_s);
    auto* c = new QVBoxLayout(w);
    c->addWidget(texto(u"CONFIGURACIÓN FINANCIERA"_s, w, {}, AppTheme::kMuted, 11, true));
    // Captures the local layout and card by reference, which works because it is used only within
    // this function.
    auto fila = [&](const QString& etiqueta, const QString& valor, const QString& nombre) {
        auto* r = new QHBoxLayout;
        r->addWidget(texto(etiqueta, w), 1);
        r->addWidget(texto(valor, w, nombre, 0, 0, true));
        c->addLayout(r);
    };
    fila(u"Comisión fija Cobalu por envío"_s, pesos(f.comisionCobaluMonto) + u" MXN"_s, u"comisionFija"_s);
    fila(u"Porcentaje comisión de flete flotilla"_s, Formato::numero(f.comisionFlotillaPorcentaje, 2) + u"%"_s,
         u"comisionPorcentaje"_s);
    return w;
}

QWidget* FlotillaFinanzasScreen::pestanas(QWidget* parent) {
    const FlotillaFinanzasState& s = provider_->state();
    auto* tabs = new QTabWidget(parent);
    tabs->setObjectName(u"pestanas"_s);
    // With a fixed height a long list scrolls inside its own tab, instead of stretching the page
    // that scrolls around it.
    tabs->setFixedHeight(500);
    // Builds one scrollable list and returns two handles: the scroll area, to be added as a tab,
    // and the layout, to be filled with cards.
    auto lista = [&](const QString& nombre) {
        auto* scroll = new QScrollArea(tabs);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* cuerpo = new QWidget(scroll);
        cuerpo->setObjectName(nombre);
        auto* c = new QVBoxLayout(cuerpo);
        // Keeps a few cards together at the top; otherwise they would spread over the height of
        // the tab.
        c->setAlignment(Qt::AlignTop);
        scroll->setWidget(cuerpo);
        return std::pair{scroll, c};
    };
    auto [mScroll, mCol] = lista(u"listaMandados"_s);
    if (s.mandados.isEmpty()) mCol->addWidget(texto(u"No hay mandados finalizados registrados."_s, mScroll, {}, AppTheme::kMuted));
    for (const MandadoEntregado& m : s.mandados) {
        QWidget* w = tarjeta(mScroll->widget());
        w->setObjectName(u"mandado_"_s + m.idVenta);
        auto* c = new QVBoxLayout(w);
        auto* r1 = new QHBoxLayout;
        r1->addWidget(texto(u"#"_s + (m.folio.isEmpty() ? u"S/F"_s : m.folio), w, {}, 0, 0, true), 1);
        r1->addWidget(texto(fecha(m.creadoEn), w, {}, AppTheme::kMuted, 12));
        c->addLayout(r1);
        auto* r2 = new QHBoxLayout;
        r2->addWidget(texto(u"Asignado: "_s + (m.repartidor.isEmpty() ? u"Repartidor"_s : m.repartidor), w), 1);
        r2->addWidget(texto(u"Método: "_s + (m.metodoPago.isEmpty() ? u"—"_s : m.metodoPago.toUpper()), w));
        c->addLayout(r2);
        auto* r3 = new QHBoxLayout;
        r3->addWidget(desglose(u"Flete:"_s, pesos(m.costoEnvio), w));
        // The commission comes from the fleet's record and is therefore the same on all the cards,
        // while the fee and the earning come from the errand. Nothing is subtracted here.
        r3->addWidget(desglose(u"Cobalu:"_s, u"-"_s + pesos(s.flotilla->comisionCobaluMonto), w, AppTheme::kDanger));
        r3->addWidget(desglose(u"Ganancia:"_s, pesos(m.gananciaFlotilla), w, AppTheme::kSuccess));
        c->addLayout(r3);
        mCol->addWidget(w);
    }
    tabs->addTab(mScroll, u"Mandados"_s);
    auto [lScroll, lCol] = lista(u"listaLiquidaciones"_s);
    if (s.liquidaciones.isEmpty()) lCol->addWidget(texto(u"No hay reportes de pago registrados."_s, lScroll, {}, AppTheme::kMuted));
    // Counts the position in the list to name the cards liquidacion_0, liquidacion_1 and so on.
    // The names follow the order of the list, not the identity of a report.
    int i = 0;
    for (const LiquidacionFlotilla& l : s.liquidaciones) {
        QWidget* w = tarjeta(lScroll->widget());
        w->setObjectName(u"liquidacion_"_s + QString::number(i++));
        auto* r = new QHBoxLayout(w);
        auto* c = new QVBoxLayout;
        c->addWidget(texto(pesos(l.monto) + u" MXN"_s, w, u"monto"_s, 0, 15, true));
        c->addWidget(texto(fecha(l.creadoEn), w, {}, AppTheme::kMuted, 12));
        r->addLayout(c, 1);
        // The match is exact: any text other than "aprobado" takes the amber colours, and the pill
        // prints the state itself in capitals.
        const bool aprobado = l.estado == u"aprobado"_s;
        // The state in a pill: green once approved, amber while pending.
        auto* pastilla = new UiSuperficie(QColor::fromRgba(aprobado ? AppPalette::kGreen100 : AppPalette::kAmber100), {},
                                          AppTokens::kRadiusS, w);
        auto* enPastilla = new QHBoxLayout(pastilla);
        enPastilla->setContentsMargins(8, 2, 8, 2);
        auto* badge = new QLabel(l.estado.toUpper(), pastilla);
        badge->setObjectName(u"estado"_s);
        UiEstilo::colorTexto(badge, QColor::fromRgba(aprobado ? AppPalette::kGreen800 : AppPalette::kAmber800));
        UiEstilo::fuente(badge, 11, QFont::Bold);
        enPastilla->addWidget(badge);
        r->addWidget(pastilla, 0, Qt::AlignVCenter);
        // A report without a receipt address gets no button at all.
        if (!l.urlComprobante.isEmpty()) {
            auto* ver = new UiBoton(QString(), UiEstilo::Variante::text, w);
            ver->setIcono(AppGlyphs::receipt());
            ver->setObjectName(u"verComprobante"_s);
            ver->setToolTip(u"Ver Comprobante"_s);
            ver->setAccessibleName(u"Ver Comprobante"_s);
            // A copy, because the list that l points into may be replaced by a later load before
            // the button is clicked.
            const QString url = l.urlComprobante;
            // The address is read only before the coroutine suspends. A rebuild may delete the
            // button and its lambda while the launch is pending, so no capture may be used after
            // the await.
            connect(ver, &QPushButton::clicked, this, [url]() -> QCoro::Task<> {
                // An address the provider does not accept ends the click silently; the message
                // below is for a launch that was tried and failed.
                if (!FlotillaFinanzasProvider::comprobanteAbrible(url)) co_return;
                if (!co_await UrlLauncher::launch(QUrl(url))) FloatingMessages::error(u"No se pudo abrir el comprobante."_s, 4000);
            });
            r->addWidget(ver);
        }
        lCol->addWidget(w);
    }
    tabs->addTab(lScroll, u"Liquidaciones"_s);
    return tabs;
}

void FlotillaFinanzasScreen::render() {
    const FlotillaFinanzasState& s = provider_->state();
    // Set before any early return, so that resizeEvent compares with the page really drawn.
    ancho_ = width() >= 750;
    // Deletion is deferred because render can run from a click on a button inside the old page,
    // which must survive until its signal returns. Hiding it at once takes it out of the layout,
    // so the old and the new page do not share the space meanwhile.
    if (contenido_) {
        contenido_->hide();
        contenido_->deleteLater();
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contenido_ = scroll;
    auto* cuerpo = new QWidget(scroll);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    scroll->setWidget(cuerpo);
    raiz_->addWidget(scroll);
    // The loading text appears only while no fleet is known. A refresh keeps the earlier figures
    // on screen until the new state arrives.
    if (s.cargando && !s.flotilla) {
        col->addWidget(texto(u"Cargando…"_s, cuerpo, u"cargando"_s, AppTheme::kMuted), 0, Qt::AlignCenter);
        return;
    }
    auto* cabeza = new QHBoxLayout;
    // Pushed over another page (a phone): its own way back.
    if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPopPage(this)) {
        auto* atras = new UiBoton(QString(), UiEstilo::Variante::text, cuerpo);
        atras->setIcono(AppGlyphs::back());
        atras->setAccessibleName(u"Atrás"_s);
        atras->setObjectName(u"atras"_s);
        // Asks for the navigator again at the click instead of keeping the pointer found while
        // drawing.
        connect(atras, &QPushButton::clicked, this, [this] {
            if (Navigator* n = Navigator::navigatorKey()) n->popPage(this);
        });
        cabeza->addWidget(atras);
    }
    // The title has three forms: the fleet's name, "Mi Flotilla" when that name is empty, and a
    // general one when there is no fleet.
    auto* titulo = new QLabel(s.flotilla ? u"Finanzas — "_s + (s.flotilla->nombre.isEmpty() ? u"Mi Flotilla"_s : s.flotilla->nombre)
                                         : u"Finanzas de Flotilla"_s,
                              cuerpo);
    titulo->setObjectName(u"titulo"_s);
    UiEstilo::rol(titulo, UiEstilo::Rol::title);
    cabeza->addWidget(titulo, 1);
    col->addLayout(cabeza);
    // Reached when no load is running and no fleet is known. The return also protects the blocks
    // below, which dereference the fleet, and comes before the refresh button is made.
    if (!s.flotilla) {
        col->addWidget(texto(u"No se encontró una flotilla vinculada a tu cuenta."_s, cuerpo, u"sinFlotilla"_s, 0, 15, true));
        col->addWidget(texto(u"Esta pantalla solo está disponible para gestores principales de flotillas locales."_s, cuerpo,
                             {}, AppTheme::kMuted));
        col->addStretch(1);
        return;
    }
    auto* refrescar = new UiBoton(QString(), UiEstilo::Variante::text, cuerpo);
    refrescar->setIcono(AppGlyphs::refresh());
    refrescar->setAccessibleName(u"Actualizar"_s);
    refrescar->setObjectName(u"refrescar"_s);
    UiEstilo::variante(refrescar, UiEstilo::Variante::text);
    // The result is not awaited; the new figures arrive through the changed signal, which calls
    // render.
    connect(refrescar, &QPushButton::clicked, this, [this] { provider_->cargar(); });
    cabeza->addWidget(refrescar);
    // The stretches 2 and 3 share the row: of 1000 pixels, about 400 go to the figures and 600 to
    // the tabs, as far as their size limits allow.
    if (ancho_) {
        auto* fila = new QHBoxLayout;
        auto* izq = new QVBoxLayout;
        izq->addWidget(tarjetas(cuerpo));
        izq->addWidget(configuracion(cuerpo));
        izq->addStretch(1);
        fila->addLayout(izq, 2);
        // The tabs have a fixed height, so they are pinned to the top of the row to line up with
        // the first card.
        fila->addWidget(pestanas(cuerpo), 3, Qt::AlignTop);
        col->addLayout(fila);
    } else {
        col->addWidget(tarjetas(cuerpo));
        col->addWidget(pestanas(cuerpo));
    }
    col->addStretch(1);
}

QCoro::Task<> FlotillaFinanzasScreen::reportarPago() {
    // This method is public and can be called without the button, so it checks the fleet itself
    // and does nothing without one.
    if (!provider_->state().flotilla) co_return;
    // The modal works on this screen's own provider, so a change it makes there comes back to the
    // page through changed.
    auto* modal = new ModalReportarPagoFlotilla(*provider_);
    AdaptiveOptions o;
    o.dialogMaxWidth = 560;
    co_await presentAdaptive(this, modal, o);
}
