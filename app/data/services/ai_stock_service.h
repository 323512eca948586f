#pragma once
// One chat message about stock answered by the generative-AI service with
// four function tools: the inventory search it answers itself from the given
// catalogue, and three modification tools it only acknowledges. At most three
// requests per message; the caller's history is not changed.

#include <QtCore/QJsonObject>
#include <QtCore/QList>

#include <QCoro/QCoroTask>

#include "data/services/gemini_transport.h"
#include "domain/entities/ai_chat_message.h"
#include "domain/entities/ai_stock_result.h"
#include "domain/entities/grupo_personalizacion.h"
#include "domain/entities/producto.h"

class AiStockService {
public:
    static constexpr int kCiclos = 3;

    explicit AiStockService(GeminiTransport transport = GeminiTransport()) : transport_(std::move(transport)) {}

    QCoro::Task<AIStockResult> procesarMensajeStock(QList<AIChatMessage> historial, QList<Producto> productos,
                                                     QList<GrupoPersonalizacion> grupos);

    // The answer of "consultar_inventario": {"productos_encontrados", "modificadores_encontrados"}.
    static QJsonObject consultarInventario(const QList<GrupoPersonalizacion>& grupos, const QList<Producto>& productos,
                                           const std::optional<QString>& termino);
    static QString instruccionSistema();
    static QByteArray cuerpoSolicitud(const QList<AIChatMessage>& historial);

private:
    AIStockResult respuestaFinal(const QJsonArray& partes) const;
    GeminiTransport transport_;
};
