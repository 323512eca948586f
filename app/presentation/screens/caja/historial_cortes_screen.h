#pragma once
// The cash-register sessions of the active business, newest opening first,
// twenty at a time, with quick date filters and, for administrators, a filter
// by cashier. Other roles see only their own sessions. A tap opens the detail.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/corte_caja.h"
#include "presentation/screens/caja/dialogo_detalle_corte.h"

class ActiveEmpleadoProvider;
class AppContainer;
class CortesCajaProvider;
class EmpleadosProvider;
class NegocioProvider;
class PrintersProvider;
class ProfileProvider;
class PullToRefresh;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class HistorialCortesScreen : public QWidget {
    Q_OBJECT
public:
    struct Servicios {
        CortesCajaProvider* cortes = nullptr;
        ProfileProvider* profile = nullptr;
        ActiveEmpleadoProvider* activo = nullptr;
        EmpleadosProvider* empleados = nullptr;  // may be none: no cashier filter
        PrintersProvider* impresoras = nullptr;
        NegocioProvider* negocio = nullptr;
    };
    static Servicios serviciosDe(AppContainer& container);

    enum Filtro { todos = 0, hoy = 1, ayer = 2, ultimos7 = 3, rango = 4 };
    struct Rango {
        std::optional<QDateTime> desde;
        std::optional<QDateTime> hasta;
    };
    // Start and end of the opening time for a quick filter (0–3) at `ahora`, in local time.
    static Rango rangoFiltroRapido(int filtro, const QDateTime& ahora);

    explicit HistorialCortesScreen(Servicios servicios, QWidget* parent = nullptr);

    // Marks the chip and reloads; the range chip first asks for the dates.
    QCoro::Task<> seleccionarFiltroRapido(int filtro);
    QCoro::Task<> aplicarFiltros();
    PullToRefresh* pull() const { return pull_; }
    void setCajero(std::optional<QString> idCajero);
    QCoro::Task<> abrirDetalle(CorteCaja corte);
    void setImprimirDetalle(DialogoDetalleCorte::Imprimir imprimir) { imprimirDetalle_ = std::move(imprimir); }

    int filtro() const { return filtro_; }
    const Rango& rangoActual() const { return rango_; }
    std::optional<QString> cajero() const { return cajero_; }
    bool esAdministrador() const;
    QString textoChipRango() const;

private:
    std::optional<QString> idNegocio() const;
    void construir();
    void render();
    void renderChips();
    void renderCajeros();
    void renderLista();
    QWidget* construirTarjeta(const CorteCaja& corte);
    QWidget* construirVacio();
    void onScroll(int valor);

    Servicios s_;
    DialogoDetalleCorte::Imprimir imprimirDetalle_;
    int filtro_ = todos;
    Rango rango_;
    std::optional<QString> cajero_;
    bool primeraCarga_ = false;

    QList<QPushButton*> chips_;
    QWidget* filaCajero_ = nullptr;
    QComboBox* cajeros_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PullToRefresh* pull_ = nullptr;
    QWidget* lista_ = nullptr;
    QVBoxLayout* listaLayout_ = nullptr;
    QWidget* masCargando_ = nullptr;
    // What the list shows now, so a notification that changed nothing here keeps it.
    QStringList idsMostrados_;
    int estadoMostrado_ = -1;
};
