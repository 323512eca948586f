#pragma once
// A delete question: title, text, "Cancelar" and a red confirm button.

#include "presentation/widgets/dialogo_confirmacion.h"

class DialogoConfirmarEliminar : public DialogoConfirmacion {
    Q_OBJECT
public:
    DialogoConfirmarEliminar(const QString& titulo, const QString& texto, const QString& botonSi,
                             QWidget* parent = nullptr);

    // True only when the red button was pressed.
    static QCoro::Task<bool> preguntar(QWidget* context, QString titulo, QString texto,
                                       QString botonSi = QStringLiteral("Eliminar"));
};
