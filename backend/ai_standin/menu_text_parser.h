#pragma once
// Reads the text of a printed menu, line by line, into the extracted-menu JSON
// ({"categorias": [...]}) the program expects:
//   TACOS                                        a priceless line in capitals: a section
//   Taco al pastor ...... $22                    a product (dot leaders dropped)
//   Agua fresca Chica $25 / Grande $35           a product with variants; precio_base the lowest
//   Salsas (1 obligatoria): Verde, Habanero +$10 a modifier group of the product above
//   Con piña y cebolla                           any other priceless line: the description above
// A priceless line with a capital initial before the first product of a section
// also starts a section. Products before any section go to "General".

#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace ai_standin {

class MenuTextParser {
public:
    static QJsonObject parse(const QString& text);
};

}  // namespace ai_standin
