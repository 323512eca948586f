/*
 * Paints one option row by hand and turns taps on it into callbacks. setEstado() stores the
 * caller's state, creates the step buttons the first time a repeating state arrives and asks for a
 * repaint; paintEvent() then works from the right edge inwards, passing the remaining right limit
 * from the mark to the badges to the name. A tap does not change the count here: it runs a
 * callback, and the row looks different only after another setEstado(). The painted count and the
 * child buttons share their measurements, so paintEvent() and colocarPasos() must change together.
 */
#include "presentation/screens/pos/modificador_opcion_tile.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/pos/mini_step_btn.h"
#include "presentation/utils/money_text.h"

namespace {

const QColor kAzul = QColor::fromRgba(AppTheme::kPrimaryBlue);
const QColor kRojo = QColor::fromRgba(AppPalette::kRed500);
const QColor kTinta = QColor::fromRgba(AppTheme::kInk);
const QColor kBorde(0xE2, 0xE8, 0xF0);
constexpr int kPaso = 28;         // step button
constexpr int kCuenta = 24;       // the count between them
constexpr int kMargen = 12;

// A rounded badge ending at `derecha`; gives its left edge.
int badge(QPainter& p, const QString& text, const QColor& color, int derecha, int centroY) {
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    // The font stays on the painter after returning, so the caller sets its own before drawing
    // more text.
    p.setFont(f);
    // The 12 is 6 of padding per side: a text 30 wide ending at 200 gives a badge of 42 and
    // returns 158.
    const int w = QFontMetrics(f).horizontalAdvance(text) + 12;
    const QRectF r(derecha - w, centroY - 10, w, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withAlpha(color.rgba(), 0.12));
    p.drawRoundedRect(r, 6, 6);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
    return int(r.left());
}

}  // namespace

