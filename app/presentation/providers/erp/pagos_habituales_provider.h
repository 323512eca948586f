#pragma once
// The active business's recurring payments: the list, its filters, due counters and
// monthly commitment, and every write. A business change or sign-out empties it; a
// load that a newer one overtook, or that ends after the business changed, is dropped.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/repositories/pagos_habituales_repository.h"

class PagosHabitualesProvider : public QObject {
    Q_OBJECT
public:
    explicit PagosHabitualesProvider(PagosHabitualesRepository& repository, QObject* parent = nullptr);
    ~PagosHabitualesProvider() override;

    const QList<PagoHabitual>& pagos() const { return pagos_; }
    bool isLoading() const { return isLoading_; }
    const QString& idNegocio() const { return idNegocio_; }
    const QString& filtroTipo() const { return filtroTipo_; }
    const QString& busqueda() const { return busqueda_; }
    const std::optional<QString>& filtroGrupo() const { return filtroGrupo_; }

    void setFiltroTipo(const QString& clave);
    void setBusqueda(const QString& texto);
    // Notifies only when the group changes.
    void setFiltroGrupo(const std::optional<QString>& idGrupo);

    QList<PagoHabitual> pagosFiltrados() const;
    // Over every template, whatever the filters.
    int countVencidos() const;
    int countPorVencer() const;
    int countAlDia() const;
    int countInactivos() const;
    double totalCompromisoMensual() const;

    QCoro::Task<> cargarPagos(QString idNegocio);
    // Raise the back end's error after logging; the list is unchanged then.
    QCoro::Task<> guardarPagoHabitual(PagoHabitual pago);
    QCoro::Task<> eliminarPagoHabitual(QString idPagoHabitual, QString idNegocio);
    QCoro::Task<> toggleActivo(PagoHabitual pago);
    // Settles one occurrence, then reloads the business.
    QCoro::Task<> registrarPagoRealizado(PagosHabitualesRepository::PagoRealizado pago);

    void limpiar();

signals:
    void changed();

private:
    static bool pasaClave(const PagoHabitual& p, const QString& clave);

    PagosHabitualesRepository& repository_;
    QList<PagoHabitual> pagos_;
    bool isLoading_ = false;
    QString idNegocio_;
    QString filtroTipo_ = QStringLiteral("todos");
    QString busqueda_;
    std::optional<QString> filtroGrupo_;
    quint64 generacion_ = 0;  // moves on with each business change and sign-out
    quint64 carga_ = 0;       // the newest load started
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
