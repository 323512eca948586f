#pragma once
// The errand form of a delivery fleet: origin, tasks and fee typed here, the
// customer and destination taken from the ticket (set by the customer selector).
// Checks run in the form's order before anything is sent; the back end draws the
// folio and the delivery PIN and files the errand under the caller's fleet.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "presentation/providers/cart/cart_provider.h"

namespace backendkit {
class BackendClient;
}

struct MandadoCreado {
    QString idVenta, folio, pin, telefono;
};

struct FormularioMandadoState {
    QString nombreOrigen, linkOrigen;
    QString costoEnvio = QStringLiteral("35.00");
    QStringList tareas;
    bool guardando = false;
    std::optional<MandadoCreado> creado;
};

class FormularioMandadoProvider : public QObject {
    Q_OBJECT
public:
    using AvisarError = std::function<void(const QString&)>;

    FormularioMandadoProvider(backendkit::BackendClient& client, CartProvider& cart, AvisarError avisar,
                              QObject* parent = nullptr);
    ~FormularioMandadoProvider() override;

    const FormularioMandadoState& state() const { return state_; }

    void setNombreOrigen(const QString& v);
    void setLinkOrigen(const QString& v);
    void setCostoEnvio(const QString& v);
    // A trimmed, non-empty task is appended; true when it was.
    bool agregarTarea(const QString& texto);
    void eliminarTarea(int indice);
    // The errand filed; none when a check stopped it or the back end refused it.
    QCoro::Task<std::optional<MandadoCreado>> guardar();

    static inline const QList<double> kTarifasRapidas{30, 40, 50, 60};

signals:
    void changed();

private:
    void setState(FormularioMandadoState s);

    backendkit::BackendClient& client_;
    QPointer<CartProvider> cart_;
    AvisarError avisar_;
    FormularioMandadoState state_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
