#pragma once
// The ledger repository: reads answer from the device mirror and refresh it in the
// background (the back end when the device is empty or the read is forced, the device
// again when the back end fails); writes go to the back end first, then to the mirror.

#include <memory>

#include "domain/repositories/erp_repository.h"

class ErpLocalDataSource;
class ErpRemoteDataSource;

class ErpRepositoryImpl : public ErpRepository {
public:
    ErpRepositoryImpl(ErpLocalDataSource& local, ErpRemoteDataSource& remote) : local_(local), remote_(remote) {}
    ~ErpRepositoryImpl() override { *vivo_ = false; }

    QCoro::Task<QList<ErpTransaccion>> getTransacciones(QString idNegocio, bool forceRefresh = false) override;
    QCoro::Task<ErpTransaccion> registrarTransaccion(ErpTransaccion transaccion, QString idOperacion = {}) override;
    QCoro::Task<> realizarTransferencia(QString idGrupoDestino, QString idGrupoOrigen, QString idNegocio,
                                        QString idUsuario, QString concepto, double monto,
                                        QString idOperacion = {}) override;
    QCoro::Task<QList<GrupoNegocio>> getGrupos(QString idNegocio, bool forceRefresh = false) override;
    QCoro::Task<GrupoNegocio> guardarGrupo(GrupoNegocio grupo) override;
    QCoro::Task<> eliminarGrupo(QString idGrupo, QString idNegocio) override;
    QCoro::Task<QList<ErpCategoria>> getCategorias(QString idNegocio, bool forceRefresh = false) override;
    QCoro::Task<ErpCategoria> guardarCategoria(ErpCategoria categoria) override;
    QCoro::Task<> eliminarCategoria(QString idCategoria, QString idNegocio) override;
    QCoro::Task<ErpCategoria> garantizarCategoriaIngresoPorDefecto(QString idNegocio) override;
    QCoro::Task<> inicializarDefaults(QString idNegocio) override;
    QCoro::Task<QList<ErpTransaccion>> procesarCorteCaja(QString idCorte, QString idNegocio,
                                                         QString idUsuario) override;

    // Background refreshes of the mirror still running (tests wait for 0).
    int revalidacionesEnCurso() const { return *enCurso_; }

private:
    ErpLocalDataSource& local_;
    ErpRemoteDataSource& remote_;
    // Shared with the background refreshes, which outlive a read and may outlive us.
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
    std::shared_ptr<int> enCurso_ = std::make_shared<int>(0);
};
