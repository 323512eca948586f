/*
 * Passes waste-record calls to the remote source with filters and stock flags unchanged. Any stock
 * movement is left to that source, and its exceptions reach whoever awaits the call.
 */
#include "data/repositories/erp_mermas_repository_impl.h"

QCoro::Task<QList<ErpMerma>> ErpMermasRepositoryImpl::getMermas(QString idNegocio, std::optional<QString> idGrupo,
                                                                std::optional<ErpMotivoMerma> motivo) {
    co_return co_await remoto_.getMermas(idNegocio, idGrupo, motivo);
}

QCoro::Task<ErpMerma> ErpMermasRepositoryImpl::registrarMerma(ErpMerma merma, bool descontarStock) {
    co_return co_await remoto_.registrarMerma(merma, descontarStock);
}

QCoro::Task<> ErpMermasRepositoryImpl::eliminarMerma(QString idMerma, bool devolverStock) {
    co_await remoto_.eliminarMerma(idMerma, devolverStock);
}
