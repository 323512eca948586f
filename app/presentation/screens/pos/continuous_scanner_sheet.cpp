/*
 * Runs a scanner sheet that stays open while barcodes are read one after another. A keyboard
 * wedge, image files and, when allowed and present, the camera all feed one ScannerReadHandler,
 * which works on the catalogue and the cart. The handler answers with readAdded, which plays the
 * success tone and updates the pill with the product's name and count, or with readRefused, which
 * only plays the error tone. Camera frames also reach showPreview, apart from the reads. show
 * wraps the body in a DraggableSheet and hands it to the navigator, and cerrar closes that sheet
 * again through the body's parent.
 */
#include "presentation/screens/pos/continuous_scanner_sheet.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/platform/scanner/camera_frame_reader.h"
#include "core/platform/scanner/scanner_tone_player.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/pos/camera_barcode_source.h"
#include "presentation/screens/pos/wedge_scanner.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"

namespace {

}  // namespace

ContinuousScannerSheet* ContinuousScannerSheet::show(QWidget* posicion, CatalogoProvider& catalogo, CartProvider& cart) {
    return show(posicion, catalogo, cart, Opciones{});
}

ContinuousScannerSheet* ContinuousScannerSheet::show(QWidget* posicion, CatalogoProvider& catalogo, CartProvider& cart,
                                                     Opciones opciones) {
    Q_UNUSED(posicion);
    auto* body = new ContinuousScannerSheet(catalogo, cart, std::move(opciones));
    // cerrar looks for the sheet in the body's parentWidget, so the body has to stay a direct
    // child of it; a wrapper in between would leave the close button without effect.
    auto* sheet = new DraggableSheet(body);
    sheet->setObjectName(QStringLiteral("continuousScannerSheet"));
    sheet->setHeightFactor(kAltura);
    // The body draws the black, rounded frame; the sheet itself stays clear.
    sheet->setAttribute(Qt::WA_TranslucentBackground);
    UiEstilo::propiedad(sheet, "sheetFrame", false);
    // Not awaited: the scanner stays open while the caller goes on.
    Navigator::navigatorKey()->showSheet(sheet);
    // The caller gets the body and not the sheet. It goes away when the sheet is destroyed, so a
    // caller that keeps the pointer should guard it.
    return body;
}

void ContinuousScannerSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = AppTokens::kRadiusL;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r, r);
    path.addRect(QRectF(0, r, width(), height() - r));
    p.fillPath(path.simplified(), Qt::black);
}

ContinuousScannerSheet::ContinuousScannerSheet(CatalogoProvider& catalogo, CartProvider& cart, Opciones opciones,
                                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("continuousScanner"));

    // Created before the sources because each of them is handed to its listenTo.
    reader_ = new ScannerReadHandler(catalogo, cart, opciones.clock, this);
    exito_ = new ScannerTonePlayer(ScannerTonePlayer::Kind::exito, this);
    error_ = new ScannerTonePlayer(ScannerTonePlayer::Kind::error, this);
    connect(reader_, &ScannerReadHandler::readAdded, this, &ContinuousScannerSheet::onAdded);
    // A refusal goes straight to the tone, so the pill keeps showing the last product that was
    // added.
    connect(reader_, &ScannerReadHandler::readRefused, error_, &ScannerTonePlayer::play);

    wedge_ = new WedgeScanner(this);
    reader_->listenTo(wedge_);
    images_ = new ImageFileBarcodeSource(std::move(opciones.picker), this);
    reader_->listenTo(images_);
    // Both the option and a real camera are needed. Without either, the view becomes the
    // explanation with the button for opening an image, while the wedge works in both cases.
    if (opciones.camara && CameraFrameReader::hasCamera()) {
        camera_ = new CameraBarcodeSource(this);
        reader_->listenTo(camera_);
        connect(camera_, &CameraBarcodeSource::preview, this, &ContinuousScannerSheet::showPreview);
    }

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* barra = new UiSuperficie(QColor::fromRgba(AppTheme::kPrimaryBlue), {}, AppTokens::kRadiusL, this);
    barra->setSoloArriba(true);
    barra->setFixedHeight(52);
    auto* bl = new QHBoxLayout(barra);
    bl->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Modo Escáner Continuo"), barra);
    title->setObjectName(QStringLiteral("scannerTitle"));
    title->setAlignment(Qt::AlignCenter);
    UiEstilo::letra(title, 17, QFont::Bold, Qt::white);
    bl->addWidget(title);
    col->addWidget(barra);

    auto* middle = new QWidget(this);
    auto* grid = new QGridLayout(middle);
    grid->setContentsMargins(0, 0, 0, 0);
    // The view and the pill share one grid cell so that the pill floats over the view. The pill is
    // added second, which stacks it on top.
    grid->addWidget(camera_ ? buildCamera() : buildSinCamara(), 0, 0);
    grid->addWidget(buildPill(), 0, 0, Qt::AlignBottom | Qt::AlignHCenter);
    col->addWidget(middle, 1);

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceL);
    auto* cerrar = new UiBoton(QStringLiteral("CERRAR ESCÁNER"), UiEstilo::Variante::danger, this);
    cerrar->setIcono(AppGlyphs::close());
    close_ = cerrar;
    close_->setObjectName(QStringLiteral("scannerClose"));
    close_->setFocusPolicy(Qt::NoFocus);  // a wedge's characters must not press it
    close_->setMinimumHeight(52);

    connect(close_, &QPushButton::clicked, this, &ContinuousScannerSheet::cerrar);
    foot->addWidget(close_);
    col->addLayout(foot);

    // Started last, once the preview label and the pill exist, so the first frame or read finds
    // its widgets ready.
    if (camera_) camera_->start();
}

