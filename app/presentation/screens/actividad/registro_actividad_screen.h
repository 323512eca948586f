#pragma once
// The activity log of the active business for its owner: search, type chips, a
// banner of amounts, one card per entry with its detail, a day filter and a refresh.

#include <QtCore/QDate>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/registro_actividad.h"

class ActividadEmptyView;
class ActividadFiltroChips;
class ActividadResumenBanner;
class AppContainer;
class ListaCentradaView;
class ProfileProvider;
class PullToRefresh;
class QLabel;
class QLineEdit;
class IconBtn;
class QPushButton;
class QScrollArea;
class RegistroActividadProvider;

class RegistroActividadScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoMaximo = 900;

    RegistroActividadScreen(RegistroActividadProvider& registro, ProfileProvider& profile, QWidget* parent = nullptr);
    static RegistroActividadScreen* crear(AppContainer& container, QWidget* parent = nullptr);

    // Loads the active business's log (nothing without one).
    void cargar();
    // The day picker (1 January 2025 to tomorrow); answers the chosen day or none.
    QCoro::Task<std::optional<QDate>> elegirFecha();
    QCoro::Task<> seleccionarFecha();
    QCoro::Task<> verDetalles(RegistroActividad registro);

    static QDate primeraFecha() { return QDate(2025, 1, 1); }
    static QDate ultimaFecha();

    QLineEdit* campoBusqueda() const { return busqueda_; }
    ActividadFiltroChips* chips() const { return chips_; }
    ActividadResumenBanner* banner() const { return banner_; }
    IconBtn* botonFecha() const { return fecha_; }
    IconBtn* botonLimpiarFecha() const { return limpiarFecha_; }
    PullToRefresh* pullToRefresh() const { return pull_; }
    QScrollArea* lista() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    RegistroActividadProvider& registro_;
    ProfileProvider& profile_;
    QLineEdit* busqueda_;
    ActividadFiltroChips* chips_;
    ActividadResumenBanner* banner_;
    QLabel* dia_;
    IconBtn* fecha_;
    IconBtn* limpiarFecha_;
    ListaCentradaView* cuerpo_;
    PullToRefresh* pull_ = nullptr;
    bool primeraVez_ = true;
};
