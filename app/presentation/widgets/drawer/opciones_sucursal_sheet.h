#pragma once
// The account sheet of the drawer's employee row and the rail's footer: the
// branches (switchable by an acting administrator), new business or branch,
// the finance console and its PIN, the shift hand-over and the sign-out.

#include <QCoro/QCoroTask>

class QObject;
class ShellSources;

class OpcionesSucursalSheet {
public:
    // Opens the sheet and runs the chosen option; steps after a wait run only
    // while `context` lives.
    static QCoro::Task<> mostrar(ShellSources& sources, QObject* context);
};
