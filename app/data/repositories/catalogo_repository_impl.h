#pragma once
// The catalogue of a business in the back end, served from the local mirror
// first. Reads answer from the mirror when it holds rows and refresh it behind
// the caller; forced reads go to the back end and fall back to the mirror.
// Writes go to the mirror first, then to the back end.

#include "domain/repositories/catalogo_repository.h"

#include <memory>

namespace backendkit {
class BackendClient;
}
class CatalogoLocalDataSource;

class CatalogoRepositoryImpl : public CatalogoRepository {
public:
    CatalogoRepositoryImpl(const backendkit::BackendClient& client, CatalogoLocalDataSource& local);
    ~CatalogoRepositoryImpl() override;

    QCoro::Task<QList<Producto>> getProductos(QString idNegocio, bool forceRefresh = false,
                                              bool soloActivos = false) override;
    QCoro::Task<QList<Categoria>> getCategorias(QString idNegocio, bool forceRefresh = false) override;
    QCoro::Task<QList<GrupoPersonalizacion>> getGruposModificadores(QString idNegocio,
                                                                    bool forceRefresh = false) override;
    QCoro::Task<> upsertProducto(Producto producto) override;
    QCoro::Task<> upsertCategoria(Categoria categoria) override;
    QCoro::Task<> upsertGrupoModificador(GrupoPersonalizacion grupo) override;
    QCoro::Task<> eliminarGrupoModificador(QString idGrupo) override;
    QCoro::Task<> guardarCatalogoLote(QString idNegocio, QList<Categoria> categorias,
                                      QList<GrupoPersonalizacion> grupos, QList<Producto> productos,
                                      std::optional<QString> idImportacion = std::nullopt) override;
    QCoro::Task<> guardarProductoLocal(Producto producto) override;
    QCoro::Task<> setProductoHorarioDisponibilidad(QString idProducto, QList<int> dias, QString horaInicio,
                                                   QString horaFin) override;
    QCoro::Task<> setCategoriaHorarioDisponibilidad(QString idCategoria, QList<int> dias, QString horaInicio,
                                                    QString horaFin) override;
    QCoro::Task<> setProductoPublicadoB2c(QString idProducto, bool publicado) override;
    QCoro::Task<> setCategoriaPublicadoB2c(QString idCategoria, bool publicado) override;
    QCoro::Task<> setProductosDeCategoriaPublicadoB2c(QString idCategoria) override;
    QCoro::Task<> setTodosProductosPublicadoB2c(QString idNegocio, bool publicado) override;
    QCoro::Task<> setTodasCategoriasPublicadoB2c(QString idNegocio, bool publicado) override;
    QCoro::Task<> publicarCategoriaB2c(QString idCategoria, bool publicado) override;
    QCoro::Task<> publicarCatalogoB2c(QString idNegocio, bool publicado) override;

    // Background refreshes of the mirror still running (tests wait for 0).
    int revalidacionesEnCurso() const { return *enCurso_; }

private:
    QCoro::Task<QList<Producto>> fetchProductos(QString idNegocio, bool soloActivos) const;
    QCoro::Task<QList<Categoria>> fetchCategorias(QString idNegocio) const;
    QCoro::Task<QList<GrupoPersonalizacion>> fetchGrupos(QString idNegocio) const;

    QCoro::Task<> revalidarProductos(QString idNegocio, bool soloActivos);
    QCoro::Task<> revalidarCategorias(QString idNegocio);
    QCoro::Task<> revalidarGrupos(QString idNegocio);
    // Puts the mirror back after a refused group write.
    QCoro::Task<> deshacerGrupo(std::optional<GrupoPersonalizacion> previo, QString idGrupo);

    const backendkit::BackendClient& client_;
    CatalogoLocalDataSource& local_;
    // Shared with the background refreshes, which outlive a read and may outlive us.
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
    std::shared_ptr<int> enCurso_ = std::make_shared<int>(0);
};
