/*
 * Shows one map pick as a page and reports its outcome through the solicitud. The pin is an
 * overlay fixed at the middle of the page, so the chosen point is the camera's centre and not a
 * position of the pin itself. A tap, a search result or the first rest of the map goes through
 * fijar; from then on map movement feeds the provider, whose changed signal redraws the panel.
 * Confirming or cancelling only ends the solicitud, and the handler set up in instalar pops the
 * page in answer.
 */
#include "presentation/widgets/pos/selector_cliente/web_map_picker_page.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"

#include <QtGui/QPainter>
#include "core/theme/app_theme.h"
#include "data/services/web_map_picker_service.h"
#include "data/services/web_map_picker_solicitud.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/registro/mapa_ajustar_pin_provider.h"
#include "presentation/screens/registro/buscador_direcciones_modal.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/widgets/map/map_center_pin.h"
#include "presentation/widgets/map/slippy_map_view.h"

using namespace Qt::StringLiterals;

namespace {

// A label on a rounded fill of its own colour, with an optional glyph before its text.
class Globo : public QLabel {
public:
    // With a glyph the left margin grows by 20 (14 for the icon, 6 for the gap), so the text
    // starts clear of it: a left padding of 12 becomes 32. paintEvent relies on the same two
    // numbers to place the icon.
    Globo(const QString& texto, const QColor& fondo, const QString& glifo, QMargins relleno, QWidget* parent)
        : QLabel(texto, parent), fondo_(fondo), glifo_(glifo) {
        setContentsMargins(relleno.left() + (glifo.isEmpty() ? 0 : kIcono + 6), relleno.top(), relleno.right(), relleno.bottom());
        UiEstilo::colorTexto(this, Qt::white);
    }
protected:
    // Draws the fill and the icon, then lets QLabel draw the text over them. The inner braces end
    // the painter first, because QLabel opens its own and a widget takes one active painter at a
    // time.
    void paintEvent(QPaintEvent* e) override {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(fondo_);
            p.drawRoundedRect(QRectF(rect()), 12, 12);
            if (!glifo_.isEmpty()) {
                const QRect texto = contentsRect();
                // Centres the icon, the gap and the text as one block. With a width of 200 and a
                // text of 100 the icon starts at (200 - 100 - 20) / 2 = 40 and ends at 54, and
                // with side paddings of 12 QLabel starts the text at 60.
                const int x = alignment() & Qt::AlignHCenter
                                  ? (width() - fontMetrics().horizontalAdvance(text()) - kIcono - 6) / 2
                                  : texto.left() - kIcono - 6;
                // A text that wraps is still measured as a single line, so x can turn negative:
                // width 300 and text 400 give -60. The minimum of 4 keeps the icon inside the left
                // edge.
                p.drawPixmap(QRect(std::max(4, x), (height() - kIcono) / 2, kIcono, kIcono),
                             AppIcons::pixmap(glifo_, Qt::white, kIcono, devicePixelRatioF()));
            }
        }
        QLabel::paintEvent(e);
    }
private:
    static constexpr int kIcono = 14;
    QColor fondo_;
    QString glifo_;
};

UiSuperficie* tarjeta(QWidget* parent) {
    return new UiSuperficie(AppTheme::current().surface, {}, AppTheme::kRadius, parent);
}

}  // namespace

