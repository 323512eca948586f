#pragma once
// The catalogue of the active business as the rest of the program sees it:
// categories and products, the load status, and the device's own choices
// (point-of-sale filter, search text, favourites, category colours).

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/categoria.h"
#include "domain/entities/detalle_venta_draft.h"
#include "domain/entities/producto.h"

class CatalogoRepository;
class DevicePreferences;

enum class CatalogoStatus { initial, loading, loaded, error };
QString toString(CatalogoStatus status);  // "CatalogoStatus.loaded"

struct CatalogoState {
    CatalogoStatus status = CatalogoStatus::initial;
    std::optional<QString> errorMessage;
    std::optional<QString> idNegocio;
    QList<Categoria> categorias;
    QList<Producto> productos;
    std::optional<QString> filtroPOS;
    std::optional<QString> filtroPrevio;
    QString queryBusqueda;
    QStringList favoritos;                    // insertion order
    QHash<QString, quint32> coloresCategorias;  // ARGB
};

class CatalogoProvider : public QObject {
    Q_OBJECT
public:
    static inline const QString kFiltroFavoritos = QStringLiteral("__favoritos__");
    using ImageSync = std::function<QCoro::Task<>(QStringList)>;

    // imageSync: downloads the catalogue's images to the local cache (may be empty).
    CatalogoProvider(CatalogoRepository& repository, DevicePreferences& prefs, ImageSync imageSync = {},
                     QObject* parent = nullptr);
    ~CatalogoProvider() override;

    const CatalogoState& state() const { return state_; }
    const QList<Categoria>& categorias() const { return state_.categorias; }
    const QList<Producto>& productos() const { return state_.productos; }
    CatalogoStatus status() const { return state_.status; }

    QCoro::Task<> cargarCatalogo(QString idNegocio);
    QCoro::Task<> sincronizarCatalogo(QString idNegocio);
    void armonizarColoresCategorias();
    QColor getColorForCategoria(const std::optional<QString>& idCategoria, const std::optional<QString>& nombre);
    void setFiltroPOS(const std::optional<QString>& filtro);
    void setQueryBusqueda(const QString& texto);
    void clearQueryBusqueda();
    bool esFavorito(const QString& idProducto) const { return state_.favoritos.contains(idProducto); }
    QCoro::Task<> toggleFavorito(QString idNegocio, QString idProducto);
    std::optional<Categoria> getCategoria(const QString& idCategoria) const;
    std::optional<QString> getNombreCategoria(const std::optional<QString>& idCategoria) const;
    // Lets a failure through; the error text stays in the state.
    QCoro::Task<> upsertCategoria(Categoria categoria);
    void descontarStockDeVenta(const QList<DetalleVentaDraft>& lineas);

    // Background work started and not yet finished (tests wait for 0).
    int tareasEnCurso() const { return *enCurso_; }

signals:
    void changed();

private:
    void setState(CatalogoState s);
    void recargarFavoritos(CatalogoState& s, const QString& idNegocio) const;
    void recargarColores(CatalogoState& s, const QString& idNegocio) const;
    // Harmonises s's colours; true when they changed.
    bool armonizar(CatalogoState& s) const;
    void guardarColores(const CatalogoState& s);
    void sincronizarImagenes(const CatalogoState& s, const char* okLine);
    QCoro::Task<> revalidarEnSegundoPlano(QString idNegocio);
    bool sigueVigente(const QString& idNegocio) const { return state_.idNegocio == idNegocio; }

    CatalogoRepository& repository_;
    DevicePreferences& prefs_;
    ImageSync imageSync_;
    CatalogoState state_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
    std::shared_ptr<int> enCurso_ = std::make_shared<int>(0);
};
