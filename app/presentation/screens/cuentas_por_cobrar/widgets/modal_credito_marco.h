#pragma once
// The frame the credit modals share: header with icon tile, title, subtitle and
// close button; the amount field; the action buttons; reading an amount.

#include <QtCore/QString>

#include <functional>

class QLineEdit;
class QPushButton;
class UiBoton;
class QVBoxLayout;
class QWidget;

namespace ModalCreditoMarco {

// Lays `panel` out with the header (the X calls close() on the panel's window, or
// `cerrar` when given) and returns the column under it.
QVBoxLayout* armar(QWidget* panel, int anchoMaximo, const QString& titulo, const QString& subtitulo,
                   const QString& icono, const std::function<void()>& cerrar = {});
// "$ " prefix, numeric keyboard, money filter.
QLineEdit* campoMonto(QWidget* parent, const QString& objectName);
UiBoton* boton(const QString& texto, bool principal, QWidget* parent);
// Trimmed and read as a decimal; empty or unreadable: 0.
double leerMonto(const QString& texto);

}  // namespace ModalCreditoMarco
