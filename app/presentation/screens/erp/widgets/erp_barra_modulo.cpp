/*
 * Makes the top bar of a console screen, with the button that opens the drawer. enPantalla() is
 * the usual way in: it styles the screen, gives it a vertical layout without margins, puts the bar
 * on top and returns both, so the caller can add its content below.
 */
#include "presentation/screens/erp/widgets/erp_barra_modulo.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

ErpBarraModulo::ErpBarraModulo(AppContainer& c, QWidget* pantalla) : QWidget(pantalla) {
    fila_ = new QHBoxLayout(this);
    fila_->setContentsMargins(16, 10, 12, 10);
    UiBotonIcono* menu = boton(u"menuErp"_s, u"Menú ERP"_s, AppGlyphs::menu());
    // The lambda copies a pointer to the container, which must therefore outlive the screen. With
    // pantalla as the context object, the connection ends when the screen is destroyed.
    AppContainer* contenedor = &c;
    connect(menu, &QPushButton::clicked, pantalla, [contenedor, pantalla] { ErpDrawer::abrir(*contenedor, pantalla); });
    fila_->addWidget(menu);
}

ErpBarraModulo::Pagina ErpBarraModulo::enPantalla(AppContainer& c, QWidget* pantalla) {
    UiEstilo::paginaOscura(pantalla);
    auto* raiz = new QVBoxLayout(pantalla);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new ErpBarraModulo(c, pantalla);
    raiz->addWidget(barra);
    return {raiz, barra};
}

UiBotonIcono* ErpBarraModulo::boton(const QString& nombre, const QString& pista, const QString& simbolo) {
    auto* b = new UiBotonIcono(simbolo, pista, AppTheme::dark().text, this);
    b->setObjectName(nombre);
    b->setLadoIcono(16);
    return b;
}
