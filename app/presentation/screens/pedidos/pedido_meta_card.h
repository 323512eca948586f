#pragma once
// The first card of the order detail: one labelled row each for who and what
// the order is about, several with a small button that starts an action on it
// (copy the courier's data, an errand's maps links, the payment method, a local
// courier, the tip, the appointment; the table is the detail's own).

#include <QtCore/QMap>
#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/venta.h"

class QLabel;

class AppContainer;
class QVBoxLayout;
class QPushButton;

class PedidoMetaCard : public QFrame {
    Q_OBJECT
public:
    struct Params {
        Venta venta;
        bool procesando = false;
        std::function<void()> onAsignarMesa;
        std::function<void()> onRecargar;
        QMap<QString, DetalleVentaDraft> drafts;
        // "parcial" or "total" when an authorisation request of this order awaits an administrator.
        std::optional<QString> tipoSolicitudPendiente;
    };

    // context: the screen dialogs are shown over; it outlives a rebuilt card.
    PedidoMetaCard(AppContainer& c, Params params, QWidget* context, QWidget* parent = nullptr);

    // The attendant: the employee who took the order, else the fleet operator.
    static std::optional<QString> atendidoPor(AppContainer& c, const Venta& v);

    QPushButton* boton(const QString& fila, const QString& texto) const;

    QCoro::Task<> compartirDatosRepartidor();
    QCoro::Task<> agregarLink(bool esOrigen);
    QCoro::Task<> cambiarMetodoPago();
    QCoro::Task<> asignarRepartidorLocal();
    QCoro::Task<> cambiarPropina();
    QCoro::Task<> cambiarFechaHoraCita();
    QCoro::Task<> abrirEnlace(QString enlace);

private:
    void row(const QString& etiqueta, const QString& valor, const QColor& color);
    void rowConBoton(const QString& etiqueta, const QString& valor, const QString& boton, std::function<void()> accion,
                     const QColor& color);
    void agregarFila(const QString& etiqueta, const QList<QWidget*>& resto, const QColor& color);
    void alinearEtiquetas();
    void phoneRow(const QString& etiqueta, const QString& telefono);
    void linkMapsRow(const QString& etiqueta, const QString& lugar, const QString& enlace, bool esOrigen);
    void direccionRow();
    QString mapsBase() const;
    void recargar() const {
        if (p_.onRecargar) p_.onRecargar();
    }

    AppContainer& c_;
    Params p_;
    QWidget* contexto_;
    QVBoxLayout* filas_ = nullptr;
    QList<QLabel*> etiquetas_;
};
