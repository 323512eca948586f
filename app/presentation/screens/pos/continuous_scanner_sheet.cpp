#include "presentation/screens/pos/continuous_scanner_sheet.h"

#include <QtCore/QPointer>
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

namespace {

QString css(QRgb c) { return AppTheme::css(QColor::fromRgba(c)); }

}  // namespace

ContinuousScannerSheet* ContinuousScannerSheet::show(QWidget* posicion, CatalogoProvider& catalogo, CartProvider& cart) {
    return show(posicion, catalogo, cart, Opciones{});
}

ContinuousScannerSheet* ContinuousScannerSheet::show(QWidget* posicion, CatalogoProvider& catalogo, CartProvider& cart,
                                                     Opciones opciones) {
    Q_UNUSED(posicion);
    auto* body = new ContinuousScannerSheet(catalogo, cart, std::move(opciones));
    auto* sheet = new DraggableSheet(body);
    sheet->setObjectName(QStringLiteral("continuousScannerSheet"));
    sheet->setHeightFactor(kAltura);
    // The body draws the black, rounded frame; the sheet itself stays clear.
    sheet->setAttribute(Qt::WA_TranslucentBackground);
    sheet->setStyleSheet(QStringLiteral("BottomSheet { background: transparent; }"));
    // Not awaited: the scanner stays open while the caller goes on.
    Navigator::navigatorKey()->showSheet(sheet);
    return body;
}

ContinuousScannerSheet::ContinuousScannerSheet(CatalogoProvider& catalogo, CartProvider& cart, Opciones opciones,
                                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("continuousScanner"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#continuousScanner { background: black; border-top-left-radius: 20px;"
                                 " border-top-right-radius: 20px; }"));
    reader_ = new ScannerReadHandler(catalogo, cart, opciones.clock, this);
    exito_ = new ScannerTonePlayer(ScannerTonePlayer::Kind::exito, this);
    error_ = new ScannerTonePlayer(ScannerTonePlayer::Kind::error, this);
    connect(reader_, &ScannerReadHandler::readAdded, this, &ContinuousScannerSheet::onAdded);
    connect(reader_, &ScannerReadHandler::readRefused, error_, &ScannerTonePlayer::play);

    wedge_ = new WedgeScanner(this);
    reader_->listenTo(wedge_);
    images_ = new ImageFileBarcodeSource(std::move(opciones.picker), this);
    reader_->listenTo(images_);
    if (opciones.camara && CameraFrameReader::hasCamera()) {
        camera_ = new CameraBarcodeSource(this);
        reader_->listenTo(camera_);
        connect(camera_, &CameraBarcodeSource::preview, this, &ContinuousScannerSheet::showPreview);
    }

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("Modo Escáner Continuo"), this);
    title->setObjectName(QStringLiteral("scannerTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(52);
    title->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 17px; font-weight: 700;"
                                        " border-top-left-radius: 20px; border-top-right-radius: 20px;")
                             .arg(css(AppTheme::kPrimaryBlue)));
    col->addWidget(title);

    auto* middle = new QWidget(this);
    auto* grid = new QGridLayout(middle);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(camera_ ? buildCamera() : buildSinCamara(), 0, 0);
    grid->addWidget(buildPill(), 0, 0, Qt::AlignBottom | Qt::AlignHCenter);
    col->addWidget(middle, 1);

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceL);
    close_ = new QPushButton(AppIcons::icon(AppIcons::close(), Qt::white, 20), QStringLiteral("CERRAR ESCÁNER"), this);
    close_->setObjectName(QStringLiteral("scannerClose"));
    close_->setFocusPolicy(Qt::NoFocus);  // a wedge's characters must not press it
    close_->setMinimumHeight(52);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-size: 15px; font-weight: 700;"
                                         " border: none; border-radius: %2px; }")
                              .arg(css(AppTheme::kDanger))
                              .arg(AppTheme::kRadius));
    connect(close_, &QPushButton::clicked, this, &ContinuousScannerSheet::cerrar);
    foot->addWidget(close_);
    col->addLayout(foot);

    if (camera_) camera_->start();
}

