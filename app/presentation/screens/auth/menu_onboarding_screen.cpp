/*
 * Walks a business through setting up its product catalogue: welcome, menu upload, a waiting page
 * and a review of what was extracted. The step number picks which page render() builds, and each
 * render throws the whole previous page away and builds a new one from the menu provider's state.
 * The provider's changed signal leads to render(), where reconciliar() first moves the step on
 * when the provider starts, succeeds or fails. Button handlers call the provider or start
 * coroutines, and these check after a wait that the screen still exists before they touch it.
 * Categories and products are addressed by their position in the extracted menu, so widgets and
 * the set of open categories hold only for the current order of that menu.
 */
#include "presentation/screens/auth/menu_onboarding_screen.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <QtCore/QPropertyAnimation>

#include "core/di/app_container.h"
#include "core/platform/file_selector.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/catalogo_repository.h"
#include "domain/repositories/negocio_repository.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/menu_onboarding_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/screens/auth/dialogo_editar_categoria_menu.h"
#include "presentation/screens/auth/dialogo_editar_producto_menu.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/floating_messages.h"
#include "core/theme/app_glyphs.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_zona_carga.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMensajeMs = 4000;

// Builds a label in the theme font. Names and prices pass envolver = false to stay on one line;
// longer texts keep the default and wrap.
QLabel* etiqueta(const QString& texto, int px, int peso, QWidget* parent, bool envolver = true) {
    auto* l = new QLabel(texto, parent);
    l->setFont(AppTheme::current().font(px, peso));
    l->setWordWrap(envolver);
    return l;
}

QToolButton* botonIcono(const QString& simbolo, QRgb color, const QString& tip, const QString& nombre, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setIcon(AppIcons::icon(simbolo, QColor::fromRgba(color), 18));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

UiPildora* insignia(const QString& texto, QRgb tinta, QWidget* parent) {
    auto* l = new UiPildora(texto, QColor::fromRgba(tinta), parent);
    l->setOpacidadFondo(0.14);
    l->setTamanoTexto(12);
    return l;
}

// The picture cropped to fill the square, with rounded corners.
QPixmap miniatura(const QString& ruta, int lado) {
    // A file that cannot be read or decoded gives a null image, and the square is then filled with
    // plain grey, so the caller still gets a pixmap of the size it asked for.
    QImage img(ruta);
    QPixmap out(lado, lado);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(0, 0, lado, lado, 12, 12);
    p.setClipPath(path);
    if (img.isNull()) {
        p.fillRect(out.rect(), QColor(AppPalette::kSlate200));
    } else {
        // Scales until the shorter side fills the square, then takes the middle of the longer one.
        // A 400x200 picture with lado 90 becomes 180x90, and the copy starts at x = (180 - 90) / 2
        // = 45, y = 0, which cuts 45 px from each side.
        const QImage s = img.scaled(lado, lado, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(0, 0, s, (s.width() - lado) / 2, (s.height() - lado) / 2, lado, lado);
    }
    return out;
}

// One line, cut with an ellipsis at whatever width the card gives it.
class NombreRecortado : public QLabel {
public:
    // The label starts with no text: the name appears with the first resizeEvent(), once a width
    // is known. The Ignored policy lets the layout shrink the label below its hint, so a long name
    // cannot push the price out of the card, and the tooltip keeps the full name within reach.
    NombreRecortado(QString texto, QWidget* parent) : QLabel(parent), texto_(std::move(texto)) {
        setToolTip(texto_);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(40);
    }
    // Measured on the full name and not on the text shown; otherwise each cut would shrink the
    // hint and the label could not ask for its full width again.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(texto_), fontMetrics().height()}; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        // Cuts from the stored full name each time, so the text grows back when the card gets
        // wider.
        setText(fontMetrics().elidedText(texto_, Qt::ElideRight, width()));
    }

private:
    QString texto_;
};

// Caps the width in the wide layout only; in the narrow one the widget may take the full width. It
// returns the same widget so that the call can wrap a new expression.
QWidget* limitar(QWidget* w, int maximo, bool ancho) {
    if (ancho) w->setMaximumWidth(maximo);
    return w;
}

}  // namespace

