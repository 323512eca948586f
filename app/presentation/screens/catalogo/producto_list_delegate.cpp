/*
 * Paints one product row of the catalogue list as a rounded card: picture or initials, name,
 * second line and price, all read from the index's roles. Each paint lays the card out from the
 * row's rectangle, placing the price at the right first because the name and second line get the
 * width left over. Pictures come from a pixmap cache, then from the device's file; otherwise a
 * download starts and the row shows its gradient tile until a later repaint finds the file.
 * Painting and the set of requested URLs have no locking, so this belongs on the GUI thread.
 */
#include "presentation/screens/catalogo/producto_list_delegate.h"

#include "core/services/image_cache_service.h"
#include "core/theme/app_palette.h"
#include "core/utils/formato.h"
#include "presentation/utils/product_palette.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QAbstractItemView>

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QString iniciales(const QString& nombre) {
    // Simplifying first folds repeated spaces, so "pan  de ajo" gives "PD" and "Pan" gives "P". A
    // blank name has no parts and falls back to "?".
    const QStringList partes = nombre.simplified().split(u' ', Qt::SkipEmptyParts);
    if (partes.isEmpty()) return u"?"_s;
    QString out = partes.at(0).left(1).toUpper();
    if (partes.size() > 1) out += partes.at(1).left(1).toUpper();
    return out;
}
// The device's copy of the picture, scaled to cover `lado`; none while there is
// no copy (it is then fetched once, and `vista` repainted when it arrives).
std::optional<QPixmap> miniatura(const QString& url, int lado, const QWidget* vista) {
    if (url.isEmpty()) return std::nullopt;
    if (const std::optional<QString> archivo = ImageCacheService::instance().getLocalImageFile(url)) {
        // The pixmap cache is shared by the whole application, so the key carries a prefix, and
        // the side keeps sizes of the same file apart.
        const QString clave = u"lista:"_s + *archivo + u':' + QString::number(lado);
        QPixmap pm;
        if (QPixmapCache::find(clave, &pm)) return pm;
        if (!pm.load(*archivo)) return std::nullopt;
        // Expanding makes the shorter side equal `lado` and lets the other overflow: 400x200 at 96
        // becomes 192x96. The caller crops the excess.
        pm = pm.scaled(lado, lado, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        QPixmapCache::insert(clave, pm);
        return pm;
    }
    static QSet<QString> pedidas;
    if (!pedidas.contains(url)) {
        // Marked before the download starts, since paint runs again and again while it is pending
        // and would otherwise request the same URL each time.
        pedidas.insert(url);
        QPointer<QWidget> v(const_cast<QWidget*>(vista));
        // The lambda captures nothing: its closure dies at the end of this statement, while
        // parameters taken by value live in the coroutine until it finishes. The QPointer turns
        // null if the widget is destroyed meanwhile.
        [](QString u, QPointer<QWidget> destino) -> QCoro::Task<> {
            const std::optional<QString> archivo = co_await ImageCacheService::instance().downloadAndCacheImage(u);
            if (archivo && destino) destino->update();
        }(url, v);
    }
    return std::nullopt;
}
}  // namespace

QSize ProductoListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The list lays every row across its whole width; a width taken from the
    // option would stay cached at the list's first width.
    (void)option;
    // 72 is the 64 px card plus the 4 px that paint leaves free above and below it.
    return QSize(1, 72);
}

void ProductoListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool estaActivo = index.data(Rol::activo).toBool();
    const QRectF r = QRectF(option.rect).adjusted(0, 4, -1, -4);
    // Applies to everything drawn until the final restore, so an inactive product fades as a
    // whole.
    p->setOpacity(estaActivo ? 1.0 : 0.55);
    p->setPen(QPen(estaActivo ? QColor(AppPalette::kSlate200) : QColor(220, 38, 38, 90), 1));
    p->setBrush(Qt::white);
    p->drawRoundedRect(r, 12, 12);

    const QString nombreTxt = index.data(nombre).toString();
    const auto g = ProductPalette::gradientFor(index.data(idProducto).toString());
    const QRectF thumb(r.left() + 10, r.center().y() - 24, 48, 48);
    QLinearGradient grad(thumb.topLeft(), thumb.bottomRight());
    grad.setColorAt(0, g.desde);
    grad.setColorAt(1, g.hasta);
    p->setPen(Qt::NoPen);
    p->setBrush(grad);
    p->drawRoundedRect(thumb, 12, 12);
    QFont fi = option.font;
    fi.setPixelSize(18);
    fi.setBold(true);
    p->setFont(fi);
    p->setPen(Qt::white);
    p->drawText(thumb, Qt::AlignCenter, iniciales(nombreTxt));
    // A scroll area shows its rows on its viewport, so that is the widget to repaint when a
    // picture arrives.
    const auto* lista = qobject_cast<const QAbstractItemView*>(option.widget);
    if (const auto foto = miniatura(index.data(imagenUrl).toString(), 96, lista ? lista->viewport() : option.widget)) {
        QPainterPath borde;
        borde.addRoundedRect(thumb, 12, 12);
        p->save();
        p->setClipPath(borde);
        // Takes the centred 96x96 square, twice the tile's 48 px side for sharpness on dense
        // screens. For a 192x96 pixmap it starts at x = 48, y = 0.
        const QRectF fuente((foto->width() - 96) / 2.0, (foto->height() - 96) / 2.0, 96, 96);
        p->drawPixmap(thumb, *foto, fuente);
        // Ends the clip; without it the texts below would be cut to the tile.
        p->restore();
    }

    // Price and the inactive pill at the right.
    QFont fp = option.font;
    fp.setPixelSize(15);
    fp.setBold(true);
    const QString precioTxt = Formato::dineroCompacto(std::round(index.data(precio).toDouble()));  // whole pesos
    const double anchoPrecio = QFontMetricsF(fp).horizontalAdvance(precioTxt) + 4;
    // The 64 px minimum keeps the 56 px pill inside the price column, clear of the second line
    // that shares its height.
    const QRectF precioR(r.right() - 14 - qMax(anchoPrecio, 64.0), r.top() + 12, qMax(anchoPrecio, 64.0), 20);
    p->setFont(fp);
    p->setPen(QColor(AppTheme::kPanel));
    p->drawText(precioR, Qt::AlignRight | Qt::AlignVCenter, precioTxt);
    if (!estaActivo) {
        QFont fb = option.font;
        fb.setPixelSize(9);
        fb.setBold(true);
        const QRectF pill(precioR.right() - 56, precioR.bottom() + 4, 56, 16);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(AppPalette::kRed100));
        p->drawRoundedRect(pill, 8, 8);
        p->setFont(fb);
        p->setPen(QColor(AppTheme::kDanger));
        p->drawText(pill, Qt::AlignCenter, u"INACTIVO"_s);
    }

    const double x = thumb.right() + 12;
    // In a 400 px row starting at 0 with a short price, the text starts at x = 70, the price
    // column at 321, and 243 px remain.
    const double ancho = precioR.left() - 8 - x;
    QFont fn = option.font;
    fn.setPixelSize(14);
    fn.setBold(true);
    p->setFont(fn);
    p->setPen(QColor(AppTheme::kPanel));
    p->drawText(QRectF(x, r.top() + 12, ancho, 20), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(fn).elidedText(nombreTxt, Qt::ElideRight, int(ancho)));

    QFont fs = option.font;
    fs.setPixelSize(12);
    p->setFont(fs);
    QString linea = index.data(categoria).toString();
    p->setPen(QColor(AppPalette::kSlate500));
    const QRectF lr(x, r.top() + 36, ancho, 18);
    if (!index.data(fisico).toBool()) {
        p->drawText(lr, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(fs).elidedText(linea, Qt::ElideRight, int(ancho)));
    } else {
        linea += u" · "_s;
        p->drawText(lr, Qt::AlignLeft | Qt::AlignVCenter, linea);
        // The stock text is drawn separately, right where the category ends, because low stock
        // changes its colour and weight.
        const double w = QFontMetricsF(fs).horizontalAdvance(linea);
        const bool esBajo = index.data(bajo).toBool();
        // Rounds to whole units, so 2.6 shows as 3; the integer cast also keeps -0.4 from showing
        // as "-0".
        QString stockTxt = u"Stock: "_s + QString::number(qint64(std::round(index.data(stock).toDouble())));
        if (esBajo) stockTxt += u" · bajo"_s;
        QFont fst = fs;
        if (esBajo) fst.setWeight(QFont::DemiBold);
        p->setFont(fst);
        p->setPen(esBajo ? QColor(AppTheme::kDanger) : QColor(AppPalette::kSlate500));
        p->drawText(QRectF(x + w, lr.top(), ancho - w, lr.height()), Qt::AlignLeft | Qt::AlignVCenter, stockTxt);
    }
    p->restore();
}
