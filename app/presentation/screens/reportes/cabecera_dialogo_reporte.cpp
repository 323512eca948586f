#include "presentation/screens/reportes/cabecera_dialogo_reporte.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/screens/reportes/selector_filtro_productos_widget.h"

using namespace Qt::StringLiterals;

namespace CabeceraDialogoReporte {

QHBoxLayout* crear(QDialog* dialogo, const QString& icono, const QString& titulo, const QString& linea,
                   const QString& nombreTitulo, const QString& nombreCerrar) {
    auto* cabecera = new QHBoxLayout();
    auto* i = new QLabel(icono, dialogo);
    i->setStyleSheet(AppPalette::hoja(u"color:@primary;font-size:22px;"_s));
    cabecera->addWidget(i, 0, Qt::AlignTop);
    auto* titulos = new QVBoxLayout();
    auto* t = new QLabel(titulo, dialogo);
    t->setObjectName(nombreTitulo);
    t->setStyleSheet(AppPalette::hoja(u"color:@gray900;font-size:16px;font-weight:800;"_s));
    titulos->addWidget(t);
    auto* l = new QLabel(linea, dialogo);
    l->setWordWrap(true);
    l->setStyleSheet(AppPalette::hoja(u"color:@gray500;font-size:12px;"_s));
    titulos->addWidget(l);
    cabecera->addLayout(titulos, 1);
    auto* cerrar = new QPushButton(AppIcons::close(), dialogo);
    cerrar->setObjectName(nombreCerrar);
    cerrar->setFixedSize(36, 36);
    cerrar->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@slate100;border:none;border-radius:18px;}"_s));
    QObject::connect(cerrar, &QPushButton::clicked, dialogo, &QDialog::reject);
    cabecera->addWidget(cerrar, 0, Qt::AlignTop);
    return cabecera;
}

void hospedar(SelectorFiltroProductosWidget* selector, QStringList* categorias, QStringList* excluidos) {
    QObject::connect(selector, &SelectorFiltroProductosWidget::categoriasChanged, selector,
                     [selector, categorias, excluidos](QStringList c) {
                         *categorias = std::move(c);
                         selector->setSeleccion(*categorias, *excluidos);
                     });
    QObject::connect(selector, &SelectorFiltroProductosWidget::excluidosChanged, selector,
                     [selector, categorias, excluidos](QStringList e) {
                         *excluidos = std::move(e);
                         selector->setSeleccion(*categorias, *excluidos);
                     });
}

}  // namespace CabeceraDialogoReporte
