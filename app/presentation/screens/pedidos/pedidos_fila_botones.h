#pragma once
// The closing row of the orders centre's small dialogs: "Cancelar" (rejects the
// dialog) and the confirm button, right-aligned. The caller connects the confirm.

#include <QtCore/QString>

class QDialog;
class QPushButton;
class QVBoxLayout;

class PedidosFilaBotones {
public:
    static QPushButton* agregar(QDialog* dialogo, QVBoxLayout* columna, const QString& textoConfirmar);
};
