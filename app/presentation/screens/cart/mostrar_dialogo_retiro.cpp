#include "presentation/screens/cart/mostrar_dialogo_retiro.h"

QCoro::Task<> mostrarDialogoRetiro(QWidget* context, ClienteDialogos dialogos) {
    if (!dialogos.identificarCliente) co_return;
    co_await dialogos.identificarCliente(context, false);
}
