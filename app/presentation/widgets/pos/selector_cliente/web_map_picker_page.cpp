#include "presentation/widgets/pos/selector_cliente/web_map_picker_page.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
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
QString tarjeta(const QString& nombre) {
    return u"#%1{background:%2;border-radius:%3px;}"_s.arg(nombre, AppTheme::css(AppTheme::current().surface))
        .arg(AppTheme::kRadius);
}
}  // namespace

WebMapPickerPage::WebMapPickerPage(WebMapPickerSolicitud& solicitud, GeocodingService& geocoding, QString tileTemplate,
                                   AbrirBuscador buscador, QWidget* parent)
    : QWidget(parent), solicitud_(&solicitud), buscador_(std::move(buscador)) {
    setObjectName(u"WebMapPickerPage"_s);
    const WebMapPickerPagina& p = solicitud.pagina();
    provider_ = new MapaAjustarPinProvider(geocoding, MapPoint{p.centroLat, p.centroLng}, this);
    mapa_ = new SlippyMapView(this);
    mapa_->setTileUrlTemplate(tileTemplate);
    mapa_->setCamera(MapPoint{p.centroLat, p.centroLng}, 16.5);
    pin_ = new MapCenterPin(QColor::fromRgba(AppTheme::kDanger), this);
    pin_->hide();

    negocio_ = new QLabel(u"🏪 "_s + p.negocio, this);
    negocio_->setObjectName(u"marcadorNegocio"_s);
    negocio_->setAlignment(Qt::AlignCenter);
    negocio_->setStyleSheet(u"QLabel{background:%1;color:white;border-radius:12px;padding:4px 10px;font-weight:600;}"_s.arg(
        AppTheme::css(QColor::fromRgba(AppTheme::kPrimaryBlue))));
    negocio_->setAttribute(Qt::WA_TransparentForMouseEvents);

    barra_ = new QWidget(this);
    barra_->setObjectName(u"barraMapa"_s);
    barra_->setAttribute(Qt::WA_StyledBackground);
    barra_->setStyleSheet(tarjeta(u"barraMapa"_s));
    auto* bc = new QVBoxLayout(barra_);
    bc->setContentsMargins(AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS, AppTheme::kSpaceS);
    bc->setSpacing(AppTheme::kSpaceXs);
    auto* bl = new QHBoxLayout;
    bc->addLayout(bl);
    auto* atras = new QPushButton(u"←"_s, barra_);
    atras->setObjectName(u"atras"_s);
    atras->setProperty("variant", u"text"_s);
    bl->addWidget(atras);
    auto* busqueda = new QPushButton(u"🔍  Buscar calle, colonia o referencia..."_s, barra_);
    busqueda->setObjectName(u"searchInput"_s);
    busqueda->setProperty("variant", u"secondary"_s);
    busqueda->setStyleSheet(u"text-align:left;"_s);
    busqueda->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    bl->addWidget(busqueda, 1);
    insignia_ = new QLabel(p.insignia(), barra_);
    insignia_->setObjectName(u"insigniaCliente"_s);
    insignia_->setStyleSheet(u"QLabel{background:%1;color:%2;border-radius:10px;padding:4px 8px;}"_s.arg(
        AppTheme::css(QColor::fromRgba(AppPalette::kBlue50)), AppTheme::css(QColor::fromRgba(AppTheme::kPrimaryBlue))));
    insignia_->setVisible(!p.insignia().isEmpty());
    bc->addWidget(insignia_, 0, Qt::AlignLeft);

    pista_ = new QLabel(u"📍 Toca el mapa sobre la casa del cliente para colocar el pin"_s, this);
    pista_->setObjectName(u"hintBanner"_s);
    pista_->setAlignment(Qt::AlignCenter);
    pista_->setWordWrap(true);
    pista_->setStyleSheet(u"QLabel{background:%1;color:white;border-radius:12px;padding:6px 12px;}"_s.arg(
        AppTheme::css(AppTheme::withAlpha(AppTheme::kInk, 0.85))));

    panel_ = new QWidget(this);
    panel_->setObjectName(u"bottomPanel"_s);
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(tarjeta(u"bottomPanel"_s));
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
    cancelar->setProperty("variant", u"secondary"_s);
    cancelar->setMinimumHeight(44);
    confirmar_ = new QPushButton(u"✓ Confirmar Ubicación en POS"_s, panel_);
    confirmar_->setObjectName(u"confirmBtn"_s);
    confirmar_->setMinimumHeight(44);
    botones->addWidget(confirmar_);
    botones->addWidget(cancelar);
    pl->addLayout(botones);
    panel_->hide();

    connect(mapa_, &SlippyMapView::cameraMoveStarted, provider_, &MapaAjustarPinProvider::onCameraMoveStarted);
    connect(mapa_, &SlippyMapView::cameraMoved, this, [this](double lat, double lng) {
        provider_->onCameraMove(MapPoint{lat, lng});
        colocar();
    });
    connect(mapa_, &SlippyMapView::cameraIdle, this, [this] {
        if (!fijado_) fijar(mapa_->center());
        else provider_->onCameraIdle();
        colocar();
    });
    connect(mapa_, &SlippyMapView::tappedAt, this, [this](MapPoint punto) { fijar(punto); });
    connect(provider_, &MapaAjustarPinProvider::changed, this, &WebMapPickerPage::render);
    connect(busqueda, &QPushButton::clicked, this, [this] { buscar(); });
    auto terminar = [this] {
        if (solicitud_) solicitud_->cancelar();
    };
    connect(atras, &QPushButton::clicked, this, terminar);
    connect(cancelar, &QPushButton::clicked, this, terminar);
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    if (p.pinInicial) fijar(MapPoint{p.centroLat, p.centroLng});
    render();
}

