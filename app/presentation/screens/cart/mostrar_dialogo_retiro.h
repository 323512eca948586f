#pragma once
// Pick-up identification: customer identification with no address asked; the
// identified customer goes into the cart. Completes when the dialog closes.

#include <QCoro/QCoroTask>

#include "presentation/screens/cart/cliente_dialogos.h"

class QWidget;

QCoro::Task<> mostrarDialogoRetiro(QWidget* context, ClienteDialogos dialogos = ClienteDialogos::porDefecto());
