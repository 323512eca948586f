/*
 * Builds the panel for a credit sale and switches it between two looks: blue with the customer's
 * name and phone, or red with a button that asks for identification. The constructor creates the
 * widgets once and finishes with an empty customer, after which setCliente only rewrites texts,
 * colours and visibility. The button identifies nobody itself: its click goes out as
 * identificarSolicitado for the owner to handle, and the owner reports the outcome through
 * setCliente.
 */
#include "presentation/screens/cobro/cobro_credito_info_card.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/providers/cobro/cobro_state.h"
#include "presentation/screens/cobro/cobro_estilo.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

CobroCreditoInfoCard::CobroCreditoInfoCard(QWidget* parent) : QFrame(parent) {
    setObjectName(u"CobroCreditoInfoCard"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTokens::kSpaceS);
    caja_ = new UiSuperficie({}, {}, AppTokens::kRadiusM, this);
    caja_->setObjectName(u"cajaCredito"_s);
    auto* c = new QVBoxLayout(caja_);
    c->setContentsMargins(AppTokens::kSpaceM + 2, AppTokens::kSpaceM, AppTokens::kSpaceM + 2, AppTokens::kSpaceM);
    c->setSpacing(AppTokens::kSpaceXs);
    titulo_ = CobroEstilo::etiqueta(caja_, u"creditoTitulo"_s, {}, AppTokens::kTextBody, 700);
    const QColor tinta = QColor::fromRgba(AppTheme::kInk);
    telefono_ = CobroEstilo::etiqueta(caja_, u"creditoTelefono"_s, tinta);
    texto_ = CobroEstilo::etiqueta(caja_, u"creditoTexto"_s, tinta);
    c->addWidget(titulo_);
    c->addWidget(telefono_);
    c->addWidget(texto_);
    identificar_ = new UiBoton(u"Identificar Cliente Obligatorio"_s, UiEstilo::Variante::danger, caja_);
    identificar_->setObjectName(u"identificarCliente"_s);
    // Without a focus policy a click on the button leaves keyboard focus where it was, so typed
    // keys keep reaching the same widget as before.
    identificar_->setFocusPolicy(Qt::NoFocus);
    identificar_->setMinimumHeight(AppTokens::kTouchMin);
    connect(identificar_, &QPushButton::clicked, this, &CobroCreditoInfoCard::identificarSolicitado);
    c->addWidget(identificar_);
    col->addWidget(caja_);
    col->addWidget(new UiTexto(u"Regla de fidelidad: Las ventas a crédito no acumulan puntos."_s, UiEstilo::Rol::muted, this));
    setCliente(std::nullopt, std::nullopt, std::nullopt);
}

void CobroCreditoInfoCard::setCliente(const std::optional<QString>& nombre, const std::optional<QString>& telefono,
                                      const std::optional<QString>& idCliente) {
    // CobroState decides what counts as a customer, and this one answer drives the colours, the
    // button and the texts, so they cannot disagree.
    const bool hay = CobroState::tieneCliente(nombre, telefono, idCliente);
    const QColor color = QColor::fromRgba(hay ? AppTheme::kInfo : AppTheme::kDanger);
    caja_->setColores(QColor::fromRgba(hay ? AppPalette::kBlue50 : AppPalette::kRed50), color);
    UiEstilo::colorTexto(titulo_, color);
    identificar_->setVisible(!hay);
    if (hay) {
        // Trimming first makes a name of blanks count as missing. A name of two spaces with phone
        // 5550001234 gives the title "Cliente 5550001234", and the phone line below shows the
        // number too.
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
