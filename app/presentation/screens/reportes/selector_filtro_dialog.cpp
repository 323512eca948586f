#include "presentation/screens/reportes/selector_filtro_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/reportes/cabecera_dialogo_reporte.h"
#include "presentation/screens/reportes/selector_filtro_productos_widget.h"

using namespace Qt::StringLiterals;

SelectorFiltroDialog::SelectorFiltroDialog(QList<Categoria> categorias, QStringList categoriasSeleccionadas,
                                           QStringList productosExcluidos, QList<Producto> productos, QWidget* parent)
    : QDialog(parent), categorias_(categoriasSeleccionadas), excluidos_(productosExcluidos) {
    setObjectName(u"SelectorFiltroDialog"_s);
    setWindowTitle(u"Filtro Avanzado de Categorías y Productos"_s);
    setMaximumSize(680, 600);
    resize(680, 600);
    setStyleSheet(AppPalette::hoja(u"#SelectorFiltroDialog{background:@white;}QLabel{background:transparent;}"_s));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(12);
    v->addLayout(CabeceraDialogoReporte::crear(this, u"\u2630"_s, u"Filtro Avanzado de Categorías y Productos"_s,
                                               u"Selecciona una o más categorías y desmarca productos para excluirlos."_s,
                                               u"tituloFiltro"_s, u"cerrarFiltro"_s));

    selector_ = new SelectorFiltroProductosWidget(std::move(categorias), std::move(productos), categorias_, excluidos_,
                                                  AppTheme::current().isDark(), this);
    CabeceraDialogoReporte::hospedar(selector_, &categorias_, &excluidos_);
    v->addWidget(selector_, 1);

    auto* pie = new QHBoxLayout();
    pie->addStretch();
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setStyleSheet(AppPalette::hoja(
        u"QPushButton{background:transparent;color:@gray700;border:none;padding:10px 16px;font-weight:600;}"_s));
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    pie->addWidget(cancelar);
    auto* aplicar = new QPushButton(u"Aplicar Filtros"_s, this);
    aplicar->setObjectName(u"aplicarFiltros"_s);
    aplicar->setStyleSheet(AppPalette::hoja(
        u"QPushButton{background:@primary;color:@white;border:none;border-radius:10px;padding:10px 18px;font-weight:700;}"_s));
    connect(aplicar, &QPushButton::clicked, this, &QDialog::accept);
    pie->addWidget(aplicar);
    v->addLayout(pie);
}

QCoro::Task<std::optional<SelectorFiltroDialogResult>> SelectorFiltroDialog::show(
    QWidget* context, QList<Categoria> categorias, QStringList categoriasSeleccionadas, QStringList productosExcluidos,
    QList<Producto> productos) {
    auto* d = new SelectorFiltroDialog(std::move(categorias), std::move(categoriasSeleccionadas),
                                       std::move(productosExcluidos), std::move(productos),
                                       context ? context->window() : nullptr);
    QPointer<SelectorFiltroDialog> guard(d);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(d);
    if (codigo != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->resultado();
}
