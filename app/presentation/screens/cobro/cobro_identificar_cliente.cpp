#include "presentation/screens/cobro/cobro_identificar_cliente.h"

#include "presentation/navigation/navigator.h"
#include "presentation/providers/cobro/cobro_seams.h"
#include "presentation/screens/shell/proximamente_screen.h"

using namespace Qt::StringLiterals;

namespace CobroIdentificarCliente {

QCoro::Task<std::optional<ClienteCobro>> identificar(QWidget* pantalla) {
    if (const CobroSeams::IdentificarCliente& flujo = CobroSeams::identificarCliente())
        co_return co_await flujo(pantalla);
    auto* page = new ProximamenteScreen(u"ModalIdentificarCliente"_s, u"Identificar Cliente"_s);
    co_await Navigator::navigatorKey()->pushForResult(page);
    co_return std::nullopt;
}

}  // namespace CobroIdentificarCliente
