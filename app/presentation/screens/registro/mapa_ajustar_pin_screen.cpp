/*
 * Lays a map, a fixed centre pin, a search bar, round buttons and an address card over each other
 * and places them by hand in colocar. Camera signals from the map feed the provider, and its
 * changed signal makes render copy the state into the widgets. The GPS and search coroutines share
 * one ending: set the centre, animate the camera there, then ask for the address of that point.
 * The screen reports through terminado, with the provider's result on confirming or with no value
 * on going back.
 */
#include "presentation/screens/registro/mapa_ajustar_pin_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/geolocation.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/providers/registro/mapa_ajustar_pin_provider.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/widgets/map/map_center_pin.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;
using AuthWidgets::Tono;

namespace {
const QColor kAzulPin = QColor::fromRgba(AppTheme::kPrimaryBlue);

// Gives the round buttons over the map one common touch size.
UiBotonRedondo* botonMapa(const QString& icono, const QString& nombre, QWidget* parent) {
    return new UiBotonRedondo(icono, nombre, AppTokens::kTouchMin, parent);
}
}  // namespace

MapaAjustarPinScreen::MapaAjustarPinScreen(MapPoint inicio, GeocodingService& geocoding, QString tileTemplate,
                                           std::function<QCoro::Task<std::optional<QJsonObject>>()> abrirBuscador,
                                           QWidget* parent)
    : QWidget(parent), provider_(new MapaAjustarPinProvider(geocoding, inicio, this)), buscador_(std::move(abrirBuscador)) {
    setObjectName(u"mapaAjustarPinScreen"_s);
    mapa_ = new SlippyMapView(this);
    mapa_->setTileUrlTemplate(tileTemplate);
    // The centre is read back from the provider, so map and state start from the same point. It
    // happens before the camera signals are connected, so this placement does not count as a move.
    mapa_->setCamera(provider_->state().currentCenter, 16.5);
    pin_ = new MapCenterPin(kAzulPin, this);

    barra_ = new QWidget(this);
    auto* bl = new QHBoxLayout(barra_);
    bl->setContentsMargins(0, 0, 0, 0);
    auto* atras = botonMapa(AppGlyphs::back(), u"Regresar"_s, barra_);
    atras->setObjectName(u"botonAtras"_s);
    bl->addWidget(atras);
    // The search bar: a surface that opens the address search when tapped.
    auto* busqueda = new UiBoton(QString(), UiEstilo::Variante::secondary, barra_);
    busqueda->setObjectName(u"barraBusqueda"_s);
    busqueda->setFixedHeight(AppTokens::kTouchMin);
    busqueda->setAccessibleName(u"Buscar dirección"_s);
    UiEstilo::elevar(busqueda, 2);
    auto* bb = new QHBoxLayout(busqueda);
    bb->setContentsMargins(AppTokens::kSpaceM, 0, AppTokens::kSpaceM, 0);
    auto* lupa = new UiIcono(AppGlyphs::search(), 18, busqueda);
    // The icon and the label lie on top of the button, so both let clicks through to it.
    lupa->setAttribute(Qt::WA_TransparentForMouseEvents);
    bb->addWidget(lupa);
    barraTexto_ = new QLabel(busqueda);
    barraTexto_->setObjectName(u"textoBarra"_s);
    barraTexto_->setAttribute(Qt::WA_TransparentForMouseEvents);
    bb->addWidget(barraTexto_, 1);
    bl->addWidget(busqueda, 1);

    controles_ = new QWidget(this);
    auto* cl = new QVBoxLayout(controles_);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(8);
    auto* mas = botonMapa(AppGlyphs::plus(), u"Acercar"_s, controles_);
    auto* menos = botonMapa(AppGlyphs::minus(), u"Alejar"_s, controles_);
    auto* gps = botonMapa(AppGlyphs::locate(), u"Usar mi ubicación"_s, controles_);
    gps->setDestacado(true);
    // setDestacado needs the UiBotonRedondo type, while the member is kept as a plain QPushButton.
    gps_ = gps;
    gps_->setObjectName(u"botonGps"_s);
    cl->addWidget(mas);
    cl->addWidget(menos);
    cl->addSpacing(12);
    cl->addWidget(gps_);

    // A sheet-like card on the bottom edge, with its grab handle.
    tarjeta_ = new QFrame(this);
    tarjeta_->setObjectName(u"tarjetaUbicacion"_s);
    UiEstilo::propiedad(tarjeta_, "sheetFrame", true);
    UiEstilo::elevar(tarjeta_, 3);
    auto* tl = new QVBoxLayout(tarjeta_);
    tl->setContentsMargins(20, 10, 20, 20);
    auto* asa = new QFrame(tarjeta_);
    UiEstilo::propiedad(asa, "sheetHandle", true);
    tl->addWidget(asa, 0, Qt::AlignHCenter);
    auto* fila = new QHBoxLayout();
    auto* marca = new UiIcono(AppGlyphs::mapPin(), 20, tarjeta_);
    marca->setColor(AppTheme::current().primary);
    marca->setDisco(AppTheme::withAlpha(AppTheme::current().primary.rgba(), 0.14), 40);
    fila->addWidget(marca, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout();
    tarjetaTitulo_ = new QLabel(tarjeta_);
    tarjetaTitulo_->setObjectName(u"tituloTarjeta"_s);
    AuthWidgets::fuente(tarjetaTitulo_, 15, QFont::Bold);
    tarjetaSubtitulo_ = new QLabel(tarjeta_);
    tarjetaSubtitulo_->setObjectName(u"subtituloTarjeta"_s);
    tarjetaSubtitulo_->setWordWrap(true);
    // Caps the address at two lines and a little air, so that a long one cannot make the card
    // grow: a line spacing of 16 gives 36 px.
    tarjetaSubtitulo_->setMaximumHeight(tarjetaSubtitulo_->fontMetrics().lineSpacing() * 2 + 4);
    textos->addWidget(tarjetaTitulo_);
    textos->addWidget(tarjetaSubtitulo_);
    fila->addLayout(textos, 1);
    tl->addLayout(fila);
    auto* confirmar = AuthWidgets::boton(u"Confirmar Ubicación"_s, Tono::primario, tarjeta_);
    confirmar->setObjectName(u"botonConfirmar"_s);
    tl->addWidget(confirmar);

    // A drag reaches the provider in three stages: the start, each new centre, and the rest at the
    // end.
    connect(mapa_, &SlippyMapView::cameraMoveStarted, provider_, &MapaAjustarPinProvider::onCameraMoveStarted);
    connect(mapa_, &SlippyMapView::cameraMoved, provider_,
            [this](double lat, double lng) { provider_->onCameraMove(MapPoint{lat, lng}); });
    connect(mapa_, &SlippyMapView::cameraIdle, provider_, &MapaAjustarPinProvider::onCameraIdle);
    connect(provider_, &MapaAjustarPinProvider::changed, this, &MapaAjustarPinScreen::render);
    connect(mas, &QPushButton::clicked, mapa_, &SlippyMapView::zoomIn);
    connect(menos, &QPushButton::clicked, mapa_, &SlippyMapView::zoomOut);
    // The returned task is dropped; a QCoro coroutine runs on without being awaited, so it has to
    // check for itself that the screen still exists.
    connect(gps_, &QPushButton::clicked, this, [this] { usarUbicacionActual(); });
    // In the constructor the bare name abrirBuscador means the parameter, which is already moved
    // from; this-> reaches the method.
    connect(busqueda, &QPushButton::clicked, this, [this] { this->abrirBuscador(); });
    connect(atras, &QPushButton::clicked, this, [this] {
        // Going back, confirming and destruction each call cancelar on the provider before
        // anything else.
        provider_->cancelar();
        emit terminado(std::nullopt);
    });
    connect(confirmar, &QPushButton::clicked, this, &MapaAjustarPinScreen::confirmarUbicacion);
    render();
}

// The provider is a child object, deleted only later by the QObject base, so it can still be used
// here.
MapaAjustarPinScreen::~MapaAjustarPinScreen() { provider_->cancelar(); }

// Only the first showing asks for the address of the starting point; later ones just place the
// widgets again. The lookup waits for the next turn of the event loop, and reads the centre at
// that time.
void MapaAjustarPinScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    colocar();
    if (primerCuadro_) {
        primerCuadro_ = false;
        QTimer::singleShot(0, this, [this] { provider_->ejecutarGeocodificacionInversa(provider_->state().currentCenter); });
    }
}

