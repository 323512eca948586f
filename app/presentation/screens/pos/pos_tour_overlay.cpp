/*
 * Shows a sequence of cards over a dark veil that covers the parent widget. The card is built
 * once; renderPaso fills it from the step at paso_, and irA is the one place that changes paso_
 * afterwards, cross-fading a picture of the old content with the new. The main button on the last
 * step and the close button on any step both end in completar, which calls the host's callback.
 * The overlay does not hide or delete itself, so that is left to the host.
 */
#include "presentation/screens/pos/pos_tour_overlay.h"

#include <QtCore/QEvent>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"

namespace {

constexpr QRgb kAmbar = AppPalette::kAmber500;
constexpr QRgb kGris = AppPalette::kSlate500;

// Fades w from one opacity to the other and then runs alFinal. The animation belongs to owner,
// which is also the context of the connection, so if owner is destroyed first alFinal does not
// run.
void fundir(QWidget* w, double desde, double hasta, QObject* owner, std::function<void()> alFinal = {}) {
    auto* efecto = new QGraphicsOpacityEffect(w);
    efecto->setOpacity(desde);
    w->setGraphicsEffect(efecto);
    auto* anim = new QPropertyAnimation(efecto, "opacity", owner);
    anim->setDuration(PosTourOverlay::kFadeMs);
    anim->setStartValue(desde);
    anim->setEndValue(hasta);
    // The widget may be deleted before the fade ends, as irA does with an old picture when the
    // user moves on quickly.
    QPointer<QWidget> guard(w);
    QObject::connect(anim, &QPropertyAnimation::finished, owner, [guard, alFinal] {
        // Plain painting again once the fade is over.
        if (guard) guard->setGraphicsEffect(nullptr);
        if (alFinal) alFinal();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

// The order of the list is the order of the tour, and its length gives the total in the counter
// and decides which step is last.
QList<PosTourOverlay::TourStep> PosTourOverlay::pasos() {
    return {
        {QStringLiteral("Buscador y Escáner 🔍"),
         QStringLiteral("Busca productos al instante por su nombre o SKU. Puedes activar el Escáner Continuo para "
                        "agregar productos rápidamente usando la cámara."),
         AppGlyphs::search(), AppTheme::kPrimaryBlue, QStringLiteral("Ubicado en la parte superior del POS")},
        {QStringLiteral("Categorías y Favoritos ⭐"),
         QStringLiteral("Filtra tus productos con el menú horizontal de categorías. Mantén presionado cualquier "
                        "producto para agregarlo a tu barra de favoritos."),
         AppGlyphs::star(), kAmbar, QStringLiteral("Barra deslizable en la parte superior")},
        {QStringLiteral("Mapa de Mesas Interactivo 🪑"),
         QStringLiteral("Presiona el selector de mesas para abrir tu plano físico. Puedes crear áreas y mover las "
                        "mesas libremente haciendo zoom táctil."),
         AppGlyphs::table(), AppTheme::kBrightBlue, QStringLiteral("Botón de mesa en la barra de navegación superior")},
        {QStringLiteral("Pedidos B2C en Tiempo Real 🔔"),
         QStringLiteral("Recibe al instante pedidos que tus clientes hagan desde la app de Vecindo. Revisa los pedidos "
                        "para preparar o entregar aquí."),
         // The wide top bar's notifications symbol.
         AppGlyphs::bell(), AppTheme::kViolet, QStringLiteral("Campana de notificaciones superior")},
        {QStringLiteral("Drawer de Configuración ⚙️"),
         QStringLiteral("Desliza el Drawer para configurar tus impresoras de tickets por Bluetooth/Red, realizar tus "
                        "cortes de caja de turno, configurar cupones y dar de alta empleados."),
         AppGlyphs::settings(), kGris, QStringLiteral("Menú de tres líneas (hamburguesa)")},
    };
}

PosTourOverlay::PosTourOverlay(std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent), onComplete_(std::move(onComplete)), pasos_(pasos()) {
    setObjectName(QStringLiteral("PosTourOverlay"));
    // Lets the overlay itself take the keyboard focus, so keyPressEvent can receive keys when no
    // button holds it.
    setFocusPolicy(Qt::StrongFocus);

    card_ = new UiSuperficie(Qt::white, {}, 24, this);
    card_->setObjectName(QStringLiteral("tourCard"));
    auto* col = new QVBoxLayout(card_);
    col->setContentsMargins(24, 20, 24, 24);
    col->setSpacing(0);

    auto* top = new QHBoxLayout;
    auto* contador = new UiPildora(QString(), QColor::fromRgba(AppTheme::kPrimaryBlue), card_);
    contador->setTamanoTexto(12);
    contador->setOpacidadFondo(0.08);
    contador_ = contador->etiqueta();
    contador_->setObjectName(QStringLiteral("tourContador"));
    top->addWidget(contador);
    top->addStretch();
    cerrar_ = new QToolButton(card_);
    cerrar_->setObjectName(QStringLiteral("tourCerrar"));
    cerrar_->setIcon(AppIcons::icon(AppGlyphs::close(), QColor::fromRgba(AppTheme::kMuted), 14));
    cerrar_->setIconSize(QSize(14, 14));
    cerrar_->setToolTip(QStringLiteral("Cerrar"));
    cerrar_->setCursor(Qt::PointingHandCursor);
    cerrar_->setFixedSize(34, 34);
    UiEstilo::propiedad(cerrar_, "round", true);
    connect(cerrar_, &QToolButton::clicked, this, &PosTourOverlay::cerrar);
    top->addWidget(cerrar_);
    col->addLayout(top);
    col->addSpacing(20);

    icono_ = new UiIcono(QString(), 40, card_);
    icono_->setObjectName(QStringLiteral("tourIcono"));
    icono_->setFixedSize(80, 80);
    col->addWidget(icono_, 0, Qt::AlignHCenter);
    col->addSpacing(20);

    titulo_ = new QLabel(card_);
    titulo_->setObjectName(QStringLiteral("tourTitulo"));
    titulo_->setAlignment(Qt::AlignCenter);
    titulo_->setWordWrap(true);
    UiEstilo::letra(titulo_, AppTokens::kTextHeadline, QFont::Black, QColor::fromRgba(AppTheme::kInk));
    col->addWidget(titulo_);
    col->addSpacing(8);

    ubicacion_ = new QLabel(card_);
    ubicacion_->setObjectName(QStringLiteral("tourUbicacion"));
    ubicacion_->setAlignment(Qt::AlignCenter);
    ubicacion_->setWordWrap(true);
    col->addWidget(ubicacion_);
    col->addSpacing(14);

    descripcion_ = new QLabel(card_);
    descripcion_->setObjectName(QStringLiteral("tourDescripcion"));
    descripcion_->setAlignment(Qt::AlignCenter);
    descripcion_->setWordWrap(true);
    // Set explicitly because renderPaso wraps the description in a paragraph tag.
    descripcion_->setTextFormat(Qt::RichText);
    UiEstilo::letra(descripcion_, 15, QFont::Normal, QColor::fromRgba(AppPalette::kGray500));
    col->addWidget(descripcion_);
    col->addSpacing(24);

    auto* botones = new QHBoxLayout;
    botones->setSpacing(12);
    atras_ = new UiBoton(QStringLiteral("Atrás"), UiEstilo::Variante::secondary, card_);
    atras_->setObjectName(QStringLiteral("tourAtras"));
    atras_->setCursor(Qt::PointingHandCursor);
    atras_->setMinimumHeight(48);
    connect(atras_, &QPushButton::clicked, this, &PosTourOverlay::atras);
    botones->addWidget(atras_, 1);
    principal_ = new UiBoton(QString(), UiEstilo::Variante::primary, card_);
    principal_->setObjectName(QStringLiteral("tourPrincipal"));
    principal_->setCursor(Qt::PointingHandCursor);
    principal_->setMinimumHeight(48);
    connect(principal_, &QPushButton::clicked, this, &PosTourOverlay::siguiente);
    // Stretch 2 against 1 gives the main button about two thirds of the row; on the first step,
    // where the back button is hidden, it takes the full width.
    botones->addWidget(principal_, 2);
    col->addLayout(botones);

    if (parent) {
        // A child is not told when its parent is resized, so eventFilter watches for it.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    // Needs all the widgets above and the overlay's width, so it comes after both.
    renderPaso();
    raise();
}

void PosTourOverlay::renderPaso() {
    const TourStep& s = pasos_[paso_];
    // paso_ counts from 0: the first of five steps reads "Paso 1 de 5".
    contador_->setText(QStringLiteral("Paso ") + QString::number(paso_ + 1) + QStringLiteral(" de ") +
                       QString::number(pasos_.size()));
    QColor tinte = QColor::fromRgba(s.acento);
    tinte.setAlphaF(0.10);
    icono_->setSimbolo(s.icono);
    icono_->setColor(QColor::fromRgba(s.acento));
    icono_->setDisco(tinte, 80);
    titulo_->setText(s.titulo);
    ubicacion_->setText(s.ubicacion.toUpper());
    UiEstilo::letra(ubicacion_, AppTokens::kTextCaption, QFont::ExtraBold, QColor::fromRgba(s.acento), 1.2);
    // Rich text only for its line height of 1.5; font and colour are the label's.
    descripcion_->setText(QStringLiteral("<p style=\"line-height:150%;\">") + s.descripcion.toHtmlEscaped() + QStringLiteral("</p>"));
    atras_->setVisible(paso_ > 0);
    principal_->setText(paso_ == pasos_.size() - 1 ? QStringLiteral("¡Comenzar a Vender!") : QStringLiteral("Siguiente"));
    // The new texts may wrap into a different number of lines, so the card is measured and centred
    // again.
    placeCard();
}

void PosTourOverlay::irA(int paso) {
    // Going back from the first step asks for -1 and is ignored here.
    if (paso < 0 || paso >= pasos_.size() || paso == paso_) return;
    // The card as it was fades out over the new one fading in.
    if (anterior_) {
        // deleteLater waits for the event loop, so the old picture is hidden at once to keep it
        // from showing with the next one.
        anterior_->hide();
        anterior_->deleteLater();
    }
    // The picture must be taken before renderPaso replaces the content. An overlay that is not
    // visible changes step without a fade.
    if (isVisible()) {
        const qreal dpr = devicePixelRatioF();
        // Sized in device pixels to stay sharp: a card 500 wide at a ratio of 1.5 gives a pixmap
        // of 750, which the ratio set below shows as 500 again.
        QPixmap pm(card_->size() * dpr);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        // Without the window background flag, whatever the card leaves unpainted, such as its
        // rounded corners, stays transparent.
        card_->render(&pm, QPoint(), QRegion(), QWidget::DrawChildren);
        auto* viejo = new QLabel(this);
        viejo->setPixmap(pm);
        viejo->setGeometry(card_->geometry());
        // Clicks during the fade pass through the old picture to the buttons of the new card.
        viejo->setAttribute(Qt::WA_TransparentForMouseEvents);
        viejo->show();
        anterior_ = viejo;
        QPointer<QLabel> g(viejo);
        fundir(viejo, 1.0, 0.0, this, [g] {
            if (!g) return;
            g->hide();
            g->deleteLater();
        });
    }
    paso_ = paso;
    renderPaso();
    if (isVisible()) {
        fundir(card_, 0.0, 1.0, this);
        if (anterior_) anterior_->raise();
    }
}

void PosTourOverlay::siguiente() {
    Haptics::light();
    // On the last step paso_ stays where it is and the tour completes.
    if (paso_ >= pasos_.size() - 1) {
        completar();
        return;
    }
    irA(paso_ + 1);
}

void PosTourOverlay::atras() {
    Haptics::light();
    irA(paso_ - 1);
}

void PosTourOverlay::cerrar() {
    Haptics::light();
    completar();
}

void PosTourOverlay::completar() {
    // One completion, however many taps reach here.
    if (completado_) return;
    // Set before the callback runs, so a callback that leads back here finds the tour already
    // completed.
    completado_ = true;
    if (onComplete_) onComplete_();
}

// Sets the width first, since the wrapped labels make the height depend on it. A narrow overlay
// 390 wide leaves 390 - 48 = 342 for the card; a wide one of 1200 caps it at 500 and puts its left
// edge at 350.
void PosTourOverlay::placeCard() {
    const int w = width();
    const int libre = std::max(0, w - 2 * kMargin);
    const int ancho = Breakpoints::isWide(w) ? std::min(kMaxCardWidth, libre) : libre;
    card_->setFixedWidth(ancho);
    card_->adjustSize();
    // heightForWidth gives -1 when the height does not depend on the width; the size hint serves
    // then.
    const int alto = card_->heightForWidth(ancho) > 0 ? card_->heightForWidth(ancho) : card_->sizeHint().height();
    // The top stays at kMargin or lower: a card 580 high in an overlay of 600 would centre at 10
    // and is placed at 24, which keeps the close button in view.
    card_->setGeometry((w - ancho) / 2, std::max(kMargin, (height() - alto) / 2), ancho, alto);
}

bool PosTourOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The new geometry leads to resizeEvent, which centres the card again; raise keeps the
        // veil above siblings added since.
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void PosTourOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An alpha of 204 out of 255 makes the veil 80 percent opaque.
    p.fillRect(rect(), QColor(0, 0, 0, 204));
}

void PosTourOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCard();
}

// The point of sale under the veil cannot be touched.
void PosTourOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }

// Keys that a focused button ignores travel up to here and stop, so they are not passed on to the
// parent widget.
void PosTourOverlay::keyPressEvent(QKeyEvent* event) { event->accept(); }
