/*
 * Unpacks the parameters into the repository's argument order, which differs from the struct's,
 * and returns its session.
 */
#include "domain/usecases/abrir_caja_use_case.h"

#include "domain/repositories/cortes_caja_repository.h"

QCoro::Task<CorteCaja> AbrirCajaUseCase::call(Params p) {
    co_return co_await repository_.abrirCaja(p.esSuperAdmin, p.fondoInicial, p.idNegocio, p.idUsuario);
}
