/*
 * Shows one price variant as a chip that can be marked as chosen, with child labels for the text
 * and a background painted by hand. The constructor lays out name, stock pill and price once;
 * pintarTextos recolours them when the choice changes, and paintEvent picks the fill from the same
 * flags. Variant, stock and sold-out state are fixed at construction, so new values need a new
 * chip.
 */
#include "presentation/screens/pos/variante_chip.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pildora.h"

namespace {
const QColor kAzul = QColor::fromRgba(AppTheme::kPrimaryBlue);
const QColor kRojo = QColor::fromRgba(AppPalette::kRed500);
const QColor kVioleta = QColor::fromRgba(AppPalette::kViolet500);
}  // namespace

VarianteChip::VarianteChip(ProductoVariante variante, bool conStock, bool agotada, int anchoMaximo, QWidget* parent)
    : QAbstractButton(parent), variante_(std::move(variante)), conStock_(conStock), agotada_(agotada) {
    setObjectName(QStringLiteral("variante_") + variante_.idVariante);
    setText(variante_.nombre);
    setCursor(agotada_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setEnabled(!agotada_);
    setFocusPolicy(Qt::NoFocus);
    setMaximumWidth(anchoMaximo);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 8, 14, 8);
    col->setSpacing(2);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(6);
    nombre_ = new QLabel(this);
    // Mouse events pass through the label, so a press on the text lands on the button itself.
    nombre_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFontMetrics fm(nombre_->font());
    // Holds back 90 px of the maximum for the rest of the row: with anchoMaximo 240 the name is
    // cut at 150. The button's text() keeps the full name.
    nombre_->setText(fm.elidedText(variante_.nombre, Qt::ElideRight, anchoMaximo - 90));
    fila->addWidget(nombre_);
    stock_ = new UiPildora(QString(), kAzul, this);
    stock_->setTamanoTexto(10);
    stock_->setAttribute(Qt::WA_TransparentForMouseEvents);
    stock_->setVisible(conStock_);
    fila->addWidget(stock_);
    fila->addStretch(1);
    col->addLayout(fila);
    precio_ = new QLabel(MoneyText::pesos(variante_.precio, 0), this);
    precio_->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(precio_);
    // Needed here because the pill starts with an empty text and setElegida returns early while
    // the state is unchanged.
    pintarTextos();
}

// Reads the stored stock, not agotada_: 0 gives "Agotado", 3 gives "3 disp.", 6 gives "6".
QString VarianteChip::textoStock() const {
    if (!conStock_) return {};
    if (variante_.stock <= 0) return QStringLiteral("Agotado");
    if (variante_.stock <= 5) return QString::number(variante_.stock) + QStringLiteral(" disp.");
    return QString::number(variante_.stock);
}

void VarianteChip::setElegida(bool elegida) {
    if (elegida_ == elegida) return;
    elegida_ = elegida;
    pintarTextos();
    update();
}

void VarianteChip::pintarTextos() {
    const QColor tinta = elegida_ ? QColor(Qt::white) : QColor::fromRgba(agotada_ ? AppTheme::kHint : AppTheme::kInk);
    UiEstilo::fuente(nombre_, 13, QFont::Bold);
    UiEstilo::colorTexto(nombre_, tinta);
    UiEstilo::fuente(precio_, 12);
    UiEstilo::colorTexto(precio_, elegida_ ? QColor(255, 255, 255, 217) : QColor::fromRgba(AppTheme::kMuted));
    if (conStock_) {
        // Same limits as textoStock, so change both together: 0 is red, 5 violet, 6 blue.
        const QColor c = variante_.stock <= 0 ? kRojo : variante_.stock <= 5 ? kVioleta : kAzul;
        stock_->setTexto(textoStock());
        // On the chosen (blue) chip the pill turns white.
        stock_->setColor(elegida_ ? QColor(Qt::white) : c);
        stock_->setOpacidadFondo(elegida_ ? 0.22 : 0.12);
    }
}

void VarianteChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1 px inset leaves room for the outer half of the 1.2 px outline, which the widget's edge
    // would otherwise clip.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (elegida_) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAzul);
    } else {
        p.setPen(QPen(QColor(AppPalette::kSlate200), 1.2));
        p.setBrush(agotada_ ? QColor(AppPalette::kSlate100) : QColor(Qt::white));
    }
    p.drawRoundedRect(r, 12, 12);
}
