#pragma once
// The product being edited as a customer or cashier would meet it: picture,
// name, unit, prices, the assigned modifier groups with a working choice of
// options, and stock. Reads the form; changes nothing.

#include <QtWidgets/QDialog>

#include "domain/entities/grupo_personalizacion.h"

class ModificadoresProvider;
class ProductoFormProvider;
class QVBoxLayout;

class ProductoPreviewSheet : public QDialog {
    Q_OBJECT
public:
    ProductoPreviewSheet(ProductoFormProvider& form, ModificadoresProvider& modificadores, QWidget* parent = nullptr);

    static QString palabraUnidad(const QString& unidad);
    static QString pistaGrupo(const GrupoPersonalizacion& grupo);
    // "Sin stock", "<n> unid." (amber 1..5, green above).
    static QString textoStock(const QString& stock);

private:
    void render();

    ProductoFormProvider& form_;
    ModificadoresProvider& modificadores_;
    QVBoxLayout* cuerpo_ = nullptr;
    QHash<QString, QHash<QString, int>> elegidos_;  // group → option → count
};