WebMapPickerPage::WebMapPickerPage(WebMapPickerSolicitud& solicitud, GeocodingService& geocoding, QString tileTemplate,
                                   AbrirBuscador buscador, QWidget* parent)
    : QWidget(parent), solicitud_(&solicitud), buscador_(std::move(buscador)) {
    setObjectName(u"WebMapPickerPage"_s);
    const WebMapPickerPagina& p = solicitud.pagina();
    // The provider and the map start from the same centre; from here on the camera signals and
    // fijar keep them in step.
    provider_ = new MapaAjustarPinProvider(geocoding, MapPoint{p.centroLat, p.centroLng}, this);
    mapa_ = new SlippyMapView(this);
    mapa_->setTileUrlTemplate(tileTemplate);
    mapa_->setCamera(MapPoint{p.centroLat, p.centroLng}, 16.5);
    pin_ = new MapCenterPin(QColor::fromRgba(AppTheme::kDanger), this);
    // Hidden until fijar runs, since there is no chosen point before that.
    pin_->hide();

    negocio_ = new Globo(p.negocio, QColor::fromRgba(AppTheme::kPrimaryBlue), AppGlyphs::store(), QMargins(10, 4, 10, 4), this);
    negocio_->setObjectName(u"marcadorNegocio"_s);
    UiEstilo::fuente(negocio_, AppTheme::current().bodyFont().pixelSize(), QFont::DemiBold);
    // Taps and drags that begin on the business marker pass to the map beneath it.
    negocio_->setAttribute(Qt::WA_TransparentForMouseEvents);

    barra_ = tarjeta(this);
    barra_->setObjectName(u"barraMapa"_s);
    UiEstilo::elevar(barra_, 2);
    auto* bc = new QVBoxLayout(barra_);
    bc->setContentsMargins(AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
    bc->setSpacing(AppTheme::kSpaceXs);
    auto* bl = new QHBoxLayout;
    bc->addLayout(bl);
    auto* atras = new QPushButton(barra_);
    atras->setObjectName(u"atras"_s);
    atras->setToolTip(u"Volver"_s);
    atras->setIcon(AppIcons::icon(AppGlyphs::back(), QColor::fromRgba(AppTheme::kPrimaryBlue), 20));
    atras->setIconSize(QSize(20, 20));
    UiEstilo::variante(atras, UiEstilo::Variante::text);
    bl->addWidget(atras);
    auto* busqueda = new UiBoton(u"Buscar calle, colonia o referencia..."_s, UiEstilo::Variante::secondary, barra_);
    busqueda->setObjectName(u"searchInput"_s);
    busqueda->setIcono(AppGlyphs::search());
    busqueda->setTamano(UiEstilo::Tamano::small);
    // The long prompt must not set the bar's minimum width, so its size hint is ignored and the
    // stretch gives it what the back button leaves.
    busqueda->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    bl->addWidget(busqueda, 1);
    auto* insignia = new UiPildora(p.insignia(), QColor::fromRgba(AppTheme::kPrimaryBlue), barra_);
    insignia->setOpacidadFondo(0.08);
    insignia->setVisible(!p.insignia().isEmpty());
    // Keeps the label inside the pill, not the pill, so the object name set next belongs to the
    // text.
    insignia_ = insignia->etiqueta();
    insignia_->setObjectName(u"insigniaCliente"_s);
    bc->addWidget(insignia, 0, Qt::AlignLeft);

    pista_ = new Globo(u"Toca el mapa sobre la casa del cliente para colocar el pin"_s, AppTheme::withAlpha(AppTheme::kInk, 0.85),
                       AppGlyphs::mapPin(), QMargins(12, 6, 12, 6), this);
    pista_->setObjectName(u"hintBanner"_s);
    pista_->setAlignment(Qt::AlignCenter);
    pista_->setWordWrap(true);

    panel_ = tarjeta(this);
    panel_->setObjectName(u"bottomPanel"_s);
    UiEstilo::elevar(panel_, 2);
    auto* pl = new QVBoxLayout(panel_);
    pl->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceL);
    titulo_ = new QLabel(u"Cargando dirección..."_s, panel_);
    titulo_->setObjectName(u"addressTitle"_s);
    titulo_->setFont(AppTheme::current().font(15, QFont::Bold));
    titulo_->setWordWrap(true);
    colonia_ = new QLabel(u"Buscando detalles..."_s, panel_);
    colonia_->setObjectName(u"addressColonia"_s);
    colonia_->setWordWrap(true);
    coordenadas_ = new QLabel(u"Lat: 0.000000, Lng: 0.000000"_s, panel_);
    coordenadas_->setObjectName(u"coordsText"_s);
    coordenadas_->setProperty("role", u"caption"_s);
    pl->addWidget(titulo_);
    pl->addWidget(colonia_);
    pl->addWidget(coordenadas_);
    auto* botones = new QVBoxLayout;
    auto* cancelar = new QPushButton(u"Cancelar"_s, panel_);
    cancelar->setObjectName(u"cancelar"_s);
    UiEstilo::variante(cancelar, UiEstilo::Variante::secondary);
    cancelar->setMinimumHeight(44);
    auto* botonConfirmar = new UiBoton(u"Confirmar Ubicación en POS"_s, UiEstilo::Variante::primary, panel_);
    botonConfirmar->setIcono(AppGlyphs::check());
    confirmar_ = botonConfirmar;
    confirmar_->setObjectName(u"confirmBtn"_s);
    confirmar_->setMinimumHeight(44);
    botones->addWidget(confirmar_);
    botones->addWidget(cancelar);
    pl->addLayout(botones);
    // Confirm and cancel stay out of reach until a point is fixed and fijar shows the panel.
    panel_->hide();

    connect(mapa_, &SlippyMapView::cameraMoveStarted, provider_, &MapaAjustarPinProvider::onCameraMoveStarted);
    // Each step of a move lays the page out again, because the business marker's place on screen
    // depends on the camera.
    connect(mapa_, &SlippyMapView::cameraMoved, this, [this](double lat, double lng) {
        provider_->onCameraMove(MapPoint{lat, lng});
        colocar();
    });
    // Someone who drags the map instead of tapping it gets a pin as well: the first rest without
    // one fixes the current centre. Later rests only tell the provider that the movement is over.
    connect(mapa_, &SlippyMapView::cameraIdle, this, [this] {
        if (!fijado_) fijar(mapa_->center());
        else provider_->onCameraIdle();
        colocar();
    });
    connect(mapa_, &SlippyMapView::tappedAt, this, [this](MapPoint punto) { fijar(punto); });
    connect(provider_, &MapaAjustarPinProvider::changed, this, &WebMapPickerPage::render);
    connect(busqueda, &QPushButton::clicked, this, [this] { buscar(); });
    // Ends the solicitud and leaves the page open; closing it is up to whoever listens to
    // terminada. The pointer is tested because the solicitud can be destroyed before the page.
    auto terminar = [this] {
        if (solicitud_) solicitud_->cancelar();
    };
    connect(atras, &QPushButton::clicked, this, terminar);
    connect(cancelar, &QPushButton::clicked, this, terminar);
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    // Comes after all the widgets and connections, since fijar shows the panel and lays out each
    // of the overlays.
    if (p.pinInicial) fijar(MapPoint{p.centroLat, p.centroLng});
    // Needed when there is no initial pin; otherwise fijar has already rendered.
    render();
}

