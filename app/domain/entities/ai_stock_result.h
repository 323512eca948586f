#pragma once
// The stock assistant's answer to one message: the text to show and the
// changes it reports, as received ({"tipo", "id", "nombre", "accion"} each).

#include <QtCore/QJsonArray>
#include <QtCore/QString>

struct AIStockResult {
    QString respuesta;
    QJsonArray cambiosRealizados;
};
