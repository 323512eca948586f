#pragma once
// The product form's page of modifier groups: the assigned groups in their
// order (dragged to reorder) with their trigger, and every group of the
// business with a tick to assign it.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/grupo_personalizacion.h"

class ModificadoresProvider;
class ProductoFormProvider;
class QListWidget;
class QVBoxLayout;
class QLabel;

class ProductoModificadoresSection : public QWidget {
    Q_OBJECT
public:
    ProductoModificadoresSection(ProductoFormProvider& form, ModificadoresProvider& modificadores,
                                 QWidget* parent = nullptr);

    // The trigger's description, or none when the group is always shown.
    static std::optional<QString> describirCondicion(const ProductoFormProvider& form, const QString& idGrupo,
                                                     const QList<GrupoPersonalizacion>& grupos);
    QCoro::Task<> abrirModalCondicion(QString idGrupo);

private:
    void render();
    QList<GrupoPersonalizacion> asignadosVisibles() const;

    ProductoFormProvider& form_;
    ModificadoresProvider& modificadores_;
    QLabel* vacio_ = nullptr;
    QListWidget* asignados_ = nullptr;
    QVBoxLayout* todos_ = nullptr;
    bool renderizando_ = false;
};
