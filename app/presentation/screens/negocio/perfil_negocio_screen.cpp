/*
 * Shows a form for one business and sends its name, logo and cover together when saved. The
 * provider owns the record and the save status; its changed signal runs render(), which derives
 * the page, the pictures and the busy look from that state plus the two picked paths. A tap on the
 * cover or logo goes through pedirImagen(), which asks for a source and returns a path. Both save
 * controls call guardar(), which reads the files, awaits the provider and then checks its status.
 * The page can be destroyed during these waits, so the coroutines test a QPointer before touching
 * it again.
 */
#include "presentation/screens/negocio/perfil_negocio_screen.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/image_picker.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/textos_de_error.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/negocio/negocio_estilo.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/cobalu_cached_image.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/formulario_scroll_view.h"
#include "presentation/widgets/gradient_thumb.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

// The cover takes the top 180 of the band's 230 pixels. The logo, placed at 130, overlaps its last
// 50, hangs 40 below it and leaves 10 free at the bottom.
constexpr int kAltoBanda = 230;
constexpr int kAltoPortada = 180;
constexpr int kLadoLogo = 90;
constexpr int kRadioLogo = 18;
constexpr int kBordeLogo = 3;
// Results the source sheet closes with; pedirImagen() treats other values as dismissed.
constexpr int kGaleria = 1;
constexpr int kCamara = 2;

// Each word with a capital first letter, the rest as typed.
QString capitalizarPalabras(const QString& texto) {
    // inicio is cleared after the first character of a word, so later letters keep their case: "la
    // CASA azul" gives "La CASA Azul". One QChar replaces one QChar, so the length stays the same,
    // which the cursor handling of the name field relies on.
    QString out = texto;
    bool inicio = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            inicio = true;
        } else if (inicio) {
            c = c.toUpper();
            inicio = false;
        }
    }
    return out;
}

// Forwards a left click on a widget to a callback while it is enabled.
class AlTocar : public QObject {
public:
    AlTocar(QWidget* w, std::function<void()> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        // An event filter sees mouse events before QWidget drops them for a disabled widget, so
        // the enabled check here is what keeps taps out while render() has the widget disabled.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
            static_cast<QWidget*>(o)->isEnabled()) {
            f_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> f_;
};

// The dark veil over the cover; a tap goes through to the cover.
class Velo : public QWidget {
public:
    explicit Velo(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::withAlpha(AppPalette::kBlack, 0.35));
    }
};

}  // namespace

// Paints in one of three ways: the picture if one loaded, the gradient if there is none and
// placeholder_ is set, otherwise nothing, which lets the logo thumb beneath show through.
class PerfilNegocioScreen::ImagenElegida : public QWidget {
public:
    ImagenElegida(int radio, bool placeholder, QWidget* parent)
        : QWidget(parent), radio_(radio), placeholder_(placeholder) {}

