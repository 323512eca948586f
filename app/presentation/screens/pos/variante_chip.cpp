#include "presentation/screens/pos/variante_chip.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/utils/money_text.h"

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
    nombre_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QFontMetrics fm(nombre_->font());
    nombre_->setText(fm.elidedText(variante_.nombre, Qt::ElideRight, anchoMaximo - 90));
    fila->addWidget(nombre_);
    stock_ = new QLabel(this);
    stock_->setAttribute(Qt::WA_TransparentForMouseEvents);
    stock_->setVisible(conStock_);
    fila->addWidget(stock_);
    fila->addStretch(1);
    col->addLayout(fila);
    precio_ = new QLabel(MoneyText::pesos(variante_.precio, 0), this);
    precio_->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(precio_);
    pintarTextos();
}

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
    const QString tinta = elegida_ ? QStringLiteral("white") : agotada_ ? AppPalette::css(AppTheme::kHint) : AppPalette::css(AppTheme::kInk);
    nombre_->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 13px;").arg(tinta));
    precio_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                               .arg(elegida_ ? QStringLiteral("rgba(255,255,255,0.85)") : AppPalette::css(AppTheme::kMuted)));
    if (conStock_) {
        const QColor c = variante_.stock <= 0 ? kRojo : variante_.stock <= 5 ? kVioleta : kAzul;
        stock_->setText(textoStock());
        stock_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 0 5px;"
                                             " font-size: 10px; font-weight: 700;")
                                  .arg(elegida_ ? QStringLiteral("white") : AppTheme::css(AppTheme::withAlpha(c.rgba(), 0.12)),
                                       AppTheme::css(c)));
    }
}

void VarianteChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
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
