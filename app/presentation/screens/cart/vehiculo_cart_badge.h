#pragma once
// The ticket's vehicle on the phone: name, body type (a menu to correct it,
// which re-prices the car-wash lines and saves a stored vehicle's record),
// colour and plate, change and remove, and the car mats handed over.
// Shown only while the ticket has a vehicle and a car-wash line.

#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_superficie.h"

#include <memory>

#include "presentation/screens/cart/cart_rows_context.h"

class QAbstractButton;
class QLabel;
class QMenu;
#include <QtWidgets/QToolButton>

class VehiculoCartBadge : public UiSuperficie {
    Q_OBJECT
public:
    // Body types in the order the menu offers them: key and label.
    static const QList<std::pair<QString, QString>>& tiposTamano();

    explicit VehiculoCartBadge(CartRowsContext ctx, QWidget* parent = nullptr);

    void refresh();
    QString nombre() const;
    QString tamano() const;
    QString detalle() const;  // colour and plate; empty with neither
    QString tapetes() const;
    QAbstractButton* menos() const { return menos_; }
    QAbstractButton* mas() const { return mas_; }
    QAbstractButton* tipo() const { return tipo_; }
    QAbstractButton* editar() const { return editar_; }
    QAbstractButton* quitar() const { return quitar_; }
    // The body-type menu as it opens now (owned by the badge).
    QMenu* menuTipos();
    // A choice of the menu.
    void elegirTipo(const QString& key);

private:
    CartRowsContext ctx_;
    QLabel* nombre_;
    UiBoton* tipo_;
    QLabel* detalle_;
    QLabel* tapetes_;
    QToolButton* menos_;
    QToolButton* mas_;
    QAbstractButton* editar_;
    QAbstractButton* quitar_;
    QMenu* menu_ = nullptr;
};
