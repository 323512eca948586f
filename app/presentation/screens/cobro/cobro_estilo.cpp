/*
 * Builds the labels of the charge screens and supplies their payment methods, so that wrapping,
 * object names and button order are settled in one place.
 */
#include "presentation/screens/cobro/cobro_estilo.h"

#include <QtWidgets/QLabel>

#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace CobroEstilo {

// An invalid colour or a px of 0 leaves that aspect untouched. peso takes effect only together
// with a px above 0.
QLabel* etiqueta(QWidget* parent, const QString& nombre, const QColor& color, int px, int peso) {
    auto* l = new QLabel(parent);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    if (color.isValid()) UiEstilo::colorTexto(l, color);
    if (px > 0) UiEstilo::fuente(l, px, peso);
    return l;
}

// Both lists are built once and live until the program ends, so the returned reference stays
// valid. A method added to one belongs in the other, at the same position.
const QList<std::pair<MetodoPago, QString>>& metodos(bool abreviado) {
    static const QList<std::pair<MetodoPago, QString>> completos{{MetodoPago::efectivo, u"Efectivo"_s},
                                                                 {MetodoPago::transferencia, u"Transferencia"_s},
                                                                 {MetodoPago::tarjeta, u"Tarjeta"_s},
                                                                 {MetodoPago::credito, u"Crédito"_s}};
    static const QList<std::pair<MetodoPago, QString>> cortos{{MetodoPago::efectivo, u"Efectivo"_s},
                                                              {MetodoPago::transferencia, u"Transf."_s},
                                                              {MetodoPago::tarjeta, u"Tarjeta"_s},
                                                              {MetodoPago::credito, u"Crédito"_s}};
    return abreviado ? cortos : completos;
}

}  // namespace CobroEstilo
