#include "presentation/screens/registro/mapa_ajustar_pin_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/geolocation.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/registro/mapa_ajustar_pin_provider.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/widgets/map/map_center_pin.h"

using namespace Qt::StringLiterals;
using AuthWidgets::Tono;

namespace {
const QColor kAzulPin = QColor::fromRgba(AppTheme::kPrimaryBlue);

QPushButton* botonMapa(const QString& icono, QWidget* parent, bool destacado = false) {
    auto* b = new QPushButton(icono, parent);
    b->setFixedSize(44, 44);
    b->setCursor(Qt::PointingHandCursor);
    const AppTheme& t = AppTheme::current();
    b->setStyleSheet(u"QPushButton{background:%1;color:%2;border-radius:22px;border:none;font-size:18px;padding:0;}"_s.arg(
        AppTheme::css(destacado ? kAzulPin : t.surface), destacado ? u"white"_s : AppTheme::css(t.text)));
    auto* sombra = new QGraphicsDropShadowEffect(b);
    sombra->setBlurRadius(10);
    sombra->setOffset(0, 2);
    sombra->setColor(AppTheme::withAlpha(AppPalette::kBlack, 0.24));
    b->setGraphicsEffect(sombra);
    return b;
}
}  // namespace

MapaAjustarPinScreen::MapaAjustarPinScreen(MapPoint inicio, GeocodingService& geocoding, QString tileTemplate,
                                           std::function<QCoro::Task<std::optional<QJsonObject>>()> abrirBuscador,
                                           QWidget* parent)
    : QWidget(parent), provider_(new MapaAjustarPinProvider(geocoding, inicio, this)), buscador_(std::move(abrirBuscador)) {
    setObjectName(u"mapaAjustarPinScreen"_s);
    mapa_ = new SlippyMapView(this);
    mapa_->setTileUrlTemplate(tileTemplate);
    mapa_->setCamera(provider_->state().currentCenter, 16.5);
    pin_ = new MapCenterPin(kAzulPin, this);

    barra_ = new QWidget(this);
    auto* bl = new QHBoxLayout(barra_);
    bl->setContentsMargins(0, 0, 0, 0);
    auto* atras = botonMapa(u"←"_s, barra_);
    atras->setObjectName(u"botonAtras"_s);
    bl->addWidget(atras);
    auto* busqueda = new QPushButton(barra_);
    busqueda->setObjectName(u"barraBusqueda"_s);
    busqueda->setFixedHeight(44);
    busqueda->setStyleSheet(u"QPushButton{background:%1;border-radius:%2px;border:none;text-align:left;padding:0 12px;}"_s
                                .arg(AppTheme::css(AppTheme::current().surface))
                                .arg(AppTheme::kRadius));
    auto* bb = new QHBoxLayout(busqueda);
    bb->setContentsMargins(12, 0, 12, 0);
    bb->addWidget(new QLabel(u"🔍"_s, busqueda));
    barraTexto_ = new QLabel(busqueda);
    barraTexto_->setObjectName(u"textoBarra"_s);
    bb->addWidget(barraTexto_, 1);
    bl->addWidget(busqueda, 1);

    controles_ = new QWidget(this);
    auto* cl = new QVBoxLayout(controles_);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(8);
    auto* mas = botonMapa(u"+"_s, controles_);
    auto* menos = botonMapa(u"−"_s, controles_);
    gps_ = botonMapa(u"◎"_s, controles_, true);
    gps_->setObjectName(u"botonGps"_s);
    cl->addWidget(mas);
    cl->addWidget(menos);
    cl->addSpacing(12);
    cl->addWidget(gps_);

    tarjeta_ = new QWidget(this);
    tarjeta_->setObjectName(u"tarjetaUbicacion"_s);
    tarjeta_->setStyleSheet(u"#tarjetaUbicacion{background:%1;border-top-left-radius:20px;border-top-right-radius:20px;}"_s.arg(
        AppTheme::css(AppTheme::current().surface)));
    auto* tl = new QVBoxLayout(tarjeta_);
    tl->setContentsMargins(20, 10, 20, 20);
    auto* asa = new QWidget(tarjeta_);
    asa->setFixedSize(40, 4);
    asa->setStyleSheet(u"background:%1;border-radius:2px;"_s.arg(AppTheme::css(AppTheme::withAlpha(AppTheme::kInk, 0.2))));
    tl->addWidget(asa, 0, Qt::AlignHCenter);
    auto* fila = new QHBoxLayout();
    fila->addWidget(AuthWidgets::badge(u"📍"_s, Tono::primario, tarjeta_, 40), 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout();
    tarjetaTitulo_ = new QLabel(tarjeta_);
    tarjetaTitulo_->setObjectName(u"tituloTarjeta"_s);
    AuthWidgets::fuente(tarjetaTitulo_, 15, QFont::Bold);
    tarjetaSubtitulo_ = new QLabel(tarjeta_);
    tarjetaSubtitulo_->setObjectName(u"subtituloTarjeta"_s);
    tarjetaSubtitulo_->setWordWrap(true);
    tarjetaSubtitulo_->setMaximumHeight(tarjetaSubtitulo_->fontMetrics().lineSpacing() * 2 + 4);
    textos->addWidget(tarjetaTitulo_);
    textos->addWidget(tarjetaSubtitulo_);
    fila->addLayout(textos, 1);
    tl->addLayout(fila);
    auto* confirmar = AuthWidgets::boton(u"Confirmar Ubicación"_s, Tono::primario, tarjeta_);
    confirmar->setObjectName(u"botonConfirmar"_s);
    tl->addWidget(confirmar);

    connect(mapa_, &SlippyMapView::cameraMoveStarted, provider_, &MapaAjustarPinProvider::onCameraMoveStarted);
    connect(mapa_, &SlippyMapView::cameraMoved, provider_,
            [this](double lat, double lng) { provider_->onCameraMove(MapPoint{lat, lng}); });
    connect(mapa_, &SlippyMapView::cameraIdle, provider_, &MapaAjustarPinProvider::onCameraIdle);
    connect(provider_, &MapaAjustarPinProvider::changed, this, &MapaAjustarPinScreen::render);
    connect(mas, &QPushButton::clicked, mapa_, &SlippyMapView::zoomIn);
    connect(menos, &QPushButton::clicked, mapa_, &SlippyMapView::zoomOut);
    connect(gps_, &QPushButton::clicked, this, [this] { usarUbicacionActual(); });
    connect(busqueda, &QPushButton::clicked, this, [this] { this->abrirBuscador(); });
    connect(atras, &QPushButton::clicked, this, [this] {
        provider_->cancelar();
        emit terminado(std::nullopt);
    });
    connect(confirmar, &QPushButton::clicked, this, &MapaAjustarPinScreen::confirmarUbicacion);
    render();
}

MapaAjustarPinScreen::~MapaAjustarPinScreen() { provider_->cancelar(); }

void MapaAjustarPinScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    colocar();
    if (primerCuadro_) {
        primerCuadro_ = false;
        QTimer::singleShot(0, this, [this] { provider_->ejecutarGeocodificacionInversa(provider_->state().currentCenter); });
    }
}

