#pragma once
// One option of a modifier group in the configurator (sheet and dialog): its
// name (blue and bold while chosen), "Agotado" when unavailable, "+$" extra,
// and at the right a small stepper (repeating group), a radio mark (required
// single choice) or a check box. An unavailable option ignores every tap.

#include <QtWidgets/QFrame>

#include <functional>

#include "domain/entities/opcion_personalizacion.h"

class MiniStepBtn;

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
    // None unless the group repeats.
    MiniStepBtn* menos() const { return menos_; }
    MiniStepBtn* mas() const { return mas_; }
    // The badges it draws: "Agotado" and "+$N", in that order.
    QStringList badges() const;
    QSize sizeHint() const override { return {240, 44}; }
    QSize minimumSizeHint() const override { return {120, 44}; }

protected:
    // Painted by hand: a configurator may hold hundreds of rows.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void colocarPasos();

    OpcionPersonalizacion opcion_;
    Acciones acciones_;
    Estado estado_;
    MiniStepBtn* menos_ = nullptr;
    MiniStepBtn* mas_ = nullptr;
};
