#pragma once
// Income against expenses of every listed group in the charts' window, on one scale.

#include "presentation/widgets/ui/ui_superficie.h"

#include "domain/entities/grupo_negocio.h"

class ErpGraficosProvider;
class QVBoxLayout;

class GraficaComparativaGrupos : public UiSuperficie {
    Q_OBJECT
public:
    explicit GraficaComparativaGrupos(QWidget* parent = nullptr);
    void mostrar(const ErpGraficosProvider& g, const QList<GrupoNegocio>& grupos);
    static double escala(const ErpGraficosProvider& g);

private:
    QVBoxLayout* filas_ = nullptr;
};
