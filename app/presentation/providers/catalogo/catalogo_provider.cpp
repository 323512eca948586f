/*
 * Holds the active business's catalogue and publishes each new version through changed(). A load
 * shows what the repository returns first and then refreshes it in the background, while a full
 * sync shows the loading status until fresh data arrives. Both copy the current state only after
 * their waits, so choices made meanwhile survive, and both drop results for a business that is no
 * longer active. Favourites and category colours are kept in the device preferences under a key
 * per business. Two shared values, a liveness flag and a task counter, outlive the object for the
 * sake of coroutines still running.
 */
#include "presentation/providers/catalogo/catalogo_provider.h"

#include "core/storage/device_preferences.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/catalogo_repository.h"
#include "presentation/utils/product_palette.h"

#include <QtCore/QDebug>
#include <QtGui/QColor>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The stored lists are found again by these prefixes plus the business id; a changed prefix would
// leave the saved choices unread.
QString favoritosKey(const QString& id) { return u"favoritos_"_s + id; }
QString coloresKey(const QString& id) { return u"cat_colors_"_s + id; }

// Counts a background task for as long as its coroutine frame lives, whichever way it exits. It
// shares ownership of the counter, so the decrement is valid even after the provider is gone.
struct EnCurso {
    explicit EnCurso(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
    ~EnCurso() { --*count; }
    std::shared_ptr<int> count;
};

// Categories come first, then products; absent and empty addresses are left out, and repeated ones
// are kept.
QStringList imagenesDe(const CatalogoState& s) {
    QStringList out;
    for (const Categoria& c : s.categorias)
        if (c.imagenUrl && !c.imagenUrl->isEmpty()) out << *c.imagenUrl;
    for (const Producto& p : s.productos)
        if (p.imagenUrl && !p.imagenUrl->isEmpty()) out << *p.imagenUrl;
    return out;
}

double clampStock(double v) { return std::clamp(v, 0.0, 999999.0); }

// What a sold line takes from the product's stock: a weighed line its weight in
// the product's unit (grams or millilitres for "gr"/"ml", else thousandths).
double cantidadDeStock(const DetalleVentaDraft& linea, const QString& unidad) {
    // Two units of 250 g take 500 from a product measured in "gr" and 0.5 from one measured in
    // "kg". A line without weight takes just its quantity, 2.
    if (!linea.pesoGramos) return linea.cantidad;
    if (unidad == u"gr"_s || unidad == u"ml"_s) return linea.cantidad * *linea.pesoGramos;
    return linea.cantidad * *linea.pesoGramos / 1000.0;
}

}  // namespace

QString toString(CatalogoStatus status) {
    switch (status) {
    case CatalogoStatus::initial: return u"CatalogoStatus.initial"_s;
    case CatalogoStatus::loading: return u"CatalogoStatus.loading"_s;
    case CatalogoStatus::loaded: return u"CatalogoStatus.loaded"_s;
    case CatalogoStatus::error: return u"CatalogoStatus.error"_s;
    }
    return {};
}

CatalogoProvider::CatalogoProvider(CatalogoRepository& repository, DevicePreferences& prefs, ImageSync imageSync,
                                   QObject* parent)
    : QObject(parent), repository_(repository), prefs_(prefs), imageSync_(std::move(imageSync)) {}

// Coroutines hold their own copy of this flag and test it after waiting, before they touch a
// member.
CatalogoProvider::~CatalogoProvider() { *vivo_ = false; }

void CatalogoProvider::setState(CatalogoState s) {
    state_ = std::move(s);
    emit changed();
}

void CatalogoProvider::recargarFavoritos(CatalogoState& s, const QString& idNegocio) const {
    s.favoritos.clear();
    // A missing list counts as empty, and a repeated id keeps its first position.
    for (const QString& id : prefs_.getStringList(favoritosKey(idNegocio)).value_or(QStringList{}))
        if (!s.favoritos.contains(id)) s.favoritos << id;
}

void CatalogoProvider::recargarColores(CatalogoState& s, const QString& idNegocio) const {
    s.coloresCategorias.clear();
    for (const QString& entrada : prefs_.getStringList(coloresKey(idNegocio)).value_or(QStringList{})) {
        const QStringList partes = entrada.split(u':');
        // An entry is the category id, a colon and the ARGB value in decimal: "c1:4278190335"
        // gives c1 the colour 0xFF0000FF. One with another number of parts, a non-number or a
        // value above 32 bits is skipped, and the rest still load.
        if (partes.size() != 2) continue;
        bool ok = false;
        const qulonglong valor = partes.at(1).toULongLong(&ok);
        if (!ok || valor > 0xFFFFFFFFull) continue;
        s.coloresCategorias.insert(partes.at(0), quint32(valor));
    }
}

