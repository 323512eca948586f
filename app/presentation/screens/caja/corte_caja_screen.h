#pragma once
// The running cash-register session: whose it is and since when, what the
// system expects by payment method (administrators only: a cashier counts
// blind), its movements, the physical count of bills and coins, and the two
// actions of the session: a cash entry or exit, and the close.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "core/printing/print_document_inputs.h"
#include "domain/entities/corte_caja.h"
#include "domain/entities/movimiento_caja.h"
#include "domain/entities/printer_config.h"
#include "domain/entities/totales_ventas_corte.h"
#include "presentation/screens/caja/corte_caja_cifras.h"
#include "presentation/screens/caja/dialogo_autorizacion_cierre_caja.h"

class ActiveEmpleadoProvider;
class AppContainer;
class CortesCajaProvider;
class ErpProvider;
class PedidosProvider;
class MesasProvider;
class ProveedoresProvider;
class EmpleadosProvider;
class NegocioProvider;
class PrintersProvider;
class ProfileProvider;
class QScrollArea;
class QVBoxLayout;
class VentasProvider;

class CorteCajaScreen : public QWidget {
    Q_OBJECT
public:
    struct Servicios {
        CortesCajaProvider* cortes = nullptr;
        ActiveEmpleadoProvider* activo = nullptr;
        ProfileProvider* profile = nullptr;
        EmpleadosProvider* empleados = nullptr;  // may be none: the switch then lists the profile only
        VentasProvider* ventas = nullptr;
        NegocioProvider* negocio = nullptr;
        PrintersProvider* impresoras = nullptr;  // this device's printers, when registered
        PedidosProvider* pedidos = nullptr;      // refreshed once the session is closed
        ErpProvider* erp = nullptr;              // posts the closed session's income
        MesasProvider* mesas = nullptr;          // read again once sales go to credit
        ProveedoresProvider* proveedores = nullptr;  // names the suppliers of supplier payments
        AppContainer* container = nullptr;  // the movement dialog, the opening and the register choice
        DialogoAutorizacionCierreCaja::Servicios autorizacion{};
    };
    static Servicios serviciosDe(AppContainer& container);

    // Sends the cut ticket (by default to the cashier printers of the printer registry).
    using Imprimir = std::function<QCoro::Task<>(CorteCajaTicketInput)>;

    explicit CorteCajaScreen(Servicios servicios, QWidget* parent = nullptr);
    ~CorteCajaScreen() override;

    void setImprimir(Imprimir imprimir) { imprimir_ = std::move(imprimir); }

    // The physical count.
    double totalContado() const;
    bool hayConteo() const;
    void agregarDenominacion(double denominacion);
    void quitarDenominacion(double denominacion);
    void limpiarConteo();
    int tabIndex() const { return tabIndex_; }
    void setTabIndex(int index);
    bool cerrando() const { return cerrando_; }
    bool imprimirTicket() const { return imprimirTicket_; }

    // The closing flow over the figures last shown.
    QCoro::Task<> cerrarCaja();
    QCoro::Task<> refrescar();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Vista {
        bool admin = false;
        bool cajero = false;
        QString idUsuario;
        std::optional<CorteCaja> corte;
        QString nombre;
    };
    Vista vista() const;
    QString nombreUsuarioCaja(const QString& idUsuario) const;
    QString nombreProveedor(const std::optional<QString>& idProveedor) const;
    void render();
    void programarRender();
    void pedirTotales(const QString& idCorte);
    QCoro::Task<> cargarTotales(QString idCorte, quint64 generacion);
    void onUsuarioCajaChanged(const QString& idUsuario);

    QWidget* construirHeader(const Vista& v);
    QWidget* construirCajeroCard(const Vista& v, int ventas);
    QWidget* construirCajaCerrada(const Vista& v);
    QWidget* construirRestringida();
    QWidget* construirBanner();
    QWidget* construirHeroEfectivo(const CorteCaja& corte);
    QWidget* construirHeroTransferencias();
    QWidget* construirHeroTarjetas();
    QWidget* construirTabSelector();
    QWidget* construirMovimientos();
    QWidget* construirConteo();
    QWidget* construirAcciones(bool ancho);

    Servicios s_;
    Imprimir imprimir_;
    QVBoxLayout* raiz_ = nullptr;
    QWidget* contenido_ = nullptr;
    QList<QScrollArea*> scrolls_;
    bool ancho_ = false;
    bool renderPendiente_ = false;

    // Totals of the shown session.
    std::optional<QString> idCorteTotales_;
    TotalesVentasCorte totales_;
    bool cargandoTotales_ = false;
    quint64 genTotales_ = 0;
    CorteCajaCifras cifras_;

    bool flujo_ = false;  // a close flow is running (from its first step)
    bool cerrando_ = false;
    bool imprimirTicket_ = true;
    int tabIndex_ = 0;
    QList<QPair<double, int>> conteo_;
};
