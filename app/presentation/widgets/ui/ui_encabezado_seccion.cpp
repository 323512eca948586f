/*
 * Lays out a title that takes the spare width, so actions added later line up at the right. The
 * style is chosen at construction and also decides how later titles are written.
 */
#include "presentation/widgets/ui/ui_encabezado_seccion.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_boton.h"

UiEncabezadoSeccion::UiEncabezadoSeccion(const QString& titulo, QWidget* parent, Estilo estilo)
    : QWidget(parent), estilo_(estilo) {
    fila_ = new QHBoxLayout(this);
    fila_->setContentsMargins(0, AppTheme::kSpaceS, 0, AppTheme::kSpaceXs);
    fila_->setSpacing(AppTheme::kSpaceS);
    titulo_ = new QLabel(this);
    titulo_->setObjectName(QStringLiteral("seccionTitulo"));
    UiEstilo::rol(titulo_, estilo == Estilo::capitales ? UiEstilo::Rol::overline : UiEstilo::Rol::subtitle);
    setTitulo(titulo);
    fila_->addWidget(titulo_, 1);
}

void UiEncabezadoSeccion::setTitulo(const QString& titulo) {
    // The capitals go into the label itself: "Pagos" is stored as "PAGOS", and titulo()->text()
    // returns that.
    titulo_->setText(estilo_ == Estilo::capitales ? titulo.toUpper() : titulo);
}

// Each call adds one more button to the right of the earlier ones. The heading owns it; the caller
// connects its click.
UiBoton* UiEncabezadoSeccion::agregarAccion(const QString& texto) {
    auto* b = new UiBoton(texto, UiEstilo::Variante::text, this);
    b->setTamano(UiEstilo::Tamano::small);
    b->setMinimumHeight(30);
    fila_->addWidget(b, 0, Qt::AlignVCenter);
    return b;
}
