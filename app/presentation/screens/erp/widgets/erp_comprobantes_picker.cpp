/*
 * Shows a strip of receipt photos from a list of file paths and lets the user add, remove and
 * enlarge them. Adding and removing do not touch comprobantes_: they hand a changed copy to
 * onChanged_, and the strip follows only when the owner passes the new list to setComprobantes,
 * which rebuilds it through render. Paths go through rutasLocales both when they are picked and,
 * by way of legible, before a file is opened.
 */
#include "presentation/screens/erp/widgets/erp_comprobantes_picker.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/platform/file_selector.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/screens/erp/widgets/visor_comprobante.h"

#include "presentation/widgets/layout_vaciado.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kLado = 84;

// Decodes at about twice the tile size to spare memory, then crops to the centre. A 4000x3000
// photo is read as 224x168 and scaled to 112x84, and the offset (84 - 112) / 2 = -14 cuts 14
// pixels from each side. A file that cannot be decoded gives a null pixmap, which render replaces
// with an icon.
QPixmap miniatura(const QString& ruta) {
    QImageReader lector(ruta);
    lector.setAutoTransform(true);
    const QSize tam = lector.size();
    // The size is the one before rotation, but as the target is square the image still covers the
    // tile once it is turned. Without a known size the image is read in full.
    if (tam.isValid()) lector.setScaledSize(tam.scaled(kLado * 2, kLado * 2, Qt::KeepAspectRatioByExpanding));
    const QImage img = lector.read();
    if (img.isNull()) return {};
    QPixmap out(kLado, kLado);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath borde;
    borde.addRoundedRect(0, 0, kLado, kLado, 12, 12);
    p.setClipPath(borde);
    const QImage cubierta = img.scaled(kLado, kLado, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawImage(QPoint((kLado - cubierta.width()) / 2, (kLado - cubierta.height()) / 2), cubierta);
    return out;
}

// A stored path is read only when it names a local file: one written on another device
// may name a share on another host.
bool legible(const QString& ruta) {
    // The order matters: the check on the text comes first, so exists() does not reach out to a
    // path that names another host.
    return !ErpComprobantesPicker::rutasLocales({ruta}).isEmpty() && QFileInfo::exists(ruta);
}

// The remove mark of a thumbnail: a white cross on a dark disc, readable on any photo.
QIcon marcaQuitar(int lado) {
    // Twice the pixels with a ratio of 2 keeps the mark sharp on dense screens, while the painting
    // below uses logical units: for 22 the pixmap has 44 pixels a side and the cross measures 11.
    QPixmap pm(lado * 2, lado * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(AppPalette::kSlate700, 0.9));
    p.drawEllipse(QRectF(0, 0, lado, lado));
    const int cruz = lado / 2;
    p.drawPixmap(QRect((lado - cruz) / 2, (lado - cruz) / 2, cruz, cruz),
                 AppIcons::icon(AppGlyphs::close(), QColor(AppPalette::kWhite), cruz).pixmap(cruz * 2, cruz * 2));
    // The painter has to finish before the icon takes the pixmap.
    p.end();
    return QIcon(pm);
}

}  // namespace

// Filters by the text alone, without touching the disk. Order and duplicates are kept, and the
// paths that pass come back trimmed and normalised, so "/a/../b.png" becomes "/b.png".
QStringList ErpComprobantesPicker::rutasLocales(const QStringList& elegidas) {
    QStringList out;
    for (const QString& r : elegidas) {
        const QString t = r.trimmed();
        if (t.isEmpty()) continue;
        // "//host/share", "\\host\share" and "scheme://..." name another host.
        if (t.startsWith(u"//"_s) || t.startsWith(u"\\\\"_s) || t.contains(u"://"_s)) continue;
        // This test could not replace the one above, because "//host/share" counts as absolute
        // too.
        if (!QDir::isAbsolutePath(t)) continue;
        out << QDir::cleanPath(t);
    }
    return out;
}