WebMapPickerPage::~WebMapPickerPage() {
    provider_->cancelar();
    // Closed by other means than its pick (the navigator's back): the pick ends with none.
    if (solicitud_) {
        disconnect(solicitud_, nullptr, this, nullptr);
        solicitud_->cancelar();
    }
}

void WebMapPickerPage::instalar() {
    WebMapPickerService::configurar(&SessionRoutes::geocoding(), [](WebMapPickerSolicitud* s) {
        Navigator* nav = Navigator::navigatorKey();
        if (!nav) {
            s->cancelar();
            return;
        }
        GeocodingService* geocoding = &SessionRoutes::geocoding();
        auto* page = new WebMapPickerPage(*s, *geocoding, SessionRoutes::tileUrlTemplate(),
                                          [geocoding]() -> QCoro::Task<std::optional<QJsonObject>> {
                                              auto* modal = new BuscadorDireccionesModal(*geocoding);
                                              QObject::connect(modal, &BuscadorDireccionesModal::terminado, modal,
                                                               [modal](std::optional<QJsonObject> r) {
                                                                   Navigator::navigatorKey()->popPage(
                                                                       modal, r ? QVariant(*r) : QVariant());
                                                               });
                                              const QVariant r = co_await Navigator::navigatorKey()->pushForResult(modal);
                                              if (!r.isValid()) co_return std::nullopt;
                                              co_return r.toJsonObject();
                                          });
        QPointer<WebMapPickerPage> guard(page);
        QObject::connect(s, &WebMapPickerSolicitud::terminada, page, [guard] {
            if (guard && Navigator::navigatorKey()) Navigator::navigatorKey()->popPage(guard);
        });
        nav->push(page);
    });
}

void WebMapPickerPage::fijar(MapPoint punto) {
    fijado_ = true;
    pin_->show();
    pista_->hide();
    panel_->show();
    if (!(mapa_->center() == punto)) {
        mapa_->setCamera(punto, mapa_->zoom());
    }
    provider_->setCenter(punto);
    provider_->ejecutarGeocodificacionInversa(punto);
    colocar();
    render();
}

QCoro::Task<> WebMapPickerPage::buscar() {
    QPointer<WebMapPickerPage> self(this);
    if (!buscador_) co_return;
    const std::optional<QJsonObject> r = co_await buscador_();
    if (!self || !r || !r->contains(u"lat"_s) || !r->contains(u"lng"_s)) co_return;
    const MapPoint punto = MapPoint{r->value(u"lat"_s).toDouble(), r->value(u"lng"_s).toDouble()}.normalized();
    mapa_->setCamera(punto, 17);
    fijar(punto);
}

QCoro::Task<> WebMapPickerPage::confirmar() {
    if (!fijado_ || enviando_ || !solicitud_) co_return;
    enviando_ = true;
    confirmar_->setEnabled(false);
    confirmar_->setText(u"Enviando al POS..."_s);
    provider_->cancelar();
    const MapaAjustarPinState& s = provider_->state();
    QString calle, colonia;
    if (s.address) {
        const QString cn = s.address->calleNumero();
        calle = !cn.isEmpty() && cn != u"Ubicación seleccionada"_s ? cn : s.address->calle;
        colonia = s.address->colonia;
    }
    co_await solicitud_->confirmar(s.currentCenter.lat, s.currentCenter.lng, calle, colonia);
}

void WebMapPickerPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    colocar();
}

void WebMapPickerPage::resizeEvent(QResizeEvent*) { colocar(); }

void WebMapPickerPage::colocar() {
    mapa_->setGeometry(rect());
    pin_->move(width() / 2 - pin_->width() / 2, height() / 2 - pin_->height() / 2);
    const int ancho = width() >= 750 ? qMin(640, width() - 32) : width() - 24;
    const int x = (width() - ancho) / 2;
    barra_->setGeometry(x, 12, ancho, barra_->sizeHint().height());
    pista_->setFixedWidth(qMin(ancho, 420));
    pista_->adjustSize();
    pista_->move((width() - pista_->width()) / 2, barra_->geometry().bottom() + 12);
    if (solicitud_) {
        const WebMapPickerPagina& p = solicitud_->pagina();
        negocio_->adjustSize();
        const QPointF en = mapa_->positionOf(MapPoint{p.negocioLat, p.negocioLng});
        negocio_->move(int(en.x()) - negocio_->width() / 2, int(en.y()) - negocio_->height() / 2);
    }
    panel_->setFixedWidth(ancho);
    panel_->adjustSize();
    panel_->move(x, height() - panel_->height() - 12);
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
        titulo_->setText(u"Ubicación fijada en mapa"_s);
        colonia_->setText(u"Coordenadas listas para enviar"_s);
    }
}
