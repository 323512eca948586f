/*
 * Runs a chat in which an assistant proposes stock changes that reach the catalogue only when
 * applied. A question joins both the shown messages and the history sent to the model; the answer
 * comes back as a message whose changes are pending, and applying or discarding moves that message
 * to its next state. Each state change replaces the whole state and emits changed(). The
 * coroutines note the generation before waiting and drop their outcome if it has moved on, so a
 * late answer can't land in another business's chat.
 */
#include "presentation/providers/catalogo/ai_chat_stock_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

#include "domain/errors/error_text.h"
#include "domain/errors/format_exception.h"
#include "domain/repositories/catalogo_repository.h"

namespace {

// Keeps one entry per id: a record already in the list is overwritten where it stands, a new one
// goes to the end. Several changes to one product therefore end as a single record holding them
// all.
template <class T, class Id>
void guardarEn(QList<T>& lista, const T& registro, Id id) {
    for (T& r : lista)
        if (id(r) == id(registro)) {
            r = registro;
            return;
        }
    lista.append(registro);
}

}  // namespace

AIChatStockProvider::AIChatStockProvider(AiStockService service, QObject* parent)
    : QObject(parent), service_(std::move(service)) {}

void AIChatStockProvider::setState(AIChatStockState s) {
    state_ = std::move(s);
    emit changed();
}

// Staying with the same business keeps the conversation. A switch raises the generation first,
// which disowns requests still waiting, and then starts from an empty state.
void AIChatStockProvider::usarNegocio(const QString& idNegocio) {
    if (state_.idNegocio == idNegocio) return;
    ++generation_;
    AIChatStockState s;
    s.idNegocio = idNegocio;
    setState(std::move(s));
}

void AIChatStockProvider::limpiar() {
    // Raised even when there is nothing to clear, so work still waiting is disowned in that case
    // too; the early return below only spares listeners a needless signal.
    ++generation_;
    if (state_.mensajes.isEmpty() && state_.historial.isEmpty() && !state_.isLoading && state_.idNegocio.isEmpty())
        return;
    setState({});
}

// Keeps the business and the generation, so an answer already on its way is still shown after the
// clear.
void AIChatStockProvider::limpiarConversacion() {
    AIChatStockState s = state_;
    s.mensajes.clear();
    s.historial.clear();
    s.isLoading = false;
    setState(std::move(s));
}

void AIChatStockProvider::saludar() {
    if (!state_.mensajes.isEmpty()) return;
    AIChatStockState s = state_;
    // Goes to the shown messages only. The history is what the model receives, so it never reads
    // the greeting.
    s.mensajes.append(ChatStockMessageUI{saludo(), false, {}, ChatStockMessageUI::Cambios::ninguno, std::nullopt});
    setState(std::move(s));
}

