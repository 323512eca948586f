#pragma once
// The sheet of an occupied table (or one waiting to be cleaned): its open order
// with lines and totals, its status chip, and every action on it: continue,
// charge, detail, tip, pre-bill, move, unassign, clean, free for a reason. A
// centred dialog from 750 wide, a bottom sheet below. Charging and adding more
// close the floor-plan page with a MesaAction; the release flows with "CLEAR".

#include <QCoro/QCoroTask>

#include "domain/entities/mesa.h"

class AppContainer;
class SelectorMesasPage;

class MesaOcupadaModal {
public:
    static QCoro::Task<> mostrarResumenMesaOcupada(SelectorMesasPage* pagina, AppContainer& container, Mesa mesa);
};