// Hands the palette the categories by lower-case name along with the colours already held, so the
// order in which the repository lists them doesn't matter except between equal names. The result
// is merged in: colours of ids the palette doesn't return stay. The return value lets callers save
// only when something changed.
bool CatalogoProvider::armonizar(CatalogoState& s) const {
    if (s.categorias.isEmpty()) return false;
    QList<Categoria> ordenadas = s.categorias;
    std::stable_sort(ordenadas.begin(), ordenadas.end(), [](const Categoria& a, const Categoria& b) {
        return a.nombre.toLower() < b.nombre.toLower();
    });
    QList<QPair<QString, QString>> pares;
    for (const Categoria& c : ordenadas) pares.append({c.idCategoria, c.nombre});
    const QHash<QString, quint32> colores = ProductPalette::armonizarColoresCategorias(pares, s.coloresCategorias);
    bool cambio = false;
    for (auto it = colores.cbegin(); it != colores.cend(); ++it) {
        if (!s.coloresCategorias.contains(it.key()) || s.coloresCategorias.value(it.key()) != it.value()) {
            s.coloresCategorias.insert(it.key(), it.value());
            cambio = true;
        }
    }
    return cambio;
}

void CatalogoProvider::guardarColores(const CatalogoState& s) {
    // Without a business there is no key to save under.
    if (!s.idNegocio) return;
    QStringList entradas;
    for (auto it = s.coloresCategorias.cbegin(); it != s.coloresCategorias.cend(); ++it)
        entradas << it.key() + u':' + QString::number(it.value());
    (void)prefs_.setStringList(coloresKey(*s.idNegocio), entradas);  // not awaited
}

// Updates the colours without emitting changed(), so getColorForCategoria can call it from a
// listener that is reacting to that signal without setting it off again.
void CatalogoProvider::armonizarColoresCategorias() {
    CatalogoState s = state_;
    if (armonizar(s)) {
        state_.coloresCategorias = s.coloresCategorias;
        guardarColores(state_);
    }
}

void CatalogoProvider::sincronizarImagenes(const CatalogoState& s, const char* okLine) {
    if (!imageSync_) return;
    const QStringList imagenes = imagenesDe(s);
    // Captures nothing and takes everything as parameters: these are copied into the coroutine
    // frame, while captures would die with the lambda object at the end of this function. The line
    // to log is kept as a bare pointer, so it must be a string literal or live as long.
    auto tarea = [](ImageSync sync, QStringList lista, const char* ok) -> QCoro::Task<> {
        try {
            co_await sync(std::move(lista));
            qDebug().noquote() << QString::fromUtf8(ok);
        } catch (const std::exception& e) {
            qDebug().noquote() << u"[CatalogoProvider] Error al sincronizar imagenes en segundo plano: "_s + errorText(e);
        }
    };
    (void)tarea(imageSync_, imagenes, okLine);
}

// A business already loaded keeps its data on screen and is only refreshed in the background.
// Otherwise the status goes through loading to loaded or error, and the refresh follows a
// successful load only.
QCoro::Task<> CatalogoProvider::cargarCatalogo(QString idNegocio) {
    if (state_.idNegocio == idNegocio && state_.status == CatalogoStatus::loading) co_return;  // it revalidates at its end
    if (state_.idNegocio == idNegocio && state_.status == CatalogoStatus::loaded) {
        (void)revalidarEnSegundoPlano(idNegocio);
        co_return;
    }
    // A copy in the coroutine frame, since the member itself can't be read once the provider is
    // destroyed.
    const std::shared_ptr<bool> vivo = vivo_;
    {
        CatalogoState s = state_;
        s.idNegocio = idNegocio;
        s.status = CatalogoStatus::loading;
        recargarFavoritos(s, idNegocio);
        recargarColores(s, idNegocio);
        setState(std::move(s));
    }
    try {
        // Both requests are started before either is awaited, so they can overlap.
        auto categoriasTask = repository_.getCategorias(idNegocio);
        auto productosTask = repository_.getProductos(idNegocio);
        QList<Categoria> categorias = co_await std::move(categoriasTask);
        QList<Producto> productos = co_await std::move(productosTask);
        // A load of a business that is no longer the active one is dropped.
        if (!*vivo || !sigueVigente(idNegocio)) co_return;
        // Copied again after the waits: the search text, filter or favourites may have changed
        // since the loading state was set.
        CatalogoState s = state_;
        s.categorias = std::move(categorias);
        s.productos = std::move(productos);
        s.status = CatalogoStatus::loaded;
        if (armonizar(s)) guardarColores(s);
        setState(std::move(s));
    } catch (const std::exception& e) {
        // The flag is tested first because sigueVigente reads the state of an object that may be
        // gone.
        if (!*vivo || !sigueVigente(idNegocio)) co_return;
        CatalogoState s = state_;
        s.errorMessage = errorText(e);
        s.status = CatalogoStatus::error;
        setState(std::move(s));
        co_return;
    }
    (void)revalidarEnSegundoPlano(idNegocio);
}

