/*
 * Builds the filter dialog and runs it as a coroutine. The constructor keeps its own copies of the
 * two lists, starts the selector widget from them and then passes both widget and lists to
 * CabeceraDialogoReporte::hospedar. show opens the dialog, suspends until it closes and turns the
 * outcome into either the lists or nullopt.
 */
#include "presentation/screens/reportes/selector_filtro_dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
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
    UiEstilo::propiedad(this, "kitDialog", true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(12);
    v->addLayout(CabeceraDialogoReporte::crear(this, AppGlyphs::filter(), u"Filtro Avanzado de Categorías y Productos"_s,
                                               u"Selecciona una o más categorías y desmarca productos para excluirlos."_s,
                                               u"tituloFiltro"_s, u"cerrarFiltro"_s));

    // The catalogue is moved in because the dialog has no further use for it. The two selection
    // lists are copied instead, since resultado still has to read them later.
    selector_ = new SelectorFiltroProductosWidget(std::move(categorias), std::move(productos), categorias_, excluidos_,
                                                  AppTheme::current().isDark(), this);
    CabeceraDialogoReporte::hospedar(selector_, &categorias_, &excluidos_);
    v->addWidget(selector_, 1);

    auto* pie = new QHBoxLayout();
    pie->addStretch();
    auto* cancelar = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::text, this);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    pie->addWidget(cancelar);
    auto* aplicar = new UiBoton(u"Aplicar Filtros"_s, UiEstilo::Variante::primary, this);
    aplicar->setObjectName(u"aplicarFiltros"_s);
    // Nothing is gathered on this click: accept only sets the result code, and show then reads the
    // lists through resultado.
    connect(aplicar, &QPushButton::clicked, this, &QDialog::accept);
    pie->addWidget(aplicar);
    v->addLayout(pie);
}

QCoro::Task<std::optional<SelectorFiltroDialogResult>> SelectorFiltroDialog::show(
    QWidget* context, QList<Categoria> categorias, QStringList categoriasSeleccionadas, QStringList productosExcluidos,
    QList<Producto> productos) {
    // context serves only to find the parent window and may be null. It is not touched after the
    // wait, so it may disappear meanwhile.
    auto* d = new SelectorFiltroDialog(std::move(categorias), std::move(categoriasSeleccionadas),
                                       std::move(productosExcluidos), std::move(productos),
                                       context ? context->window() : nullptr);
    // The dialog can be deleted while the coroutine waits, for example along with its parent
    // window. The guard then reads null and the caller gets nullopt.
    QPointer<SelectorFiltroDialog> guard(d);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(d);
    if (codigo != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->resultado();
}
