/*
 * Lays out and paints one item row without child widgets. medir() computes the rectangles for a
 * given width, and both heightForWidth() and paintEvent() use it, so the reserved height and the
 * drawing follow the same rules. A tap only emits tocada(); the mark changes when the owner calls
 * set().
 */
#include "presentation/screens/kds/widgets/tablet_item_row.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/kds/kds_ticket_formato.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kPad = 8;
constexpr int kCaja = 22;
constexpr int kHueco = 10;
}  // namespace

TabletItemRow::TabletItemRow(ItemKds item, QRgb tono, bool soloLectura, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), tono_(tono), soloLectura_(soloLectura) {
    setObjectName(u"TabletItemRow"_s);
    if (!soloLectura_) setCursor(Qt::PointingHandCursor);
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

QString TabletItemRow::titulo() const { return KdsTicketFormato::tituloLinea(item_); }

void TabletItemRow::set(const ItemKds& item, bool marcada) {
    // Setting an equal item and mark costs neither a layout pass nor a repaint.
    if (item == item_ && marcada == marcada_) return;
    const bool otraAltura = item.opciones != item_.opciones || item.notas != item_.notas || item.nombre != item_.nombre;
    item_ = item;
    marcada_ = marcada;
    // Different text may wrap to another number of lines, so the layout has to ask for the height
    // again.
    if (otraAltura) updateGeometry();
    update();
}

QFont TabletItemRow::fuente(int px, bool negrita, bool italica) const {
    QFont f = font();
    f.setPixelSize(px);
    f.setBold(negrita);
    f.setItalic(italica);
    return f;
}

// Stacks title, options and note from top to bottom, with y as the next free line. Parts that
// don't apply keep their default null rectangle, which paintEvent() reads as "don't draw".
TabletItemRow::Partes TabletItemRow::medir(int width) const {
    Partes p;
    p.caja = QRect(kPad, kPad, kCaja, kCaja);
    const int x = kPad + kCaja + kHueco;
    const QFontMetrics ft(fuente(15, true));
    const QFontMetrics fe(fuente(10, true));
    const int anchoExtra = conExtra() ? fe.horizontalAdvance(u"EXTRA"_s) + 10 : 0;
    // The title starts at 8 + 22 + 10 = 40, so a 300 px row without the pill leaves it 300 - 40 -
    // 8 = 252 px. The pill takes its own width plus a 6 px gap, and the floor of 40 keeps very
    // narrow rows from a zero or negative width.
    const int ancho = std::max(40, width - x - kPad - (anchoExtra ? anchoExtra + 6 : 0));
    p.titulo = ft.boundingRect(QRect(x, kPad + 1, ancho, 10000), Qt::TextWordWrap, titulo());
    if (anchoExtra) p.extra = QRect(width - kPad - anchoExtra, kPad + 2, anchoExtra, fe.height() + 2);
    int y = p.titulo.bottom() + 2;
    // Options and note sit below the pill, so they don't give up room for it.
    const int anchoTexto = std::max(40, width - x - kPad);
    if (!item_.opciones.isEmpty()) {
        p.opciones = QFontMetrics(fuente(12)).boundingRect(QRect(x, y, anchoTexto, 10000), Qt::TextWordWrap,
                                                           KdsTicketFormato::opciones(item_));
        y = p.opciones.bottom() + 2;
    }
    if (item_.notas && !item_.notas->isEmpty()) {
        p.nota = QFontMetrics(fuente(12, false, true)).boundingRect(QRect(x, y, anchoTexto, 10000), Qt::TextWordWrap, *item_.notas);
        y = p.nota.bottom() + 2;
    }
    // The row is never shorter than its check box: at least 30 + 8 = 38 px, even if the text ends
    // higher.
    p.alto = std::max(y, kPad + kCaja) + kPad;
    return p;
}

int TabletItemRow::heightForWidth(int width) const { return medir(width).alto; }

void TabletItemRow::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const Partes p = medir(width());
    const QColor tono(tono_);
    if (marcada_) {
        g.setPen(Qt::NoPen);
        g.setBrush(AppTheme::withAlpha(tono_, 0.10));
        g.drawRoundedRect(rect(), 8, 8);
    }
    if (marcada_) {
        g.setBrush(tono);
        g.setPen(Qt::NoPen);
        g.drawRoundedRect(p.caja, 5, 5);
        g.setPen(QColor(AppPalette::kWhite));
        g.setFont(fuente(14, true));
        g.drawText(p.caja, Qt::AlignCenter, AppIcons::check());
    } else {
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(QColor(AppPalette::kSlate300), 2));
        // A 2 px pen is centred on its path, so moving the outline in by 1 px keeps it inside the
        // box.
        g.drawRoundedRect(p.caja.adjusted(1, 1, -1, -1), 5, 5);
    }
    QFont ft = fuente(15, true);
    ft.setStrikeOut(marcada_);
    g.setFont(ft);
    g.setPen(QColor(marcada_ ? AppPalette::kSlate400 : AppTheme::kInk));
    g.drawText(p.titulo, Qt::TextWordWrap, titulo());
    if (conExtra()) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(AppPalette::kAmber100));
        g.drawRoundedRect(p.extra, 4, 4);
        g.setPen(QColor(AppPalette::kAmber800));
        g.setFont(fuente(10, true));
        g.drawText(p.extra, Qt::AlignCenter, u"EXTRA"_s);
    }
    if (!p.opciones.isNull()) {
        QFont fo = fuente(12);
        fo.setStrikeOut(marcada_);
        g.setFont(fo);
        g.setPen(QColor(marcada_ ? AppPalette::kSlate400 : AppPalette::kSlate500));
        g.drawText(p.opciones, Qt::TextWordWrap, KdsTicketFormato::opciones(item_));
    }
    // The rectangle is set only when a non-empty note exists, which is what makes the dereference
    // below valid.
    if (!p.nota.isNull()) {
        g.setFont(fuente(12, false, true));
        g.setPen(QColor(AppPalette::kAmber700));
        g.drawText(p.nota, Qt::TextWordWrap, *item_.notas);
    }
}

// Accepting the press makes this row receive the matching release. A read-only row passes it to
// the base class, which ignores it so that the parent can have it.
void TabletItemRow::mousePressEvent(QMouseEvent* event) {
    if (soloLectura_) return QWidget::mousePressEvent(event);
    event->accept();
}

void TabletItemRow::mouseReleaseEvent(QMouseEvent* event) {
    // The release arrives even if the finger has slid off the row, so the position check lets the
    // user cancel a tap by dragging away.
    if (soloLectura_ || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return QWidget::mouseReleaseEvent(event);
    emit tocada();
}