WebMapPickerPage::~WebMapPickerPage() {
    provider_->cancelar();
    // Closed by other means than its pick (the navigator's back): the pick ends with none.
    if (solicitud_) {
        // Cut before cancelar, so that the terminada it may emit does not reach the handler that
        // pops this page while it is being destroyed. That handler is connected with the page as
        // its context, which is what lets this call find it.
        disconnect(solicitud_, nullptr, this, nullptr);
        solicitud_->cancelar();
    }
}

// The presenter builds one page per solicitud and gives it a search that runs as a second page on
// the same navigator.
void WebMapPickerPage::instalar() {
    WebMapPickerService::configurar(&SessionRoutes::geocoding(), [](WebMapPickerSolicitud* s) {
        Navigator* nav = Navigator::navigatorKey();
        if (!nav) {
            // With no navigator no page will appear to end the pick, so it ends here instead of
            // leaving its caller waiting.
            s->cancelar();
            return;
        }
        GeocodingService* geocoding = &SessionRoutes::geocoding();
        // The page keeps this search in buscador_. A lambda coroutine reads its captures from the
        // lambda object, which goes away with the page, so after the co_await only locals are
        // used.
        auto* page = new WebMapPickerPage(*s, *geocoding, SessionRoutes::tileUrlTemplate(),
                                          [geocoding]() -> QCoro::Task<std::optional<QJsonObject>> {
                                              auto* modal = new BuscadorDireccionesModal(*geocoding);
                                              QObject::connect(modal, &BuscadorDireccionesModal::terminado, modal,
                                                               [modal](std::optional<QJsonObject> r) {
                                                                   // An empty QVariant stands for "no address chosen";
                                                                   // the coroutine below turns it back into nullopt.
                                                                   Navigator::navigatorKey()->popPage(
                                                                       modal, r ? QVariant(*r) : QVariant());
                                                               });
                                              const QVariant r = co_await Navigator::navigatorKey()->pushForResult(modal);
                                              if (!r.isValid()) co_return std::nullopt;
                                              co_return r.toJsonObject();
                                          });
        QPointer<WebMapPickerPage> guard(page);
        // The page is the connection's context, so the connection ends with it.
        QObject::connect(s, &WebMapPickerSolicitud::terminada, page, [guard] {
            if (guard && Navigator::navigatorKey()) Navigator::navigatorKey()->popPage(guard);
        });
        nav->push(page);
    });
}