// Leaves the status alone, and a failure is only logged, so the catalogue already shown stays in
// use.
QCoro::Task<> CatalogoProvider::revalidarEnSegundoPlano(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    const EnCurso marca(enCurso_);
    try {
        auto categoriasTask = repository_.getCategorias(idNegocio, true);
        auto productosTask = repository_.getProductos(idNegocio, true);
        auto gruposTask = repository_.getGruposModificadores(idNegocio, true);
        QList<Categoria> categorias = co_await std::move(categoriasTask);
        QList<Producto> productos = co_await std::move(productosTask);
        // The groups aren't kept here, but a failure to fetch them still abandons the whole
        // refresh.
        co_await std::move(gruposTask);
        if (!*vivo || !sigueVigente(idNegocio)) co_return;
        CatalogoState s = state_;
        s.categorias = std::move(categorias);
        s.productos = std::move(productos);
        if (armonizar(s)) guardarColores(s);
        setState(std::move(s));
        sincronizarImagenes(state_, "[CatalogoProvider] Imagenes en segundo plano sincronizadas.");
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[CatalogoProvider] error revalidación silenciosa: "_s + errorText(e);
    }
}

// Unlike the background refresh, it reports its outcome: the status becomes loading at once and
// ends as loaded or error, and a failure of any of the three requests counts as an error.
QCoro::Task<> CatalogoProvider::sincronizarCatalogo(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    {
        CatalogoState s = state_;
        s.idNegocio = idNegocio;
        s.status = CatalogoStatus::loading;
        recargarFavoritos(s, idNegocio);
        setState(std::move(s));
    }
    CatalogoState s;
    try {
        auto categoriasTask = repository_.getCategorias(idNegocio, true);
        auto productosTask = repository_.getProductos(idNegocio, true);
        auto gruposTask = repository_.getGruposModificadores(idNegocio, true);
        QList<Categoria> categorias = co_await std::move(categoriasTask);
        QList<Producto> productos = co_await std::move(productosTask);
        co_await std::move(gruposTask);
        if (!*vivo || !sigueVigente(idNegocio)) co_return;
        // The result is prepared in a local state and published once, after the try block, for
        // success and failure alike.
        s = state_;
        s.categorias = std::move(categorias);
        s.productos = std::move(productos);
        if (armonizar(s)) guardarColores(s);
        sincronizarImagenes(s, "[CatalogoProvider] Imagenes sincronizadas en segundo plano.");
        s.status = CatalogoStatus::loaded;
    } catch (const std::exception& e) {
        if (!*vivo || !sigueVigente(idNegocio)) co_return;
        s = state_;
        s.errorMessage = errorText(e);
        s.status = CatalogoStatus::error;
    }
    setState(std::move(s));
}

// Without an id the colour comes from the name alone and isn't stored. With one, a stored colour
// wins; failing that, the known categories are harmonised, and an id still without a colour gets
// one from its text, which is saved so that later calls return the same.
QColor CatalogoProvider::getColorForCategoria(const std::optional<QString>& idCategoria,
                                              const std::optional<QString>& nombre) {
    if (!idCategoria) return QColor::fromRgba(ProductPalette::colorForCategoria(nombre.value_or(QString())));
    if (!state_.coloresCategorias.contains(*idCategoria) && !state_.categorias.isEmpty()) armonizarColoresCategorias();
    if (!state_.coloresCategorias.contains(*idCategoria)) {
        QString texto = nombre.value_or(QString());
        // A name passed in is used as it is, even if empty; the category is looked up only when
        // none was given.
        if (!nombre)
            if (const auto c = getCategoria(*idCategoria)) texto = c->nombre;
        const quint32 color = ProductPalette::colorForCategoria(texto, idCategoria);
        state_.coloresCategorias.insert(*idCategoria, color);
        guardarColores(state_);
        return QColor::fromRgba(color);
    }
    return QColor::fromRgba(state_.coloresCategorias.value(*idCategoria));
}

// Favourites work as a switch that remembers what it replaced. From filter "c1", the first call
// stores c1 as filtroPrevio and shows favourites, and a second call brings c1 back. Choosing
// another filter, or none, forgets the stored one.
void CatalogoProvider::setFiltroPOS(const std::optional<QString>& filtro) {
    CatalogoState s = state_;
    if (filtro == kFiltroFavoritos) {
        if (s.filtroPOS == kFiltroFavoritos) {
            s.filtroPOS = s.filtroPrevio;
            s.filtroPrevio.reset();
        } else {
            s.filtroPrevio = s.filtroPOS;
            s.filtroPOS = kFiltroFavoritos;
        }
    } else {
        s.filtroPOS = filtro;
        s.filtroPrevio.reset();
    }
    setState(std::move(s));
}

