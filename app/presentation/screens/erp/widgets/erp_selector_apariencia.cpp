/*
 * Builds a colour row and an icon grid, and holds the current choice of each. A click in either
 * part calls elegirColor() or elegirIcono(), which stores the value and calls render(), and
 * render() replaces both parts with new ones that mark the stored choice. The selection therefore
 * lives in color_ and icono_ and not in the child widgets, which last only until the next choice.
 */
#include "presentation/screens/erp/widgets/erp_selector_apariencia.h"

#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/layout_vaciado.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_selector_colores.h"
#include "presentation/widgets/ui/ui_selector_iconos.h"
#include "presentation/widgets/ui/ui_texto.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ErpSelectorApariencia::ErpSelectorApariencia(const QString& tituloColor, QStringList iconos, QString color, QString icono,
                                             QWidget* parent)
    : QWidget(parent), iconos_(std::move(iconos)), color_(std::move(color)), icono_(std::move(icono)) {
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(0, 0, 0, 0);
    col_->setSpacing(10);
    col_->addWidget(UiTexto::linea(tituloColor, UiEstilo::Rol::label, this));
    colores_ = new QWidget(this);
    col_->addWidget(colores_);
    col_->addWidget(UiTexto::linea(u"Icono"_s, UiEstilo::Rol::label, this));
    tiles_ = new QWidget(this);
    col_->addWidget(tiles_);
    render();
}

void ErpSelectorApariencia::elegirColor(const QString& color) {
    color_ = color;
    render();
}

void ErpSelectorApariencia::elegirIcono(const QString& icono) {
    icono_ = icono;
    render();
}

// The constructor puts two plain widgets in the layout as placeholders, so the first call replaces
// them in the same way as later calls replace real selectors. Both parts must already be in col_,
// since their position there decides where the new one goes.
void ErpSelectorApariencia::render() {
    auto reemplazar = [&](QWidget*& actual, QWidget* nuevo) {
        // Read before the old widget is discarded, so that the new one takes the same place under
        // its own label.
        const int en = col_->indexOf(actual);
        LayoutVaciado::descartar(actual);  // may hold the swatch whose click got us here
        actual = nuevo;
        col_->insertWidget(en, nuevo);
    };
    reemplazar(colores_, new UiSelectorColores(
                             ErpIconHelper::paletaColores(), color_, [this](QString c) { elegirColor(c); }, this));
    QList<std::pair<QString, QString>> tiles;
    for (const QString& k : iconos_) tiles.append({k, ErpIconHelper::getIcon(k).texto()});
    reemplazar(tiles_, new UiSelectorIconos(
                           tiles, icono_, [this](QString k) { elegirIcono(k); }, this));
}
