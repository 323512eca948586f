#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "presentation/widgets/gradient_thumb.h"
#include "presentation/screens/pos/product_card.h"

#include <QtCore/QCache>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtGui/QPixmapCache>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/services/image_cache_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/vehiculo_variant_matcher.h"
#include "presentation/providers/precios_programados/precios_programados_provider.h"
#include "presentation/utils/money_text.h"

std::optional<ProductoVariante> ProductCard::varianteVehiculo(const Producto& p,
                                                              const std::optional<ClienteVehiculo>& vehiculo) {
    if (!vehiculo || !p.esAutolavado() || p.variantes.isEmpty()) return std::nullopt;
    return VehiculoVariantMatcher::encontrarVariantePara(p, vehiculo->tipoTamano);
}

std::optional<ProductCard::Badge> ProductCard::resolveBadge(const Producto& p, const QString& etiquetaVehiculo) {
    if (agotado(p)) return Badge{QStringLiteral("Sin stock"), kRojo};
    if (pocoStock(p)) return Badge{QStringLiteral("Poco stock"), kRojo};
    if (!etiquetaVehiculo.isEmpty()) return Badge{etiquetaVehiculo, AppTheme::kPrimaryBlue};
    return std::nullopt;
}

QString ProductCard::getInitials(const QString& nombre) { return GradientThumb::initials(nombre); }

QString ProductCard::precioTexto(const Producto& p, const std::optional<ProductoVariante>& varianteVehiculo,
                                 const PreciosProgramadosProvider& precios) {
    if (varianteVehiculo) return MoneyText::pesos(precios.calcularPrecioFinal(p, varianteVehiculo), 0);
    if (p.variantes.isEmpty()) return MoneyText::pesos(precios.calcularPrecioFinal(p), 0);
    double minimo = precios.calcularPrecioFinal(p, p.variantes.first());
    for (const ProductoVariante& v : p.variantes) minimo = std::min(minimo, precios.calcularPrecioFinal(p, v));
    return QStringLiteral("Desde ") + MoneyText::pesos(minimo, 0);
}

ProductCard::Datos ProductCard::datos(const Producto& p, const std::optional<ClienteVehiculo>& vehiculo,
                                      const PreciosProgramadosProvider& precios) {
    Datos d;
    d.producto = p;
    const auto variante = varianteVehiculo(p, vehiculo);
    d.badge = resolveBadge(p, variante && vehiculo ? vehiculo->tamanoLegible() : QString());
    d.precio = precioTexto(p, variante, precios);
    d.reglaActiva = precios.obtenerReglaActivaPara(p.id, p.idCategoria).has_value();
    return d;
}

