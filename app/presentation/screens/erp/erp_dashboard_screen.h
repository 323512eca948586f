#pragma once
// The finance console's home: expenses and income of the period window and group
// context, by category and latest movements; granularity chips, the period bar,
// the drawer, the group title and the way back to the point of sale.

#include <QtWidgets/QWidget>

#include <optional>

#include "domain/entities/erp_transaccion.h"

class AppContainer;
class ErpChipsPeriodo;
class ErpDashboardTab;
class ErpProvider;
class QPushButton;
class QStackedWidget;
class QTabBar;

class ErpDashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit ErpDashboardScreen(AppContainer& c, QWidget* parent = nullptr);

    static const QStringList& etiquetasChips();
    void tocarChip(int indice);
    int chipResaltado() const;
    void volverAlPos();
    void abrirMenu();
    void anadirTransaccion();

    QTabBar* pestanas() const { return pestanas_; }
    ErpDashboardTab* tab(int i) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void refrescar();
    void abrirMovimiento(std::optional<ErpTransaccion> aEditar);

    AppContainer& c_;
    ErpProvider& erp_;
    ErpChipsPeriodo* chips_ = nullptr;
    QTabBar* pestanas_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
    QWidget* columna_ = nullptr;
    QPushButton* anadir_ = nullptr;
};