// Built once, on first use, and returned by reference. The timer takes its modulo from the size of
// this list, so messages can be added or removed here without touching other code, as long as one
// remains.
const QStringList& MenuOnboardingScreen::mensajesCarga() {
    static const QStringList m{
        u"Gemini está analizando la estructura del menú..."_s,
        u"Identificando categorías principales..."_s,
        u"Extrayendo platillos, bebidas y precios..."_s,
        u"Detectando variantes de tamaño y porciones..."_s,
        u"Buscando modificadores, extras e ingredientes opcionales..."_s,
        u"Organizando todo en un catálogo digital estructurado..."_s,
        u"Ya casi está listo, puliendo los últimos detalles..."_s,
    };
    return m;
}

// The values must follow the order in which Servicios declares its members. No photo picker is
// given here; when it is unset, elegirFotos() opens the system file selector instead.
MenuOnboardingScreen::Servicios MenuOnboardingScreen::serviciosDe(AppContainer& c) {
    return Servicios{c.get<MenuOnboardingProvider>(), c.get<CatalogoRepository>(), c.get<NegocioRepository>(),
                     c.get<CatalogoProvider>(),       c.get<NegocioProvider>(),    c.get<ProfileProvider>()};
}

// raiz_ must exist before the first render(), which adds the page to it. The business is set
// before changed is connected, so a signal raised by that call cannot trigger a render while the
// screen is half built. The width read here may not be the final one; resizeEvent() corrects the
// layout later.
MenuOnboardingScreen::MenuOnboardingScreen(Servicios servicios, QWidget* parent)
    : QWidget(parent), s_(std::move(servicios)) {
    setObjectName(u"menuOnboardingScreen"_s);
    AuthWidgets::pagina(this);
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(24, 24, 24, 24);
    loader_.setInterval(3000);
    connect(&loader_, &QTimer::timeout, this, [this] {
        // Moves to the next message every 3 seconds and wraps round: with seven messages, index 6
        // is followed by 0. The label is null whenever the loader page is not the one on display,
        // hence the check before it is used.
        indiceMensaje_ = (indiceMensaje_ + 1) % int(mensajesCarga().size());
        if (!mensajeCarga_) return;
        mensajeCarga_->setText(mensajesCarga().at(indiceMensaje_));
        // The label owns the effect, and setting a new one deletes the one before. The animation
        // is a child of the effect, so it goes with it if the page is rebuilt halfway through a
        // fade. At 500 ms a fade ends well before the next message is due.
        auto* efecto = new QGraphicsOpacityEffect(mensajeCarga_);
        mensajeCarga_->setGraphicsEffect(efecto);
        auto* anim = new QPropertyAnimation(efecto, "opacity", efecto);
        anim->setDuration(500);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    });
    s_.menu.usarNegocio(idNegocio());
    connect(&s_.menu, &MenuOnboardingProvider::changed, this, &MenuOnboardingScreen::render);
    ancho_ = Breakpoints::isWide(width());
    render();
}

MenuOnboardingScreen::~MenuOnboardingScreen() { loader_.stop(); }

// Gives an empty string both when no profile is loaded and when the profile has no business.
// Saving and skipping test for that and stop with an error message.
QString MenuOnboardingScreen::idNegocio() const {
    const std::optional<UserProfile>& p = s_.perfil.profile();
    return p && p->idNegocio ? *p->idNegocio : QString();
}

// Rebuilds only when the width crosses the wide/narrow limit. Rendering on each resize would
// recreate all the widgets and send the review list back to its top while the window is being
// dragged.
void MenuOnboardingScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool ancho = Breakpoints::isWide(width());
    if (ancho == ancho_) return;
    ancho_ = ancho;
    render();
}

// Call it before the render() that builds the loader page: the index returns to 0 here, and the
// page reads it for its first text.
void MenuOnboardingScreen::startLoaderTimer() {
    indiceMensaje_ = 0;
    loader_.stop();
    loader_.start();
}

void MenuOnboardingScreen::stopLoaderTimer() { loader_.stop(); }

// A requested step is not final, because render() runs reconciliar() first: asking for step 1
// while the provider is processing still ends on step 2.
void MenuOnboardingScreen::irAPaso(int paso) {
    paso_ = paso;
    render();
}