QCoro::Task<> AIChatStockProvider::enviarMensaje(CatalogoRepository& catalogo, QString idNegocio, QString texto) {
    if (texto.trimmed().isEmpty() || state_.isLoading) co_return;
    // Must run before the generation is noted below: a change of business raises it, and the
    // request would otherwise disown itself.
    usarNegocio(idNegocio);
    {
        AIChatStockState s = state_;
        s.mensajes.append(ChatStockMessageUI{texto, true, {}, ChatStockMessageUI::Cambios::ninguno, std::nullopt});
        s.historial.append(AIChatMessage{QStringLiteral("user"), texto, std::nullopt, std::nullopt});
        s.isLoading = true;
        setState(std::move(s));
    }
    QPointer<AIChatStockProvider> self(this);
    const quint64 generation = generation_;
    // A fixed copy ending with this question. The state may be cleared during the waits, and the
    // copy also serves later to tell whether the question is still the last turn.
    const QList<AIChatMessage> historial = state_.historial;
    std::optional<AIStockResult> resultado;
    QString fallo;
    try {
        const QList<Producto> productos = co_await catalogo.getProductos(idNegocio);
        const QList<GrupoPersonalizacion> grupos = co_await catalogo.getGruposModificadores(idNegocio);
        resultado = co_await service_.procesarMensajeStock(historial, productos, grupos);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // The state that replaced this conversation has its own isLoading, so nothing is reset here.
    if (!self || generation != generation_) co_return;
    AIChatStockState s = state_;
    if (resultado) {
        // The model later reads its own answers in this form. After a clear the
        // question is gone, so the answer is only shown.
        if (!s.historial.isEmpty() && s.historial.last() == historial.last()) {
            const QJsonObject turno{{QStringLiteral("respuesta"), resultado->respuesta},
                                    {QStringLiteral("cambios_realizados"), resultado->cambiosRealizados}};
            s.historial.append(AIChatMessage{QStringLiteral("model"),
                                             QString::fromUtf8(QJsonDocument(turno).toJson(QJsonDocument::Compact)),
                                             std::nullopt, std::nullopt});
        }
        // Only an answer that carries changes becomes propuestos, the one state that
        // aplicarCambios and descartarCambios accept.
        s.mensajes.append(ChatStockMessageUI{resultado->respuesta, false, resultado->cambiosRealizados,
                                             resultado->cambiosRealizados.isEmpty()
                                                 ? ChatStockMessageUI::Cambios::ninguno
                                                 : ChatStockMessageUI::Cambios::propuestos,
                                             std::nullopt});
    } else {
        // The error text is shown but kept out of the history, so the model doesn't take it for
        // one of its own answers.
        qWarning().noquote() << QStringLiteral("Error en enviarMensaje Stock IA: ") + fallo;
        s.mensajes.append(ChatStockMessageUI{QStringLiteral("Ocurrió un error al procesar el inventario: ") + fallo,
                                             false, {}, ChatStockMessageUI::Cambios::ninguno, std::nullopt});
    }
    s.isLoading = false;
    setState(std::move(s));
}

// Acts only on pending changes; an index out of range or a message in another state is ignored.
// Once discarded, the changes can't be applied, since aplicarCambios asks for propuestos as well.
void AIChatStockProvider::descartarCambios(int index) {
    if (index < 0 || index >= state_.mensajes.size() ||
        state_.mensajes[index].estadoCambios != ChatStockMessageUI::Cambios::propuestos)
        return;
    AIChatStockState s = state_;
    s.mensajes[index].estadoCambios = ChatStockMessageUI::Cambios::descartados;
    s.mensajes[index].errorAplicar.reset();
    setState(std::move(s));
}

QCoro::Task<> AIChatStockProvider::aplicarCambios(CatalogoRepository& catalogo, int index) {
    if (index < 0 || index >= state_.mensajes.size() ||
        state_.mensajes[index].estadoCambios != ChatStockMessageUI::Cambios::propuestos)
        co_return;
    // Copied because the message list can be cleared or replaced while the catalogue is read and
    // written.
    const ChatStockMessageUI mensaje = state_.mensajes[index];
    const QString idNegocio = state_.idNegocio;
    {
        AIChatStockState s = state_;
        // Set before the first wait, so a second tap on the same message finds it no longer
        // propuestos and returns without writing twice.
        s.mensajes[index].estadoCambios = ChatStockMessageUI::Cambios::aplicando;
        s.mensajes[index].errorAplicar.reset();
        setState(std::move(s));
    }
    QPointer<AIChatStockProvider> self(this);
    const quint64 generation = generation_;
    QString fallo;
    try {
        // Re-read now: another device may have changed these records since the answer.
        const QList<Producto> productos = co_await catalogo.getProductos(idNegocio, true);
        const QList<GrupoPersonalizacion> grupos = co_await catalogo.getGruposModificadores(idNegocio, true);
        // Computed in full before the write, so a malformed entry throws here and none of the
        // answer's changes are saved.
        const CambiosCatalogo cambios = calcularCambios(mensaje.cambios, productos, grupos);
        if (!cambios.isEmpty()) {
            const QList<Categoria> sinCategorias;
            co_await catalogo.guardarCatalogoLote(idNegocio, sinCategorias, cambios.grupos, cambios.productos);
        }
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!self || generation != generation_) co_return;
    // A clear while writing leaves nothing to mark.
    AIChatStockState s = state_;
    // The index alone isn't enough: after a clear, newer messages may have filled the same
    // position, so the changes themselves are compared too.
    if (index >= s.mensajes.size() || s.mensajes[index].cambios != mensaje.cambios) {
        co_return;
    }
    ChatStockMessageUI& m = s.mensajes[index];
    if (fallo.isNull()) {
        m.estadoCambios = ChatStockMessageUI::Cambios::aplicados;
    } else {
        // Back to propuestos, with the reason attached, so the user can try again or discard.
        m.estadoCambios = ChatStockMessageUI::Cambios::propuestos;
        m.errorAplicar = QStringLiteral("No se aplicaron los cambios: ") + fallo;
        qWarning().noquote() << QStringLiteral("Error al aplicar cambios de Stock IA: ") + fallo;
    }
    setState(std::move(s));
}

// Takes the lists by value and edits them as working copies, so each entry builds on the earlier
// ones. If a product has variants v1 and v2 and both are switched off, the second entry starts
// from the product with v1 already at 0, and the result holds one product with both at 0. Ids that
// match nothing and unknown types add nothing.
CambiosCatalogo AIChatStockProvider::calcularCambios(const QJsonArray& cambios, QList<Producto> productos,
                                                     QList<GrupoPersonalizacion> grupos) {
    CambiosCatalogo out;
    const auto idProducto = [](const Producto& p) { return p.id; };
    const auto idGrupo = [](const GrupoPersonalizacion& g) { return g.id; };
    for (const QJsonValue& v : cambios) {
        if (!v.isObject()) throw FormatException(QStringLiteral("Un cambio de la respuesta no es un objeto."));
        const QJsonObject c = v.toObject();
        const QString tipo = c.value(QStringLiteral("tipo")).toString();
        // A missing or non-string id reads as empty, and the entry is skipped.
        const QString id = c.value(QStringLiteral("id")).toString();
        if (id.isEmpty()) continue;
        // Only the exact word "desactivado" switches off; another or absent accion switches on.
        const bool desactivar = c.value(QStringLiteral("accion")).toString() == u"desactivado";
        if (tipo == u"producto") {
            for (Producto& p : productos) {
                if (p.id != id) continue;
                // Switching on sets a stock of 1 and switching off sets 0, whatever the product
                // held before.
                p = p.copyWith({.activo = !desactivar, .enStock = desactivar ? 0.0 : 1.0});
                qInfo().noquote() << QStringLiteral("IA modificó Producto: %1 -> Activo: %2")
                                         .arg(p.nombre, p.activo ? QStringLiteral("true") : QStringLiteral("false"));
                guardarEn(out.productos, p, idProducto);
                break;
            }
        } else if (tipo == u"variante") {
            for (Producto& p : productos) {
                const auto it = std::find_if(p.variantes.cbegin(), p.variantes.cend(),
                                             [&](const ProductoVariante& x) { return x.idVariante == id; });
                if (it == p.variantes.cend()) continue;
                const qsizetype indice = it - p.variantes.cbegin();
                QList<ProductoVariante> variantes = p.variantes;
                ProductoVariante& var = variantes[indice];
                // Identity, price and sku are carried over. The flag after the sku is true both
                // ways, so on and off differ by the stock: 99 or 0.
                var = ProductoVariante{var.idVariante, var.idProducto, var.nombre, var.precio,
                                       desactivar ? 0 : 99, var.sku, true, var.tipoVehiculo};
                p = p.copyWith({.variantes = variantes});
                qInfo().noquote() << QStringLiteral("IA modificó Variante: %1 de %2 -> Stock: %3")
                                         .arg(var.nombre, p.nombre)
                                         .arg(var.stock);
                guardarEn(out.productos, p, idProducto);
                break;
            }
        } else if (tipo == u"modificador") {
            for (GrupoPersonalizacion& g : grupos) {
                const auto it = std::find_if(g.opciones.begin(), g.opciones.end(),
                                             [&](const OpcionPersonalizacion& o) { return o.id == id; });
                if (it == g.opciones.end()) continue;
                // Changes the option inside the working copy of its group; the whole group is then
                // stored, because the batch is written by group.
                it->disponible = !desactivar;
                qInfo().noquote() << QStringLiteral("IA modificó Opción Modificador: %1 -> Activo: %2")
                                         .arg(it->nombre, it->disponible ? QStringLiteral("true") : QStringLiteral("false"));
                guardarEn(out.grupos, g, idGrupo);
                break;
            }
        }
    }
    return out;
}
