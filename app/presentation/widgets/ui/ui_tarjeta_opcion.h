#pragma once
// A card that is a button: an optional icon, a bold title with a wrapping
// description under it and an optional chevron. Checkable for a choice among a
// few: the chosen card (checked, or marked with setElegida when the choice is
// stored elsewhere) takes a primary border, a tint and a check at its top right.
// Its height follows the width its text needs.
//
//   auto* pc = new UiTarjetaOpcion(u"Vincular Terminal PC"_s, u"Autoriza el inicio de sesión…"_s, this);
//   pc->setIcono(AppGlyphs::monitor());
//   pc->setChevron(true);
//   connect(pc, &QPushButton::clicked, …);

#include "presentation/widgets/boton_tarjeta.h"

class QHBoxLayout;
class QLabel;
class UiIcono;

class UiTarjetaOpcion : public BotonTarjeta {
    Q_OBJECT
public:
    UiTarjetaOpcion(const QString& titulo, const QString& descripcion = {}, QWidget* parent = nullptr);
    void setIcono(const QString& simbolo);
    void setChevron(bool visible);
    // Marked as chosen without being checkable (the owner sets it from its state).
    void setElegida(bool elegida);
    bool elegida() const { return isCheckable() ? isChecked() : elegida_; }
    QLabel* titulo() const { return titulo_; }
    QLabel* descripcion() const { return descripcion_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Room at the right for the check of a card that can be chosen.
    void reservarMarca();
    QHBoxLayout* fila_;
    QLabel* titulo_;
    QLabel* descripcion_;
    UiIcono* icono_ = nullptr;
    UiIcono* chevron_ = nullptr;
    bool elegida_ = false;
};