// Turns the provider's status into a step change. Each branch also tests the current step, so it
// acts once per transition although render() calls it every time: the message timer is not
// restarted by a resize during processing, and an error is announced once. The success branch
// needs step 2, which is why going back to the upload page after a successful extraction does not
// bounce the user to the review again.
void MenuOnboardingScreen::reconciliar() {
    const MenuOnboardingState& st = s_.menu.state();
    if (st.status == MenuOnboardingStatus::processing && paso_ != 2) {
        paso_ = 2;
        startLoaderTimer();
    } else if (st.status == MenuOnboardingStatus::success && paso_ == 2) {
        paso_ = 3;
        stopLoaderTimer();
    } else if (st.status == MenuOnboardingStatus::error && paso_ == 2) {
        paso_ = 1;
        stopLoaderTimer();
        const QString texto = st.errorMessage.value_or(u"Ocurrió un error al procesar el menú."_s);
        QPointer<MenuOnboardingScreen> self(this);
        // This runs inside render(), before the new page exists. A zero-delay timer holds the
        // message until control is back in the event loop, with the upload page already in place.
        QTimer::singleShot(0, this, [self, texto] {
            if (self) FloatingMessages::error(texto, kMensajeMs);
        });
    }
}

void MenuOnboardingScreen::render() {
    reconciliar();
    // render() is often reached from a click on a button of the page being replaced, so deleting
    // that page at once would destroy the sender while its signal is still being delivered.
    // deleteLater() waits for the event loop, and hiding the page keeps it from taking layout
    // space until then.
    if (contenido_) {
        contenido_->hide();
        contenido_->deleteLater();
    }
    // The label belongs to the page just discarded. It is cleared here so the timer cannot write
    // to it, and loaderProcesamiento() sets it again if that is the next page.
    mensajeCarga_ = nullptr;
    QWidget* nuevo = nullptr;
    switch (paso_) {
    case 1: nuevo = cargaArchivos(); break;
    case 2: nuevo = loaderProcesamiento(); break;
    case 3: nuevo = revisionCatalogo(); break;
    default: nuevo = bienvenida(); break;
    }
    contenido_ = nuevo;
    raiz_->addWidget(nuevo);
}

QWidget* MenuOnboardingScreen::bienvenida() {
    auto* w = new QWidget(this);
    w->setObjectName(u"pasoBienvenida"_s);
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* col = limitar(new QWidget(w), 600, ancho_);
    auto* v = new QVBoxLayout(col);
    v->setSpacing(16);
    v->addWidget(AuthWidgets::badge(AppGlyphs::check(), AuthWidgets::Tono::exito, col, 96), 0, Qt::AlignHCenter);
    auto* titulo = AuthWidgets::titulo(u"¡Tu negocio está autorizado!"_s, col);
    v->addWidget(titulo);
    v->addWidget(AuthWidgets::texto(
        u"Bienvenido a Cobalu Merkando. Para comenzar a utilizar tu punto de venta, primero necesitamos configurar tus productos.\n\n"
        "Carga una imagen o PDF del menú de tu negocio, y nuestra Inteligencia Artificial de Gemini procesará automáticamente todas tus categorías, productos, variantes y modificadores en segundos."_s,
        col));
    v->addSpacing(12);
    auto* comenzar = AuthWidgets::boton(u"Comenzar Configuración"_s, AuthWidgets::Tono::primario, col);
    comenzar->setObjectName(u"botonComenzar"_s);
    limitar(comenzar, 400, ancho_);
    v->addWidget(comenzar, 0, Qt::AlignHCenter);
    // In the narrow layout the centring set just above is removed, which lets the button stretch
    // across the whole column.
    if (!ancho_) comenzar->setMinimumWidth(0), v->setAlignment(comenzar, {});
    connect(comenzar, &QPushButton::clicked, this, [this] { irAPaso(1); });
    outer->addStretch(1);
    AuthWidgets::columnaCentrada(outer, col);
    outer->addStretch(1);
    return w;
}