void MapaAjustarPinScreen::resizeEvent(QResizeEvent*) { colocar(); }

// The widgets overlap, so no layout manages them, and this has to run on every change of size and
// on showing.
void MapaAjustarPinScreen::colocar() {
    mapa_->setGeometry(rect());
    // The middle of the pin's widget sits on the middle of the map: in a window 400 px wide, a pin
    // of 40 goes to x = 180.
    pin_->move(width() / 2 - pin_->width() / 2, height() / 2 - pin_->height() / 2);
    // The bar keeps 16 px free on both sides and stops growing at 560: a width of 400 gives 368 at
    // x = 16, a width of 1000 gives 560 at x = 220.
    const int ancho = width() >= 750 ? qMin(560, width() - 32) : width() - 32;
    const int x = (width() - ancho) / 2;
    barra_->setGeometry(x, 10, ancho, 44);
    controles_->adjustSize();
    // The column of buttons ends 180 px above the bottom edge, leaving room for the card: 200 px
    // of buttons in a height of 800 start at y = 420.
    controles_->move(width() - 16 - controles_->width(), height() - 180 - controles_->height());
    // Unlike the bar, the card reaches both side edges in a narrow window.
    const int anchoTarjeta = width() >= 750 ? qMin(560, width()) : width();
    tarjeta_->adjustSize();
    // The height follows the card's content, and the y position is counted up from the bottom, so
    // a taller card grows upwards.
    const int alto = tarjeta_->sizeHint().height();
    tarjeta_->setGeometry((width() - anchoTarjeta) / 2, height() - alto, anchoTarjeta, alto);
    // The last one raised lies on top: card, buttons, bar, pin, and the map below them all.
    pin_->raise();
    barra_->raise();
    controles_->raise();
    tarjeta_->raise();
}

