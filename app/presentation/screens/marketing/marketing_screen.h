#pragma once
// "Marketing & Lealtad": the coupons of the business on one tab (cards with
// their actions menu, the new-coupon button) and the loyalty-points panel on
// the other.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/cupon.h"

class AppContainer;
class CuponCard;
class ListaTarjetasView;
class MarketingProvider;
class NegocioProvider;
class PuntosFidelidadAdminWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;

class MarketingScreen : public QWidget {
    Q_OBJECT
public:
    MarketingScreen(MarketingProvider& marketing, NegocioProvider& negocio, QWidget* parent = nullptr);
    static MarketingScreen* crear(AppContainer& container, QWidget* parent = nullptr);

    int tabActual() const { return tab_; }
    void setTab(int indice);
    QList<CuponCard*> tarjetas() const { return tarjetas_; }
    PuntosFidelidadAdminWidget* puntos() const { return puntos_; }

    // Pushes the coupon form (a coupon to edit, or none).
    void abrirFormulario(std::optional<Cupon> cupon = std::nullopt);
    QCoro::Task<> toggleActivo(Cupon cupon);
    QCoro::Task<> confirmarEliminar(Cupon cupon);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void acomodar();

    MarketingProvider& marketing_;
    NegocioProvider& negocio_;
    int tab_ = 0;
    bool abierta_ = false;

    QTabBar* tabs_;
    QStackedWidget* paginas_;
    ListaTarjetasView* cupones_;
    PuntosFidelidadAdminWidget* puntos_;
    QPushButton* nuevo_;
    QList<CuponCard*> tarjetas_;
};
