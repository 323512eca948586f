/*
 * One form serves three modes: asking for access with a new business, registering a branch, and
 * creating a business directly. The provider holds the location, the categories and the progress
 * flags, and render copies them into the widgets on every changed signal. Phone, name and category
 * stay in their input fields until enviarSolicitud has them checked by validar and gathers them
 * for the provider. The screen does not navigate by itself: it calls the functions in nav_, each
 * tested first because it may be unset.
 */
#include "presentation/screens/registro/solicitud_registro_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/map/slippy_map_view.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;
using AuthWidgets::Tono;
using Modo = SolicitudRegistroProvider::Modo;

namespace {
// The minimum height covers the top margin: a font 15 px high gives 23, of which 6 are the room
// for accents.
QLabel* etiqueta(const QString& t, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    AuthWidgets::fuente(l, 12, QFont::Bold);
    l->setWordWrap(true);
    UiEstilo::tono(l, UiEstilo::Tono::muted);
    // Room above the capitals for their accents (TELÉFONO, UBICACIÓN).
    l->setContentsMargins(0, 6, 0, 0);
    l->setMinimumHeight(l->fontMetrics().height() + 8);
    return l;
}
// Starts hidden and so takes no space in the card until validar has something to say.
QLabel* errorCampo(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    UiEstilo::rol(l, UiEstilo::Rol::error);
    l->hide();
    return l;
}
QWidget* tarjeta(QWidget* parent) {
    auto* w = new QFrame(parent);
    w->setObjectName(u"tarjetaFormulario"_s);
    UiEstilo::propiedad(w, "card", true);
    return w;
}
}  // namespace

