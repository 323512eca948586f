#pragma once
// "¿Cerrar Caja?" with the switch that decides whether the cut ticket prints.

#include "presentation/widgets/ui/ui_marco_dialogo.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;

class DialogoCerrarCajaConfirmacion : public UiMarcoDialogo {
    Q_OBJECT
public:
    DialogoCerrarCajaConfirmacion(bool imprimir, std::function<void(bool)> onImprimir, QWidget* parent = nullptr);
    QAbstractButton* interruptor() const { return imprimir_; }

private:
    QAbstractButton* imprimir_ = nullptr;
};

// True ("Sí, Cerrar Caja"), false ("Cancelar") or none (dismissed).
QCoro::Task<std::optional<bool>> mostrarDialogoCerrarCajaConfirmacion(QWidget* context, bool imprimirTicket,
                                                                      std::function<void(bool)> onImprimir);
