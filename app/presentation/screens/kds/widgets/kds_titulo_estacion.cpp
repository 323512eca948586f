/*
 * Stacks a grey caption over a darker, heavier title with no margin or gap between them. The two
 * labels are children of the widget and no pointer to them is kept, so their texts and sizes are
 * settled at construction.
 */
#include "presentation/screens/kds/widgets/kds_titulo_estacion.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

KdsTituloEstacion::KdsTituloEstacion(int tamLeyenda, int tamTitulo, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* estacion = new QLabel(u"ESTACIÓN"_s, this);
    UiEstilo::colorTexto(estacion, QColor::fromRgba(AppPalette::kSlate400));
    UiEstilo::fuente(estacion, tamLeyenda, 800);
    auto* kds = new QLabel(u"KDS"_s, this);
    UiEstilo::colorTexto(kds, QColor::fromRgba(AppTheme::kInk));
    UiEstilo::fuente(kds, tamTitulo, 900);
    col->addWidget(estacion);
    col->addWidget(kds);
}