void MapaAjustarPinScreen::resizeEvent(QResizeEvent*) { colocar(); }

void MapaAjustarPinScreen::colocar() {
    mapa_->setGeometry(rect());
    pin_->move(width() / 2 - pin_->width() / 2, height() / 2 - pin_->height() / 2);
    const int ancho = width() >= 750 ? qMin(560, width() - 32) : width() - 32;
    const int x = (width() - ancho) / 2;
    barra_->setGeometry(x, 10, ancho, 44);
    controles_->adjustSize();
    controles_->move(width() - 16 - controles_->width(), height() - 180 - controles_->height());
    const int anchoTarjeta = width() >= 750 ? qMin(560, width()) : width();
    tarjeta_->adjustSize();
    const int alto = tarjeta_->sizeHint().height();
    tarjeta_->setGeometry((width() - anchoTarjeta) / 2, height() - alto, anchoTarjeta, alto);
    pin_->raise();
    barra_->raise();
    controles_->raise();
    tarjeta_->raise();
}

void MapaAjustarPinScreen::render() {
    const auto& s = provider_->state();
    pin_->setLifted(s.moving);
    pin_->setLoading(s.geocoding);
    if (s.address) {
        barraTexto_->setText(s.address->calleNumero() + u"  ✓"_s);
        barraTexto_->setStyleSheet(u"color:%1;font-weight:600;"_s.arg(AppTheme::css(AppTheme::current().text)));
    } else {
        barraTexto_->setText(u"Buscar calle, colonia o lugar..."_s);
        barraTexto_->setStyleSheet(u"color:%1;"_s.arg(AppTheme::css(AppTheme::current().hintText)));
    }
    tarjetaTitulo_->setText(s.geocoding ? u"Obteniendo calle y número..."_s
                                        : (s.address ? s.address->calleNumero() : u"Mueve el mapa para ubicar tu negocio"_s));
    tarjetaSubtitulo_->setText(s.address ? s.address->subtituloUbicacion()
                                         : u"Ubica el pin exactamente sobre la entrada de tu local"_s);
    gps_->setEnabled(!s.locating);
    gps_->setText(s.locating ? u"…"_s : u"◎"_s);
}

QCoro::Task<> MapaAjustarPinScreen::usarUbicacionActual() {
    QPointer<MapaAjustarPinScreen> self(this);
    provider_->setLocating(true);
    QString fallo;
    try {
        Geolocation::Permiso permiso = co_await Geolocation::checkPermission();
        if (permiso == Geolocation::Permiso::denegado) permiso = co_await Geolocation::requestPermission();
        if (!self) co_return;
        if (permiso != Geolocation::Permiso::concedido) {
            AuthWidgets::mensaje(this, u"Permiso de ubicación GPS denegado."_s, Tono::error, 4000);
            provider_->setLocating(false);
            co_return;
        }
        const Geolocation::Position pos = co_await Geolocation::getCurrentPosition();
        if (!self) co_return;
        const MapPoint punto = MapPoint{pos.latitude, pos.longitude}.normalized();
        provider_->setCenter(punto);
        co_await mapa_->animateCamera(punto, 17.5);
        if (!self) co_return;
        provider_->ejecutarGeocodificacionInversa(punto);
    } catch (const std::exception&) {
        fallo = u"No se pudo obtener la ubicación GPS."_s;
    }
    if (!self) co_return;
    if (!fallo.isEmpty()) AuthWidgets::mensaje(this, fallo, Tono::error, 4000);
    provider_->setLocating(false);
}

QCoro::Task<> MapaAjustarPinScreen::abrirBuscador() {
    QPointer<MapaAjustarPinScreen> self(this);
    if (!buscador_) co_return;
    const std::optional<QJsonObject> r = co_await buscador_();
    if (!self || !r || !r->contains(u"lat"_s) || !r->contains(u"lng"_s)) co_return;
    const MapPoint punto = MapPoint{r->value(u"lat"_s).toDouble(), r->value(u"lng"_s).toDouble()}.normalized();
    provider_->setCenter(punto);
    co_await mapa_->animateCamera(punto, 17.5);
    if (!self) co_return;
    provider_->ejecutarGeocodificacionInversa(punto);
}

void MapaAjustarPinScreen::confirmarUbicacion() {
    provider_->cancelar();
    emit terminado(provider_->resultado());
}
