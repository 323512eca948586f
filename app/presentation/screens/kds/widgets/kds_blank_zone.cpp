/*
 * Shows the "nothing pending" message of a station and turns a pull gesture into the tirado()
 * signal. The orientation fixed at construction picks the hint's arrow and wording, the wheel axis
 * that counts, and whether mouse drags are handled here at all. In the vertical form a press
 * stores the starting point and later moves are measured against it. What the pull opens is left
 * to whoever listens to the signal.
 */
#include "presentation/screens/kds/widgets/kds_blank_zone.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

KdsBlankZone::KdsBlankZone(bool horizontal, QWidget* parent) : QWidget(parent), horizontal_(horizontal) {
    setObjectName(u"KdsBlankZone"_s);
    auto* col = new QVBoxLayout(this);
    col->setAlignment(Qt::AlignCenter);
    col->setSpacing(10);
    // A pale grey circle with a green check.
    auto* circulo = new UiIcono(AppGlyphs::check(), 40, this);
    circulo->setColor(QColor::fromRgba(AppPalette::kEmerald500));
    circulo->setDisco(QColor::fromRgba(AppPalette::kSlate100), 84);
    auto* titulo = new QLabel(u"¡Estación al día!"_s, this);
    UiEstilo::colorTexto(titulo, QColor::fromRgba(AppTheme::kInk));
    UiEstilo::fuente(titulo, 20, 800);
    auto* linea = new QLabel(u"No hay pedidos pendientes en esta estación."_s, this);
    UiEstilo::colorTexto(linea, QColor::fromRgba(AppPalette::kSlate500));
    UiEstilo::fuente(linea, AppTokens::kTextBody);
    linea->setWordWrap(true);
    linea->setAlignment(Qt::AlignCenter);
    pista_ = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate200), {}, 14, this);
    pista_->setObjectName(u"pistaHistorial"_s);
    auto* fila = new QHBoxLayout(pista_);
    fila->setContentsMargins(12, 6, 12, 6);
    const QColor gris = QColor::fromRgba(AppPalette::kSlate600);
    auto* flecha = new UiIcono(horizontal ? AppGlyphs::back() : AppGlyphs::chevronDown(), 14, pista_);
    flecha->setColor(gris);
    auto* texto = new QLabel(horizontal ? u"Desliza a la izquierda para ver el historial"_s
                                        : u"Desliza hacia abajo para ver el historial"_s,
                             pista_);
    UiEstilo::colorTexto(texto, gris);
    UiEstilo::fuente(texto, AppTokens::kTextCaption + 1);
    fila->addWidget(flecha);
    fila->addWidget(texto);
    col->addWidget(circulo, 0, Qt::AlignHCenter);
    col->addWidget(titulo, 0, Qt::AlignHCenter);
    col->addWidget(linea, 0, Qt::AlignHCenter);
    col->addSpacing(6);
    col->addWidget(pista_, 0, Qt::AlignHCenter);
    // The hint stays hidden until setConHistorial(true) reports that there is a history to pull
    // to.
    pista_->hide();
}

void KdsBlankZone::setConHistorial(bool conHistorial) { pista_->setVisible(conHistorial); }

void KdsBlankZone::wheelEvent(QWheelEvent* event) {
    // Only a positive delta on the widget's own axis counts, so scrolling the opposite way or
    // along the other axis does nothing.
    if ((horizontal_ ? event->angleDelta().x() : event->angleDelta().y()) > 0) emit tirado();
}

void KdsBlankZone::mousePressEvent(QMouseEvent* event) {
    // The base handler ignores the press, which lets Qt pass it on to the parent.
    if (horizontal_) return QWidget::mousePressEvent(event);  // the board's pager takes horizontal drags
    presionado_ = true;
    inicio_ = event->position().toPoint();
}

void KdsBlankZone::mouseMoveEvent(QMouseEvent* event) {
    if (!presionado_) return;
    // The pull must exceed 40 pixels downwards: pressed at y = 100, it fires at 141 but not at
    // 140.
    if (event->position().toPoint().y() - inicio_.y() > 40) {
        // Clearing the flag first limits a drag to one signal; the next needs a new press.
        presionado_ = false;
        emit tirado();
    }
}
