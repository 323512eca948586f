/*
 * Reads a menu from JSON into nested entities and writes it back under the same keys. Reading
 * descends from categories to products, then to variants and modifier groups with their options,
 * and the helpers at the top decide what an absent value becomes and throw on a wrong type. The
 * top-level read also merges and filters categories once the whole tree has been read.
 * exigirLimitesEnteros works on the raw text instead, so it has to run before parsing.
 */
#include "data/models/menu_ai_extraido_model.h"

#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtCore/QVariant>

#include "domain/errors/format_exception.h"

namespace {

// A missing key gives Undefined and an explicit null gives Null; the helpers treat both as not
// given.
bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

// Being noreturn, it lets the callers go on to use the value right after their type check.
[[noreturn]] void fallaCampo(const QString& key, const QString& expected) {
    throw FormatException(QStringLiteral("El campo \"%1\" del menú no es %2.").arg(key, expected));
}

QString textoCampo(const QJsonObject& o, const QString& key, const QString& fallback) {
    const QJsonValue v = o.value(key);
    if (absent(v)) return fallback;
    if (!v.isString()) fallaCampo(key, QStringLiteral("un texto"));
    return v.toString();
}

// An empty string counts as present here, so it is returned as a value and not as nullopt.
std::optional<QString> optText(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (absent(v)) return std::nullopt;
    if (!v.isString()) fallaCampo(key, QStringLiteral("un texto"));
    return v.toString();
}

// An absent price reads as 0, but a quoted one such as "12.50" fails. The sign is not checked.
double price(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (absent(v)) return 0.0;
    if (!v.isDouble()) fallaCampo(key, QStringLiteral("un número"));
    return v.toDouble();
}

// An integral JSON literal only: 1 reads, 1.0 does not.
int limit(const QJsonObject& o, const QString& key, int fallback) {
    const QJsonValue v = o.value(key);
    if (absent(v)) return fallback;
    // toVariant yields LongLong just for numbers that Qt holds as integers, so 1.5 is refused
    // here.
    if (!v.isDouble() || v.toVariant().typeId() != QMetaType::LongLong) fallaCampo(key, QStringLiteral("un número entero"));
    const qint64 n = v.toInteger();
    // Checked before the narrowing below: 3000000000 is a whole number but does not fit an int, so
    // it fails with the same message.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) fallaCampo(key, QStringLiteral("un número entero"));
    return int(n);
}

// An absent list reads as empty. One element that is not an object fails the whole list instead of
// being skipped.
template <class T, class Read>
QList<T> list(const QJsonObject& o, const QString& key, Read read) {
    const QJsonValue v = o.value(key);
    QList<T> out;
    if (absent(v)) return out;
    if (!v.isArray()) fallaCampo(key, QStringLiteral("una lista"));
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isObject()) fallaCampo(key, QStringLiteral("una lista de objetos"));
        out.append(read(e.toObject()));
    }
    return out;
}

template <class T>
QJsonArray array(const QList<T>& items) {
    QJsonArray out;
    // The element type picks the toJson overload, which is how the nested levels get written.
    for (const T& item : items) out.append(MenuAiExtraidoModel::toJson(item));
    return out;
}

}  // namespace

MenuAiExtraido MenuAiExtraidoModel::fromJson(const QJsonObject& json) {
    // The whole tree is read before filtering, so a wrong type fails the read even inside a
    // category that would have been dropped.
    const QList<CategoriaExtraida> leidas = list<CategoriaExtraida>(json, QStringLiteral("categorias"), categoriaFromJson);
    QList<CategoriaExtraida> orden;
    // Maps a trimmed name to its position in orden. Positions stay valid as orden grows because
    // nothing is removed from it during the loop.
    QHash<QString, qsizetype> porNombre;
    for (const CategoriaExtraida& c : leidas) {
        // Names are compared trimmed but case-sensitively: " Bebidas " joins "Bebidas", while
        // "bebidas" stays a separate category.
        const QString nombre = c.nombre.trimmed();
        if (nombre.isEmpty()) continue;
        // Trimming only decides whether a product is kept; its name is copied with its spaces.
        QList<ProductoExtraido> productos;
        for (const ProductoExtraido& p : c.productos)
            if (!p.nombre.trimmed().isEmpty()) productos.append(p);
        const auto it = porNombre.constFind(nombre);
        if (it == porNombre.constEnd()) {
            // Must come before the append, while the size still equals the index the new category
            // will get.
            porNombre.insert(nombre, orden.size());
            orden.append(CategoriaExtraida{nombre, productos});
        } else {
            orden[*it].productos.append(productos);
        }
    }
    MenuAiExtraido menu;
    // Empty categories are removed last, so one first seen without products keeps its place if a
    // later duplicate brings some.
    for (const CategoriaExtraida& c : orden)
        if (!c.productos.isEmpty()) menu.categorias.append(c);
    return menu;
}

CategoriaExtraida MenuAiExtraidoModel::categoriaFromJson(const QJsonObject& json) {
    CategoriaExtraida c;
    c.nombre = textoCampo(json, QStringLiteral("nombre"), c.nombre);
    c.productos = list<ProductoExtraido>(json, QStringLiteral("productos"), productoFromJson);
    return c;
}

ProductoExtraido MenuAiExtraidoModel::productoFromJson(const QJsonObject& json) {
    ProductoExtraido p;
    p.nombre = textoCampo(json, QStringLiteral("nombre"), p.nombre);
    p.descripcion = optText(json, QStringLiteral("descripcion"));
    p.precioBase = price(json, QStringLiteral("precio_base"));
    p.variantes = list<VarianteExtraida>(json, QStringLiteral("variantes"), varianteFromJson);
    p.modificadores = list<GrupoModificadoresExtraido>(json, QStringLiteral("modificadores"), grupoFromJson);
    return p;
}

