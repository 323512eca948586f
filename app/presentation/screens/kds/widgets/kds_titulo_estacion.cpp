#include "presentation/screens/kds/widgets/kds_titulo_estacion.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

KdsTituloEstacion::KdsTituloEstacion(int tamLeyenda, int tamTitulo, QWidget* parent) : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* estacion = new QLabel(u"ESTACIÓN"_s, this);
    estacion->setStyleSheet(AppPalette::hoja(u"color: @slate400; font-size: %1px; font-weight: 800;"_s.arg(tamLeyenda)));
    auto* kds = new QLabel(u"KDS"_s, this);
    kds->setStyleSheet(AppPalette::hoja(u"color: @ink; font-size: %1px; font-weight: 900;"_s.arg(tamTitulo)));
    col->addWidget(estacion);
    col->addWidget(kds);
}
