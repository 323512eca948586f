#pragma once
// One past or running cash-register session: the cash that should be in the
// drawer (the same rule as the cut screen and the stored close), its sales by
// method, its movements, and the reprint of its cut ticket or its PDF report.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "core/printing/print_document_inputs.h"
#include "domain/entities/detalle_corte_completo.h"
#include "presentation/screens/caja/corte_caja_cifras.h"

class CortesCajaProvider;
class NegocioProvider;
class PrintersProvider;
class QVBoxLayout;
class QPushButton;

class DialogoDetalleCorte : public QDialog {
    Q_OBJECT
public:
    // No wider than the window it opens over.
    QSize sizeHint() const override;
    struct Servicios {
        CortesCajaProvider* cortes = nullptr;
        PrintersProvider* impresoras = nullptr;  // may be none: nothing prints
        NegocioProvider* negocio = nullptr;
    };
    // Sends the cut ticket (by default through the cashier printers of the registry).
    using Imprimir = std::function<QCoro::Task<>(CorteCajaTicketInput)>;

    DialogoDetalleCorte(Servicios servicios, QString idCorte, QString nombreCajero, QWidget* parent = nullptr);

    void setImprimir(Imprimir imprimir) { imprimir_ = std::move(imprimir); }
    QCoro::Task<> reimprimir();
    QCoro::Task<> abrirInforme();

    bool cargando() const { return cargando_; }
    bool imprimiendo() const { return imprimiendo_; }
    const std::optional<DetalleCorteCompleto>& detalle() const { return detalle_; }
    const CorteCajaCifras& cifras() const { return cifras_; }
    QString nombreCajero() const;
    QString estacion() const;

private:
    QCoro::Task<> cargar();
    void render();
    QWidget* construirDetalle();

    Servicios s_;
    QString idCorte_;
    QString nombreRespaldo_;
    Imprimir imprimir_;
    bool cargando_ = true;
    bool imprimiendo_ = false;
    std::optional<DetalleCorteCompleto> detalle_;
    std::optional<QString> error_;
    CorteCajaCifras cifras_;
    QVBoxLayout* raiz_ = nullptr;
    QWidget* contenido_ = nullptr;
    QPushButton* reimprimir_ = nullptr;
};