VarianteExtraida MenuAiExtraidoModel::varianteFromJson(const QJsonObject& json) {
    VarianteExtraida v;
    v.nombre = textoCampo(json, QStringLiteral("nombre"), v.nombre);
    v.precio = price(json, QStringLiteral("precio"));
    return v;
}

GrupoModificadoresExtraido MenuAiExtraidoModel::grupoFromJson(const QJsonObject& json) {
    GrupoModificadoresExtraido g;
    g.nombreGrupo = textoCampo(json, QStringLiteral("nombre_grupo"), g.nombreGrupo);
    // Without limits in the JSON a group gets 0 and 1. The two are not compared with each other.
    g.minSelecciones = limit(json, QStringLiteral("min_selecciones"), 0);
    g.maxSelecciones = limit(json, QStringLiteral("max_selecciones"), 1);
    // Only the literal true counts.
    g.esRequerido = json.value(QStringLiteral("es_requerido")) == QJsonValue(true);
    g.opciones = list<OpcionModificadorExtraida>(json, QStringLiteral("opciones"), opcionFromJson);
    return g;
}

OpcionModificadorExtraida MenuAiExtraidoModel::opcionFromJson(const QJsonObject& json) {
    OpcionModificadorExtraida o;
    o.nombre = textoCampo(json, QStringLiteral("nombre"), o.nombre);
    o.precioExtra = price(json, QStringLiteral("precio_extra"));
    return o;
}

// A small scanner, not a parser: it remembers the last string and, when a colon follows it, checks
// the number after a limit key. For "max_selecciones": 2.0 it collects 2.0, finds the point and
// throws; with 2 it goes on.
void MenuAiExtraidoModel::exigirLimitesEnteros(QStringView t) {
    const qsizetype n = t.size();
    QString ultimaCadena;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t[i];
        if (c == u'"') {
            QString cadena;
            for (++i; i < n && t[i] != u'"'; ++i) {
                // Steps over the backslash so that an escaped quote does not end the string.
                if (t[i] == u'\\' && i + 1 < n) ++i;
                cadena.append(t[i]);
            }
            ultimaCadena = cadena;
            // i is on the closing quote here. Strings are consumed whole, so a colon inside one is
            // not taken for a key separator.
            continue;
        }
        if (c != u':') {
            // Space may stand between key and colon; other characters, such as the comma after a
            // string value, make the string no longer a candidate key.
            if (!c.isSpace()) ultimaCadena.clear();
            continue;
        }
        if (ultimaCadena != u"min_selecciones" && ultimaCadena != u"max_selecciones") continue;
        const QString clave = ultimaCadena;
        ultimaCadena.clear();
        qsizetype j = i + 1;
        while (j < n && t[j].isSpace()) ++j;
        qsizetype fin = j;
        while (fin < n && (t[fin].isDigit() || t[fin] == u'-' || t[fin] == u'+' || t[fin] == u'.' || t[fin] == u'e' || t[fin] == u'E')) ++fin;
        // Empty when the value is not a number, such as null or a quoted text. That passes here
        // and is left to limit().
        const QStringView numero = t.sliced(j, fin - j);
        // An exponent is refused even when the value is whole, as in 1e2.
        if (numero.contains(u'.') || numero.contains(u'e') || numero.contains(u'E'))
            fallaCampo(clave, QStringLiteral("un número entero"));
        // Leaves i on the last character consumed, since the loop's increment moves past it.
        i = fin - 1;
    }
}

QJsonObject MenuAiExtraidoModel::toJson(const MenuAiExtraido& menu) {
    return {{QStringLiteral("categorias"), array(menu.categorias)}};
}

QJsonObject MenuAiExtraidoModel::toJson(const CategoriaExtraida& categoria) {
    return {{QStringLiteral("nombre"), categoria.nombre}, {QStringLiteral("productos"), array(categoria.productos)}};
}

// A missing description is written as null, which optText reads back as nullopt.
QJsonObject MenuAiExtraidoModel::toJson(const ProductoExtraido& producto) {
    return {{QStringLiteral("nombre"), producto.nombre},
            {QStringLiteral("descripcion"), producto.descripcion ? QJsonValue(*producto.descripcion) : QJsonValue()},
            {QStringLiteral("precio_base"), producto.precioBase},
            {QStringLiteral("variantes"), array(producto.variantes)},
            {QStringLiteral("modificadores"), array(producto.modificadores)}};
}

QJsonObject MenuAiExtraidoModel::toJson(const VarianteExtraida& variante) {
    return {{QStringLiteral("nombre"), variante.nombre}, {QStringLiteral("precio"), variante.precio}};
}

QJsonObject MenuAiExtraidoModel::toJson(const GrupoModificadoresExtraido& grupo) {
    return {{QStringLiteral("nombre_grupo"), grupo.nombreGrupo},
            {QStringLiteral("min_selecciones"), grupo.minSelecciones},
            {QStringLiteral("max_selecciones"), grupo.maxSelecciones},
            {QStringLiteral("es_requerido"), grupo.esRequerido},
            {QStringLiteral("opciones"), array(grupo.opciones)}};
}

QJsonObject MenuAiExtraidoModel::toJson(const OpcionModificadorExtraida& opcion) {
    return {{QStringLiteral("nombre"), opcion.nombre}, {QStringLiteral("precio_extra"), opcion.precioExtra}};
}
