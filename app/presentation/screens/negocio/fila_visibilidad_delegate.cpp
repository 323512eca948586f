/*
 * Paints the rows of categories and products and turns clicks on them into signals, without a
 * widget per row. zonas works out the rectangles of the card, the switch and the hours button, and
 * both paint and editorEvent ask it, so what is drawn and what reacts stay in step. The delegate
 * changes no data itself: it reports the row and the wanted state. The flag ancho_ chooses between
 * separate cards and a list where products hang under their open category.
 */
#include "presentation/screens/negocio/fila_visibilidad_delegate.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/screens/negocio/filas_visibilidad_model.h"
#include "presentation/widgets/toggle_switch.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kMargen = 16;
constexpr int kRadio = 12;
constexpr int kAltoCabecera = 70;  // includes the gap above the card
constexpr int kHueco = 10;
constexpr int kAltoProducto = 52;
constexpr int kAltoMosaico = 76;
constexpr int kAltoTarjetaProducto = 64;
const QSize kInterruptor(46, 28);
constexpr int kLadoHoras = 34;

const FilaVisibilidad* filaDe(const QModelIndex& index) {
    const auto* m = qobject_cast<const FilasVisibilidadModel*>(index.model());
    // A model of another class gives null, which the callers have to handle.
    return m ? m->fila(index.row()) : nullptr;
}

// A rect with only its upper and/or lower corners rounded.
QPainterPath redondeado(const QRectF& r, bool arriba, bool abajo) {
    // Angles count anticlockwise from three o'clock, so each sweep of -90 follows the outline
    // clockwise. With a radius of 0 the arc is left out and the lines meet in a square corner.
    const double ra = arriba ? kRadio : 0, rb = abajo ? kRadio : 0;
    QPainterPath p;
    p.moveTo(r.left(), r.top() + ra);
    if (ra > 0) p.arcTo(QRectF(r.left(), r.top(), 2 * ra, 2 * ra), 180, -90);
    p.lineTo(r.right() - ra, r.top());
    if (ra > 0) p.arcTo(QRectF(r.right() - 2 * ra, r.top(), 2 * ra, 2 * ra), 90, -90);
    p.lineTo(r.right(), r.bottom() - rb);
    if (rb > 0) p.arcTo(QRectF(r.right() - 2 * rb, r.bottom() - 2 * rb, 2 * rb, 2 * rb), 0, -90);
    p.lineTo(r.left() + rb, r.bottom());
    if (rb > 0) p.arcTo(QRectF(r.left(), r.bottom() - 2 * rb, 2 * rb, 2 * rb), 270, -90);
    p.closeSubpath();
    return p;
}

QString conteo(int n) { return Formato::conteo(n, u"producto"_s); }

}  // namespace

FilaVisibilidadDelegate::FilaVisibilidadDelegate(bool ancho, QObject* parent)
    : QStyledItemDelegate(parent), ancho_(ancho) {}

// These heights include the gaps that zonas cuts off: a narrow category row of 70 holds a card of
// 60, a wide one of 76 a card of 68.
int FilaVisibilidadDelegate::alto(const FilaVisibilidad& f, bool ancho) {
    if (ancho) return f.tipo == FilaVisibilidad::Tipo::categoria ? kAltoMosaico : kAltoTarjetaProducto;
    return f.tipo == FilaVisibilidad::Tipo::categoria ? kAltoCabecera : kAltoProducto;
}

// For a narrow product row of 400 by 52 at the origin, the card runs from x 16 to 383, the switch
// starts at 383 - 12 - 46 = 325 and the hours button at 325 - 10 - 34 = 281.
FilaVisibilidadDelegate::Zonas FilaVisibilidadDelegate::zonas(const QRect& fila, const FilaVisibilidad& f, bool ancho) {
    Zonas z;
    if (ancho)
        z.tarjeta = f.tipo == FilaVisibilidad::Tipo::categoria ? fila.adjusted(8, 4, -8, -4) : fila.adjusted(16, 4, -16, -4);
    else
        z.tarjeta = f.tipo == FilaVisibilidad::Tipo::categoria ? fila.adjusted(kMargen, kHueco, -kMargen, 0)
                                                               : fila.adjusted(kMargen, 0, -kMargen, 0);
    // The heading for products without a category has neither switch nor hours button. Their
    // rectangles stay empty, which paint tests for.
    if (f.sinCategoria && f.tipo == FilaVisibilidad::Tipo::categoria) return z;
    const int cy = z.tarjeta.center().y();
    z.interruptor = QRect(QPoint(z.tarjeta.right() - 12 - kInterruptor.width(), cy - kInterruptor.height() / 2),
                          kInterruptor);
    z.horas = QRect(z.interruptor.left() - 10 - kLadoHoras, cy - kLadoHoras / 2, kLadoHoras, kLadoHoras);
    return z;
}

