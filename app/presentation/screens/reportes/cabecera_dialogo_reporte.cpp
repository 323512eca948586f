/*
 * Builds a wired header layout for a dialog, and keeps a product filter selector in step with two
 * lists owned by its host. The two functions share no state: crear hands back a layout that the
 * caller still has to install, while hospedar makes its connections and returns.
 */
#include "presentation/screens/reportes/cabecera_dialogo_reporte.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/screens/reportes/selector_filtro_productos_widget.h"

using namespace Qt::StringLiterals;

namespace CabeceraDialogoReporte {

// The labels are children of dialogo, so the dialog owns them although the returned layout has no
// parent yet. The caller must add that layout to one of the dialog's own, or nothing positions the
// row.
QHBoxLayout* crear(QDialog* dialogo, const QString& icono, const QString& titulo, const QString& linea,
                   const QString& nombreTitulo, const QString& nombreCerrar) {
    auto* cabecera = new QHBoxLayout();
    auto* i = new UiIcono(icono, 22, dialogo);
    i->setColor(AppTheme::current().primary);
    cabecera->addWidget(i, 0, Qt::AlignTop);
    auto* titulos = new QVBoxLayout();
    auto* t = new QLabel(titulo, dialogo);
    t->setObjectName(nombreTitulo);
    t->setWordWrap(true);
    UiEstilo::fuente(t, AppTokens::kTextSubtitle, QFont::ExtraBold);
    titulos->addWidget(t);
    auto* l = new UiTexto(linea, UiEstilo::Rol::caption, dialogo);
    titulos->addWidget(l);
    // Stretch 1 gives the titles the spare width, which holds the close button at the right edge.
    cabecera->addLayout(titulos, 1);
    auto* cerrar = new UiBotonRedondo(AppGlyphs::close(), u"Cerrar"_s, 36, dialogo);
    cerrar->setObjectName(nombreCerrar);
    QObject::connect(cerrar, &QAbstractButton::clicked, dialogo, &QDialog::reject);
    cabecera->addWidget(cerrar, 0, Qt::AlignTop);
    return cabecera;
}

// The lists are captured as raw pointers and the connections last as long as the selector, so both
// lists must outlive its last signal.
void hospedar(SelectorFiltroProductosWidget* selector, QStringList* categorias, QStringList* excluidos) {
    QObject::connect(selector, &SelectorFiltroProductosWidget::categoriasChanged, selector,
                     [selector, categorias, excluidos](QStringList c) {
                         *categorias = std::move(c);
                         // The signal carries one list, so the other comes from the host's copy.
                         // The store has to come first, because this call reads the new value back
                         // through the pointer.
                         selector->setSeleccion(*categorias, *excluidos);
                     });
    QObject::connect(selector, &SelectorFiltroProductosWidget::excluidosChanged, selector,
                     [selector, categorias, excluidos](QStringList e) {
                         *excluidos = std::move(e);
                         selector->setSeleccion(*categorias, *excluidos);
                     });
}

}  // namespace CabeceraDialogoReporte