// Reads everything from the provider's state and keeps nothing itself, so it may run at any time
// and any number of times.
void MapaAjustarPinScreen::render() {
    const auto& s = provider_->state();
    pin_->setLifted(s.moving);
    pin_->setLoading(s.geocoding);
    if (s.address) {
        barraTexto_->setText(s.address->calleNumero());
        UiEstilo::colorTexto(barraTexto_, AppTheme::current().text);
        UiEstilo::fuente(barraTexto_, AppTokens::kTextBody, QFont::DemiBold);
    } else {
        barraTexto_->setText(u"Buscar calle, colonia o lugar..."_s);
        UiEstilo::colorTexto(barraTexto_, AppTheme::current().hintText);
        UiEstilo::fuente(barraTexto_, AppTokens::kTextBody);
    }
    // A running lookup wins over an address for the title. If the state still holds an address
    // meanwhile, the bar and the subtitle go on showing it.
    tarjetaTitulo_->setText(s.geocoding ? u"Obteniendo calle y número..."_s
                                        : (s.address ? s.address->calleNumero() : u"Mueve el mapa para ubicar tu negocio"_s));
    tarjetaSubtitulo_->setText(s.address ? s.address->subtituloUbicacion()
                                         : u"Ubica el pin exactamente sobre la entrada de tu local"_s);
    // Disabled while a position is being fetched, so a second tap cannot start another run.
    gps_->setEnabled(!s.locating);
}

// Asks for permission if needed, fetches the position and moves the map there. Every co_await may
// outlast the screen, so self is tested before members are used again.
QCoro::Task<> MapaAjustarPinScreen::usarUbicacionActual() {
    QPointer<MapaAjustarPinScreen> self(this);
    // Each way out with the screen still alive must set this back to false, or the GPS button
    // stays disabled.
    provider_->setLocating(true);
    QString fallo;
    try {
        Geolocation::Permiso permiso = co_await Geolocation::checkPermission();
        // Only a plain denial leads to a request; other answers go straight to the test below,
        // where anything but concedido ends the attempt.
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
        // The address is asked for the measured point itself, once the animation is over.
        provider_->ejecutarGeocodificacionInversa(punto);
    } catch (const std::exception&) {
        // Only the text is noted here, because the exception may arrive after the screen is gone;
        // the message is shown after the check below.
        fallo = u"No se pudo obtener la ubicación GPS."_s;
    }
    if (!self) co_return;
    if (!fallo.isEmpty()) AuthWidgets::mensaje(this, fallo, Tono::error, 4000);
    provider_->setLocating(false);
}

// Leaves the map as it was when no search callback is set, when the search ends without a place,
// or when the place lacks one of its coordinates.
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

// Does not wait for a lookup still under way: the result is what the provider holds at this
// moment.
void MapaAjustarPinScreen::confirmarUbicacion() {
    provider_->cancelar();
    emit terminado(provider_->resultado());
}