void CatalogoProvider::setQueryBusqueda(const QString& texto) {
    CatalogoState s = state_;
    s.queryBusqueda = texto;
    setState(std::move(s));
}

void CatalogoProvider::clearQueryBusqueda() { setQueryBusqueda(QString()); }

QCoro::Task<> CatalogoProvider::toggleFavorito(QString idNegocio, QString idProducto) {
    const std::shared_ptr<bool> vivo = vivo_;
    CatalogoState s = state_;
    if (s.favoritos.contains(idProducto)) s.favoritos.removeAll(idProducto);
    else s.favoritos << idProducto;
    // Set before the save, so esFavorito and a second toggle see the new list at once; changed()
    // waits until the preferences have been written.
    state_.favoritos = s.favoritos;
    co_await prefs_.setStringList(favoritosKey(idNegocio), s.favoritos);
    if (!*vivo) co_return;
    emit changed();
}

std::optional<Categoria> CatalogoProvider::getCategoria(const QString& idCategoria) const {
    for (const Categoria& c : state_.categorias)
        if (c.idCategoria == idCategoria) return c;
    return std::nullopt;
}

std::optional<QString> CatalogoProvider::getNombreCategoria(const std::optional<QString>& idCategoria) const {
    if (!idCategoria) return std::nullopt;
    if (const auto c = getCategoria(*idCategoria)) return c->nombre;
    return std::nullopt;
}

// The repository is written first, and the category enters the state only once that has succeeded.
// The parameter is taken by value because it is used again after the wait.
QCoro::Task<> CatalogoProvider::upsertCategoria(Categoria categoria) {
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        co_await repository_.upsertCategoria(categoria);
    } catch (const std::exception& e) {
        if (*vivo) {
            CatalogoState s = state_;
            s.errorMessage = errorText(e);
            setState(std::move(s));
        }
        // Rethrown even if the provider is gone, so the caller learns of the failure either way.
        throw;
    }
    if (!*vivo) co_return;
    CatalogoState s = state_;
    auto it = std::find_if(s.categorias.begin(), s.categorias.end(),
                           [&](const Categoria& c) { return c.idCategoria == categoria.idCategoria; });
    // A known category keeps its place in the list. Colours are harmonised afterwards because a
    // new category needs one and a new name can change the order given to the palette.
    if (it != s.categorias.end()) *it = categoria;
    else s.categorias.append(categoria);
    if (armonizar(s)) guardarColores(s);
    setState(std::move(s));
}

// Lowers the stock held in memory after a sale. Lines build on each other: with 10 in stock, lines
// of 2 and 3 units of one product leave 8 and then 5. Products that aren't in the list or don't
// track stock are passed over.
void CatalogoProvider::descontarStockDeVenta(const QList<DetalleVentaDraft>& lineas) {
    CatalogoState s = state_;
    bool cambio = false;
    for (const DetalleVentaDraft& linea : lineas) {
        const auto it = std::find_if(s.productos.begin(), s.productos.end(),
                                     [&](const Producto& p) { return p.id == linea.idProducto; });
        if (it == s.productos.end() || !it->controlarStock) continue;
        Producto nuevo = *it;
        if (linea.idVariante && !nuevo.variantes.isEmpty()) {
            auto v = std::find_if(nuevo.variantes.begin(), nuevo.variantes.end(),
                                  [&](const ProductoVariante& x) { return x.idVariante == *linea.idVariante; });
            // A variant the product doesn't have skips the whole line, so the product's own stock
            // isn't lowered either.
            if (v == nuevo.variantes.end()) continue;
            // Subtracted in 64 bits so the difference can't overflow before it is clamped: 3 in
            // stock less 5 sold gives 0. The variant loses the quantity, not the weight.
            v->stock = int(std::clamp<qint64>(qint64(v->stock) - linea.cantidad, 0, 999999));
        }
        // Lowered for variant lines too, so a variant sale reduces both figures.
        nuevo.enStock = clampStock(nuevo.enStock - cantidadDeStock(linea, nuevo.unidadMedida));
        *it = nuevo;
        cambio = true;
        (void)[](CatalogoRepository& repo, Producto p) -> QCoro::Task<> {
            // The repository and the product are parameters, so this save doesn't depend on the
            // provider still existing. A failure is swallowed, and the lowered stock stays in the
            // state.
            try {
                co_await repo.guardarProductoLocal(std::move(p));
            } catch (...) {
            }
        }(repository_, nuevo);
    }
    // One signal for the whole sale, and none when no line touched a tracked product.
    if (cambio) setState(std::move(s));
}