// The provider is held by reference and not owned, so it must outlive this screen. Both flags are
// fixed for the screen's lifetime.
SolicitudRegistroScreen::SolicitudRegistroScreen(bool esSucursal, bool esAltaDirecta, SolicitudRegistroProvider& provider,
                                                 Navegacion navegacion, QString tileTemplate, QWidget* parent)
    : QWidget(parent), esSucursal_(esSucursal), esAltaDirecta_(esAltaDirecta), provider_(provider),
      nav_(std::move(navegacion)) {
    setObjectName(u"solicitudRegistroScreen"_s);
    AuthWidgets::pagina(this);
    // Each of these texts tests esAltaDirecta before esSucursal, the same precedence as in modo(),
    // so the wording matches what is sent.
    const QString tituloBarra = esAltaDirecta ? u"Crear Nuevo Negocio"_s : esSucursal ? u"Registrar Sucursal"_s : u"Solicitar Acceso"_s;
    const QString encabezado = esAltaDirecta ? u"Alta Directa de Negocio"_s : esSucursal ? u"Registra tu Sucursal"_s : u"Registra tu Negocio"_s;
    const QString sub = esAltaDirecta
                            ? u"Crea el negocio directamente para tu cliente sin confirmación SMS. Quedará activo de inmediato para preconfigurarlo."_s
                        : esSucursal
                            ? u"Completa los datos de tu nueva sucursal física. El Superadmin la validará para que puedas administrarla."_s
                            : u"Completa los datos básicos de tu negocio para solicitar acceso a Cobalu Merkando."_s;
    const QString textoEnviar = esAltaDirecta ? u"Crear Negocio Directo"_s : esSucursal ? u"Enviar Solicitud de Sucursal"_s : u"Enviar Solicitud"_s;
    const QString textoInferior = (esAltaDirecta || esSucursal) ? u"Cancelar y regresar al POS"_s : u"Usar otra cuenta"_s;
    setWindowTitle(tituloBarra);

    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* fila = new QWidget(this);
    fila->setObjectName(u"barraSolicitud"_s);
    fila->setAttribute(Qt::WA_StyledBackground, true);
    UiEstilo::propiedad(fila, "appBar", true);
    auto* filaLayout = new QHBoxLayout(fila);
    filaLayout->setContentsMargins(AppTheme::kSpaceS, 0, AppTheme::kSpaceS, 0);
    // A branch or a direct creation was opened from the point of sale: it goes back there.
    if (esSucursal || esAltaDirecta) {
        // Only these two modes get a back button. A plain request is left through the lower
        // button, which signs the user out.
        atras_ = new IconBtn(AppIcons::back(), u"Regresar"_s, 40, fila);
        atras_->setObjectName(u"botonAtras"_s);
        connect(atras_, &QAbstractButton::clicked, this, [this] {
            if (nav_.cerrar) nav_.cerrar();
        });
        filaLayout->addWidget(atras_);
    }
    auto* barra = AuthWidgets::texto(tituloBarra, fila);
    barra->setObjectName(u"tituloBarra"_s);
    AuthWidgets::fuente(barra, 16, QFont::Bold);
    barra->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    UiEstilo::colorTexto(barra, AppTheme::current().titleText);
    barra->setMinimumHeight(48);
    filaLayout->addWidget(barra, 1);
    outer->addWidget(fila);
    outer->addWidget(scroll, 1);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* pl = new QVBoxLayout(page);
    // The end of the form scrolls clear of the floating messages' strip.
    pl->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, 80);
    auto* col = new QWidget(page);
    col->setMaximumWidth(960);
    AuthWidgets::columnaCentrada(pl, col);
    // Takes up the spare height in a tall window, so the form stays at the top.
    pl->addStretch(1);
    auto* v = new QVBoxLayout(col);
    v->addWidget(AuthWidgets::logo(64, col), 0, Qt::AlignHCenter);
    v->addWidget(AuthWidgets::titulo(encabezado, col));
    v->addWidget(AuthWidgets::texto(sub, col));

    contenedor_ = new QWidget(col);
    // A plain QBoxLayout, and not a vertical or horizontal one, because acomodar turns its
    // direction with the window's width.
    new QBoxLayout(QBoxLayout::TopToBottom, contenedor_);
    contenedor_->layout()->setContentsMargins(0, 0, 0, 0);
    v->addWidget(contenedor_);

    // Basic data.
    datos_ = tarjeta(contenedor_);
    {
        auto* d = new QVBoxLayout(datos_);
        d->setContentsMargins(20, 20, 20, 20);
        // Left empty here: render writes the caption, which depends on the mode and on whether the
        // phone is already known.
        etiquetaTelefono_ = etiqueta(QString(), datos_);
        d->addWidget(etiquetaTelefono_);
        telefono_ = new QLineEdit(datos_);
        telefono_->setObjectName(u"campoTelefono"_s);
        telefono_->setPlaceholderText(u"Ej. 8331234567"_s);
        d->addWidget(telefono_);
        errorTelefono_ = errorCampo(datos_);
        d->addWidget(errorTelefono_);
        d->addWidget(etiqueta(esSucursal ? u"NOMBRE DE LA SUCURSAL"_s : u"NOMBRE DEL NEGOCIO"_s, datos_));
        nombre_ = new QLineEdit(datos_);
        nombre_->setObjectName(u"campoNombre"_s);
        nombre_->setPlaceholderText(esSucursal ? u"Ej. Taquería El Paisa - Centro"_s : u"Ej. Taquería El Paisa"_s);
        // textEdited fires for the user's edits only, so the setText inside does not call this
        // handler again.
        connect(nombre_, &QLineEdit::textEdited, this, [this](const QString& t) {
            // Each word capitalised as it is typed.
            QString out = t;
            // Only the first letter of a word is touched: "taquería el paisa" becomes "Taquería El
            // Paisa", and capitals typed elsewhere stay. Letters are replaced one for one, so the
            // length does not change and the saved cursor position still fits.
            for (int i = 0; i < out.size(); ++i)
                if (i == 0 || out[i - 1].isSpace()) out[i] = out[i].toUpper();
            if (out != t) {
                // setText sends the cursor to the end; without restoring it, typing in the middle
                // of a name would jump after each corrected letter.
                const int pos = nombre_->cursorPosition();
                nombre_->setText(out);
                nombre_->setCursorPosition(pos);
            }
        });
        d->addWidget(nombre_);
        errorNombre_ = errorCampo(datos_);
        d->addWidget(errorNombre_);
        d->addWidget(etiqueta(u"GIRO O CATEGORÍA DEL NEGOCIO"_s, datos_));
        tipo_ = new QComboBox(datos_);
        tipo_->setObjectName(u"selectorTipo"_s);
        tipo_->setPlaceholderText(u"Selecciona una categoría"_s);
        // Long category names elide instead of widening a phone form.
        tipo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        tipo_->setMinimumContentsLength(12);
        d->addWidget(tipo_);
        // The spinner and the list above take turns in the same place; render shows one of the
        // two.
        tipoCargando_ = AuthWidgets::spinner(datos_, 20);
        d->addWidget(tipoCargando_);
        errorTipo_ = errorCampo(datos_);
        d->addWidget(errorTipo_);
        // Keeps the fields at the top when the cards stand side by side and the other one is
        // taller.
        d->addStretch(1);
    }
    contenedor_->layout()->addWidget(datos_);

    // Location.
    ubicacion_ = tarjeta(contenedor_);
    {
        auto* u = new QVBoxLayout(ubicacion_);
        u->setContentsMargins(20, 20, 20, 20);
        u->addWidget(etiqueta(u"UBICACIÓN Y DIRECCIÓN (OBLIGATORIO)"_s, ubicacion_));
        auto* nota = new QLabel(u"Para garantizar entregas y pedidos precisos, la dirección se extrae automáticamente fijando el "
                                "pin en el mapa o mediante GPS."_s,
                                ubicacion_);
        nota->setWordWrap(true);
        u->addWidget(nota);
        auto* gps = new UiBoton(u"Usar ubicación GPS actual"_s, UiEstilo::Variante::secondary, ubicacion_);
        gps->setIcono(AppGlyphs::locate());
        gps_ = gps;
        gps_->setObjectName(u"botonGps"_s);
        gps_->setMinimumHeight(AppTokens::kTouchMin);
        u->addWidget(gps_);
        miniMapa_ = new SlippyMapView(ubicacion_);
        miniMapa_->setObjectName(u"miniMapa"_s);
        miniMapa_->setTileUrlTemplate(tileTemplate);
        // The small map is only a preview: it cannot be dragged or zoomed by hand, and a tap opens
        // the full-screen map.
        miniMapa_->setGesturesEnabled(false);
        miniMapa_->setFixedHeight(140);
        // A dark pill over the tiles: readable on any map.
        auto* capa = new UiSuperficie(AppTheme::withAlpha(AppTheme::kInk, 0.8), {}, AppTokens::kRadiusM, miniMapa_);
        // Lets a tap on the pill through to the map, where it counts like any other.
        capa->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* enCapa = new QHBoxLayout(capa);
        enCapa->setContentsMargins(AppTokens::kSpaceM, AppTokens::kSpaceXs, AppTokens::kSpaceM, AppTokens::kSpaceXs);
        auto* textoCapa = new QLabel(u"Tocar para ajustar pin"_s, capa);
        UiEstilo::colorTexto(textoCapa, Qt::white);
        UiEstilo::fuente(textoCapa, AppTokens::kTextLabel, QFont::DemiBold);
        enCapa->addWidget(textoCapa);
        auto* sobreMapa = new QVBoxLayout(miniMapa_);
        sobreMapa->setContentsMargins(0, 0, 0, 8);
        // Pushes the pill down to the lower edge of the map, 8 px above its end.
        sobreMapa->addStretch(1);
        sobreMapa->addWidget(capa, 0, Qt::AlignHCenter);
        u->addWidget(miniMapa_);
        // This box and the notice after it are two sides of one condition; render shows one and
        // hides the other.
        direccionBox_ = new QWidget(ubicacion_);
        auto* db = new QVBoxLayout(direccionBox_);
        auto* cab = new QHBoxLayout();
        cab->addWidget(etiqueta(u"DIRECCIÓN ASIGNADA"_s, direccionBox_));
        auto* marca = new UiIcono(AppGlyphs::checkCircle(), 16, direccionBox_);
        marca->setColor(AuthWidgets::color(Tono::exito));
        auto* ok = new QLabel(u"Confirmada"_s, direccionBox_);
        UiEstilo::tono(ok, UiEstilo::Tono::success);
        cab->addStretch(1);
        cab->addWidget(marca);
        cab->addWidget(ok);
        db->addLayout(cab);
        direccionTexto_ = new QLabel(direccionBox_);
        direccionTexto_->setObjectName(u"direccionAsignada"_s);
        direccionTexto_->setWordWrap(true);
        db->addWidget(direccionTexto_);
        u->addWidget(direccionBox_);
        avisoUbicacion_ = new QLabel(u"Obligatorio: Presiona \"Usar ubicación GPS actual\" o toca el mapa para fijar la dirección "
                                     "de tu negocio."_s,
                                     ubicacion_);
        avisoUbicacion_->setWordWrap(true);
        UiEstilo::tono(avisoUbicacion_, UiEstilo::Tono::warning);
        u->addWidget(avisoUbicacion_);
        auto* enviar = new UiBoton(textoEnviar, UiEstilo::Variante::primary, ubicacion_);
        enviar->setIcono(AppGlyphs::send());
        enviar->setMinimumHeight(48);
        enviar_ = enviar;
        enviar_->setObjectName(u"botonEnviar"_s);
        u->addWidget(enviar_);
    }
    contenedor_->layout()->addWidget(ubicacion_);

    auto* inferior = AuthWidgets::botonTexto(textoInferior, col);
    inferior_ = inferior;
    inferior->setObjectName(u"botonInferior"_s);
    inferior->setFixedWidth(320);
    v->addWidget(inferior, 0, Qt::AlignHCenter);

    connect(gps_, &QPushButton::clicked, this, [this] { usarUbicacionActual(); });
    connect(miniMapa_, &SlippyMapView::tapped, this, [this] { abrirMapaFullscreen(); });
    connect(enviar_, &QPushButton::clicked, this, [this] { enviarSolicitud(); });
    // The error goes away as soon as the choice changes, without waiting for the next attempt to
    // send. An index change caused by refilling the list counts as well.
    connect(tipo_, &QComboBox::currentIndexChanged, this, [this] { errorTipo_->hide(); });
    // In the two modes opened from the point of sale this closes the screen; in a plain request it
    // signs out, so that another account can be used.
    connect(inferior, &QPushButton::clicked, this, [this] {
        if (esSucursal_ || esAltaDirecta_) {
            if (nav_.cerrar) nav_.cerrar();
        } else if (nav_.cerrarSesion) {
            nav_.cerrarSesion();
        }
    });
    connect(&provider_, &SolicitudRegistroProvider::changed, this, &SolicitudRegistroScreen::render);
    // Sets the opening zoom of 15 before the first render, which moves the map's centre but keeps
    // the zoom it finds.
    miniMapa_->setCamera(provider_.state().location, 15);
    render();
    // Comes last, when the changed signal is connected, so the arrival of the categories can reach
    // render.
    provider_.fetchCategorias();
}