QWidget* MenuOnboardingScreen::cargaArchivos() {
    const MenuOnboardingState& st = s_.menu.state();
    auto* w = new QWidget(this);
    w->setObjectName(u"pasoCargaArchivos"_s);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    auto* cabeza = new QHBoxLayout;
    auto* atras = botonIcono(AppIcons::back(), AppTheme::kInk, u"Volver"_s, u"botonAtras"_s, w);
    auto* titulo = etiqueta(u"Cargar Menú de Venta"_s, 20, QFont::Bold, w);
    titulo->setMinimumWidth(60);
    auto* omitir = AuthWidgets::botonTexto(u"Omitir"_s, w);
    omitir->setObjectName(u"botonOmitir"_s);
    cabeza->addWidget(atras);
    cabeza->addWidget(titulo, 1);
    cabeza->addWidget(omitir);
    v->addLayout(cabeza);
    auto* intro = etiqueta(u"Puedes subir fotos del menú físico de tu restaurante, capturas de pantalla, o el archivo PDF digital de tu carta."_s,
                           14, QFont::Normal, w);
    UiEstilo::rol(intro, UiEstilo::Rol::muted);
    v->addWidget(intro);

    const auto tarjeta = [&](const QString& nombre, const QString& icono, const QString& t, const QString& sub) {
        auto* b = new UiZonaCarga(icono, t, sub, w);
        b->setObjectName(nombre);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setMinimumHeight(120);
        return b;
    };
    auto* fotos = tarjeta(u"tarjetaFotos"_s, AppGlyphs::image(), u"Cargar Fotos o Capturas"_s, u"Soporta JPEG, PNG, WEBP"_s);
    auto* pdf = tarjeta(u"tarjetaPdf"_s, AppGlyphs::file(), u"Cargar Menú PDF"_s, u"Soporta archivos de texto/imagen PDF"_s);
    // The two branches create different layout classes; casting one to their common base gives the
    // conditional expression a single type.
    QBoxLayout* tarjetas = ancho_ ? static_cast<QBoxLayout*>(new QHBoxLayout) : new QVBoxLayout;
    tarjetas->setSpacing(ancho_ ? 20 : 16);
    tarjetas->addWidget(fotos, 1);
    tarjetas->addWidget(pdf, 1);
    v->addLayout(tarjetas, 1);

    // Images come first: if the state holds both images and a PDF, only the image strip is drawn.
    if (!st.imagenes.isEmpty()) {
        auto* tira = new QScrollArea(w);
        tira->setObjectName(u"tiraImagenes"_s);
        // The thumbnails are 90 px high; the other 14 px leave room for the horizontal scroll bar,
        // since the vertical one is turned off.
        tira->setFixedHeight(90 + 14);
        tira->setFrameShape(QFrame::NoFrame);
        tira->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* fila = new QWidget(tira);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        for (int i = 0; i < st.imagenes.size(); ++i) {
            auto* thumb = new QLabel(fila);
            thumb->setObjectName(u"miniatura_%1"_s.arg(i));
            thumb->setFixedSize(90, 90);
            thumb->setPixmap(miniatura(st.imagenes[i].ruta, 90));
            auto* quitar = new UiBotonRedondo(AppGlyphs::close(), u"Quitar imagen"_s, 22, thumb);
            quitar->setObjectName(u"quitarImagen"_s);
            // Places the button at x = 64, y = 4. With the 22 passed as its size it ends at 86,
            // leaving the same 4 px on the right as above.
            quitar->move(90 - 26, 4);
            // The position is captured when the strip is built, so it is right only until the list
            // changes. The page has to be rebuilt after each change, which is what the changed
            // signal does.
            connect(quitar, &QPushButton::clicked, this, [this, i] { s_.menu.eliminarImagen(i); });
            h->addWidget(thumb);
        }
        h->addStretch(1);
        tira->setWidget(fila);
        v->addWidget(tira);
    } else if (st.archivoPdf) {
        auto* fila = new QFrame(w);
        fila->setObjectName(u"filaPdf"_s);
        UiEstilo::propiedad(fila, "card", true);
        auto* h = new QHBoxLayout(fila);
        auto* icono = new UiIcono(AppGlyphs::file(), 26, fila);
        icono->setColor(AppTheme::current().primary);
        h->addWidget(icono);
        auto* textos = new QVBoxLayout;
        QString nombre = *st.archivoPdf;
        // Strips the folders by hand for backslashes, then through QFileInfo for forward slashes,
        // as QFileInfo does not split on a backslash on every platform. Without a backslash,
        // lastIndexOf gives -1 and mid(0) keeps the whole text. For example, "menus\carta.pdf"
        // becomes "carta.pdf".
        nombre = nombre.mid(nombre.lastIndexOf(u'\\') + 1);
        nombre = QFileInfo(nombre).fileName();
        auto* n = etiqueta(nombre, 14, QFont::DemiBold, fila, false);
        n->setObjectName(u"nombrePdf"_s);
        n->setMinimumWidth(40);
        // Cut once at a fixed 420 px; unlike NombreRecortado, this label does not adjust its text
        // when it is resized.
        n->setText(n->fontMetrics().elidedText(nombre, Qt::ElideRight, 420));
        auto* sub = etiqueta(u"Documento PDF listo para procesar"_s, 12, QFont::Normal, fila);
        UiEstilo::rol(sub, UiEstilo::Rol::muted);
        textos->addWidget(n);
        textos->addWidget(sub);
        h->addLayout(textos, 1);
        auto* quitar = botonIcono(AppIcons::close(), AppTheme::kDanger, u"Quitar PDF"_s, u"quitarPdf"_s, fila);
        connect(quitar, &QToolButton::clicked, this, [this] { s_.menu.eliminarPdf(); });
        h->addWidget(quitar);
        v->addWidget(fila);
    }
    auto* procesar = AuthWidgets::boton(u"Procesar con Inteligencia Artificial"_s, AuthWidgets::Tono::primario, w);
    procesar->setObjectName(u"botonProcesar"_s);
    // Processing needs at least one image or a PDF. The state is read only while the page is
    // built, so it takes a new render to enable or disable the button.
    procesar->setEnabled(!st.imagenes.isEmpty() || st.archivoPdf.has_value());
    limitar(procesar, 400, ancho_);
    v->addWidget(procesar, 0, ancho_ ? Qt::AlignHCenter : Qt::Alignment());

    connect(atras, &QToolButton::clicked, this, [this] { irAPaso(0); });
    // A QCoro task starts at once and keeps running when its Task object is dropped, so the cast
    // to void only states that nobody waits for the result.
    connect(omitir, &QPushButton::clicked, this, [this] { (void)omitirOnboarding(); });
    connect(fotos, &QPushButton::clicked, this, [this] { (void)elegirFotos(); });
    connect(pdf, &QPushButton::clicked, this, [this] { (void)s_.menu.seleccionarPdf(); });
    connect(procesar, &QPushButton::clicked, this, [this] {
        // Set again just before processing, because the profile may have been loaded or changed
        // since the constructor read it.
        s_.menu.usarNegocio(idNegocio());
        (void)s_.menu.procesarMenuConIA();
    });
    return w;
}

