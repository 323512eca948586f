/*
 * Shows the settled payrolls as a list whose rows are painted, not built from widgets. The model
 * holds no data of its own: it counts and indexes the provider's list and resets when the provider
 * reports a change, while the delegate fetches the payroll by row and draws it. Since the print
 * button is only paint, the same rectangle function serves the drawing, the click test and the
 * tooltip. A click on it leaves the view as a signal carrying the payroll.
 */
#include "presentation/screens/erp/personal/nominas_historial_view.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>

#include "core/utils/formato.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/money.h"
#include "presentation/providers/erp/nominas_provider.h"
#include "presentation/utils/erp_icon_helper.h"

using namespace Qt::StringLiterals;

namespace {

// Rows are read live from the provider, which must outlive the model. A full reset on each change
// drops the view's old indexes, so rows added, removed or reordered need no separate handling.
class Modelo : public QAbstractListModel {
public:
    explicit Modelo(NominasProvider& n, QObject* parent) : QAbstractListModel(parent), n_(n) {
        connect(&n_, &NominasProvider::changed, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
    // A valid parent means a question about a row's children; a flat list has to answer 0.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(n_.nominas().size()); }
    // Empty for all roles because the delegate takes the whole payroll through at(); features that
    // rely on roles, such as keyboard search, find no text here.
    QVariant data(const QModelIndex&, int) const override { return {}; }
    const Nomina& at(int row) const { return n_.nominas().at(row); }

private:
    NominasProvider& n_;
};

class Delegado : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Rows take the viewport's width.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, NominasHistorialView::kAltoFila};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // The cast holds only while the view uses Modelo directly. With a proxy model in between,
        // i.model() would be the proxy and the cast would be invalid.
        const Nomina& n = static_cast<const Modelo*>(i.model())->at(i.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The last 10 pixels of the row stay unpainted as the gap between cards: a 150 high row
        // carries a 140 high card.
        const QRect r = o.rect.adjusted(0, 0, 0, -10);
        QPainterPath marco;
        // Half a pixel inwards puts the one-pixel border on whole pixels, which keeps it sharp
        // under antialiasing.
        marco.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p->fillPath(marco, QColor(AppPalette::kWhite));
        p->setPen(QColor(AppPalette::kSlate200));
        p->drawPath(marco);
        const QRect in = r.adjusted(14, 10, -14, -10);
        QFont f = o.font;
        // Sets size and weight on the shared font f at each call, so drawing one text never
        // depends on the one before. Code that measures with f must set both again first.
        auto texto = [&](const QRect& rc, int px, bool negrita, QRgb color, const QString& t, int align) {
            f.setPixelSize(px);
            f.setBold(negrita);
            p->setFont(f);
            p->setPen(QColor(color));
            p->drawText(rc, align | Qt::AlignVCenter, QFontMetrics(f).elidedText(t, Qt::ElideRight, rc.width()));
        };
        // The right column is as wide as its texts, so the period keeps its dates on a phone.
        const QString neto = Formato::dinero(n.sueldoNeto);
        const QString pagada = NominasHistorialView::textoFechaPago(n);
        f.setPixelSize(16);
        f.setBold(true);
        int derecha = QFontMetrics(f).horizontalAdvance(neto);
        f.setPixelSize(12);
        f.setBold(false);
        // The wider of the two texts plus a 12 pixel gap, capped at half the card. With 300 pixels
        // inside, a net of 90 and a date of 80 give 102, leaving 198 for the name; a net of 200
        // would be held to 150 and cut with an ellipsis.
        derecha = std::min(std::max(derecha, QFontMetrics(f).horizontalAdvance(pagada)) + 12, in.width() / 2);
        texto({in.left(), in.top(), in.width() - derecha, 20}, 15, true, AppPalette::kGray900, n.nombreEmpleado, Qt::AlignLeft);
        texto({in.left(), in.top() + 20, in.width() - derecha, 18}, 12, false, AppPalette::kSlate500,
              u"Periodo: "_s + Formato::fecha(n.fechaInicio.date()) + u" al "_s + Formato::fecha(n.fechaFin.date()),
              Qt::AlignLeft);
        texto({in.right() - derecha, in.top(), derecha, 20}, 16, true, AppTheme::kSuccess, neto, Qt::AlignRight);
        texto({in.right() - derecha, in.top() + 20, derecha, 18}, 12, false, AppPalette::kSlate500, pagada, Qt::AlignRight);
        // The heights are fixed offsets that must fit the row height: name 0 to 20, period 20 to
        // 38, line at 44, heading from 48, amounts 62 to 80, and the chip from 95 within the 120
        // pixels inside. Moving one means checking the rest and kAltoFila.
        p->setPen(QColor(AppPalette::kSlate100));
        p->drawLine(in.left(), in.top() + 44, in.right(), in.top() + 44);
        QString base = u"Base: "_s + Formato::dinero(n.sueldoBase);
        if (n.propinas > 0) base += u" + Propina: "_s + Formato::dinero(n.propinas);
        const int deduccionAncho = n.deduccionPrestamos > 0 ? 150 : 0;
        texto({in.left(), in.top() + 48, in.width() - deduccionAncho, 14}, 10, true, AppPalette::kSlate500, u"PERCEPCIONES"_s,
              Qt::AlignLeft);
        texto({in.left(), in.top() + 62, in.width() - deduccionAncho, 18}, 13, false, AppPalette::kGray700, base, Qt::AlignLeft);
        if (n.deduccionPrestamos > 0) {
            texto({in.right() - deduccionAncho, in.top() + 48, deduccionAncho, 14}, 10, true, AppPalette::kSlate500,
                  u"AMORTIZACIÓN CRÉDITO"_s, Qt::AlignRight);
            texto({in.right() - deduccionAncho, in.top() + 62, deduccionAncho, 18}, 13, true, AppPalette::kAmber700,
                  u"-"_s + Formato::dinero(n.deduccionPrestamos), Qt::AlignRight);
        }
        QString chip = n.metodoPago.toUpper();
        if (n.nombreGrupo) chip += u" · "_s + *n.nombreGrupo;
        f.setPixelSize(11);
        f.setBold(true);
        // The text starts 26 pixels in (8 margin, 14 icon, 4 gap) and ends 8 before the edge, so
        // 42 leaves a little slack. The cap keeps 60 pixels free for the print button: inside 290
        // pixels, a 200 wide text asks for 242, gets 230 and is elided.
        const int anchoChip = std::min(QFontMetrics(f).horizontalAdvance(chip) + 42, in.width() - 60);
        const QRect rc(in.left(), in.bottom() - 24, anchoChip, 24);
        QPainterPath fondo;
        fondo.addRoundedRect(rc, 8, 8);
        p->fillPath(fondo, QColor(AppPalette::kSlate100));
        const ErpIcono metodo{n.metodoPago == u"transferencia" ? ErpIconHelper::kTransferir : ErpIconHelper::kEfectivo};
        // Passing the device's pixel ratio lets the icon be made for the screen's scale.
        p->drawPixmap(rc.left() + 8, rc.top() + 5,
                      ErpIconHelper::pixmap(metodo, QColor(AppPalette::kSlate600), 14, p->device()->devicePixelRatioF()));
        texto(rc.adjusted(26, 0, -8, 0), 11, true, AppPalette::kSlate600, chip, Qt::AlignLeft);
        const QRect b = NominasHistorialView::botonImprimir(o.rect);
        QPainterPath boton;
        boton.addEllipse(b);
        p->fillPath(boton, QColor(AppPalette::kSlate100));
        p->drawPixmap(b.center().x() - 8, b.center().y() - 8,
                      ErpIconHelper::pixmap(ErpIcono{ErpIconHelper::kImpresora}, QColor(AppPalette::kGray700), 16,
                                            p->device()->devicePixelRatioF()));
        // Pairs with save(): the painter is shared by the rows, and the font, pen and antialiasing
        // set here must not reach the next one.
        p->restore();
    }
};

}  // namespace

// Converts to local time before formatting; the month's short name comes from the application's
// locale. Painting uses the result both to measure the right column and to draw it.
QString NominasHistorialView::textoFechaPago(const Nomina& n) {
    return AppLocale::locale().toString(n.fechaPago.toLocalTime(), u"dd MMM, HH:mm"_s);
}

// The insets equal those of the painted content, with the 10 pixel gap under the card included in
// the 20. For a 360 by 150 row at the origin, the button starts at 313, 97 and is 32 square.
QRect NominasHistorialView::botonImprimir(const QRect& fila) {
    const QRect in = fila.adjusted(14, 10, -14, -20);
    return {in.right() - 32, in.bottom() - 32, 32, 32};
}

NominasHistorialView::NominasHistorialView(NominasProvider& nominas, QWidget* parent)
    : QListView(parent), nominas_(nominas) {
    setObjectName(u"historialNominas"_s);
    // A view does not own its model or its delegate, so both get the view as parent to be deleted
    // with it.
    setModel(new Modelo(nominas_, this));
    setItemDelegate(new Delegado(this));
    // Lets the view measure one row for all, which holds only while sizeHint() returns the same
    // height for each.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

void NominasHistorialView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    // The provider's list may already be shorter than the rows the view knows, if it changed
    // before announcing it; at() needs a row within range.
    if (!i.isValid() || i.row() >= nominas_.nominas().size()) return;
    // The signal carries a reference into the provider's list, so a receiver that works on after
    // returning must take a copy.
    if (botonImprimir(visualRect(i)).contains(event->position().toPoint())) emit reimprimir(nominas_.nominas().at(i.row()));
}

const QString NominasHistorialView::kTooltipImprimir = u"Reimprimir ticket térmico"_s;

// A painted button has no widget to hold a tooltip, so the text is shown by position. Tooltip
// events end here, and moving off the button hides the text.
bool NominasHistorialView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* ayuda = static_cast<QHelpEvent*>(event);
        const QModelIndex i = indexAt(ayuda->pos());
        if (i.isValid() && botonImprimir(visualRect(i)).contains(ayuda->pos()))
            QToolTip::showText(ayuda->globalPos(), kTooltipImprimir, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(event);
}
