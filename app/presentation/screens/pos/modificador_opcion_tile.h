#pragma once
// One option of a modifier group in the configurator (sheet and dialog): its
// name (blue and bold while chosen), "Agotado" when unavailable, "+$" extra,
// and at the right a small stepper (repeating group), a radio mark (required
// single choice) or a check box. An unavailable option ignores every tap.

#include <QtWidgets/QFrame>

#include <functional>

#include "domain/entities/opcion_personalizacion.h"

class MiniStepBtn;
class QLabel;

class ModificadorOpcionTile : public QFrame {
    Q_OBJECT
public:
    struct Estado {
        int count = 0;
        bool repite = false;
        bool unicaObligatoria = false;
        bool puedeAgregar = true;
    };
    struct Acciones {
        std::function<void()> toggle, incrementar, decrementar;
    };

    ModificadorOpcionTile(OpcionPersonalizacion opcion, Acciones acciones, QWidget* parent = nullptr);

    void setEstado(const Estado& estado);
    const OpcionPersonalizacion& opcion() const { return opcion_; }
    const Estado& estado() const { return estado_; }
    // The row's tap, as a click runs it.
    void tap();
    MiniStepBtn* menos() const { return menos_; }
    MiniStepBtn* mas() const { return mas_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    OpcionPersonalizacion opcion_;
    Acciones acciones_;
    Estado estado_;
    QLabel* nombre_;
    QWidget* marca_;
    QWidget* stepper_;
    QLabel* cuenta_;
    MiniStepBtn* menos_;
    MiniStepBtn* mas_;
};