QWidget* MenuOnboardingScreen::loaderProcesamiento() {
    auto* w = new QWidget(this);
    w->setObjectName(u"pasoProcesando"_s);
    auto* outer = new QVBoxLayout(w);
    auto* col = new QWidget(w);
    col->setMaximumWidth(500);
    auto* v = new QVBoxLayout(col);
    v->setSpacing(16);
    v->addWidget(AuthWidgets::spinner(col, 48), 0, Qt::AlignHCenter);
    auto* t = AuthWidgets::titulo(u"Procesando tu Menú"_s, col);
    v->addWidget(t);
    // Starts from the current index and not from 0, so a rebuild caused by a resize keeps the
    // message that was showing. The pointer is stored for the timer, which changes the text in
    // place without a render.
    mensajeCarga_ = AuthWidgets::texto(mensajesCarga().at(indiceMensaje_), col);
    mensajeCarga_->setObjectName(u"mensajeCarga"_s);
    v->addWidget(mensajeCarga_);
    auto* nota = etiqueta(u"Esto puede tomar entre 10 y 20 segundos dependiendo del tamaño de la carta."_s, 12,
                          QFont::Normal, col);
    QFont f = nota->font();
    f.setItalic(true);
    nota->setFont(f);
    nota->setAlignment(Qt::AlignCenter);
    UiEstilo::rol(nota, UiEstilo::Rol::muted);
    v->addWidget(nota);
    outer->addStretch(1);
    AuthWidgets::columnaCentrada(outer, col);
    outer->addStretch(1);
    return w;
}

