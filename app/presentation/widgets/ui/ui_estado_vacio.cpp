/*
 * Stacks a glyph, a title, an optional message and an optional button, held in the middle by a
 * stretch at each end of the column. The setters change the existing widgets in place; the button
 * is created only when setAccion is first called.
 */
#include "presentation/widgets/ui/ui_estado_vacio.h"
#include "core/theme/app_tokens.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_icono.h"

UiEstadoVacio::UiEstadoVacio(const QString& icono, const QString& titulo, const QString& mensaje, QWidget* parent)
    : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTokens::kSpace2Xl, AppTheme::kSpaceXl, AppTokens::kSpace2Xl);
    col->setSpacing(AppTheme::kSpaceS);
    col->addStretch(1);
    icono_ = new UiIcono(icono, 32, this);
    col->addWidget(icono_, 0, Qt::AlignHCenter);
    col->addSpacing(AppTheme::kSpaceS);
    titulo_ = new QLabel(titulo, this);
    titulo_->setObjectName(QStringLiteral("vacioTitulo"));
    titulo_->setAlignment(Qt::AlignCenter);
    titulo_->setWordWrap(true);
    UiEstilo::rol(titulo_, UiEstilo::Rol::subtitle);
    col->addWidget(titulo_);
    mensaje_ = new QLabel(mensaje, this);
    mensaje_->setObjectName(QStringLiteral("vacioMensaje"));
    mensaje_->setAlignment(Qt::AlignCenter);
    mensaje_->setWordWrap(true);
    UiEstilo::rol(mensaje_, UiEstilo::Rol::muted);
    // Hidden when empty, so it leaves no blank line or extra spacing under the title.
    mensaje_->setVisible(!mensaje.isEmpty());
    col->addWidget(mensaje_);
    col->addStretch(1);
    // Needs icono_ to exist, as it colours the glyph and its disc.
    setTono(UiEstilo::Tono::neutral);
}

void UiEstadoVacio::setTitulo(const QString& titulo) { titulo_->setText(titulo); }

void UiEstadoVacio::setMensaje(const QString& mensaje) {
    mensaje_->setText(mensaje);
    mensaje_->setVisible(!mensaje.isEmpty());
}

void UiEstadoVacio::setIcono(const QString& icono) { icono_->setSimbolo(icono); }

// Tones other than danger, warning and primary get the muted text colour. The theme is read at
// this call, so after a theme change it has to be called again for the new colours.
void UiEstadoVacio::setTono(UiEstilo::Tono tono) {
    const AppTheme& t = AppTheme::current();
    const QColor c = tono == UiEstilo::Tono::danger    ? QColor::fromRgba(AppTheme::kDanger)
                     : tono == UiEstilo::Tono::warning ? QColor::fromRgba(AppTheme::kWarning)
                     : tono == UiEstilo::Tono::primary ? t.primary
                                                       : t.mutedText;
    icono_->setColor(c);
    // The disc is the glyph's colour at a tenth of its strength, so the two match in each tone.
    icono_->setDisco(AppTheme::withAlpha(c.rgba(), 0.1), 72);
}

UiBoton* UiEstadoVacio::setAccion(const QString& texto) {
    // Later calls only change the text and return the same button, so connecting its click after
    // each call would run the handler several times.
    if (!accion_) {
        accion_ = new UiBoton(texto, UiEstilo::Variante::secondary, this);
        // The cast holds because the constructor installs a QVBoxLayout; replacing the layout
        // would break it.
        auto* col = static_cast<QVBoxLayout*>(layout());
        // count() - 1 is the place just before the closing stretch. The column starts with 6
        // items, so the spacing goes in at 5; then there are 7, and the button goes in at 6, still
        // above the stretch.
        col->insertSpacing(col->count() - 1, AppTheme::kSpaceS);
        col->insertWidget(col->count() - 1, accion_, 0, Qt::AlignHCenter);
    }
    accion_->setText(texto);
    return accion_;
}