QWidget* ContinuousScannerSheet::buildCamera() {
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("scannerPreview"));
    preview_->setAlignment(Qt::AlignCenter);
    // The minimum size and the Ignored policy stop the label from asking for its pixmap's size.
    // Otherwise each frame, scaled to the label, could hold the layout at that size and keep the
    // sheet from shrinking.
    preview_->setMinimumSize(1, 1);
    preview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return preview_;
}

QWidget* ContinuousScannerSheet::buildSinCamara() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("scannerSinCamara"));
    auto* col = new QVBoxLayout(box);
    // The deep bottom margin leaves room for the pill, 48 high, which lies over the bottom of this
    // same cell.
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, 96);
    col->setSpacing(AppTheme::kSpaceM);
    col->addStretch(1);
    auto* icon = new UiIcono(AppGlyphs::barcode(), 56, box);
    icon->setColor(Qt::white);
    col->addWidget(icon, 0, Qt::AlignHCenter);
    auto* head = new QLabel(QStringLiteral("Este equipo no tiene cámara"), box);
    head->setAlignment(Qt::AlignCenter);
    UiEstilo::letra(head, 17, QFont::Bold, Qt::white);
    col->addWidget(head);
    auto* hint = new QLabel(QStringLiteral("Escanea con el lector de códigos (termina con Enter) o abre la imagen de un "
                                           "código de barras o QR."),
                            box);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    UiEstilo::letra(hint, AppTokens::kTextBody, QFont::Normal, QColor::fromRgba(AppTheme::kHint));
    col->addWidget(hint);
    imagen_ = new UiBoton(QStringLiteral("Abrir imagen…"), UiEstilo::Variante::secondary, box);
    // Outlined in white on the black view.
    UiEstilo::colorContorno(imagen_, Qt::white);
    imagen_->setObjectName(QStringLiteral("scannerImagen"));
    // Kept out of the focus chain for the same reason as close_: a wedge types its code and then
    // Enter.
    imagen_->setFocusPolicy(Qt::NoFocus);
    imagen_->setMinimumHeight(48);

    // The lambda drops the returned task. A QCoro task starts at once and runs on by itself, so
    // the click does not wait for the picker.
    connect(imagen_, &QPushButton::clicked, this, [this] { abrirImagen(); });
    col->addWidget(imagen_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return box;
}