QWidget* MenuOnboardingScreen::revisionCatalogo() {
    const MenuOnboardingState& st = s_.menu.state();
    auto* w = new QWidget(this);
    w->setObjectName(u"pasoRevision"_s);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    if (!st.menuExtraido || st.menuExtraido->categorias.isEmpty()) {
        auto* vacio = etiqueta(u"No se encontraron categorías."_s, 16, QFont::Normal, w);
        vacio->setAlignment(Qt::AlignCenter);
        v->addWidget(vacio, 1);
        return w;
    }
    auto* cabeza = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    textos->addWidget(etiqueta(u"Revisar Menú Detectado"_s, 20, QFont::Bold, w));
    auto* sub = etiqueta(u"Verifica que la información extraída de tu menú sea correcta. Puedes editar o eliminar elementos antes de cargarlos."_s,
                         13, QFont::Normal, w);
    UiEstilo::rol(sub, UiEstilo::Rol::muted);
    textos->addWidget(sub);
    cabeza->addLayout(textos, 1);
    auto* resubir = botonIcono(AppIcons::refresh(), AppTheme::kDanger, u"Re-subir Menú"_s, u"botonResubir"_s, w);
    cabeza->addWidget(resubir, 0, Qt::AlignTop);
    v->addLayout(cabeza);

    auto* scroll = new QScrollArea(w);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lista = new QWidget(scroll);
    auto* l = new QVBoxLayout(lista);
    l->setContentsMargins(0, 0, 4, 0);
    l->setSpacing(12);
    for (int i = 0; i < st.menuExtraido->categorias.size(); ++i) l->addWidget(tarjetaCategoria(i, lista));
    l->addStretch(1);
    scroll->setWidget(lista);
    v->addWidget(scroll, 1);
    auto* confirmar = AuthWidgets::boton(u"Confirmar y Crear Catálogo"_s, AuthWidgets::Tono::exito, w);
    confirmar->setObjectName(u"botonConfirmar"_s);
    limitar(confirmar, 400, ancho_);
    v->addWidget(confirmar, 0, ancho_ ? Qt::AlignHCenter : Qt::Alignment());
    // The open positions refer to the menu being discarded and would open unrelated categories of
    // the next one. They are cleared before the provider is called, since its changed signal can
    // render straight away.
    connect(resubir, &QToolButton::clicked, this, [this] {
        abiertas_.clear();
        s_.menu.limpiarArchivos();
        irAPaso(1);
    });
    connect(confirmar, &QPushButton::clicked, this, [this] { (void)guardarTodoElCatalogo(); });
    return w;
}

// Expects a menu to be present and indice to be inside it; neither is checked here, and the loop
// in revisionCatalogo() ensures both. The handlers capture the position and not the reference to
// the category, because the provider's state can change before a click arrives.
QWidget* MenuOnboardingScreen::tarjetaCategoria(int indice, QWidget* parent) {
    const CategoriaExtraida& c = s_.menu.state().menuExtraido->categorias[indice];
    auto* card = new QFrame(parent);
    card->setObjectName(u"categoria_%1"_s.arg(indice));
    UiEstilo::propiedad(card, "card", true);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 10, 10, 12);
    auto* cabeza = new QHBoxLayout;
    const bool abierta = abiertas_.contains(indice);
    auto* flecha = new QToolButton(card);
    flecha->setObjectName(u"alternarCategoria"_s);
    flecha->setIcon(AppIcons::icon(abierta ? AppGlyphs::chevronDown() : AppGlyphs::chevronRight(), AppTheme::current().text, 18));
    flecha->setToolTip(abierta ? u"Contraer"_s : u"Expandir"_s);
    flecha->setAutoRaise(true);
    auto* nombre = etiqueta(c.nombre, 16, QFont::Bold, card, false);
    nombre->setObjectName(u"nombreCategoria"_s);
    auto* editar = botonIcono(AppIcons::edit(), AppTheme::kPrimaryBlue, u"Editar categoría"_s, u"editarCategoria"_s, card);
    auto* borrar = botonIcono(AppIcons::close(), AppTheme::kDanger, u"Eliminar categoría"_s, u"eliminarCategoria"_s, card);
    cabeza->addWidget(flecha);
    cabeza->addWidget(nombre, 1);
    cabeza->addWidget(editar);
    cabeza->addWidget(borrar);
    v->addLayout(cabeza);
    connect(flecha, &QToolButton::clicked, this, [this, indice] { alternarCategoria(indice); });
    connect(editar, &QToolButton::clicked, this, [this, indice] { (void)editarCategoria(indice); });
    connect(borrar, &QToolButton::clicked, this, [this, indice] {
        // Removing a category shifts the ones after it: with category 2 open, deleting 1 would
        // leave the mark on what used to be 3. Closing them all avoids that, and it must come
        // before the call that may trigger a render.
        abiertas_.clear();
        s_.menu.eliminarCategoria(indice);
    });
    // A closed category gets only its header, so product cards are created just for the open ones.
    if (!abierta) return card;
    if (c.productos.isEmpty()) {
        auto* vacio = etiqueta(u"No hay productos en esta categoría."_s, 13, QFont::Normal, card);
        UiEstilo::rol(vacio, UiEstilo::Rol::muted);
        v->addWidget(vacio);
        return card;
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(ancho_ ? 16 : 12);
    const int columnas = ancho_ ? 2 : 1;
    // Fills the grid row by row. With two columns, product 3 goes to row 3 / 2 = 1, column 3 % 2 =
    // 1; with one column the row is simply the position.
    for (int p = 0; p < c.productos.size(); ++p) grid->addWidget(tarjetaProducto(indice, p, card), p / columnas, p % columnas);
    // Equal stretch keeps both columns the same width, including when a lone product leaves the
    // second one empty.
    for (int col = 0; col < columnas; ++col) grid->setColumnStretch(col, 1);
    v->addLayout(grid);
    return card;
}

