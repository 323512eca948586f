#pragma once
// The guard every charge flow awaits before it opens its payment step: true when
// a session can receive the charge. With none it offers to open one and then
// answers whether the operative session exists.

#include <QCoro/QCoroTask>

class AppContainer;
class QWidget;

// Holders of the shell's container; false when there is none.
QCoro::Task<bool> validarCajaParaCobro(QWidget* context);
QCoro::Task<bool> validarCajaParaCobro(AppContainer& container, QWidget* context);
