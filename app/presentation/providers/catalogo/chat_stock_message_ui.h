#pragma once
// One visible message of the stock chat. An assistant answer's changes are
// only proposed until the user applies or discards them.

#include <QtCore/QJsonArray>
#include <QtCore/QString>

#include <optional>

struct ChatStockMessageUI {
    enum class Cambios { ninguno, propuestos, aplicando, aplicados, descartados };

    QString texto;
    bool esUsuario = false;
    QJsonArray cambios;  // {"tipo", "id", "nombre", "accion"} each, as the assistant reported them
    Cambios estadoCambios = Cambios::ninguno;
    std::optional<QString> errorAplicar;  // "No se aplicaron los cambios: …" of the last attempt

    bool operator==(const ChatStockMessageUI&) const = default;
};