namespace {

QColor alpha(QRgb c, double a) { return AppTheme::withAlpha(c, a); }

QFont fuente(int px, int weight) {
    QFont f(QStringLiteral("Inter"));
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

std::optional<QString> archivoImagen(const Producto& p) {
    if (!p.imagenUrl || p.imagenUrl->isEmpty()) return std::nullopt;
    return ImageCacheService::instance().getLocalImageFile(*p.imagenUrl);
}

std::optional<QPixmap> imagen(const std::optional<QString>& file, QSizeF size) {
    if (!file) return std::nullopt;
    const QString key = *file + QString::number(int(size.width())) + u'x' + QString::number(int(size.height()));
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    QPixmap src(*file);
    if (src.isNull()) return std::nullopt;
    pm = src.scaled(size.toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmapCache::insert(key, pm);
    return pm;
}

// QFontMetricsF::elidedText lays out the whole text each time; the labels of
// a search and the names of the cards in view are cut once per font and width.
QString recortado(const QFont& f, const QString& texto, double ancho) {
    static QCache<QString, QString> cache(4000);
    QString clave = f.key();
    clave += u'\x1f';
    clave += QString::number(ancho, 'g', 17);
    clave += u'\x1f';
    clave += texto;
    if (const QString* hecho = cache.object(clave)) return *hecho;
    const QString out = QFontMetricsF(f).elidedText(texto, Qt::ElideRight, ancho);
    cache.insert(clave, new QString(out));
    return out;
}

// The type size at which a price (and the rule's icon) fits beside the add
// mark, and its width: measured once per text, starting size and room.
std::pair<int, double> ajustePrecio(QFont f, const QString& precio, bool regla, double anchoMax) {
    static QHash<QString, std::pair<int, double>> hechos;
    QString clave = f.key();
    clave += regla ? u'R' : u'-';
    clave += QString::number(anchoMax, 'g', 17);
    clave += u'\x1f';
    clave += precio;
    if (const auto it = hechos.constFind(clave); it != hechos.cend()) return *it;
    auto anchoTexto = [&](const QFont& fuente) {
        return QFontMetricsF(fuente).horizontalAdvance(precio) + (regla ? fuente.pixelSize() + 2 : 0);
    };
    double ancho = anchoTexto(f);
    while (ancho + 12 > anchoMax && f.pixelSize() > 8) {
        f.setPixelSize(f.pixelSize() - 1);
        ancho = anchoTexto(f);
    }
    if (hechos.size() >= 4096) hechos.clear();
    hechos.insert(clave, {f.pixelSize(), ancho});
    return {f.pixelSize(), ancho};
}

// The width of a short text that many cards repeat (a stock badge), measured once per font.
double anchoDe(const QFont& f, const QString& texto) {
    static QHash<QString, double> hechos;
    const QString clave = f.key() + u'\x1f' + texto;
    if (const auto it = hechos.constFind(clave); it != hechos.cend()) return *it;
    const double w = QFontMetricsF(f).horizontalAdvance(texto);
    if (hechos.size() >= 1024) hechos.clear();
    hechos.insert(clave, w);
    return w;
}

// Device pixels in 1/64ths, the raster engine's own precision.
qint64 q64(double v) { return qint64(std::llround(v * 64)); }

// The painter's device transform when it only moves and scales evenly, the
// case where a picture painted once can be copied pixel for pixel.
std::optional<QTransform> transformSimple(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || !qFuzzyCompare(t.m11(), t.m22())) return std::nullopt;
    if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver) return std::nullopt;
    return t;
}

// Copies `img` (device pixels) with its top-left at the device pixel `origen`.
void copiar(QPainter& painter, const QTransform& t, const QPoint& origen, const QImage& img) {
    painter.save();
    // World transform that leaves device pixels as they are.
    painter.setWorldTransform(t.inverted() * painter.worldTransform());
    painter.drawImage(QPointF(origen), img);
    painter.restore();
}

// The pixels a shape of logical rect `r` (with `margen` logical pixels around)
// covers on the device, and where the shape falls inside them.
struct Huella {
    QPoint origen;
    QSize size;
    QByteArray clave;
};
Huella huella(const QTransform& t, const QRectF& r, double margen) {
    const QRectF d = t.mapRect(r.adjusted(-margen, -margen, margen, margen));
    Huella h;
    h.origen = QPoint(int(std::floor(d.left())), int(std::floor(d.top())));
    h.size = QSize(int(std::ceil(d.right())) - h.origen.x() + 1, int(std::ceil(d.bottom())) - h.origen.y() + 1);
    const QRectF dr = t.mapRect(r);
    for (qint64 v : {q64(dr.left() - h.origen.x()), q64(dr.top() - h.origen.y()), q64(dr.width()), q64(dr.height()),
                     q64(t.m11())})
        h.clave += QByteArray::number(v) + ',';
    return h;
}

// Parts many cards share (an add mark of a colour, a price pill, initials, a badge),
// painted once per look and place within a device pixel, then copied.
QCache<QByteArray, QImage>& piezas() {
    static QCache<QByteArray, QImage> cache(8 * 1024 * 1024);
    return cache;
}

template <typename Pintar>
void pieza(QPainter& painter, const QRectF& r, const QByteArray& que, Pintar&& pintar) {
    const auto t = transformSimple(painter);
    if (!t) {
        pintar(painter);
        return;
    }
    const Huella h = huella(*t, r, 2);
    const QByteArray clave = h.clave + que;
    QImage img;
    if (const QImage* hecha = piezas().object(clave)) {
        img = *hecha;
    } else {
        img = QImage(h.size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHints(painter.renderHints());
        p.setTransform(*t * QTransform::fromTranslate(-h.origen.x(), -h.origen.y()));
        pintar(p);
        p.end();
        piezas().insert(clave, new QImage(img), int(img.sizeInBytes()));
    }
    copiar(painter, *t, h.origen, img);
}

void pill(QPainter& painter, const QRectF& r, const QColor& fill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

// Where the parts of a card fall.
struct Marco {
    QRectF rect;
    bool compacto = true;
    double pad = 0;
    double nombreAlto = 0;
    double etiquetasAlto = 0;
    QRectF foto;
    QRectF nombre;
};

Marco marco(const QRectF& rectIn, const ProductCard::Datos& d, bool pressed) {
    Marco m;
    m.compacto = d.columnas == 3;
    m.rect = rectIn;
    if (pressed) {
        const double s = 0.97;
        m.rect = QRectF(rectIn.center().x() - rectIn.width() * s / 2, rectIn.center().y() - rectIn.height() * s / 2,
                        rectIn.width() * s, rectIn.height() * s);
    }
    const QRectF& rect = m.rect;
    m.pad = m.compacto ? 7 : 10;
    m.nombreAlto = m.compacto ? 18 : 22;
    m.etiquetasAlto = d.etiquetas.isEmpty() ? 0 : (m.compacto ? 18 : 20);
    m.foto = QRectF(rect.left() + m.pad, rect.top() + m.pad, rect.width() - 2 * m.pad,
                    rect.height() - 2 * m.pad - m.nombreAlto - m.etiquetasAlto - 4);
    m.nombre = QRectF(rect.left() + m.pad + 2, m.foto.bottom() + 4, rect.width() - 2 * m.pad - 4, m.nombreAlto);
    return m;
}

// The card's frame (the glow and border of its stock) and the ground of a
// card without picture: the first things painted, the same for every card of
// that state at that place, so a picture of them is kept and copied.
void pintarMarco(QPainter& painter, const Marco& m, const ProductCard::Datos& d, bool conFoto) {
    const Producto& p = d.producto;
    const QRectF& rect = m.rect;
    constexpr QRgb kRojo = ProductCard::kRojo;

    // Frame: red border and soft glow when the stock is out or low.
    const bool sin = ProductCard::agotado(p);
    const bool poco = ProductCard::pocoStock(p);
    if (sin || poco) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(alpha(kRojo, 0.10));
        painter.drawRoundedRect(rect.adjusted(-2, 0, 2, 4), 20, 20);
    }
    painter.setBrush(Qt::white);
    painter.setPen(QPen(sin ? alpha(kRojo, 0.7) : poco ? alpha(kRojo, 0.4) : alpha(AppTheme::kPanel, 0.08), sin || poco ? 1.5 : 1));
    painter.drawRoundedRect(rect, 18, 18);

    if (!conFoto) {
        QPainterPath clip;
        clip.addRoundedRect(m.foto, 12, 12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(AppPalette::kSlate100));
        painter.drawPath(clip);
    }
}

// Picture, favourite, price, name and stock badge.
void pintarContenido(QPainter& painter, const Marco& m, const ProductCard::Datos& d, const std::optional<QPixmap>& pm) {
    const Producto& p = d.producto;
    const bool compacto = m.compacto;
    const QRectF& rect = m.rect;
    const QRectF& foto = m.foto;

    // Picture or initials.
    if (pm) {
        QPainterPath clip;
        clip.addRoundedRect(foto, 12, 12);
        painter.save();
        painter.setClipPath(clip);
        painter.drawPixmap(foto.topLeft(), *pm,
                           QRectF((pm->width() - foto.width()) / 2, (pm->height() - foto.height()) / 2, foto.width(),
                                  foto.height()));
        painter.restore();
    } else {
        const QFont f = fuente(int(std::max(14.0, foto.height() * 0.28)), 700);
        const QString iniciales = ProductCard::getInitials(p.nombre);
        // Centred in the ground: only the band of the letters is kept.
        const QRectF banda(foto.left(), foto.center().y() - f.pixelSize(), foto.width(), 2.0 * f.pixelSize());
        pieza(painter, banda, "ini" + QByteArray::number(f.pixelSize()) + ',' + QByteArray::number(q64(foto.width())) + ',' + iniciales.toUtf8(),
              [&](QPainter& q) {
                  q.setPen(QColor(AppPalette::kSlate400));
                  q.setFont(f);
                  q.drawText(banda, Qt::AlignCenter, iniciales);
              });
    }

    // Favourite star.
    if (d.favorito) {
        const double r = compacto ? 11 : 13;
        QRectF disc(foto.right() - 2 * r - 4, foto.top() + 4, 2 * r, 2 * r);
        painter.setPen(Qt::NoPen);
        painter.setBrush(alpha(AppTheme::kPanel, 0.55));
        painter.drawEllipse(disc);
        painter.setPen(QColor(AppPalette::kAmber400));
        painter.setFont(AppGlyphs::font(int(r * 1.2)));
        painter.drawText(disc, Qt::AlignCenter, AppGlyphs::star());
    }

    // Price pill at the bottom-left, add mark at the bottom-right.
    const QColor cat = d.colorCategoria;
    const double pillAlto = compacto ? 22 : 26;
    const double marca = compacto ? 20 : 26;
    // The amount keeps its full text: the type shrinks until it fits beside the add mark
    // (and the rule's lightning icon, one em wide).
    const double anchoMax = foto.width() - marca - 14;
    QFont precioFont = fuente(compacto ? 12 : 14, 700);
    const auto [px, ancho] = ajustePrecio(precioFont, d.precio, d.reglaActiva, anchoMax);
    precioFont.setPixelSize(px);
    const QRectF precio(foto.left() + 5, foto.bottom() - pillAlto - 5, std::min(ancho + 12, anchoMax), pillAlto);
    QByteArray quePrecio = "precio" + QByteArray::number(cat.rgba()) + ',' + QByteArray::number(px) + ',' +
                           QByteArray::number(q64(precio.width())) + ',' + QByteArray::number(q64(pillAlto)) +
                           (d.reglaActiva ? ",R," : ",-,") + d.precio.toUtf8();
    pieza(painter, precio.adjusted(0, 0, 0, 2), quePrecio, [&](QPainter& q) {
        q.setPen(Qt::NoPen);
        q.setBrush(alpha(cat.rgba(), 0.30));
        q.drawRoundedRect(precio.translated(0, 2), pillAlto / 2, pillAlto / 2);
        pill(q, precio, cat);
        q.setFont(precioFont);
        QRectF textoPrecio = precio.adjusted(6, 0, -4, 0);
        if (d.reglaActiva) {
            q.setPen(QColor(AppPalette::kAmber300));
            q.setFont(AppGlyphs::font(precioFont.pixelSize()));
            q.drawText(QRectF(textoPrecio.left(), textoPrecio.top(), precioFont.pixelSize(), textoPrecio.height()),
                       Qt::AlignCenter, AppGlyphs::zap());
            q.setFont(precioFont);
            textoPrecio.adjust(precioFont.pixelSize() + 2, 0, 0, 0);
        }
        q.setPen(Qt::white);
        q.drawText(textoPrecio, Qt::AlignVCenter | Qt::AlignLeft, recortado(precioFont, d.precio, textoPrecio.width()));
    });
    const QRectF mas(foto.right() - marca - 5, foto.bottom() - marca - 5 - (pillAlto - marca) / 2, marca, marca);
    pieza(painter, mas, "mas" + QByteArray::number(cat.rgba()) + ',' + QByteArray::number(q64(marca)), [&](QPainter& q) {
        q.setPen(Qt::NoPen);
        q.setBrush(cat);
        q.drawEllipse(mas);
        q.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = mas.center();
        const double a = marca * 0.24;
        q.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
        q.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
    });

    // Name.
    const QFont nombreFont = fuente(compacto ? 13 : 15, 600);
    painter.setFont(nombreFont);
    painter.setPen(QColor::fromRgba(AppTheme::kInk));
    painter.drawText(m.nombre, Qt::AlignVCenter | Qt::AlignLeft,
                     recortado(nombreFont, p.nombre, m.nombre.width()));

    // Stock badge at the top-right.
    if (d.badge) {
        const QFont f = fuente(compacto ? 9 : 10, 700);
        const QString t = d.badge->texto.toUpper();
        const double w = anchoDe(f, t) + 12;
        const QRectF b(rect.right() - w - 8, rect.top() + 8, w, compacto ? 16 : 18);
        const QRgb color = d.badge->color;
        pieza(painter, b, "badge" + QByteArray::number(color) + ',' + QByteArray::number(f.pixelSize()) + ',' + t.toUtf8(),
              [&](QPainter& q) {
                  pill(q, b, QColor(Qt::white));
                  pill(q, b, alpha(color, 0.14));
                  q.setFont(f);
                  q.setPen(QColor::fromRgba(color));
                  q.drawText(b, Qt::AlignCenter, t);
              });
    }
}

// The matched options under the name.
void pintarEtiquetas(QPainter& painter, const Marco& m, const ProductCard::Datos& d) {
    if (!d.etiquetas.isEmpty()) {
        QRectF et(m.nombre.left(), m.nombre.bottom(), m.nombre.width(), m.etiquetasAlto - 2);
        pill(painter, et, QColor(AppPalette::kBlue100));
        const QFont f = fuente(m.compacto ? 10 : 11, 600);
        painter.setFont(f);
        painter.setPen(QColor::fromRgba(AppTheme::kPrimaryBlue));
        // A check of the icon font, then the labels.
        const int lado = m.compacto ? 10 : 11;
        painter.setFont(AppGlyphs::font(lado));
        painter.drawText(QRectF(et.left() + 8, et.top(), lado, et.height()), Qt::AlignCenter, AppGlyphs::check());
        painter.setFont(f);
        const QString texto = d.etiquetas.join(QStringLiteral(" \u2022 "));
        painter.drawText(et.adjusted(8 + lado + 4, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         recortado(f, texto, et.width() - 20 - lado));
    }
}

// The units in the cart at the top-left, which change with each line.
void pintarUnidades(QPainter& painter, const Marco& m, const ProductCard::Datos& d) {
    if (d.cantidadEnCarrito > 0) {
        const QFont f = fuente(12, 700);
        const QString t = QString::number(d.cantidadEnCarrito);
        const double w = std::max(22.0, QFontMetricsF(f).horizontalAdvance(t) + 12);
        QRectF q(m.rect.left() + 6, m.rect.top() + 6, w, 22);
        pill(painter, q, QColor::fromRgba(AppTheme::kPrimaryBlue));
        painter.setFont(f);
        painter.setPen(Qt::white);
        painter.drawText(q, Qt::AlignCenter, t);
    }
}

// One character per state, so no two sets of states spell the same key.
QByteArray marcas(std::initializer_list<bool> estados) {
    QByteArray out;
    for (bool e : estados) out += e ? '1' : '0';
    return out;
}

// Painted backgrounds by everything they show; a changed product, size or
// state makes another key, and the least used pictures go first.
QCache<QByteArray, QImage>& fondos() {
    static QCache<QByteArray, QImage> cache(48 * 1024 * 1024);
    return cache;
}

// Painted frames by place and state, far fewer than the backgrounds.
QCache<QByteArray, QImage>& marcos() {
    static QCache<QByteArray, QImage> cache(8 * 1024 * 1024);
    return cache;
}

// The frame of this place and state on a transparent picture of the huella.
QImage marcoPintado(const QTransform& t, const Huella& h, const Marco& m, const ProductCard::Datos& d, bool pressed,
                    bool conFoto) {
    QByteArray clave = h.clave;
    clave += marcas({m.compacto, !d.etiquetas.isEmpty(), pressed, ProductCard::agotado(d.producto),
                     ProductCard::pocoStock(d.producto), conFoto});
    if (const QImage* img = marcos().object(clave)) return *img;
    QImage img(h.size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setTransform(t * QTransform::fromTranslate(-h.origen.x(), -h.origen.y()));
    pintarMarco(p, m, d, conFoto);
    p.end();
    marcos().insert(clave, new QImage(img), int(img.sizeInBytes()));
    return img;
}

QByteArray claveFondo(const Huella& h, const Marco& m, const ProductCard::Datos& d, bool pressed,
                      const std::optional<QString>& archivo) {
    const Producto& p = d.producto;
    QByteArray k = h.clave;
    k += marcas({m.compacto, !d.etiquetas.isEmpty(), pressed, ProductCard::agotado(p), ProductCard::pocoStock(p),
                 d.favorito, d.reglaActiva});
    k += QByteArray::number(d.colorCategoria.rgba()) + ',';
    if (d.badge) k += QByteArray::number(d.badge->color) + ',' + d.badge->texto.toUtf8();
    k += '\x1f' + p.nombre.toUtf8() + '\x1f' + d.precio.toUtf8() + '\x1f';
    if (archivo) k += archivo->toUtf8();
    for (const QString& e : d.etiquetas) k += '\x1e' + e.toUtf8();
    return k;
}

}  // namespace

void ProductCard::paint(QPainter& painter, const QRectF& rectIn, const Datos& d, bool pressed) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto t = transformSimple(painter);
    QRectF rect = rectIn;
    if (t) {
        // The card starts on a whole device pixel, so its picture serves it
        // wherever the grid places it (any row, column or scroll).
        const QPointF o = t->map(rectIn.topLeft());
        rect.moveTopLeft(t->inverted().map(QPointF(std::round(o.x()), std::round(o.y()))));
    }
    const Marco m = marco(rect, d, pressed);
    const std::optional<QString> archivo = archivoImagen(d.producto);
    bool pintado = false;
    if (t) {
        // The glow reaches 2 px to the sides and 4 px below; the border half its width.
        const Huella h = huella(*t, m.rect.adjusted(-2, 0, 2, 4), 1.5);
        const QByteArray clave = claveFondo(h, m, d, pressed, archivo);
        QImage* img = fondos().object(clave);
        if (!img) {
            const std::optional<QPixmap> pm = imagen(archivo, m.foto.size());
            // The frame is painted first on a transparent picture: its copy is where the rest goes.
            img = new QImage(marcoPintado(*t, h, m, d, pressed, pm.has_value()).copy());
            QPainter p(img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setTransform(*t * QTransform::fromTranslate(-h.origen.x(), -h.origen.y()));
            pintarContenido(p, m, d, pm);
            pintarEtiquetas(p, m, d);
            p.end();
            if (!fondos().insert(clave, img, int(img->sizeInBytes()))) img = nullptr;
        }
        if (img) {
            copiar(painter, *t, h.origen, *img);
            pintado = true;
        }
    }
    if (!pintado) {
        const std::optional<QPixmap> pm = imagen(archivo, m.foto.size());
        pintarMarco(painter, m, d, pm.has_value());
        pintarContenido(painter, m, d, pm);
        pintarEtiquetas(painter, m, d);
    }
    pintarUnidades(painter, m, d);
    painter.restore();
}

void ProductCard::olvidarPinturas() {
    fondos().clear();
    marcos().clear();
    piezas().clear();
}
