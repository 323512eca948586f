#pragma once
// Reading of erp_mermas rows with the embedded product, variant and profile
// (a loss is written through the back-end function, not by a row map). A
// non-numeric amount, a non-boolean desconto_stock or a name that is not a
// text throws FormatException; dates read now when missing or unparsable.

#include "domain/entities/erp_merma.h"

#include <QtCore/QJsonObject>

class ErpMermaModel {
public:
    static ErpMerma fromMap(const QJsonObject& row);
    static ErpMerma fromEntity(const ErpMerma& m) { return m; }
};
