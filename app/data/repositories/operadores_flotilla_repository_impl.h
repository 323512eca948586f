/*
 * Adapts the remote data source to the repository interface with inline coroutines that add no
 * caching or error handling, so a failure in the source reaches the caller.
 */
#pragma once
#include "data/datasources/remote/operadores_flotilla_remote_data_source.h"
#include "domain/repositories/operadores_flotilla_repository.h"

class OperadoresFlotillaRepositoryImpl : public OperadoresFlotillaRepository {
public:
    explicit OperadoresFlotillaRepositoryImpl(OperadoresFlotillaRemoteDataSource& remote) : remote_(remote) {}

    /* An empty optional is passed on as it is, not turned into an error. */
    QCoro::Task<std::optional<QString>> idFlotillaAdministrada(QString idUsuario) override {
        co_return co_await remote_.idFlotillaAdministrada(std::move(idUsuario));
    }
    QCoro::Task<std::optional<OperadorFlotilla>> operadorActual() override { co_return co_await remote_.operadorActual(); }
    QCoro::Task<QList<OperadorFlotilla>> operadores(QString idFlotilla) override {
        co_return co_await remote_.operadores(std::move(idFlotilla));
    }

private:
    /* Borrowed, so the source must outlive the repository. */
    OperadoresFlotillaRemoteDataSource& remote_;
};
