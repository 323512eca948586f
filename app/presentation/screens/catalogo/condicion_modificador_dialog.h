#pragma once
// When a modifier group assigned to a product is shown while selling: always,
// with a given price variant, or with a given option of another assigned group.

#include <QtWidgets/QDialog>

#include <optional>

#include "domain/entities/grupo_personalizacion.h"

class ProductoFormProvider;
class QVBoxLayout;

class CondicionModificadorDialog : public QDialog {
    Q_OBJECT
public:
    enum class Modo { siempre, variante, opcion };

    CondicionModificadorDialog(GrupoPersonalizacion grupo, QList<GrupoPersonalizacion> otros,
                               ProductoFormProvider& form, QWidget* parent = nullptr);

    Modo modo() const { return modo_; }
    void elegirModo(Modo modo);
    void elegirVariante(const QString& idFila);
    void elegirOpcion(const QString& idOpcion);
    // Applies the chosen trigger; false (and a message) when the mode lacks its choice.
    bool aplicar();

private:
    void render();

    GrupoPersonalizacion grupo_;
    QList<GrupoPersonalizacion> otros_;
    ProductoFormProvider& form_;
    Modo modo_ = Modo::siempre;
    std::optional<QString> idVariante_;
    std::optional<QString> idOpcion_;
    QVBoxLayout* cuerpo_ = nullptr;
};
