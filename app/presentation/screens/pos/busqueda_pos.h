#pragma once
// The point of sale's search over the catalogue, per keystroke on the
// interface thread. Each product's searched text and the name order are made
// once per catalogue list; the last searches are kept, so a keystroke that
// narrows the search looks only at what an earlier one found and one that
// deletes back finds its positions ready (the same list, shared). Results are
// positions in the catalogue list, never copies of its products.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <vector>

#include "domain/entities/categoria.h"
#include "domain/entities/producto.h"

class BusquedaPos {
public:
    // The positions in `productos` of the active products whose searched text
    // (SearchUtils::productHaystack with the category's name) holds every word
    // of the query, ordered by ProductGridLayout::nombreMenor, equal names in
    // catalogue order. A blank query gives nothing.
    QList<qsizetype> buscar(const QList<Producto>& productos, const QList<Categoria>& categorias, const QString& query);
    // The positions of the active products in catalogue order, the same list while the catalogue stays.
    QList<qsizetype> activos(const QList<Producto>& productos, const QList<Categoria>& categorias);

    // Makes the searched texts and the name order of the last catalogue list
    // given, if not made yet: the first keystroke then finds them ready.
    void preparar();

    // The same result as buscar() from a scan of the whole catalogue, nothing kept.
    static QList<Producto> buscarEnTodo(const QList<Producto>& productos, const QList<Categoria>& categorias,
                                        const QString& query);

    // True when a product that matches every word of `despues` surely matches
    // every word of `antes`, so the search for `despues` may look only at the
    // products found for `antes`.
    static bool acota(const QStringList& antes, const QStringList& despues);

    // The one the point-of-sale screens share.
    static BusquedaPos& compartida();

private:
    // The characters and character pairs a text holds, each set as one of 512
    // bits: a text whose bits miss one of a word's cannot hold the word.
    using Firma = std::array<quint64, 8>;
    static Firma firma(QStringView texto);

    struct Resultado {
        QStringList palabras;
        QList<qsizetype> posiciones;  // in the catalogue, in name order
    };
    void indexar(const QList<Producto>& productos, const QList<Categoria>& categorias);

    // Held, so the buffers compared to spot a new catalogue stay theirs.
    QList<Producto> productos_;
    QList<Categoria> categorias_;
    bool indexado_ = false;
    bool conTextos_ = false;
    QStringList textos_;
    std::vector<Firma> firmas_;  // of textos_
    QList<qsizetype> porNombre_;
    QList<qsizetype> activos_;
    bool conActivos_ = false;
    QList<Resultado> recientes_;  // most recent first
};
