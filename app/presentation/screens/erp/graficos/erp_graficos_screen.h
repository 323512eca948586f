#pragma once
// The finance console's charts: key figures, the trend of the period, income
// against expenses by group and expenses by payment method, for the console's
// period and group; reload from the title bar or by pulling the list down.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class AppContainer;
class ErpChipsPeriodo;
class ErpGraficosProvider;
class ErpProvider;
class GraficaComparativaGrupos;
class GraficaMetodosPago;
class GraficaTendenciaFlujo;
class GraficosKpiSummary;
class QPushButton;

class ErpGraficosScreen : public QWidget {
    Q_OBJECT
public:
    explicit ErpGraficosScreen(AppContainer& c, QWidget* parent = nullptr);

    void tocarPestana(int indice);
    int pestanaResaltada() const;
    void sincronizarDatos(bool force = false);
    QPushButton* botonRecargar() const { return recargar_; }
    GraficosKpiSummary* kpis() const { return kpis_; }
    GraficaTendenciaFlujo* tendencia() const { return tendencia_; }
    GraficaComparativaGrupos* comparativa() const { return comparativa_; }
    GraficaMetodosPago* metodos() const { return metodos_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void refrescar();

    AppContainer& c_;
    ErpProvider& erp_;
    ErpGraficosProvider& graficos_;
    bool sincronizado_ = false;
    ErpChipsPeriodo* pestanas_ = nullptr;
    QPushButton* recargar_ = nullptr;
    QWidget* spinner_ = nullptr;
    GraficosKpiSummary* kpis_ = nullptr;
    GraficaTendenciaFlujo* tendencia_ = nullptr;
    GraficaComparativaGrupos* comparativa_ = nullptr;
    GraficaMetodosPago* metodos_ = nullptr;
};
