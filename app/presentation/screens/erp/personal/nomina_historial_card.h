#pragma once
// One settled payroll of the history, with the reprint of its receipt.

#include <QtWidgets/QFrame>

#include "domain/entities/nomina.h"

class NominaHistorialCard : public QFrame {
    Q_OBJECT
public:
    explicit NominaHistorialCard(Nomina nomina, QWidget* parent = nullptr);
    const Nomina& nomina() const { return nomina_; }

signals:
    void reimprimir();

private:
    Nomina nomina_;
};
