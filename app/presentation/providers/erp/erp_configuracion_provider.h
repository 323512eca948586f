#pragma once
// The console's settings of the active business. One save runs at a time, built
// from the latest record: changes asked for while a save runs are joined into the
// next one, so none undoes another. A load for another business drops the held
// settings first; sign-out clears them.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

#include "domain/entities/erp_configuracion.h"

class ErpConfiguracionRepository;

class ErpConfiguracionProvider : public QObject {
    Q_OBJECT
public:
    explicit ErpConfiguracionProvider(ErpConfiguracionRepository& repo, QObject* parent = nullptr);
    ~ErpConfiguracionProvider() override;

    const std::optional<ErpConfiguracion>& configuracion() const { return configuracion_; }
    bool isLoading() const { return cargando_ > 0; }

    // Never fails: a failure keeps what is held (for the same business).
    QCoro::Task<> cargarConfiguracion(QString idNegocio);
    // Saves the whole record and holds the answer. Raises the back end's error.
    QCoro::Task<> guardarConfiguracion(ErpConfiguracion configuracion);
    // Each saves one setting over the held record; nothing when none is held.
    QCoro::Task<> actualizarMoneda(QString simbolo, QString codigo);
    QCoro::Task<> actualizarGrupoPredeterminado(std::optional<QString> idGrupo);
    QCoro::Task<> actualizarProrrateo(QList<QPair<QString, double>> prorrateo);
    QCoro::Task<> actualizarDiasAnticipacion(int dias);
    QCoro::Task<> toggleNotificacionesLocales(bool valor);
    QCoro::Task<> toggleExigirPin(bool valor);
    void limpiar();

signals:
    void changed();
    void loteTerminado();

private:
    QCoro::Task<> actualizar(ErpConfiguracion::Patch cambio);
    QCoro::Task<> guardar(ErpConfiguracion configuracion);

    ErpConfiguracionRepository& repo_;
    std::optional<ErpConfiguracion> configuracion_;
    int cargando_ = 0;
    quint64 generacion_ = 0;  // loads and business changes
    // Changes not sent yet, joined; requests are numbered so each waits for its batch.
    ErpConfiguracion::Patch pendiente_;
    quint64 pedidos_ = 0;
    bool guardando_ = false;
    quint64 ultimoLote_ = 0;              // last request included in the finished batch
    std::exception_ptr errorUltimoLote_;  // its failure, for every request in it
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