// Every way of choosing a point ends here: a tap, a search result, the first rest of the map and
// the initial pin.
void WebMapPickerPage::fijar(MapPoint punto) {
    // Set before the camera moves, so a cameraIdle caused by that move goes to the provider
    // instead of fixing the point again.
    fijado_ = true;
    pin_->show();
    pista_->hide();
    panel_->show();
    // When the point comes from the map's own centre there is nothing to move. The current zoom is
    // kept in the other cases.
    if (!(mapa_->center() == punto)) {
        mapa_->setCamera(punto, mapa_->zoom());
    }
    // Told directly, not through the camera signals, because the camera may not have moved at all.
    provider_->setCenter(punto);
    provider_->ejecutarGeocodificacionInversa(punto);
    colocar();
    render();
}

QCoro::Task<> WebMapPickerPage::buscar() {
    // The page can be closed while the search is open, so this is tested before any member is used
    // after the wait.
    QPointer<WebMapPickerPage> self(this);
    if (!buscador_) co_return;
    const std::optional<QJsonObject> r = co_await buscador_();
    // A cancelled search, or a result lacking either coordinate, leaves the pin and the camera as
    // they were.
    if (!self || !r || !r->contains(u"lat"_s) || !r->contains(u"lng"_s)) co_return;
    const MapPoint punto = MapPoint{r->value(u"lat"_s).toDouble(), r->value(u"lng"_s).toDouble()}.normalized();
    // The zoom is set here because fijar keeps whatever zoom it finds; a result is shown at 17, a
    // little closer than the opening 16.5.
    mapa_->setCamera(punto, 17);
    fijar(punto);
}

QCoro::Task<> WebMapPickerPage::confirmar() {
    // Public, so it checks for itself that a point is fixed, that no sending is under way and that
    // the solicitud still exists.
    if (!fijado_ || enviando_ || !solicitud_) co_return;
    // Not reset afterwards: a page confirms once, and its button stays disabled until the page
    // closes.
    enviando_ = true;
    confirmar_->setEnabled(false);
    confirmar_->setText(u"Enviando al POS..."_s);
    // Called before the state is read, so what is sent is the state it leaves. If that holds no
    // address, the coordinates go with an empty street and colonia.
    provider_->cancelar();
    const MapaAjustarPinState& s = provider_->state();
    QString calle, colonia;
    if (s.address) {
        const QString cn = s.address->calleNumero();
        // "Ubicación seleccionada" is a filler and not a street, so it gives way to the plain
        // street name. render makes the same choice, which keeps the panel and the sent text
        // alike.
        calle = !cn.isEmpty() && cn != u"Ubicación seleccionada"_s ? cn : s.address->calle;
        colonia = s.address->colonia;
    }
    // Ending the solicitud can destroy the page, so no member is touched after this wait.
    co_await solicitud_->confirmar(s.currentCenter.lat, s.currentCenter.lng, calle, colonia);
}

void WebMapPickerPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    colocar();
}

void WebMapPickerPage::resizeEvent(QResizeEvent*) { colocar(); }

// Places everything by hand, since the overlays lie on top of the map and no layout holds them. It
// must run after each change of size or camera.
void WebMapPickerPage::colocar() {
    mapa_->setGeometry(rect());
    pin_->move(width() / 2 - pin_->width() / 2, height() / 2 - pin_->height() / 2);
    // A page 800 wide gets 640 at x = 80; one 400 wide gets 376 at x = 12. From 750 up the result
    // is 640, as the width less 32 is then at least 718.
    const int ancho = width() >= 750 ? qMin(640, width() - 32) : width() - 24;
    const int x = (width() - ancho) / 2;
    barra_->setGeometry(x, 12, ancho, barra_->sizeHint().height());
    // The width is fixed first, so that adjustSize works out the height of the text wrapped to it.
    pista_->setFixedWidth(qMin(ancho, 420));
    pista_->adjustSize();
    pista_->move((width() - pista_->width()) / 2, barra_->geometry().bottom() + 12);
    if (solicitud_) {
        const WebMapPickerPagina& p = solicitud_->pagina();
        negocio_->adjustSize();
        const QPointF en = mapa_->positionOf(MapPoint{p.negocioLat, p.negocioLng});
        negocio_->move(int(en.x()) - negocio_->width() / 2, int(en.y()) - negocio_->height() / 2);
    }
    // Same order as for the hint; the panel hangs from the bottom edge, so its height must be
    // known before it is moved.
    panel_->setFixedWidth(ancho);
    panel_->adjustSize();
    panel_->move(x, height() - panel_->height() - 12);
    // Each raise puts its widget above the ones before, so the marker lies lowest and the panel on
    // top. The map is not raised and stays beneath them.
    negocio_->raise();
    pin_->raise();
    barra_->raise();
    pista_->raise();
    panel_->raise();
}

void WebMapPickerPage::render() {
    const MapaAjustarPinState& s = provider_->state();
    pin_->setLifted(s.moving);
    pin_->setLoading(s.geocoding);
    coordenadas_->setText(u"Lat: %1, Lng: %2"_s.arg(s.currentCenter.lat, 0, 'f', 6).arg(s.currentCenter.lng, 0, 'f', 6));
    // Tested before the address, so an earlier address is not shown as if it belonged to a point
    // still moving or being looked up.
    if (s.geocoding || s.moving) {
        titulo_->setText(u"Consultando calle y número..."_s);
        colonia_->setText(u"Localizando colonia..."_s);
    } else if (s.address) {
        const QString cn = s.address->calleNumero();
        const QString calle = !cn.isEmpty() && cn != u"Ubicación seleccionada"_s ? cn : s.address->calle;
        titulo_->setText(calle.isEmpty() ? u"Ubicación seleccionada"_s : calle);
        colonia_->setText(!s.address->colonia.isEmpty()             ? u"Col. "_s + s.address->colonia
                          : !s.address->direccionFormateada.isEmpty() ? s.address->direccionFormateada
                                                                      : u"Coordenadas listas"_s);
    } else if (fijado_) {
        // A point without an address can still be sent. With no point fixed none of the branches
        // runs, and the texts from the constructor stay in the hidden panel.
        titulo_->setText(u"Ubicación fijada en mapa"_s);
        colonia_->setText(u"Coordenadas listas para enviar"_s);
    }
}
