/*
 * Lays a bold label, and an icon once one is asked for, over a rounded fill painted by hand. The
 * text, the icon and the fill share color_, and setColor passes a change on to all three.
 */
#include "presentation/widgets/ui/ui_pildora.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

UiPildora::UiPildora(const QString& texto, const QColor& color, QWidget* parent) : QFrame(parent), color_(color) {
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(AppTokens::kSpaceS, 3, AppTokens::kSpaceS, 3);
    fila->setSpacing(AppTokens::kSpaceXs);
    texto_ = new QLabel(texto, this);
    texto_->setObjectName(QStringLiteral("pildoraTexto"));
    UiEstilo::fuente(texto_, AppTokens::kTextCaption, QFont::Bold);
    fila->addWidget(texto_);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Comes last because it needs texto_ to exist; icono_ is still null here, so only the text and
    // the fill take the colour.
    setColor(color);
}

void UiPildora::setTexto(const QString& texto) { texto_->setText(texto); }

QString UiPildora::texto() const { return texto_->text(); }

void UiPildora::setColor(const QColor& color) {
    color_ = color;
    UiEstilo::colorTexto(texto_, color);
    if (icono_) icono_->setColor(color);
    update();
}

void UiPildora::setIcono(const QString& simbolo) {
    // The first call creates the icon and puts it before the text; later calls reuse it, so the
    // row never holds two.
    if (!icono_) {
        icono_ = new UiIcono(simbolo, 13, this);
        static_cast<QHBoxLayout*>(layout())->insertWidget(0, icono_, 0, Qt::AlignVCenter);
    }
    icono_->setSimbolo(simbolo);
    icono_->setColor(color_);
}

void UiPildora::setOpacidadFondo(double opacidad) {
    opacidad_ = opacidad;
    update();
}

void UiPildora::setTamanoTexto(int px) {
    UiEstilo::fuente(texto_, px, QFont::Bold);
    // The icon's side follows the text size: 11 px text gives 13, the side an icon is created
    // with.
    if (icono_) icono_->setFixedSize(px + 2, px + 2);
}

void UiPildora::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fondo = color_;
    // This replaces the colour's own alpha instead of multiplying it, so a half-transparent colour
    // gives the same fill as an opaque one. The range is 0 to 1.
    fondo.setAlphaF(opacidad_);
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawRoundedRect(QRectF(rect()), AppTokens::kRadiusS, AppTokens::kRadiusS);
}