QSize FilaVisibilidadDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const FilaVisibilidad* f = filaDe(index);
    // A row that cannot be found takes no height.
    return {option.rect.width(), f ? alto(*f, ancho_) : 0};
}

void FilaVisibilidadDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const FilaVisibilidad* f = filaDe(index);
    if (!f) return;
    const AppTheme& t = AppTheme::current();
    const Zonas z = zonas(option.rect, *f, ancho_);
    const bool categoria = f->tipo == FilaVisibilidad::Tipo::categoria;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The opacity stays in force for what is drawn below until restore, so the painter reaches the
    // next row unchanged.
    if (f->atenuada) p->setOpacity(0.45);

    // The card.
    QColor fondo = QColor::fromRgba(AppPalette::kWhite);
    QColor borde = QColor::fromRgba(AppPalette::kSlate200);
    if (ancho_ && categoria && f->seleccionada) {
        fondo = QColor::fromRgba(AppPalette::kBlue50);
        borde = QColor::fromRgba(AppTheme::kBrightBlue);
    }
    // Half a pixel inwards puts the centre of a one-pixel pen on the middle of a pixel, which
    // keeps straight edges sharp and inside the card.
    const QRectF caja = QRectF(z.tarjeta).adjusted(0.5, 0.5, -0.5, -0.5);
    p->setPen(QPen(borde, ancho_ && categoria && f->seleccionada ? 1.5 : 1));
    p->setBrush(fondo);
    if (ancho_) {
        p->drawRoundedRect(caja, kRadio, kRadio);
    } else if (categoria) {
        // A closed category is rounded all round; an open one ends flat so that its product rows
        // continue it.
        p->drawPath(redondeado(caja, true, !f->expandida));
    } else {
        // A row under an open card: its sides, and the card's rounded foot on the last one.
        p->setPen(Qt::NoPen);
        // The fill starts half a pixel higher to close the seam with the row above. It has no pen,
        // as an outline would draw a line across the card at every row.
        p->drawPath(redondeado(caja.adjusted(0, -0.5, 0, 0), false, f->ultimaDeGrupo));
        QPainterPath lados;
        lados.moveTo(caja.left(), caja.top() - 0.5);
        // The last row draws one U-shaped path, down the left side, round both lower corners and
        // up the right side. The other rows draw two separate sides that reach half a pixel down
        // to meet the next row.
        if (f->ultimaDeGrupo) {
            lados.lineTo(caja.left(), caja.bottom() - kRadio);
            lados.arcTo(QRectF(caja.left(), caja.bottom() - 2 * kRadio, 2 * kRadio, 2 * kRadio), 180, 90);
            lados.lineTo(caja.right() - kRadio, caja.bottom());
            lados.arcTo(QRectF(caja.right() - 2 * kRadio, caja.bottom() - 2 * kRadio, 2 * kRadio, 2 * kRadio), 270, 90);
            lados.lineTo(caja.right(), caja.top() - 0.5);
        } else {
            lados.lineTo(caja.left(), caja.bottom() + 0.5);
            lados.moveTo(caja.right(), caja.top() - 0.5);
            lados.lineTo(caja.right(), caja.bottom() + 0.5);
        }
        p->setPen(QPen(borde, 1));
        p->setBrush(Qt::NoBrush);
        p->drawPath(lados);
        p->setPen(QPen(QColor::fromRgba(AppPalette::kSlate100), 1));
        // A pale divider, inset by 14 on both sides so that it does not touch the border.
        p->drawLine(QPointF(caja.left() + 14, caja.top()), QPointF(caja.right() - 14, caja.top()));
    }

    // Texts.
    int izquierda = z.tarjeta.left() + 14;
    if (!ancho_ && categoria) {
        const QRect marca(izquierda, z.tarjeta.center().y() - 9, 18, 18);
        p->drawPixmap(marca, AppIcons::pixmap(f->expandida ? AppGlyphs::chevronDown() : AppGlyphs::chevronRight(),
                                              QColor::fromRgba(AppPalette::kSlate500), 18, p->device()->devicePixelRatioF()));
        // 18 for the arrow and 6 of gap. Product rows move in by the same 24 without an arrow, so
        // their names line up with the category's.
        izquierda += 24;
    } else if (!ancho_) {
        izquierda += 24;
    }
    // The text ends 8 before the hours button, or 12 before the card's edge when there is none. In
    // the 400-wide product row it runs from 54 to 273, and longer names are cut with an ellipsis.
    const int derecha = (z.horas.isEmpty() ? z.tarjeta.right() - 12 : z.horas.left() - 8);
    const QRect areaTexto(izquierda, z.tarjeta.top(), derecha - izquierda, z.tarjeta.height());
    const QFont nombreFont = t.font(categoria ? 15 : 14, categoria ? QFont::Bold : QFont::Medium);
    const QFontMetrics fm(nombreFont);
    p->setFont(nombreFont);
    p->setPen(QColor::fromRgba(AppTheme::kInk));
    const QString nombre = fm.elidedText(f->nombre, Qt::ElideRight, areaTexto.width());
    if (categoria) {
        const QFont sub = t.font(12);
        // Name and count are centred as one block with 2 pixels between them. Heights of 18 and 15
        // make 35, so the block starts 17 above the middle.
        const int altoTotal = fm.height() + QFontMetrics(sub).height() + 2;
        const int y0 = areaTexto.center().y() - altoTotal / 2;
        p->drawText(QRect(areaTexto.left(), y0, areaTexto.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter, nombre);
        p->setFont(sub);
        p->setPen(QColor::fromRgba(AppTheme::kMuted));
        p->drawText(QRect(areaTexto.left(), y0 + fm.height() + 2, areaTexto.width(), QFontMetrics(sub).height()),
                    Qt::AlignLeft | Qt::AlignVCenter, conteo(f->conteo));
    } else {
        p->drawText(areaTexto, Qt::AlignLeft | Qt::AlignVCenter, nombre);
    }

    // Hours button and switch.
    if (!z.horas.isEmpty()) {
        p->setPen(Qt::NoPen);
        p->setBrush(QColor::fromRgba(AppPalette::kSlate100));
        p->drawRoundedRect(QRectF(z.horas), 10, 10);
        const QRect reloj(z.horas.center().x() - 9, z.horas.center().y() - 9, 18, 18);
        p->drawPixmap(reloj, AppIcons::pixmap(AppGlyphs::clock(), QColor::fromRgba(AppPalette::kSlate600), 18,
                                              p->device()->devicePixelRatioF()));
    }
    if (!z.interruptor.isEmpty()) ToggleSwitch::pintar(*p, z.interruptor, f->publicado);
    p->restore();
}

bool FilaVisibilidadDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) {
    // Only the release of the left button counts; other events are reported as not handled.
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() != Qt::LeftButton) return false;
    const FilaVisibilidad* f = filaDe(index);
    if (!f) return false;
    const Zonas z = zonas(option.rect, *f, ancho_);
    const QPoint pos = e->position().toPoint();
    // The switch and the clock lie inside the card, so they are tested before it. Their touch
    // areas are larger than the drawings and meet without overlapping: in the 400-wide product row
    // the clock's ends at 318 and the switch's begins at 319. The signal carries the opposite of
    // the current state.
    if (z.interruptor.adjusted(-6, -8, 6, 8).contains(pos)) emit interruptor(index.row(), !f->publicado);
    else if (z.horas.adjusted(-4, -6, 4, 6).contains(pos)) emit horario(index.row());
    else if (z.tarjeta.contains(pos)) emit tocada(index.row());
    // The release counts as handled even when it fell in the margin around the card.
    return true;
}
