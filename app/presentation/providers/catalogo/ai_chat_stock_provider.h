#pragma once
// The stock chat: the conversation with the stock assistant for one business,
// and the catalogue switches it proposes, written only when the user applies
// them, in one back-end transaction over records re-read then.

#include <QtCore/QJsonArray>
#include <QtCore/QObject>

#include <QCoro/QCoroTask>

#include "data/services/ai_stock_service.h"
#include "domain/entities/ai_chat_message.h"
#include "presentation/providers/catalogo/chat_stock_message_ui.h"

class CatalogoRepository;

struct AIChatStockState {
    QList<ChatStockMessageUI> mensajes;
    QList<AIChatMessage> historial;
    bool isLoading = false;
    QString idNegocio;  // the business the conversation is about
};

// The records one answer's changes turn into, each entry applied to the
// record as the earlier entries left it.
struct CambiosCatalogo {
    QList<Producto> productos;
    QList<GrupoPersonalizacion> grupos;
    bool isEmpty() const { return productos.isEmpty() && grupos.isEmpty(); }
};

class AIChatStockProvider : public QObject {
    Q_OBJECT
public:
    static QString saludo() {
        return QStringLiteral("Hola, soy tu Asistente IA de Stock. ¿Qué ingrediente, modificador o producto deseas "
                              "consultar o reportar como agotado?");
    }

    explicit AIChatStockProvider(AiStockService service = AiStockService(), QObject* parent = nullptr);

    const AIChatStockState& state() const { return state_; }

    // Never fails; a message is not sent while another is being answered.
    QCoro::Task<> enviarMensaje(CatalogoRepository& catalogo, QString idNegocio, QString texto);
    // Writes the proposed changes of the assistant message at `index`; never fails.
    QCoro::Task<> aplicarCambios(CatalogoRepository& catalogo, int index);
    void descartarCambios(int index);
    void limpiarConversacion();
    // The greeting, appended when nothing is shown (the screen's start).
    void saludar();
    // Sign-out: everything dropped.
    void limpiar();

    // Throws FormatException for an entry that is not an object.
    static CambiosCatalogo calcularCambios(const QJsonArray& cambios, QList<Producto> productos,
                                           QList<GrupoPersonalizacion> grupos);

signals:
    void changed();

private:
    void setState(AIChatStockState s);
    void usarNegocio(const QString& idNegocio);

    AiStockService service_;
    AIChatStockState state_;
    quint64 generation_ = 0;  // bumped when the business changes or everything is dropped
};
