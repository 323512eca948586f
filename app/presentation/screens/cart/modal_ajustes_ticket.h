#pragma once
// The ticket adjustments: delivery-fee tier, one discount (amount, percentage
// or coupon), a loyalty-points redemption, the tip and its beneficiary, and an
// extra charge, edited on a working copy spread over tabs. Nothing reaches the
// caller's cart until "Aplicar"; "Restablecer" clears the ticket's adjustments;
// closing otherwise leaves the ticket untouched. A waiter gets the tip alone.

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/cupon.h"
#include "domain/enums/tipo_tarifa_envio.h"
#include "presentation/widgets/adaptive_content.h"

class ActiveEmpleadoProvider;
class AppContainer;
class CartProvider;
class EmpleadosProvider;
class MarketingProvider;
class NegocioProvider;
class ProfileProvider;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class RegistroActividadProvider;
class SettingsProvider;
class TabCargoExtra;
class TabDescuentos;
class TabEnvioLlevar;
class TabPropina;
class TabPuntos;
class VentasRepository;

class ModalAjustesTicket : public AdaptiveContent {
    Q_OBJECT
public:
    struct Servicios {
        ActiveEmpleadoProvider* activo = nullptr;
        ProfileProvider* perfil = nullptr;
        MarketingProvider* marketing = nullptr;
        NegocioProvider* negocio = nullptr;
        SettingsProvider* settings = nullptr;
        EmpleadosProvider* empleados = nullptr;
        RegistroActividadProvider* registro = nullptr;
        VentasRepository* ventas = nullptr;  // the administrators' alert
    };
    static Servicios serviciosDe(AppContainer& container);

    // How the modal ended.
    enum Resultado { cancelado = 0, aplicado = 1, restablecido = 2 };

    // A centred dialog (the wide cart panel) or a bottom sheet (the phone sheet)
    // over the caller's own cart; both complete when the modal closes.
    static QCoro::Task<> showDialog(QWidget* context, CartProvider& cart, Servicios servicios);
    static QCoro::Task<> showModal(QWidget* context, CartProvider& cart, Servicios servicios);

    ModalAjustesTicket(CartProvider& cart, Servicios servicios, QWidget* parent = nullptr);
    ~ModalAjustesTicket() override;

    bool esMesero() const { return esMesero_; }
    bool mostrarTabEnvio() const { return mostrarTabEnvio_; }
    QStringList tabNames() const;
    void selectTab(const QString& name);
    QString titulo() const;
    QString encabezado() const;

    QTabBar* tabBar() const { return tabBar_; }
    TabEnvioLlevar* tabEnvio() const { return tabEnvio_; }
    TabDescuentos* tabDescuentos() const { return tabDescuentos_; }
    TabPuntos* tabPuntos() const { return tabPuntos_; }
    TabPropina* tabPropina() const { return tabPropina_; }
    TabCargoExtra* tabCargo() const { return tabCargo_; }
    QPushButton* restablecerButton() const { return restablecer_; }
    QPushButton* cancelarButton() const { return cancelar_; }
    QPushButton* aplicarButton() const { return aplicar_; }
    QAbstractButton* closeButton() const { return close_; }

    // The working copy's fields.
    QLineEdit* costoEspecialCtrl() const { return costoEspecialCtrl_; }
    QLineEdit* descuentoMontoCtrl() const { return descuentoMontoCtrl_; }
    QLineEdit* descuentoPorcentajeCtrl() const { return descuentoPorcentajeCtrl_; }
    QLineEdit* cuponCtrl() const { return cuponCtrl_; }
    QLineEdit* propinaValorCtrl() const { return propinaValorCtrl_; }
    QLineEdit* cargoValorCtrl() const { return cargoValorCtrl_; }
    QLineEdit* cargoConceptoCtrl() const { return cargoConceptoCtrl_; }
    QLineEdit* puntosManualCtrl() const { return puntosManualCtrl_; }
    int tipoDescuento() const { return tipoDescuento_; }
    TipoTarifaEnvio tipoTarifa() const { return tipoTarifa_; }
    const std::optional<Cupon>& cuponValidado() const { return cuponValidado_; }
    const std::optional<QString>& cuponError() const { return cuponError_; }
    bool validandoCupon() const { return validandoCupon_; }
    std::optional<QString> idEmpleadoPropina() const { return idEmpleadoPropina_; }
    std::optional<QString> nombreEmpleadoPropina() const { return nombreEmpleadoPropina_; }

    // The footer's actions.
    QCoro::Task<> validarCupon();
    void guardarCambios();
    void limpiarTodo();
    void cancelar();

private:
    // What a value field loaded with, and the ticket's value behind it: applied
    // untouched (same text, same kind), the field writes that value back.
    struct Cargado {
        QString texto;
        double valor = 0;
        int tipo = 0;
    };
    static double valorDe(const QLineEdit* campo, const Cargado& cargado, int tipo);

    void cargar();
    void render();
    void registrarDescuento(int tipo, double monto, double porcentaje, const QString& etiqueta, double subtotalPrevio);
    double tarifaEstandarLlevar() const;

    QPointer<CartProvider> cart_;
    Servicios s_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);

    // Working copy.
    bool esMesero_ = false;
    bool mostrarTabEnvio_ = false;
    TipoTarifaEnvio tipoTarifa_ = TipoTarifaEnvio::estandar;
    int tipoDescuento_ = 0;
    std::optional<Cupon> cuponValidado_;
    std::optional<QString> cuponError_;
    bool validandoCupon_ = false;
    int tipoPropina_ = 0;
    std::optional<QString> idEmpleadoPropina_;
    std::optional<QString> nombreEmpleadoPropina_;
    int tipoCargo_ = 0;
    bool aplicarPuntosLocal_ = false;
    int puntosACanjearLocal_ = 0;
    bool esRedondeoLocal_ = false;
    Cargado costoEspecialCargado_, descuentoMontoCargado_, descuentoPorcentajeCargado_, propinaCargada_, cargoCargado_;

    QLineEdit* costoEspecialCtrl_;
    QLineEdit* descuentoMontoCtrl_;
    QLineEdit* descuentoPorcentajeCtrl_;
    QLineEdit* cuponCtrl_;
    QLineEdit* propinaValorCtrl_;
    QLineEdit* cargoValorCtrl_;
    QLineEdit* cargoConceptoCtrl_;
    QLineEdit* puntosManualCtrl_;

    QLabel* encabezado_;
    QLabel* titulo_;
    QAbstractButton* close_;
    QTabBar* tabBar_;
    QStackedWidget* cuerpos_;
    TabEnvioLlevar* tabEnvio_ = nullptr;
    TabDescuentos* tabDescuentos_ = nullptr;
    TabPuntos* tabPuntos_ = nullptr;
    TabPropina* tabPropina_ = nullptr;
    TabCargoExtra* tabCargo_ = nullptr;
    QPushButton* restablecer_;
    QPushButton* cancelar_;
    QPushButton* aplicar_;
};