ErpComprobantesPicker::ErpComprobantesPicker(QStringList comprobantes, std::function<void(QStringList)> onChanged,
                                             QWidget* parent)
    : QWidget(parent), comprobantes_(std::move(comprobantes)), onChanged_(std::move(onChanged)) {
    setObjectName(u"erpComprobantes"_s);
    // The default source of new paths; seleccionarFotos calls whatever selector_ holds and awaits
    // its answer.
    selector_ = [] {
        return FileSelector::openFiles({{u"Imágenes"_s, {u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s, u"heic"_s}}});
    };
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(UiTexto::linea(u"Foto (Comprobante / Ticket)"_s, UiEstilo::Rol::label, this));
    auto* scroll = new QScrollArea(this);
    scroll->setFixedHeight(kLado + 6);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* contenido = new QWidget(scroll);
    tira_ = new QHBoxLayout(contenido);
    tira_->setContentsMargins(0, 0, 0, 0);
    tira_->setSpacing(10);
    scroll->setWidget(contenido);
    col->addWidget(scroll);
    // Needs tira_, so it comes last.
    render();
}

void ErpComprobantesPicker::setComprobantes(QStringList comprobantes) {
    comprobantes_ = std::move(comprobantes);
    render();
}

QCoro::Task<> ErpComprobantesPicker::seleccionarFotos() {
    // The widget may be gone by the time the user closes the file chooser, so self is tested
    // before any member is used.
    QPointer<ErpComprobantesPicker> self(this);
    try {
        const QStringList elegidas = co_await selector_();
        if (!self) co_return;
        const QStringList locales = rutasLocales(elegidas);
        // A cancelled choice, or one without a usable path, is not reported as a change.
        if (locales.isEmpty()) co_return;
        // The list is read after the await, so changes that arrived while the chooser was open are
        // kept.
        const QStringList copia = comprobantes_ + locales;
        if (onChanged_) onChanged_(copia);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al adjuntar foto: "_s + errorText(e), 4000);
    }
}

void ErpComprobantesPicker::eliminarFoto(int posicion) {
    // The position comes from the last render; one that no longer fits the list is ignored.
    if (posicion < 0 || posicion >= comprobantes_.size()) return;
    // Works on a copy because onChanged_ may call setComprobantes, which replaces comprobantes_
    // while the callback is still running.
    QStringList copia = comprobantes_;
    copia.removeAt(posicion);
    if (onChanged_) onChanged_(copia);
}

// Takes the path by value, so the coroutine owns its text while the dialog is open.
QCoro::Task<> ErpComprobantesPicker::verFotoCompleta(QString ruta) {
    auto* d = new QDialog(window());
    d->setObjectName(u"fotoCompleta"_s);
    d->setAttribute(Qt::WA_TranslucentBackground);
    auto* col = new QVBoxLayout(d);
    auto* cerrar = new QPushButton(QString(), d);
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor(AppPalette::kWhite), 18));
    cerrar->setObjectName(u"cerrarFoto"_s);
    cerrar->setFixedSize(40, 40);
    cerrar->setProperty("round", true);
    // Dark under its white cross, over a light photo as over the dimmed page.
    UiEstilo::colorRelleno(cerrar, AppTheme::withAlpha(AppPalette::kSlate700, 0.85));
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setAccessibleName(u"Cerrar"_s);
    connect(cerrar, &QPushButton::clicked, d, &QDialog::reject);
    col->addWidget(cerrar, 0, Qt::AlignRight);
    QImage img;
    if (legible(ruta)) {
        QImageReader lector(ruta);
        lector.setAutoTransform(true);  // a phone's photo upright, as its thumbnail
        img = lector.read();
    }
    // Covers both a path that may not be read and a file that does not decode; the dialog opens in
    // either case, with an icon in place of the photo.
    if (img.isNull()) {
        auto* roto = new QLabel(d);
        roto->setObjectName(u"fotoNoDisponible"_s);
        roto->setPixmap(ErpIconHelper::pixmap({ErpIconHelper::kSinImagen}, QColor::fromRgba(AppPalette::kSlate400), 120));
        roto->setAlignment(Qt::AlignCenter);
        col->addWidget(roto, 1);
    } else {
        col->addWidget(new VisorComprobante(img, d), 1);
    }
    // The whole window but a margin, on a phone as on a wide screen.
    const QSize ventana = window()->size();
    // A 400x800 window gives a dialog of 368x752; below 272 wide or 288 high the minimum of 240
    // applies.
    d->resize(std::max(240, ventana.width() - 32), std::max(240, ventana.height() - 48));
    co_await Navigator::navigatorKey()->showDialog(d);
}

