#pragma once
// The credit customer's identification from either charge front end: the
// customers feature's flow when it is wired into CobroSeams, else the shell's
// "Disponible próximamente" page (no customer).

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/providers/cobro/cobro_state.h"

class QWidget;

namespace CobroIdentificarCliente {

QCoro::Task<std::optional<ClienteCobro>> identificar(QWidget* pantalla);

}  // namespace CobroIdentificarCliente