// Both positions must be valid, as they are when tarjetaCategoria() loops over the products. The
// object name carries the two of them, so product 0 of category 2 is "producto_2_0".
QWidget* MenuOnboardingScreen::tarjetaProducto(int categoria, int indice, QWidget* parent) {
    const ProductoExtraido& p = s_.menu.state().menuExtraido->categorias[categoria].productos[indice];
    auto* card = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate50), QColor::fromRgba(AppPalette::kSlate200), 12, parent);
    card->setObjectName(u"producto_%1_%2"_s.arg(categoria).arg(indice));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(12, 10, 8, 8);
    v->setSpacing(4);
    auto* fila = new QHBoxLayout;
    auto* nombre = new NombreRecortado(p.nombre, card);
    nombre->setObjectName(u"nombreProducto"_s);
    nombre->setFont(AppTheme::current().font(15, QFont::Bold));
    auto* precio = etiqueta(Formato::dinero(p.precioBase), 15, QFont::DemiBold, card, false);
    precio->setObjectName(u"precioProducto"_s);
    fila->addWidget(nombre, 1);
    fila->addWidget(precio);
    v->addLayout(fila);
    if (p.descripcion && !p.descripcion->isEmpty()) {
        auto* d = etiqueta(*p.descripcion, 12, QFont::Normal, card);
        UiEstilo::rol(d, UiEstilo::Rol::muted);
        // Leaves room for two lines of text plus 2 px; a longer description is cut off at that
        // height.
        d->setMaximumHeight(d->fontMetrics().lineSpacing() * 2 + 2);
        v->addWidget(d);
    }
    auto* pie = new QHBoxLayout;
    if (!p.variantes.isEmpty()) pie->addWidget(insignia(QString::number(p.variantes.size()) + u" var"_s, AppTheme::kPrimaryBlue, card));
    if (!p.modificadores.isEmpty()) pie->addWidget(insignia(QString::number(p.modificadores.size()) + u" mod"_s, AppTheme::kViolet, card));
    pie->addStretch(1);
    auto* editar = botonIcono(AppIcons::edit(), AppTheme::kPrimaryBlue, u"Editar producto"_s, u"editarProducto"_s, card);
    auto* borrar = botonIcono(AppIcons::close(), AppTheme::kDanger, u"Eliminar producto"_s, u"eliminarProducto"_s, card);
    pie->addWidget(editar);
    pie->addWidget(borrar);
    v->addLayout(pie);
    connect(editar, &QToolButton::clicked, this, [this, categoria, indice] { (void)editarProducto(categoria, indice); });
    connect(borrar, &QToolButton::clicked, this, [this, categoria, indice] { s_.menu.eliminarProducto(categoria, indice); });
    return card;
}

// Only the set changes here; the new render reads it to decide which cards show their products.
void MenuOnboardingScreen::alternarCategoria(int categoria) {
    if (abiertas_.contains(categoria)) abiertas_.remove(categoria);
    else abiertas_.insert(categoria);
    render();
}