// Rebuilds the whole strip, the add button first and then one tile per path, so the positions
// captured by the remove buttons match the list again.
void ErpComprobantesPicker::render() {
    LayoutVaciado::vaciar(tira_);
    QWidget* contenido = tira_->parentWidget();
    auto* anadir = new QPushButton(u"Añadir"_s, contenido);
    anadir->setObjectName(u"anadirFoto"_s);
    anadir->setFixedSize(kLado, kLado);
    anadir->setIcon(ErpIconHelper::icon({ErpIconHelper::kCamara}, QColor::fromRgba(AppPalette::kSlate300), 22));
    UiEstilo::variante(anadir, UiEstilo::Variante::secondary);
    UiEstilo::compacto(anadir);
    connect(anadir, &QPushButton::clicked, this, [this] { seleccionarFotos(); });
    tira_->addWidget(anadir);
    for (int i = 0; i < comprobantes_.size(); ++i) {
        const QString ruta = comprobantes_[i];
        auto* tile = new QPushButton(contenido);
        tile->setObjectName(u"comprobante_"_s + QString::number(i));
        tile->setFixedSize(kLado, kLado);
        const QPixmap pm = legible(ruta) ? miniatura(ruta) : QPixmap();
        // Records on the tile whether its photo could be loaded.
        tile->setProperty("disponible", !pm.isNull());
        if (pm.isNull()) {
            tile->setIcon(ErpIconHelper::icon({ErpIconHelper::kSinImagen}, QColor::fromRgba(AppPalette::kSlate400), 28));
            tile->setIconSize(QSize(28, 28));
        } else {
            tile->setIcon(QIcon(pm));
            tile->setIconSize(QSize(kLado, kLado));
        }
        UiEstilo::variante(tile, UiEstilo::Variante::secondary);
        UiEstilo::compacto(tile);
        // Captures the path and not the position, so the tile opens its own photo whatever happens
        // to the list.
        connect(tile, &QPushButton::clicked, this, [this, ruta] { verFotoCompleta(ruta); });
        // A child of the tile, so it lies over the photo and takes its own clicks without opening
        // the viewer. It sits 4 pixels from the top right corner: x is 84 - 22 - 4 = 58.
        auto* quitar = new QPushButton(QString(), tile);
        quitar->setIcon(marcaQuitar(22));
        quitar->setIconSize(QSize(22, 22));
        quitar->setObjectName(u"quitarComprobante_"_s + QString::number(i));
        quitar->setFixedSize(22, 22);
        quitar->move(kLado - 22 - 4, 4);
        quitar->setProperty("round", true);
        UiEstilo::colorRelleno(quitar, Qt::transparent);  // the disc is the icon's
        quitar->setToolTip(u"Quitar"_s);
        quitar->setAccessibleName(u"Quitar"_s);
        connect(quitar, &QPushButton::clicked, this, [this, i] { eliminarFoto(i); });
        tira_->addWidget(tile);
    }
    // Takes up the spare width, so that a few tiles stay together on the left.
    tira_->addStretch(1);
}
