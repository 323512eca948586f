#pragma once
// What the consumer app shows of a business: its master switch, which categories
// and products are published and when they are available. Every change is shown at
// once and undone when the back end refuses it. Not bound to the active business:
// its screen loads it for the business it names.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/categoria.h"
#include "domain/entities/producto.h"

class CatalogoRepository;
class NegocioRepository;

enum class VisibilidadB2cStatus { initial, loading, loaded, error };

struct VisibilidadB2cState {
    VisibilidadB2cStatus status = VisibilidadB2cStatus::initial;
    std::optional<QString> error;
    bool b2cHabilitado = true;
    QList<Categoria> categorias;  // active, by name
    QList<Producto> productos;    // active, by name
};

class VisibilidadB2cProvider : public QObject {
    Q_OBJECT
public:
    VisibilidadB2cProvider(CatalogoRepository& catalogo, NegocioRepository& negocios, QObject* parent = nullptr);
    ~VisibilidadB2cProvider() override;

    const VisibilidadB2cState& state() const { return state_; }

    // Never fails: a failure keeps the lists and leaves status error.
    QCoro::Task<> cargar(QString idNegocio);
    // The changes raise the back end's failure after putting back what they changed.
    QCoro::Task<> toggleNegocio(QString idNegocio, bool habilitado);
    QCoro::Task<> toggleProducto(QString idProducto, bool publicado);
    // Published: its held products are published too; hidden: they keep their flags.
    QCoro::Task<> toggleCategoria(QString idCategoria, bool publicado);
    QCoro::Task<> aplicarATodos(QString idNegocio, bool publicado);
    // Days in the order given (1 Monday … 7 Sunday); times HH:MM:SS.
    QCoro::Task<> actualizarProductoHorario(QString idProducto, QList<int> dias, QString inicio, QString fin);
    QCoro::Task<> actualizarCategoriaHorario(QString idCategoria, QList<int> dias, QString inicio, QString fin);
    // The held products of the category (none: those without a category), in held order.
    QList<Producto> productosDeCategoria(const std::optional<QString>& idCategoria) const;

signals:
    void changed();

private:
    void setState(VisibilidadB2cState s);
    // Shows `cambio`, then awaits `escribir()`; when the write fails, `restaurar` puts back
    // into the state then held what the change replaced, and the failure is raised.
    template <typename Escribir, typename Restaurar>
    QCoro::Task<> cambiar(VisibilidadB2cState cambio, Escribir escribir, Restaurar restaurar);
    // The same for the record of `lista` with id `id`, changed by `patch`; none held: nothing is sent.
    template <typename T, typename Escribir>
    QCoro::Task<> cambiarRegistro(QList<T> VisibilidadB2cState::*lista, QString id, typename T::Patch patch,
                                  Escribir escribir);

    CatalogoRepository& catalogo_;
    NegocioRepository& negocios_;
    VisibilidadB2cState state_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