// Uses the injected picker if there is one, otherwise the system file selector. A failure goes to
// the log without a message on screen, and a cancelled selection comes back as an empty list and
// changes nothing.
QCoro::Task<> MenuOnboardingScreen::elegirFotos() {
    QPointer<MenuOnboardingScreen> self(this);
    QStringList rutas;
    try {
        if (s_.elegirFotos) {
            rutas = co_await s_.elegirFotos();
        } else {
            const QList<FileSelector::TypeGroup> tipos{
                FileSelector::TypeGroup{u"Imágenes"_s, QStringList{u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s}}};
            rutas = co_await FileSelector::openFiles(tipos);
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << u"Error al seleccionar imágenes: "_s + errorText(e);
        co_return;
    }
    // The screen may have been destroyed while the selector was open, so self is tested before s_
    // is used again.
    if (!self || rutas.isEmpty()) co_return;
    QList<ImagenMenu> imagenes;
    for (const QString& r : rutas) imagenes.append(ImagenMenu{QFileInfo(r).fileName(), r});
    s_.menu.agregarImagenes(imagenes);
}

// Checks the position again, since the menu may be gone or shorter by the time this runs. The
// state is read only before the wait, and nothing follows it, so no check on the screen's life is
// needed.
QCoro::Task<> MenuOnboardingScreen::editarCategoria(int categoria) {
    const auto& menu = s_.menu.state().menuExtraido;
    if (!menu || categoria >= menu->categorias.size()) co_return;
    auto* d = new DialogoEditarCategoriaMenu(s_.menu, categoria, menu->categorias[categoria].nombre, window());
    co_await Navigator::navigatorKey()->showDialog(d);
}

// The same checks as for a category, made from left to right: the product count is read only once
// the category is known to exist.
QCoro::Task<> MenuOnboardingScreen::editarProducto(int categoria, int producto) {
    const auto& menu = s_.menu.state().menuExtraido;
    if (!menu || categoria >= menu->categorias.size() || producto >= menu->categorias[categoria].productos.size()) co_return;
    auto* d = new DialogoEditarProductoMenu(s_.menu, categoria, producto, menu->categorias[categoria].productos[producto],
                                            window());
    co_await Navigator::navigatorKey()->showDialog(d);
}

// The steps run in sequence: the catalogue is saved first, and only then are the local catalogue
// and the business loaded again, so both reads see the saved data. If saving fails, nothing is
// reloaded and the provider's error text is shown, or a general one when it has none. Each wait
// can outlive the screen, so self is tested after every one of them; the last message appears only
// if the screen is still there.
QCoro::Task<> MenuOnboardingScreen::guardarTodoElCatalogo() {
    QPointer<MenuOnboardingScreen> self(this);
    const QString id = idNegocio();
    if (id.isEmpty()) {
        FloatingMessages::error(u"Error: No se encontró el ID del negocio en tu sesión."_s, kMensajeMs);
        co_return;
    }
    const bool ok = co_await s_.menu.confirmarYCrearCatalogo(s_.catalogoRepo, id, s_.negocioRepo);
    if (!self) co_return;
    if (!ok) {
        FloatingMessages::error(s_.menu.state().errorMessage.value_or(u"Error al guardar el catálogo en el servidor."_s),
                                kMensajeMs);
        co_return;
    }
    co_await s_.catalogo.cargarCatalogo(id);
    if (!self) co_return;
    co_await s_.negocio.cargarNegocio(id);
    if (!self) co_return;
    FloatingMessages::success(u"Catálogo digital creado con éxito. ¡Bienvenido a tu POS!"_s, kMensajeMs);
}

// Nothing happens unless the user confirms and the session has a business. The provider takes no
// part in skipping, so the step is set by hand to borrow the loader page, with the timer started
// first so that the page opens on the first message.
QCoro::Task<> MenuOnboardingScreen::omitirOnboarding() {
    QPointer<MenuOnboardingScreen> self(this);
    const bool si = co_await DialogoConfirmarEliminar::preguntar(
        this, u"¿Omitir carga de menú?"_s,
        u"Si omites este paso, tu catálogo de productos iniciará vacío.\n\nPodrás agregar tus categorías, productos, precios e ingredientes manualmente desde la sección \"Catálogo\" del menú lateral en cualquier momento."_s,
        u"Omitir"_s);
    if (!self || !si) co_return;
    const QString id = idNegocio();
    if (id.isEmpty()) {
        FloatingMessages::error(u"Error: No se encontró el ID del negocio en tu sesión."_s, kMensajeMs);
        co_return;
    }
    paso_ = 2;
    startLoaderTimer();
    render();
    try {
        co_await s_.negocioRepo.marcarOnboardingCompletado(id);
        if (!self) co_return;
        co_await s_.negocio.cargarNegocio(id);
        if (!self) co_return;
        FloatingMessages::success(u"Onboarding completado. ¡Bienvenido a tu POS!"_s, kMensajeMs);
    } catch (const std::exception& e) {
        // An exception from either call lands here, possibly after the screen has gone, so self is
        // tested before any member is touched. The step and the timer are then put back by hand,
        // because reconciliar() follows only the provider's status and knows nothing of this
        // failure.
        if (!self) co_return;
        paso_ = 1;
        stopLoaderTimer();
        render();
        FloatingMessages::error(u"Error al omitir el onboarding: "_s + errorText(e), kMensajeMs);
    }
}
