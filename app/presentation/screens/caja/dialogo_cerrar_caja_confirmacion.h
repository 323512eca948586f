#pragma once
// "¿Cerrar Caja?" with the switch that decides whether the cut ticket prints.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;

class DialogoCerrarCajaConfirmacion : public QDialog {
    Q_OBJECT
public:
    DialogoCerrarCajaConfirmacion(bool imprimir, std::function<void(bool)> onImprimir, QWidget* parent = nullptr);
    QCheckBox* interruptor() const { return imprimir_; }

private:
    QCheckBox* imprimir_ = nullptr;
};

// True ("Sí, Cerrar Caja"), false ("Cancelar") or none (dismissed).
QCoro::Task<std::optional<bool>> mostrarDialogoCerrarCajaConfirmacion(QWidget* context, bool imprimirTicket,
                                                                      std::function<void(bool)> onImprimir);
