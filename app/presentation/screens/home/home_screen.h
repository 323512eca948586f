#pragma once
// What the guard shows once an employee works on the device: the wait for the
// register check, the register opening, the wide point of sale, the kitchen
// display or the phone point of sale with its drawer, by role and width.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "domain/entities/venta.h"
#include "presentation/screens/home/home_layout_rules.h"
#include "presentation/screens/pos/pos_tour_overlay.h"

#include "presentation/widgets/drawer/cobalu_drawer.h"
#include "presentation/widgets/drawer/cobalu_drawer_overlay.h"

class ShellSources;
class QVBoxLayout;

class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(ShellSources& sources, QWidget* parent = nullptr);

    HomeLayout layoutShown() const { return shown_; }
    QWidget* body() const { return body_; }
    CobaluDrawer* drawer() const;
    void openDrawer();
    void closeDrawer();
    bool drawerOpen() const;

    // The first-use tour over the point of sale, until it is finished for the
    // profile's business on this device ("tour_completado_<id>").
    static QString tourPreference(const QString& idNegocio);
    PosTourOverlay* tourOverlay() const { return tourOverlay_; }
    QCoro::Task<> completarTour();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QWidget* buildPhone();
    QWidget* buildTablet();
    QWidget* buildKds();
    void buildDrawer();
    QString idNegocioPerfil() const;
    void programarComprobacionTour();
    void comprobarTour();
    void renderTour();
    void onInbox();
    QCoro::Task<> anunciar(Venta venta);

    ShellSources& sources_;
    QVBoxLayout* layout_;
    QPointer<QWidget> body_;
    QPointer<CobaluDrawerOverlay> drawer_;
    HomeLayout shown_ = HomeLayout::waiting;
    bool hasShown_ = false;
    bool tour_ = false;
    QPointer<PosTourOverlay> tourOverlay_;
    QStringList pedidosVistos_;  // ids of the inbox's orders at its last change
};