ModificadorOpcionTile::ModificadorOpcionTile(OpcionPersonalizacion opcion, Acciones acciones, QWidget* parent)
    : QFrame(parent), opcion_(std::move(opcion)), acciones_(std::move(acciones)) {
    // Reads the member, since the parameter has already been moved from.
    setObjectName(QStringLiteral("opcion_") + opcion_.id);
    setCursor(opcion_.disponible ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Disabling the row also disables its child step buttons; tap() checks again because it can be
    // called directly.
    if (!opcion_.disponible) setEnabled(false);
    setEstado({});
}

QStringList ModificadorOpcionTile::badges() const {
    QStringList out;
    if (!opcion_.disponible) out << QStringLiteral("Agotado");
    if (opcion_.precioAdicional > 0) out << QStringLiteral("+") + MoneyText::pesos(opcion_.precioAdicional, 0);
    return out;
}

void ModificadorOpcionTile::setEstado(const Estado& e) {
    estado_ = e;
    // Only rows of a repeating group get the step buttons.
    if (e.repite && !menos_) {
        menos_ = new MiniStepBtn(QStringLiteral("-"), kAzul, this);
        mas_ = new MiniStepBtn(QStringLiteral("+"), kAzul, this);
        colocarPasos();
        menos_->show();
        mas_->show();
    }
    // Once created, the buttons are hidden rather than deleted when the group stops repeating.
    if (menos_) {
        menos_->setVisible(e.repite);
        mas_->setVisible(e.repite);
    }
    if (e.repite) {
        const bool elegida = e.count > 0;
        // At count 0 the minus button gets an empty function, so no stale callback stays behind
        // from an earlier state.
        menos_->setEstado(elegida, e.count >= 1 ? acciones_.decrementar : std::function<void()>());
        mas_->setEstado(e.puedeAgregar, e.puedeAgregar ? acciones_.incrementar : std::function<void()>());
    }
    update();
}

void ModificadorOpcionTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!opcion_.disponible) p.setOpacity(0.45);
    const bool elegida = estado_.count > 0;
    const QRectF marco = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(elegida ? AppTheme::withAlpha(kAzul.rgba(), 0.35) : kBorde, 1));
    p.setBrush(elegida ? AppTheme::withAlpha(kAzul.rgba(), 0.04) : QColor(Qt::white));
    p.drawRoundedRect(marco, 12, 12);

    const int cy = height() / 2;
    int derecha = width() - 10;
    if (estado_.repite) {
        // [-] n [+] at the right; the buttons are children placed on resize.
        const QRect cuenta(derecha - kPaso - kCuenta, cy - 10, kCuenta, 20);
        QFont f = p.font();
        f.setPixelSize(14);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kTinta);
        p.drawText(cuenta, Qt::AlignCenter, QString::number(estado_.count));
        // In a row 240 wide, plus starts at 202, the count at 178 and minus at 150, so badges and
        // name must end by 142.
        derecha = menos_->x() - 8;
    } else {
        const QRectF r(derecha - 20, cy - 10, 20, 20);
        p.setPen(QPen(elegida ? kAzul : QColor(AppPalette::kSlate300), 2));
        if (estado_.unicaObligatoria) {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
            if (elegida) {
                p.setPen(Qt::NoPen);
                p.setBrush(kAzul);
                p.drawEllipse(r.adjusted(5, 5, -5, -5));
            }
        } else {
            p.setBrush(elegida ? kAzul : QColor(Qt::white));
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
            if (elegida) {
                p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                const QPointF o = r.topLeft();
                p.drawPolyline(QPolygonF({o + QPointF(5, 10.5), o + QPointF(8.5, 14), o + QPointF(15, 7)}));
            }
        }
        derecha = int(r.left()) - 10;
    }
    // Drawn before "Agotado", so the price sits further right; left to right this matches the
    // order of badges().
    if (opcion_.precioAdicional > 0)
        derecha = badge(p, QStringLiteral("+") + MoneyText::pesos(opcion_.precioAdicional, 0), kAzul, derecha, cy) - 6;
    if (!opcion_.disponible) derecha = badge(p, QStringLiteral("Agotado"), kRojo, derecha, cy) - 6;

    QFont f = font();
    f.setPixelSize(14);
    f.setBold(elegida);
    p.setFont(f);
    p.setPen(elegida ? kAzul : kTinta);
    // Clamped at 0 because wide badges in a narrow row can push the limit left of the margin.
    const QRect texto(kMargen, 0, std::max(0, derecha - kMargen), height());
    p.drawText(texto, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(f).elidedText(opcion_.nombre, Qt::ElideRight, texto.width()));
}

void ModificadorOpcionTile::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    colocarPasos();
}

void ModificadorOpcionTile::colocarPasos() {
    // The buttons are in no layout, so each resize places them again; before a repeating state
    // there are none to move.
    if (!menos_) return;
    const int cy = height() / 2;
    const int derecha = width() - 10;
    mas_->move(derecha - kPaso, cy - kPaso / 2);
    menos_->move(derecha - kPaso - kCuenta - kPaso, cy - kPaso / 2);
}

// On a repeating row a tap adds the first unit, and after that each tap removes one: 0 goes to 1,
// but 3 goes to 2. With count 0 and no room left, no callback runs.
void ModificadorOpcionTile::tap() {
    if (!opcion_.disponible) return;
    Haptics::light();
    if (!estado_.repite) {
        if (acciones_.toggle) acciones_.toggle();
    } else if (estado_.puedeAgregar && estado_.count == 0) {
        if (acciones_.incrementar) acciones_.incrementar();
    } else if (estado_.count > 0) {
        if (acciones_.decrementar) acciones_.decrementar();
    }
}

void ModificadorOpcionTile::mousePressEvent(QMouseEvent* event) {
    // Accepting the press makes this row receive the release; QFrame would ignore it and let it
    // pass to the parent.
    if (event->button() == Qt::LeftButton) event->accept();
    else QFrame::mousePressEvent(event);
}

void ModificadorOpcionTile::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Releasing outside the row cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
}