QWidget* ContinuousScannerSheet::buildPill() {
    pill_ = new UiSuperficie(Qt::white, {}, 24, this);
    pill_->setObjectName(QStringLiteral("scannerPill"));
    pill_->setFixedHeight(48);
    pill_->setMaximumWidth(340);
    auto* row = new QHBoxLayout(pill_);
    row->setContentsMargins(AppTheme::kSpaceM, 0, AppTheme::kSpaceS, 0);
    row->setSpacing(AppTheme::kSpaceS);
    auto* check = new QLabel(pill_);
    check->setPixmap(AppIcons::pixmap(AppIcons::check(), QColor::fromRgba(AppTheme::kSuccess), 22, devicePixelRatioF()));
    row->addWidget(check);
    pillName_ = new QLabel(pill_);
    UiEstilo::letra(pillName_, 15, QFont::DemiBold, QColor::fromRgba(AppTheme::kInk));
    pillName_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(pillName_, 1);
    auto* cuenta = new UiSuperficie(QColor::fromRgba(AppTheme::kPrimaryBlue), {}, 15, pill_);
    cuenta->setMinimumWidth(40);
    cuenta->setFixedHeight(30);
    auto* cl = new QHBoxLayout(cuenta);
    cl->setContentsMargins(10, 0, 10, 0);
    pillCount_ = new QLabel(cuenta);
    pillCount_->setAlignment(Qt::AlignCenter);
    UiEstilo::letra(pillCount_, AppTokens::kTextBody, QFont::Bold, Qt::white);
    cl->addWidget(pillCount_);
    row->addWidget(cuenta);
    // Hidden until the first product is added; after that onAdded only refreshes it.
    pill_->hide();
    // Over the bottom of the view, clear of the edges.
    pill_->setContentsMargins(0, 0, 0, 0);
    auto* wrap = new QWidget(this);
    auto* wl = new QVBoxLayout(wrap);
    wl->setContentsMargins(AppTheme::kSpaceL, 0, AppTheme::kSpaceL, AppTheme::kSpaceL);
    wl->addWidget(pill_);
    // The wrapper lies over the view, so it lets clicks through to what is below, such as the
    // button for opening an image.
    wrap->setAttribute(Qt::WA_TransparentForMouseEvents);
    return wrap;
}

// Asks isHidden and not isVisible, so the answer is about the pill itself even while the sheet
// around it is not on screen.
bool ContinuousScannerSheet::pillShown() const { return !pill_->isHidden(); }
// The whole name, not the label's text, which may have been shortened with an ellipsis.
QString ContinuousScannerSheet::pillName() const { return pillName_->property("fullText").toString(); }
QString ContinuousScannerSheet::pillCount() const { return pillCount_->text(); }

// Reads the name and the count back from the handler, because the signal is used here without
// arguments. The handler must therefore have updated both before it emits readAdded.
void ContinuousScannerSheet::onAdded() {
    exito_->play();
    const QString name = reader_->lastName();
    pillName_->setProperty("fullText", name);
    // Sets 120 of the pill's width aside for the check mark, the count and the spacing. With the
    // maximum of 340 the name gets 220 pixels; the floor of 60 counts only if that maximum falls
    // below 180.
    const int room = qMax(60, pill_->maximumWidth() - 120);
    pillName_->setText(pillName_->fontMetrics().elidedText(name, Qt::ElideRight, room));
    pillCount_->setText(QStringLiteral("x%1").arg(reader_->count()));
    pill_->show();
}

void ContinuousScannerSheet::showPreview(const QImage& image) {
    if (!preview_ || image.isNull()) return;
    // Cropped to fill the view.
    const QSize area = preview_->size();
    // Scales until both sides cover the label, then cuts the excess evenly from both ends. A frame
    // of 1280 by 720 in an area of 360 by 720 keeps its size and loses 460 pixels on the left and
    // on the right.
    const QImage scaled = image.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - area.width()) / 2, (scaled.height() - area.height()) / 2, area.width(),
                     area.height());
    preview_->setPixmap(QPixmap::fromImage(scaled.copy(crop)));
}

// Covers only the outcome of the picker; a code found in the image reaches the cart through
// reader_, which listens to images_. An empty result shows no message.
QCoro::Task<> ContinuousScannerSheet::abrirImagen() {
    // One picker at a time: a second click while the first is still open does nothing.
    if (leyendoImagen_) co_return;
    QPointer<ContinuousScannerSheet> self(this);
    leyendoImagen_ = true;
    Haptics::light();
    const std::optional<ImageFileBarcodeSource::Lectura> r = co_await images_->pick();
    // The sheet may be closed and destroyed while the picker is open, so no member may be touched
    // after the co_await until this check has passed.
    if (!self) co_return;
    leyendoImagen_ = false;
    if (r == ImageFileBarcodeSource::Lectura::sinCodigo)
        FloatingMessages::error(QStringLiteral("No se encontró un código en la imagen"));
    else if (r == ImageFileBarcodeSource::Lectura::noEsImagen)
        FloatingMessages::error(QStringLiteral("No se pudo abrir la imagen"));
}

void ContinuousScannerSheet::cerrar() {
    Haptics::light();
    // Does nothing when the body is not inside a BottomSheet, for example when it is used as a
    // plain widget.
    if (auto* sheet = qobject_cast<BottomSheet*>(parentWidget())) sheet->done(0);
}
