#include "presentation/screens/pos/busqueda_pos.h"

#include <QtCore/QHash>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/utils/search_utils.h"

namespace {

constexpr int kRecientes = 24;
constexpr qsizetype kPosicionesGuardadas = 60000;  // over all kept results

// The first category with each id gives the name, as the catalogue looks it up.
QHash<QString, QString> nombresDeCategoria(const QList<Categoria>& categorias) {
    QHash<QString, QString> out;
    for (const Categoria& c : categorias)
        if (!out.contains(c.idCategoria)) out.insert(c.idCategoria, c.nombre);
    return out;
}

QString haystack(const Producto& p, const QHash<QString, QString>& nombres) {
    return SearchUtils::productHaystack(p, p.idCategoria ? nombres.value(*p.idCategoria) : QString());
}

// Positions sorted by lower-cased name, equal names in catalogue order.
QList<qsizetype> ordenPorNombre(const QList<Producto>& productos) {
    std::vector<std::pair<QString, qsizetype>> claves;
    claves.reserve(size_t(productos.size()));
    for (qsizetype i = 0; i < productos.size(); ++i) claves.emplace_back(productos[i].nombre.toLower(), i);
    std::stable_sort(claves.begin(), claves.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<qsizetype> out;
    out.reserve(productos.size());
    for (const auto& c : claves) out.append(c.second);
    return out;
}

// What a word surely leaves in a text it matches: itself, or the stem a
// plural ending lets it drop.
QString nucleo(const QString& w) {
    if (w.size() >= 4 && w.endsWith(QLatin1String("es"))) return w.chopped(2);
    if (w.size() >= 3 && w.endsWith(QLatin1Char('s'))) return w.chopped(1);
    return w;
}

// Bits of a character and of a pair, apart from each other.
inline quint32 bitDe(char16_t c) { return (quint32(c) * 0x9E3779B1u) >> 23; }
inline quint32 bitDe(char16_t a, char16_t b) { return ((quint32(a) << 16 | b) * 0x85EBCA6Bu + 0x27D4EB2Fu) >> 23; }

}  // namespace

BusquedaPos::Firma BusquedaPos::firma(QStringView texto) {
    Firma f{};
    auto poner = [&f](quint32 bit) { f[bit >> 6] |= quint64(1) << (bit & 63); };
    const char16_t* t = texto.utf16();
    for (qsizetype i = 0; i < texto.size(); ++i) {
        poner(bitDe(t[i]));
        if (i > 0) poner(bitDe(t[i - 1], t[i]));
    }
    return f;
}

BusquedaPos& BusquedaPos::compartida() {
    static BusquedaPos busqueda;
    return busqueda;
}

bool BusquedaPos::acota(const QStringList& antes, const QStringList& despues) {
    for (const QString& w : antes) {
        const bool cubierta = std::any_of(despues.cbegin(), despues.cend(),
                                          [&](const QString& d) { return nucleo(d).contains(w); });
        if (!cubierta) return false;
    }
    return true;
}

void BusquedaPos::indexar(const QList<Producto>& productos, const QList<Categoria>& categorias) {
    if (indexado_ && productos.constData() == productos_.constData() && productos.size() == productos_.size() &&
        categorias.constData() == categorias_.constData() && categorias.size() == categorias_.size())
        return;
    productos_ = productos;
    categorias_ = categorias;
    indexado_ = true;
    conTextos_ = false;
    textos_.clear();
    firmas_.clear();
    porNombre_.clear();
    activos_.clear();
    conActivos_ = false;
    recientes_.clear();
}

void BusquedaPos::preparar() {
    // Made for the first search of each catalogue list (or while idle before it), not for its first paint.
    if (!indexado_ || conTextos_) return;
    const QHash<QString, QString> nombres = nombresDeCategoria(categorias_);
    textos_.reserve(productos_.size());
    firmas_.reserve(size_t(productos_.size()));
    for (const Producto& p : std::as_const(productos_)) {
        textos_ << haystack(p, nombres);
        firmas_.push_back(firma(textos_.last()));
    }
    porNombre_ = ordenPorNombre(productos_);
    conTextos_ = true;
}

QList<qsizetype> BusquedaPos::activos(const QList<Producto>& productos, const QList<Categoria>& categorias) {
    indexar(productos, categorias);
    if (!conActivos_) {
        const QList<Producto>& catalogo = productos_;
        for (qsizetype i = 0; i < catalogo.size(); ++i)
            if (catalogo[i].activo) activos_.append(i);
        conActivos_ = true;
    }
    return activos_;
}

QList<qsizetype> BusquedaPos::buscar(const QList<Producto>& productos, const QList<Categoria>& categorias,
                                    const QString& query) {
    const QStringList palabras = SearchUtils::queryWords(query.trimmed());
    if (palabras.isEmpty()) return {};
    indexar(productos, categorias);
    preparar();
    for (qsizetype i = 0; i < recientes_.size(); ++i) {
        if (recientes_[i].palabras != palabras) continue;
        recientes_.move(i, 0);
        return recientes_.first().posiciones;
    }
    // The smallest earlier result that holds every product of this one.
    const Resultado* base = nullptr;
    for (const Resultado& r : recientes_)
        if ((!base || r.posiciones.size() < base->posiciones.size()) && acota(r.palabras, palabras)) base = &r;
    Resultado nuevo;
    nuevo.palabras = palabras;
    // Read through const references: a write access would detach the held lists.
    const QList<Producto>& catalogo = productos_;
    const QStringList& textos = textos_;
    const QList<qsizetype>& candidatos = base ? base->posiciones : porNombre_;
    // A text that matches a word holds its stem, so the bits of every stem
    // must be in the text's; most texts that miss are passed over on those.
    Firma buscada{};
    for (const QString& w : palabras) {
        const Firma f = firma(nucleo(w));
        for (size_t k = 0; k < f.size(); ++k) buscada[k] |= f[k];
    }
    auto tieneBits = [&buscada](const Firma& f) {
        quint64 falta = 0;
        for (size_t k = 0; k < f.size(); ++k) falta |= buscada[k] & ~f[k];
        return falta == 0;
    };
    // A word the earlier search had holds for every product it found: only the others are looked for.
    QStringList porMirar;
    for (const QString& w : palabras)
        if (!base || !base->palabras.contains(w)) porMirar << w;
    for (qsizetype i : candidatos)
        if (tieneBits(firmas_[size_t(i)]) && catalogo[i].activo && SearchUtils::matchesWords(porMirar, textos[i]))
            nuevo.posiciones.append(i);
    // Nothing dropped: the same list, shared, so the grid finds its view ready.
    if (base && nuevo.posiciones.size() == base->posiciones.size()) nuevo.posiciones = base->posiciones;
    recientes_.prepend(std::move(nuevo));
    qsizetype guardados = 0;
    for (qsizetype i = 0; i < recientes_.size(); ++i) {
        guardados += recientes_[i].posiciones.size();
        if (i > 0 && (i >= kRecientes || guardados > kPosicionesGuardadas)) {
            recientes_.resize(i);
            break;
        }
    }
    return recientes_.first().posiciones;
}

QList<Producto> BusquedaPos::buscarEnTodo(const QList<Producto>& productos, const QList<Categoria>& categorias,
                                          const QString& query) {
    const QStringList palabras = SearchUtils::queryWords(query.trimmed());
    if (palabras.isEmpty()) return {};
    const QHash<QString, QString> nombres = nombresDeCategoria(categorias);
    QList<Producto> encontrados;
    for (const Producto& p : productos)
        if (p.activo && SearchUtils::matchesWords(palabras, haystack(p, nombres))) encontrados.append(p);
    QList<Producto> out;
    for (qsizetype i : ordenPorNombre(encontrados)) out.append(encontrados[i]);
    return out;
}
