#include "presentation/screens/cobro/cobro_estilo.h"

#include <QtGui/QColor>
#include <QtWidgets/QLabel>

using namespace Qt::StringLiterals;

namespace CobroEstilo {

QString hex(QRgb color) { return QColor::fromRgba(color).name(); }

QLabel* etiqueta(QWidget* parent, const QString& nombre, const QString& estilo) {
    auto* l = new QLabel(parent);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    if (!estilo.isEmpty()) l->setStyleSheet(estilo);
    return l;
}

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
