#include "presentation/screens/cobro/cobro_credito_info_card.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/cobro/cobro_state.h"

using namespace Qt::StringLiterals;

CobroCreditoInfoCard::CobroCreditoInfoCard(QWidget* parent) : QFrame(parent) {
    setObjectName(u"CobroCreditoInfoCard"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    caja_ = new QFrame(this);
    caja_->setObjectName(u"cajaCredito"_s);
    auto* c = new QVBoxLayout(caja_);
    c->setContentsMargins(14, 12, 14, 12);
    c->setSpacing(4);
    titulo_ = new QLabel(caja_);
    titulo_->setObjectName(u"creditoTitulo"_s);
    titulo_->setWordWrap(true);
    telefono_ = new QLabel(caja_);
    texto_ = new QLabel(caja_);
    texto_->setWordWrap(true);
    c->addWidget(titulo_);
    c->addWidget(telefono_);
    c->addWidget(texto_);
    identificar_ = new QPushButton(u"Identificar Cliente Obligatorio"_s, caja_);
    identificar_->setObjectName(u"identificarCliente"_s);
    identificar_->setFocusPolicy(Qt::NoFocus);
    identificar_->setMinimumHeight(44);
    identificar_->setStyleSheet(u"QPushButton { background: %1; color: white; border: none; border-radius: 10px; "
                                u"font-weight: bold; }"_s.arg(QColor::fromRgba(AppTheme::kDanger).name()));
    connect(identificar_, &QPushButton::clicked, this, &CobroCreditoInfoCard::identificarSolicitado);
    c->addWidget(identificar_);
    col->addWidget(caja_);
    auto* nota = new QLabel(u"Regla de fidelidad: Las ventas a crédito no acumulan puntos."_s, this);
    nota->setWordWrap(true);
    nota->setProperty("role", u"muted"_s);
    col->addWidget(nota);
    setCliente(std::nullopt, std::nullopt, std::nullopt);
}

void CobroCreditoInfoCard::setCliente(const std::optional<QString>& nombre, const std::optional<QString>& telefono,
                                      const std::optional<QString>& idCliente) {
    const bool hay = CobroState::tieneCliente(nombre, telefono, idCliente);
    const QColor color = hay ? QColor::fromRgba(AppTheme::kInfo) : QColor::fromRgba(AppTheme::kDanger);
    const QColor fondo = hay ? QColor(AppPalette::kBlue50) : QColor(AppPalette::kRed50);
    caja_->setStyleSheet(u"#cajaCredito { background: %1; border: 1px solid %2; border-radius: 12px; } "
                         u"QLabel { background: transparent; color: %3; }"_s.arg(fondo.name(), color.name(),
                                                                                   QColor::fromRgba(AppTheme::kInk).name()));
    titulo_->setStyleSheet(u"font-weight: bold; color: %1;"_s.arg(color.name()));
    identificar_->setVisible(!hay);
    if (hay) {
        const QString n = nombre ? nombre->trimmed() : QString();
        const QString t = telefono ? telefono->trimmed() : QString();
        titulo_->setText(!n.isEmpty() ? n : u"Cliente "_s + t);
        telefono_->setVisible(!t.isEmpty());
        telefono_->setText(u"Tel: "_s + t);
        texto_->setText(u"Se registrará como cuenta por cobrar en la cartera de este cliente."_s);
    } else {
        titulo_->setText(u"Identificación requerida"_s);
        telefono_->setVisible(false);
        texto_->setText(u"Para enviar una venta a crédito desde la caja es obligatorio asociar un cliente "
                        u"identificado por nombre o teléfono de 10 dígitos."_s);
    }
}