    void setArchivo(const std::optional<QString>& ruta) {
        // A file that cannot be decoded also leaves a null pixmap, so paintEvent() falls back as
        // if no picture were set.
        pixmap_ = ruta ? QPixmap(*ruta) : QPixmap();
        update();
    }
    bool tieneImagen() const { return !pixmap_.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        forma.addRoundedRect(QRectF(rect()), radio_, radio_);
        p.setClipPath(forma);
        if (!pixmap_.isNull()) {
            // Cropped to fill, centred.
            const QSize s = pixmap_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            // The scaled size covers the widget on both sides, so the offsets are zero or
            // negative: a 1000x500 picture in the 84x84 logo becomes 168x84 at x = -42, and the
            // overflow is cut equally left and right.
            const QRect destino(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(destino, pixmap_);
            return;
        }
        if (!placeholder_) return;
        QLinearGradient g(QPointF(0, 0), QPointF(width(), height()));
        g.setColorAt(0, QColor::fromRgba(AppPalette::kBlue700));
        g.setColorAt(1, QColor::fromRgba(AppPalette::kSlate700));
        p.fillRect(rect(), g);
        QRadialGradient brillo(QPointF(width() * 0.8, height() * 0.15), width() * 0.6);
        brillo.setColorAt(0, AppTheme::withAlpha(AppPalette::kWhite, 0.12));
        brillo.setColorAt(1, AppTheme::withAlpha(AppPalette::kWhite, 0.0));
        p.fillRect(rect(), brillo);
    }

private:
    int radio_;
    bool placeholder_;
    QPixmap pixmap_;
};

PerfilNegocioScreen::PerfilNegocioScreen(NegocioProvider& negocio, Selector selector, QWidget* parent)
    : QWidget(parent), negocio_(negocio), selector_(std::move(selector)) {
    setObjectName(u"PerfilNegocioScreen"_s);
    UiEstilo::pagina(this);
    if (!selector_)
        selector_ = [](bool camara) { return ImagePicker::pickImage(camara, ImagePicker::Opciones{85, 1024}); };
    const AppTheme& t = AppTheme::current();

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new AppBarVolver(u"Perfil del Negocio"_s, [this] { Navigator::navigatorKey()->popPage(this); }, this);
    accion_ = new QToolButton(barra);
    accion_->setObjectName(u"guardarAccion"_s);
    accion_->setIcon(AppIcons::icon(AppGlyphs::save(), t.text, 22));
    accion_->setIconSize(QSize(22, 22));
    accion_->setToolTip(u"Guardar"_s);
    accion_->setAccessibleName(u"Guardar"_s);
    accion_->setAutoRaise(true);
    accion_->setCursor(Qt::PointingHandCursor);
    connect(accion_, &QToolButton::clicked, this, [this] { guardar(); });
    accionProgreso_ = new QProgressBar(barra);
    accionProgreso_->setObjectName(u"guardarAccionProgreso"_s);
    accionProgreso_->setRange(0, 0);
    accionProgreso_->setTextVisible(false);
    accionProgreso_->setFixedSize(28, 6);
    barra->fila()->addWidget(accion_);
    barra->fila()->addWidget(accionProgreso_);
    raiz->addWidget(barra);

    paginas_ = new QStackedWidget(this);
    raiz->addWidget(paginas_, 1);

    // Page 0: waiting for the record.
    paginas_->addWidget(negocio_estilo::paginaEspera(u"cargandoPerfil"_s, paginas_));

    // Page 1: the form.
    auto* scroll = new FormularioScrollView(600, QMargins(0, 0, 0, 24), 12, paginas_);
    QWidget* cuerpo = scroll->cuerpo();
    QVBoxLayout* col = scroll->columna();

    auto* banda = new QWidget(cuerpo);
    banda->setObjectName(u"bandaPerfil"_s);
    banda->setFixedHeight(kAltoBanda);
    portadaVista_ = new ImagenElegida(0, true, banda);
    portadaVista_->setObjectName(u"portada"_s);
    portadaVista_->setCursor(Qt::PointingHandCursor);
    new AlTocar(portadaVista_, [this] { elegirPortada(); });
    velo_ = new Velo(portadaVista_);
    // A dark pill with a camera over the cover.
    auto* pastilla = new UiSuperficie(AppTheme::withAlpha(AppPalette::kBlack, 0.45), AppTheme::withAlpha(AppPalette::kWhite, 0.6), 15, velo_);
    // A child of the transparent veil, so it gets no mouse events either; a tap on it reaches the
    // cover's AlTocar like one beside it.
    pastilla->setObjectName(u"cambiarPortada"_s);
    auto* enPastilla = new QHBoxLayout(pastilla);
    enPastilla->setContentsMargins(14, 0, 14, 0);
    enPastilla->setSpacing(6);
    auto* camara = new UiIcono(AppGlyphs::camera(), 16, pastilla);
    camara->setColor(Qt::white);
    enPastilla->addWidget(camara);
    auto* rotulo = new QLabel(u"Cambiar Portada"_s, pastilla);
    UiEstilo::colorTexto(rotulo, Qt::white);
    UiEstilo::fuente(rotulo, AppTokens::kTextBody, QFont::Bold);
    enPastilla->addWidget(rotulo);
    pastilla->setFixedHeight(32);
    // No layout places the pill, so its width must be settled here before Colocar centres it.
    pastilla->adjustSize();

    logoMarco_ = new UiSuperficie(Qt::white, {}, kRadioLogo, banda);
    logoMarco_->setObjectName(u"logo"_s);
    logoMarco_->setFixedSize(kLadoLogo, kLadoLogo);
    logoMarco_->setCursor(Qt::PointingHandCursor);
    new AlTocar(logoMarco_, [this] { elegirLogo(); });
    const int interior = kLadoLogo - 2 * kBordeLogo;
    logoThumb_ = new GradientThumb({.name = QString(), .size = interior, .radius = kRadioLogo - kBordeLogo}, logoMarco_);
    logoThumb_->setGeometry(kBordeLogo, kBordeLogo, interior, interior);
    // The thumb and the picked picture let clicks through to logoMarco_, the widget that holds the
    // tap filter.
    logoThumb_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Created after the thumb, so it lies on top of it; it has no placeholder and stays hidden
    // until a logo is picked.
    logoElegidoVista_ = new ImagenElegida(kRadioLogo - kBordeLogo, false, logoMarco_);
    logoElegidoVista_->setGeometry(kBordeLogo, kBordeLogo, interior, interior);
    logoElegidoVista_->setAttribute(Qt::WA_TransparentForMouseEvents);
    logoElegidoVista_->hide();
    // A blue disc with a white ring and a camera at the logo's corner.
    auto* insignia = new UiSuperficie(t.primary, Qt::white, 14, banda);
    insignia->setAnchoBorde(2);
    insignia->setObjectName(u"insigniaLogo"_s);
    insignia->setFixedSize(28, 28);
    insignia->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* enInsignia = new QVBoxLayout(insignia);
    enInsignia->setContentsMargins(0, 0, 0, 0);
    auto* camaraLogo = new UiIcono(AppGlyphs::camera(), 13, insignia);
    camaraLogo->setColor(Qt::white);
    enInsignia->addWidget(camaraLogo, 0, Qt::AlignCenter);

    // The band's pieces follow its width.
    class Colocar : public QObject {
    public:
        Colocar(QWidget* banda, std::function<void()> f) : QObject(banda), f_(std::move(f)) {
            banda->installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* e) override {
            // The band's pieces have no layout, so each resize or show places them again.
            // Returning false lets the band handle the event too.
            if (e->type() == QEvent::Resize || e->type() == QEvent::Show) f_();
            return false;
        }

    private:
        std::function<void()> f_;
    };
    new Colocar(banda, [this, banda, pastilla, insignia] {
        portadaVista_->setGeometry(0, 0, banda->width(), kAltoPortada);
        if (portadaRemota_) portadaRemota_->setGeometry(portadaVista_->rect());
        velo_->setGeometry(portadaVista_->rect());
        // The order of the raises matters: the veil must cover the stored picture, and the badge
        // must come after the logo, which it overlaps.
        velo_->raise();
        pastilla->move((velo_->width() - pastilla->width()) / 2, (velo_->height() - pastilla->height()) / 2);
        logoMarco_->move(24, 130);
        logoMarco_->raise();
        // The 28 pixel badge starts 22 before the logo's right and bottom edges, at (92, 198), so
        // it sticks out 6 past the corner at (114, 220).
        insignia->move(24 + kLadoLogo - 22, 130 + kLadoLogo - 22);
        insignia->raise();
    });
    col->addWidget(banda);

    auto* formulario = new QWidget(cuerpo);
    auto* colForm = new QVBoxLayout(formulario);
    colForm->setContentsMargins(16, 8, 16, 0);
    colForm->setSpacing(8);
    colForm->addWidget(FormularioScrollView::seccion(u"NOMBRE DEL NEGOCIO"_s, formulario));
    nombre_ = new QLineEdit(formulario);
    nombre_->setObjectName(u"nombreNegocio"_s);
    nombre_->setPlaceholderText(u"Ej. Cobalu Café"_s);
    nombre_->setMinimumHeight(44);
    // textEdited fires for the user's typing and not for setText(), so the correction below does
    // not trigger itself.
    connect(nombre_, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const QString capitalizado = capitalizarPalabras(texto);
        if (capitalizado == texto) return;
        // Read before setText(), which moves the cursor to the end. The capitalised text is as
        // long as the typed one, so the old position still fits and typing in the middle of a name
        // goes on in place.
        const int cursor = nombre_->cursorPosition();
        nombre_->setText(capitalizado);
        nombre_->setCursorPosition(cursor);
    });
    colForm->addWidget(nombre_);
    errorNombre_ = new QLabel(formulario);
    errorNombre_->setObjectName(u"errorNombre"_s);
    UiEstilo::rol(errorNombre_, UiEstilo::Rol::error);
    errorNombre_->hide();
    connect(nombre_, &QLineEdit::textChanged, errorNombre_, &QWidget::hide);
    colForm->addWidget(errorNombre_);
    colForm->addSpacing(16);
    guardarBtn_ = new UiBoton(QString(), UiEstilo::Variante::primary, formulario);
    guardarBtn_->setObjectName(u"guardarPerfil"_s);
    guardarBtn_->setMinimumHeight(50);
    auto* filaBoton = new QHBoxLayout(guardarBtn_);
    filaBoton->setContentsMargins(16, 0, 16, 0);
    auto* progresoBoton = guardarProgreso_ = new QProgressBar(guardarBtn_);
    progresoBoton->setObjectName(u"guardarPerfilProgreso"_s);
    progresoBoton->setRange(0, 0);
    progresoBoton->setTextVisible(false);
    progresoBoton->setFixedSize(24, 6);
    progresoBoton->hide();
    UiEstilo::propiedad(progresoBoton, "onPrimary", true);
    filaBoton->addWidget(progresoBoton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    filaBoton->addStretch(1);
    connect(guardarBtn_, &QPushButton::clicked, this, [this] { guardar(); });
    colForm->addWidget(guardarBtn_);
    col->addWidget(formulario);
    col->addStretch(1);
    scroll->terminar();
    paginas_->addWidget(scroll);

    connect(&negocio_, &NegocioProvider::changed, this, &PerfilNegocioScreen::render);
    llenarUnaVez();
    render();
}

// The screen keeps no flag of its own: the provider's status decides, so a save running on that
// provider blocks both picking and saving here.
bool PerfilNegocioScreen::guardando() const { return negocio_.status() == NegocioStatus::saving; }

void PerfilNegocioScreen::llenarUnaVez() {
    if (lleno_) return;
    lleno_ = true;
    if (const std::optional<Negocio>& n = negocio_.negocio()) nombre_->setText(n->nombre);
}

void PerfilNegocioScreen::render() {
    const std::optional<Negocio>& n = negocio_.negocio();
    // The form needs the record, so page 0 stays until one exists, and the return below keeps n
    // from being read while empty.
    paginas_->setCurrentIndex(n ? 1 : 0);
    const bool ocupado = guardando();
    accion_->setVisible(n && !ocupado);
    accionProgreso_->setVisible(n && ocupado);
    if (!n) return;

    // The cover: the picked file, else the stored one over the placeholder.
    portadaVista_->setArchivo(portada_);
    const QString url = n->urlPortada.value_or(QString()).trimmed();
    // A picked file wins over the stored URL, so the choice stays in view until the page closes.
    if (!portada_ && !url.isEmpty()) {
        // Built at the first need and then reused. The URL is compared first, so a render() caused
        // by a mere status change does not set the same image again.
        if (!portadaRemota_) {
            CobaluCachedImage::Options o;
            o.imageUrl = url;
            o.showNothingOnError = true;
            portadaRemota_ = new CobaluCachedImage(o, portadaVista_);
            portadaRemota_->setObjectName(u"portadaRemota"_s);
            portadaRemota_->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The band's filter runs on resize and show; a widget created between those must take
            // its size here.
            portadaRemota_->setGeometry(portadaVista_->rect());
        } else if (portadaRemota_->imageUrl() != url) {
            portadaRemota_->setImageUrl(url);
        }
        portadaRemota_->show();
        // A new child is stacked above its siblings, which would put the stored cover over the
        // veil and its pill.
        velo_->raise();
    } else if (portadaRemota_) {
        portadaRemota_->hide();
    }

    logoThumb_->setName(n->nombre);
    logoThumb_->setImageUrl(n->urlLogo.value_or(QString()));
    logoElegidoVista_->setArchivo(logo_);
    logoElegidoVista_->setVisible(logo_.has_value());

    // Disabling the cover and logo makes their AlTocar filters ignore taps while a save runs.
    for (QWidget* w : {static_cast<QWidget*>(portadaVista_), logoMarco_, static_cast<QWidget*>(nombre_)})
        w->setEnabled(!ocupado);
    accion_->setEnabled(!ocupado);
    guardarBtn_->setEnabled(!ocupado);
    guardarBtn_->setIcono(ocupado ? QString() : AppGlyphs::save());
    guardarBtn_->setText(ocupado ? u"Guardando..."_s : u"Guardar Cambios"_s);
    guardarProgreso_->setVisible(ocupado);
}

QCoro::Task<std::optional<QString>> PerfilNegocioScreen::pedirImagen() {
    // The page can be destroyed while the sheet or picker is open; the pointer is null then and
    // the result is dropped.
    QPointer<PerfilNegocioScreen> self(this);
    auto* cuerpo = new QWidget;
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(16, 4, 16, 16);
    col->setSpacing(8);
    auto* hoja = new DraggableSheet(cuerpo, window());
    hoja->setObjectName(u"fuenteImagenPerfil"_s);
    for (const auto& [nombre, texto, codigo] :
         {std::tuple{u"galeria"_s, u"Elegir de la galería"_s, kGaleria},
          std::tuple{u"camara"_s, u"Tomar una foto"_s, kCamara}}) {
        auto* fila = new UiBoton(texto, UiEstilo::Variante::text, cuerpo);
        fila->setIcono(codigo == kCamara ? AppGlyphs::camera() : AppGlyphs::image());
        fila->setObjectName(nombre);
        fila->setMinimumHeight(48);
        // A plain copy, because some compilers refuse to capture a structured binding in a lambda.
        const int c = codigo;
        connect(fila, &QPushButton::clicked, hoja, [hoja, c] { hoja->done(c); });
        col->addWidget(fila);
    }
    const int fuente = co_await Navigator::navigatorKey()->showSheet(hoja);
    if (!self || (fuente != kGaleria && fuente != kCamara)) co_return std::nullopt;
    // Copied into the coroutine frame so the callable stays alive while awaited, even if the
    // screen and its selector_ are destroyed.
    const Selector selector = selector_;
    std::optional<QString> ruta = co_await selector(fuente == kCamara);
    if (!self) co_return std::nullopt;
    co_return ruta;
}

QCoro::Task<> PerfilNegocioScreen::elegirLogo() {
    if (guardando()) co_return;
    QPointer<PerfilNegocioScreen> self(this);
    const std::optional<QString> ruta = co_await pedirImagen();
    // No path leaves the earlier pick in place, so cancelling does not clear a logo already
    // chosen.
    if (!self || !ruta) co_return;
    logo_ = ruta;
    render();
}

QCoro::Task<> PerfilNegocioScreen::elegirPortada() {
    if (guardando()) co_return;
    QPointer<PerfilNegocioScreen> self(this);
    const std::optional<QString> ruta = co_await pedirImagen();
    if (!self || !ruta) co_return;
    portada_ = ruta;
    render();
}

namespace {
// The picked file's name and bytes; a file that cannot be read fails with its reason.
std::optional<ArchivoImagen> leer(const std::optional<QString>& ruta) {
    if (!ruta) return std::nullopt;
    QFile f(*ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("No se pudo leer la imagen: " + TextosDeError::archivo(f)).toStdString());
    return ArchivoImagen{QFileInfo(*ruta).fileName(), f.readAll()};
}
}  // namespace

QCoro::Task<> PerfilNegocioScreen::guardar() {
    // The toolbar icon and the form button share this entry; a running save or a missing record
    // ends it here.
    if (guardando() || !negocio_.negocio()) co_return;
    const QString nombre = nombre_->text().trimmed();
    if (nombre.isEmpty()) {
        errorNombre_->setText(u"El nombre del negocio es requerido"_s);
        errorNombre_->show();
        co_return;
    }
    QPointer<PerfilNegocioScreen> self(this);
    // The frame keeps its own reference to the provider, so the code after the await can read the
    // status without going through a page that may be gone.
    NegocioProvider& negocio = negocio_;
    std::optional<QString> fallo;
    try {
        // Both files are read before the provider is called, so an unreadable cover stops the save
        // with the logo still unsent.
        std::optional<ArchivoImagen> logo = leer(logo_);
        std::optional<ArchivoImagen> portada = leer(portada_);
        co_await negocio.actualizarPerfil(std::move(logo), nombre, std::move(portada));
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // A return without an exception is not enough: the provider also reports through its status,
    // and just saved counts as success.
    if (!fallo && negocio.status() == NegocioStatus::saved) {
        FloatingMessages::success(u"Perfil de negocio guardado correctamente."_s, 4000);
        negocio.clearStatus();
        // The message and the clearing happen even when the page is gone; closing it is the one
        // step that needs it alive.
        if (self) Navigator::navigatorKey()->popPage(this);
        co_return;
    }
    // No exception and a status that is neither saved nor error: there is no outcome to announce,
    // so it ends silently.
    if (!fallo && negocio.status() != NegocioStatus::error) co_return;
    // The provider's own message comes first, then the caught exception's. An unreadable file is
    // thus reported through fallo when the provider holds no message.
    FloatingMessages::error(u"Error al guardar: "_s + negocio.errorMessage().value_or(fallo.value_or(QString())));
    // The page stays open with the typed name and picked paths untouched, so the user can press
    // save again.
    if (self) render();
}
