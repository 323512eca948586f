#pragma once
// The stock chat's answers, worked out from the request alone: the last user
// turn with text says what is asked, the function turns after it say how far the
// exchange went.
//   "¿cuánto queda de X?"           consultar_inventario(X), then the stock as the final answer
//   "desactiva X" / "se acabó X"     consultar_inventario(X), one modificar_estado_* on the match,
//   "activa X" / "activa la opción X"   then the final answer with cambios_realizados
//   "... el tamaño V de P"           the same on variant V of product P
// Several matches: the final answer asks which; anything else: the list of requests understood.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace ai_standin {

class StockChatRules {
public:
    // The `parts` of the model's answer to a request body with `contents`.
    static QJsonArray answer(const QJsonObject& request);

    static const QString& onlyUnderstood();
};

}  // namespace ai_standin