QWidget* ContinuousScannerSheet::buildCamera() {
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("scannerPreview"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setMinimumSize(1, 1);
    preview_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    preview_->setStyleSheet(QStringLiteral("background: black;"));
    return preview_;
}

QWidget* ContinuousScannerSheet::buildSinCamara() {
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("scannerSinCamara"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, 96);
    col->setSpacing(AppTheme::kSpaceM);
    col->addStretch(1);
    auto* icon = new QLabel(QStringLiteral("\u2551\u2502\u2551\u2551\u2502\u2551"), box);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("color: white; font-size: 56px;"));
    col->addWidget(icon);
    auto* head = new QLabel(QStringLiteral("Este equipo no tiene cámara"), box);
    head->setAlignment(Qt::AlignCenter);
    head->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: 700;"));
    col->addWidget(head);
    auto* hint = new QLabel(QStringLiteral("Escanea con el lector de códigos (termina con Enter) o abre la imagen de un "
                                           "código de barras o QR."),
                            box);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(css(AppTheme::kHint)));
    col->addWidget(hint);
    imagen_ = new QPushButton(QStringLiteral("Abrir imagen…"), box);
    imagen_->setObjectName(QStringLiteral("scannerImagen"));
    imagen_->setFocusPolicy(Qt::NoFocus);
    imagen_->setMinimumHeight(48);
    imagen_->setCursor(Qt::PointingHandCursor);
    imagen_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: white; font-size: 15px;"
                                          " font-weight: 600; border: 1.5px solid white; border-radius: %1px;"
                                          " padding: 0 24px; }")
                               .arg(AppTheme::kRadius));
    connect(imagen_, &QPushButton::clicked, this, [this] { abrirImagen(); });
    col->addWidget(imagen_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return box;
}

QWidget* ContinuousScannerSheet::buildPill() {
    pill_ = new QFrame(this);
    pill_->setObjectName(QStringLiteral("scannerPill"));
    pill_->setStyleSheet(QStringLiteral("#scannerPill { background: white; border-radius: 24px; }"));
    pill_->setFixedHeight(48);
    pill_->setMaximumWidth(340);
    auto* row = new QHBoxLayout(pill_);
    row->setContentsMargins(AppTheme::kSpaceM, 0, AppTheme::kSpaceS, 0);
    row->setSpacing(AppTheme::kSpaceS);
    auto* check = new QLabel(pill_);
    check->setPixmap(AppIcons::pixmap(AppIcons::check(), QColor::fromRgba(AppTheme::kSuccess), 22, devicePixelRatioF()));
    row->addWidget(check);
    pillName_ = new QLabel(pill_);
    pillName_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600;").arg(css(AppTheme::kInk)));
    pillName_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(pillName_, 1);
    pillCount_ = new QLabel(pill_);
    pillCount_->setAlignment(Qt::AlignCenter);
    pillCount_->setMinimumWidth(40);
    pillCount_->setFixedHeight(30);
    pillCount_->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 14px; font-weight: 700;"
                                             " border-radius: 15px; padding: 0 10px;")
                                  .arg(css(AppTheme::kPrimaryBlue)));
    row->addWidget(pillCount_);
    pill_->hide();
    // Over the bottom of the view, clear of the edges.
    pill_->setContentsMargins(0, 0, 0, 0);
    auto* wrap = new QWidget(this);
    auto* wl = new QVBoxLayout(wrap);
    wl->setContentsMargins(AppTheme::kSpaceL, 0, AppTheme::kSpaceL, AppTheme::kSpaceL);
    wl->addWidget(pill_);
    wrap->setAttribute(Qt::WA_TransparentForMouseEvents);
    return wrap;
}

bool ContinuousScannerSheet::pillShown() const { return !pill_->isHidden(); }
QString ContinuousScannerSheet::pillName() const { return pillName_->property("fullText").toString(); }
QString ContinuousScannerSheet::pillCount() const { return pillCount_->text(); }

void ContinuousScannerSheet::onAdded() {
    exito_->play();
    const QString name = reader_->lastName();
    pillName_->setProperty("fullText", name);
    const int room = qMax(60, pill_->maximumWidth() - 120);
    pillName_->setText(pillName_->fontMetrics().elidedText(name, Qt::ElideRight, room));
    pillCount_->setText(QStringLiteral("x%1").arg(reader_->count()));
    pill_->show();
}

void ContinuousScannerSheet::showPreview(const QImage& image) {
    if (!preview_ || image.isNull()) return;
    // Cropped to fill the view.
    const QSize area = preview_->size();
    const QImage scaled = image.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - area.width()) / 2, (scaled.height() - area.height()) / 2, area.width(),
                     area.height());
    preview_->setPixmap(QPixmap::fromImage(scaled.copy(crop)));
}

QCoro::Task<> ContinuousScannerSheet::abrirImagen() {
    if (leyendoImagen_) co_return;
    QPointer<ContinuousScannerSheet> self(this);
    leyendoImagen_ = true;
    Haptics::light();
    const std::optional<ImageFileBarcodeSource::Lectura> r = co_await images_->pick();
    if (!self) co_return;
    leyendoImagen_ = false;
    if (r == ImageFileBarcodeSource::Lectura::sinCodigo)
        FloatingMessages::error(QStringLiteral("No se encontró un código en la imagen"));
    else if (r == ImageFileBarcodeSource::Lectura::noEsImagen)
        FloatingMessages::error(QStringLiteral("No se pudo abrir la imagen"));
}

void ContinuousScannerSheet::cerrar() {
    Haptics::light();
    if (auto* sheet = qobject_cast<BottomSheet*>(parentWidget())) sheet->done(0);
}