// Turns the two flags into the provider's mode; with both set, direct creation wins.
Modo SolicitudRegistroScreen::modo() const {
    return esAltaDirecta_ ? Modo::altaDirecta : esSucursal_ ? Modo::sucursal : Modo::solicitud;
}

void SolicitudRegistroScreen::resizeEvent(QResizeEvent*) { acomodar(); }

void SolicitudRegistroScreen::acomodar() {
    const bool ancho = width() >= 750;
    if (ancho == ancho_ && contenedor_->layout()) {
        // unchanged
    }
    ancho_ = ancho;
    // The cast holds because the constructor installs a QBoxLayout here. From 750 px of width on,
    // the two cards stand side by side; at 749 they are stacked.
    auto* box = static_cast<QBoxLayout*>(contenedor_->layout());
    box->setDirection(ancho ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    box->setSpacing(16);
}

// Runs on every change of the provider's state, also while the user is typing, so it must leave
// the name and an unverified phone alone.
void SolicitudRegistroScreen::render() {
    const auto& s = provider_.state();
    const QString conocido = provider_.telefonoConocido();
    // A known phone belongs to the signed-in account, so it is not used when creating a business
    // for someone else. validar repeats this test and the two must agree, or a locked field could
    // be rejected for its length.
    const bool verificado = !esAltaDirecta_ && !conocido.isEmpty();
    etiquetaTelefono_->setText(esAltaDirecta_ ? u"TELÉFONO DEL DUEÑO / NEGOCIO (10 DÍGITOS)"_s
                               : verificado   ? u"TELÉFONO DE CONTACTO (VERIFICADO)"_s
                                              : u"TELÉFONO DE CONTACTO"_s);
    // More than looks: enviarSolicitud reads this flag to decide whether the phone is sent along.
    telefono_->setReadOnly(verificado);
    // The text is set again on each pass, but the check mark is added once, since every addAction
    // would put another icon in the field.
    if (verificado) {
        telefono_->setText(conocido);
        // The verified number carries its check inside the field.
        if (!marcaVerificado_)
            marcaVerificado_ = telefono_->addAction(AppIcons::icon(AppGlyphs::checkCircle(), AuthWidgets::color(Tono::exito), 18),
                                                    QLineEdit::TrailingPosition);
    }
    tipo_->setVisible(!s.tiposLoading);
    tipoCargando_->setVisible(s.tiposLoading);
    // Comparing the counts refills the list when the categories arrive and skips it on later
    // passes, so the user's choice is not disturbed by every change of state.
    if (tipo_->count() != s.tipos.size()) {
        const QString actual = tipo_->currentData().toString();
        tipo_->clear();
        for (const TipoNegocio& t : s.tipos) tipo_->addItem(t.nombre, t.id);
        // The choice is restored by id and not by position. An id no longer in the list gives -1,
        // which shows the placeholder and makes validar ask for a category.
        tipo_->setCurrentIndex(tipo_->findData(actual));
    }
    gps_->setEnabled(!s.locating);
    gps_->setText(s.locating ? u"Obteniendo ubicación..."_s : u"Usar ubicación GPS actual"_s);
    miniMapa_->setMarker(s.location);
    // The pin stays in view: the mini map follows the chosen place.
    if (miniMapa_->center().lat != s.location.lat || miniMapa_->center().lng != s.location.lng)
        miniMapa_->setCamera(s.location, miniMapa_->zoom());
    // A point alone is not enough: without an address text the notice stays and the box with the
    // confirmed address remains hidden.
    const bool fijada = s.locationSet && !s.addressText.isEmpty();
    direccionBox_->setVisible(fijada);
    avisoUbicacion_->setVisible(!fijada);
    direccionTexto_->setText(s.addressText);
    // Blocks a second tap while the first request is still on its way.
    enviar_->setEnabled(!s.sending);
}

// Goes through all three fields before answering, so the user sees every error at once. The
// location is not tested here: the provider reports a missing one as sinUbicacion, which
// enviarSolicitud handles.
bool SolicitudRegistroScreen::validar() {
    bool ok = true;
    const bool verificado = !esAltaDirecta_ && !provider_.telefonoConocido().isEmpty();
    errorTelefono_->hide();
    // Spaces at the ends do not count: nine digits between two spaces have a length of 9 and are
    // refused. A verified number skips the test.
    if (!verificado && telefono_->text().trimmed().size() < 10) {
        errorTelefono_->setText(u"Ingresa un teléfono válido (10 dígitos)"_s);
        errorTelefono_->show();
        ok = false;
    }
    // Visibility follows the test directly, so the error disappears by itself once a name is
    // there.
    errorNombre_->setVisible(nombre_->text().isEmpty());
    errorNombre_->setText(u"Requerido"_s);
    ok = ok && !nombre_->text().isEmpty();
    // An index of -1 means that nothing is selected. This error is not cleared here but by the
    // change of selection itself.
    if (tipo_->currentIndex() < 0) {
        errorTipo_->setText(u"Por favor selecciona una categoría"_s);
        errorTipo_->show();
        ok = false;
    }
    return ok;
}

// The provider does the locating and answers with a text: empty for success, otherwise the message
// to show.
QCoro::Task<> SolicitudRegistroScreen::usarUbicacionActual() {
    QPointer<SolicitudRegistroScreen> self(this);
    const QString mensaje = co_await provider_.usarUbicacionActual();
    if (!self) co_return;
    if (!mensaje.isEmpty()) {
        AuthWidgets::mensaje(this, mensaje, Tono::error, 4000);
        co_return;
    }
    // Moves in closer than the opening zoom of 15, so the streets around the new point can be
    // recognised.
    co_await miniMapa_->animateCamera(provider_.state().location, 17);
}

// Opens the large map at the current location. Coming back without a result leaves the provider
// and the small map unchanged.
QCoro::Task<> SolicitudRegistroScreen::abrirMapaFullscreen() {
    QPointer<SolicitudRegistroScreen> self(this);
    if (!nav_.abrirMapa) co_return;
    const std::optional<QJsonObject> r = co_await nav_.abrirMapa(provider_.state().location);
    if (!self || !r) co_return;
    // Handed to the provider first, because the camera below reads the location back from its
    // state.
    provider_.aplicarResultadoMapa(*r);
    co_await miniMapa_->animateCamera(provider_.state().location, 17);
}

// Checks the form, collects the fields, waits for the provider and then acts on the kind of
// answer. Nothing is sent while validar fails, and nothing is shown if the screen was destroyed
// during the wait.
QCoro::Task<> SolicitudRegistroScreen::enviarSolicitud() {
    QPointer<SolicitudRegistroScreen> self(this);
    if (!validar()) co_return;
    SolicitudRegistroProvider::Envio envio;
    // A read-only field shows the number the provider already knows, so it is not handed back.
    envio.telefono = telefono_->isReadOnly() ? QString() : telefono_->text();
    envio.nombre = nombre_->text();
    envio.idTipoNegocio = tipo_->currentData().toString();
    const SolicitudRegistroProvider::Resultado r = co_await provider_.enviarSolicitud(modo(), envio);
    if (!self) co_return;
    using Tipo = SolicitudRegistroProvider::Resultado::Tipo;
    switch (r.tipo) {
    case Tipo::sinUbicacion:
        // The location card's notice in view, clear of the message strip at the bottom.
        {
            // Measured in the coordinates of the scrolled page, so the result does not depend on
            // how far the form is scrolled.
            const int abajo = avisoUbicacion_->mapTo(scroll_->widget(), QPoint(0, avisoUbicacion_->height())).y();
            QScrollBar* barra = scroll_->verticalScrollBar();
            // The scroll position that leaves 96 px free under the notice. With its end at 900 and
            // a viewport of 600 this is 396.
            const int necesario = abajo + 96 - scroll_->viewport()->height();
            // Scrolls down only: a bar at 100 moves to 396, one at 500 stays, and a negative need,
            // for a notice near the top, changes nothing.
            if (necesario > barra->value()) barra->setValue(necesario);
        }
        AuthWidgets::mensaje(this, r.mensaje, Tono::error, 4000);
        break;
    case Tipo::error:
        AuthWidgets::mensaje(this, r.mensaje, Tono::error, 4000);
        break;
    case Tipo::creado:
        // Shown on the window and not on this screen, which is closed right after, so that the
        // message can outlast it.
        AuthWidgets::mensaje(window(), r.mensaje, Tono::exito, 5000);
        if (nav_.cerrar) nav_.cerrar();
        break;
    case Tipo::pendienteSucursal:
        // The argument tells the waiting screen whether a branch or a business is pending.
        if (nav_.abrirPendiente) nav_.abrirPendiente(true);
        break;
    case Tipo::pendienteNegocio:
        if (nav_.abrirPendiente) nav_.abrirPendiente(false);
        break;
    }
}
