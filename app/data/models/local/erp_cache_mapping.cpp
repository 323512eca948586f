// Finance records <-> finance entities. Every field is kept, so a record
// served from the cache and saved again erases nothing in the back end.

#include "data/datasources/local/stored_row.h"
#include "data/models/local/cache_serializer.h"
#include "data/models/local/stored_text_pool.h"
#include "data/models/local/erp_categoria_cache.h"
#include "data/models/local/erp_transaccion_cache.h"
#include "data/models/local/grupo_negocio_cache.h"
#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"
#include "domain/entities/grupo_negocio.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <charconv>
#include <limits>
#include <optional>

namespace {

// The split as this device writes it: a compact array of objects with the four
// keys, texts without escapes and plain numbers. Anything else is left to the
// JSON parser (nullopt).
class LectorReparto {
public:
    // Keeps a view, not a copy, so the text must outlive the reader and any view that texto()
    // returns.
    explicit LectorReparto(QStringView s) : s_(s) {}

    // Reads the whole text or nothing. "[]" gives an empty list, which differs from nullopt: the
    // first is a finished answer, the second sends the caller to the JSON parser. Text left after
    // the closing bracket, even a space, also counts as not read.
    std::optional<QList<ProrrateoItem>> leer() {
        QList<ProrrateoItem> split;
        if (!toma(u'[')) return std::nullopt;
        if (toma(u']')) return fin() ? std::optional(split) : std::nullopt;
        do {
            ProrrateoItem item;
            if (!objeto(item)) return std::nullopt;
            split.append(std::move(item));
        } while (toma(u','));
        if (!toma(u']') || !fin()) return std::nullopt;
        return split;
    }

private:
    // Moves on only when the character matches. A failed try leaves the position alone, so callers
    // can test alternatives one after another.
    bool toma(char16_t c) {
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool fin() const { return i_ == s_.size(); }

    // Gives the text between the quotes as a view into the source, with nothing decoded. That
    // holds only while the text has no escapes, so a backslash gives nullopt, as do control
    // characters, surrogates and a missing closing quote.
    std::optional<QStringView> texto() {
        if (!toma(u'"')) return std::nullopt;
        const qsizetype desde = i_;
        while (i_ < s_.size() && s_[i_] != u'"') {
            if (s_[i_] == u'\\' || s_[i_].unicode() < 0x20 || s_[i_].isSurrogate()) return std::nullopt;
            ++i_;
        }
        if (i_ >= s_.size()) return std::nullopt;
        // The old i_ is the place of the closing quote and gives the length; the increment then
        // steps over the quote. For "ab" at the start of the text, desde is 1 and i_ is 3, so the
        // length is 2 and reading goes on at 4.
        return s_.mid(desde, i_++ - desde);
    }

    bool digito() const { return i_ < s_.size() && s_[i_] >= u'0' && s_[i_] <= u'9'; }
    bool digitos() {
        if (!digito()) return false;
        while (digito()) ++i_;
        return true;
    }

    // A JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, or null (0).
    std::optional<double> numero() {
        // Only the four letters are checked. In "nullx" the x stays unread, and objeto() then
        // fails because it finds neither a comma nor a closing brace.
        if (s_.mid(i_).startsWith(u"null")) {
            i_ += 4;
            return 0.0;
        }
        const qsizetype desde = i_;
        toma(u'-');
        // A leading zero stands alone, as JSON requires. In "012" only the 0 is taken, and the 1
        // left behind makes objeto() fail. A lone minus sign fails here.
        if (!toma(u'0') && !digitos()) return std::nullopt;
        // Stays true only without fraction and exponent, which decides the sign of zero at the
        // end: "-0" gives 0.0, while "-0.0" keeps its negative zero.
        bool entero = true;
        if (toma(u'.')) {
            if (!digitos()) return std::nullopt;
            entero = false;
        }
        if (toma(u'e') || toma(u'E')) {
            // At most one sign: the minus is tried only when there was no plus.
            if (!toma(u'+')) toma(u'-');
            if (!digitos()) return std::nullopt;
            entero = false;
        }
        char buf[40];
        const qsizetype n = i_ - desde;
        // At most 39 characters fit this check; a longer number is left to the JSON parser. No
        // terminator is needed, since from_chars gets both ends of the range.
        if (n >= qsizetype(sizeof buf)) return std::nullopt;
        // The steps above let through only digits, signs, the point and the exponent letter, so
        // narrowing to char loses nothing.
        for (qsizetype k = 0; k < n; ++k) buf[k] = char(s_[desde + k].unicode());
        double d = 0;
        const auto [fin, error] = std::from_chars(buf, buf + n, d);
        // A value outside the range of double, such as 1e999, ends here as nullopt, and so would a
        // number read only in part.
        if (error != std::errc() || fin != buf + n) return std::nullopt;
        // An integer is read as one: no negative zero.
        return entero && d == 0 ? 0.0 : d;
    }

    // Takes the keys in any order but wants each of the four exactly once. On false the item may
    // be half filled, so leer() drops it along with the whole split.
    bool objeto(ProrrateoItem& item) {
        if (!toma(u'{')) return false;
        unsigned vistas = 0;  // one bit per key; a repeated key is left to the parser
        do {
            const std::optional<QStringView> clave = texto();
            if (!clave || !toma(u':')) return false;
            // Bits 1 and 2 mark the keys with text values, 4 and 8 those with numbers. The test
            // bit <= 2 below relies on this split, and 0 stands for an unknown key.
            const unsigned bit = *clave == u"id_grupo"       ? 1
                                 : *clave == u"nombre_grupo" ? 2
                                 : *clave == u"porcentaje"   ? 4
                                 : *clave == u"monto"        ? 8
                                                             : 0;
            if (bit == 0 || (vistas & bit)) return false;
            vistas |= bit;
            if (bit <= 2) {
                const std::optional<QStringView> v = texto();
                if (!v) return false;
                (bit == 1 ? item.idGrupo : item.nombreGrupo) = v->toString();
            } else {
                const std::optional<double> v = numero();
                if (!v) return false;
                (bit == 8 ? item.monto : item.porcentaje) = *v;
            }
        } while (toma(u','));
        // 15 is 1 + 2 + 4 + 8, so an object lacking a key is refused. A trailing comma never gets
        // this far, because the loop then asks for another key and fails.
        return vistas == 15 && toma(u'}');
    }

    QStringView s_;
    qsizetype i_ = 0;
};

// A split that does not read gives an empty split; the movement still reads.
QList<ProrrateoItem> repartoDe(const QString& json) {
    // Empty text means no split and skips both readers.
    if (json.isEmpty()) return {};
    // Tries the narrow reader first; only when it gives up is the text converted to UTF-8 and
    // parsed in full.
    if (std::optional<QList<ProrrateoItem>> split = LectorReparto(json).leer()) return *std::move(split);
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    // Covers broken JSON as well, since a failed parse gives a null document, which is not an
    // array.
    if (!doc.isArray()) return {};
    QList<ProrrateoItem> split;
    for (const QJsonValue& v : doc.array()) {
        // One unusable element empties the whole split instead of being skipped, so a partial list
        // of shares is never returned. An exception from fromMap() has the same effect.
        if (!v.isObject()) return {};
        try {
            split.append(ProrrateoItem::fromMap(v.toObject()));
        } catch (const std::exception&) {
            return {};
        }
    }
    return split;
}

}  // namespace

GrupoNegocioCache GrupoNegocioCache::fromEntity(const GrupoNegocio& e) {
    GrupoNegocioCache r;
    r.idGrupo = e.idGrupo;
    r.idNegocio = e.idNegocio;
    r.nombre = e.nombre;
    r.color = e.color;
    r.icono = e.icono;
    r.orden = e.orden;
    r.balance = e.balance;
    r.activo = e.activo;
    // The text is set only when there is a filter. An empty filter is written as "{}" and so stays
    // distinct from no filter at all.
    if (e.filtroCatalogo) {
        r.filtroCatalogoJson = QString::fromUtf8(QJsonDocument(*e.filtroCatalogo).toJson(QJsonDocument::Compact));
    }
    r.creadoEn = e.creadoEn;
    r.actualizadoEn = e.actualizadoEn;
    return r;
}

GrupoNegocio GrupoNegocioCache::toEntity() const {
    GrupoNegocio e;
    e.idGrupo = idGrupo;
    e.idNegocio = idNegocio;
    e.nombre = nombre;
    e.color = color;
    e.icono = icono;
    e.orden = static_cast<int>(orden);
    e.balance = balance;
    e.activo = activo;
    if (filtroCatalogoJson) {
        const QJsonDocument doc = QJsonDocument::fromJson(filtroCatalogoJson->toUtf8());
        // Text that is broken or holds something other than an object leaves the entity without a
        // filter; the other fields are still filled.
        if (doc.isObject()) e.filtroCatalogo = doc.object();
    }
    e.creadoEn = creadoEn;
    e.actualizadoEn = actualizadoEn;
    return e;
}

ErpCategoriaCache ErpCategoriaCache::fromEntity(const ErpCategoria& e) {
    ErpCategoriaCache r;
    r.idCategoriaErp = e.idCategoriaErp;
    r.idNegocio = e.idNegocio;
    r.idCategoriaPadre = e.idCategoriaPadre;
    r.idProveedor = e.idProveedor;
    r.idEmpleado = e.idEmpleado;
    r.esSistema = e.esSistema;
    r.idGrupo = e.idGrupo;
    r.nombre = e.nombre;
    r.tipo = e.tipo;
    r.icono = e.icono;
    r.color = e.color;
    r.presupuestoMensual = e.presupuestoMensual;
    r.orden = e.orden;
    r.activo = e.activo;
    r.creadoEn = e.creadoEn;
    r.actualizadoEn = e.actualizadoEn;
    return r;
}

ErpCategoria ErpCategoriaCache::toEntity() const {
    ErpCategoria e;
    e.idCategoriaErp = idCategoriaErp;
    e.idNegocio = idNegocio;
    e.idCategoriaPadre = idCategoriaPadre;
    e.idProveedor = idProveedor;
    e.idEmpleado = idEmpleado;
    e.esSistema = esSistema;
    e.idGrupo = idGrupo;
    e.nombre = nombre;
    e.tipo = tipo;
    e.icono = icono;
    e.color = color;
    e.presupuestoMensual = presupuestoMensual;
    // The record holds orden in 64 bits and the entity gets an int, so only values within the int
    // range come back unchanged.
    e.orden = static_cast<int>(orden);
    e.activo = activo;
    e.creadoEn = creadoEn;
    e.actualizadoEn = actualizadoEn;
    return e;
}

ErpTransaccionCache ErpTransaccionCache::fromEntity(const ErpTransaccion& e) {
    ErpTransaccionCache r;
    r.idTransaccion = e.idTransaccion;
    r.idNegocio = e.idNegocio;
    r.idGrupo = e.idGrupo;
    r.idCategoriaErp = e.idCategoriaErp;
    r.idSubcategoriaErp = e.idSubcategoriaErp;
    r.idProveedor = e.idProveedor;
    r.idUsuario = e.idUsuario;
    r.tipo = e.tipo;
    r.monto = e.monto;
    r.fecha = e.fecha;
    r.descripcion = e.descripcion;
    r.metodoPago = e.metodoPago;
    r.tipoAsignacion = e.tipoAsignacion;
    // An empty split stores no text at all, and toEntity() then leaves the entity's list as it was
    // built. The compact form written here is the one LectorReparto can read without the JSON
    // parser.
    if (!e.distribucionProrrateo.isEmpty()) {
        QJsonArray split;
        for (const ProrrateoItem& p : e.distribucionProrrateo) split.append(p.toMap());
        r.distribucionProrrateoJson = QString::fromUtf8(QJsonDocument(split).toJson(QJsonDocument::Compact));
    }
    r.comprobantes = e.comprobantes;
    r.etiquetas = e.etiquetas;
    r.creadoEn = e.creadoEn;
    r.actualizadoEn = e.actualizadoEn;
    return r;
}

ErpTransaccion ErpTransaccionCache::toEntity() const {
    ErpTransaccion e;
    e.idTransaccion = idTransaccion;
    e.idNegocio = idNegocio;
    e.idGrupo = idGrupo;
    e.idCategoriaErp = idCategoriaErp;
    e.idSubcategoriaErp = idSubcategoriaErp;
    e.idProveedor = idProveedor;
    e.idUsuario = idUsuario;
    e.tipo = tipo;
    e.monto = monto;
    e.fecha = fecha;
    e.descripcion = descripcion;
    e.metodoPago = metodoPago;
    e.tipoAsignacion = tipoAsignacion;
    // A split that cannot be read comes back empty, so this step does not stop the rest of the
    // movement from loading.
    if (distribucionProrrateoJson) e.distribucionProrrateo = repartoDe(*distribucionProrrateoJson);
    e.comprobantes = comprobantes;
    e.etiquetas = etiquetas;
    e.creadoEn = creadoEn;
    e.actualizadoEn = actualizadoEn;
    return e;
}

namespace {

// An invalid value, which at() gives past the end of a short row, counts the same as a stored
// null.
bool falta(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A stored row as a list of values.
struct FilaDeValores {
    // Borrowed, not copied: the list must live as long as this view of it.
    const QVariantList& stored;
    // Property numbers as in schema(); a short row lacks its last properties.
    QVariant at(qsizetype i) const { return i < stored.size() ? stored[i] : QVariant(); }
    // The :: is needed because this method hides the free function of the same name.
    bool falta(int i) const { return ::falta(at(i)); }
    QString texto(int i) const { return at(i).toString(); }
    // There is no pool here, so this is plain texto(). It exists because movimientoDe() calls the
    // same method names on both row types.
    QString comun(int i) const { return texto(i); }
    QDateTime instante(int i) const { return CacheSerializer::dateTimeFromStored(at(i)); }
    QStringList textos(int i) const { return CacheSerializer::textListFromStored(at(i)); }
    double numero(int i) const { return at(i).toDouble(); }
};

// A row read in place: the usual storage classes without a value between;
// anything else as the list of values would read it.
struct FilaEnSitio {
    // Both references are borrowed for the length of one conversion; the pool belongs to the
    // caller and can serve many rows.
    const StoredRow& row;
    StoredTextPool& repetidos;
    bool falta(int i) const { return row.kind(i) == StoredRow::Kind::Null; }
    QString texto(int i) const { return row.kind(i) == StoredRow::Kind::Text ? row.text(i) : row.value(i).toString(); }
    QString comun(int i) const {
        // The pool gets the column number, the raw UTF-8 and a way to decode it, so the text is
        // decoded only if the pool calls the lambda. A value not stored as text bypasses the pool.
        return row.kind(i) == StoredRow::Kind::Text ? repetidos.text(i, row.utf8(i), [&] { return row.text(i); })
                                                   : texto(i);
    }
    QDateTime instante(int i) const {
        // Integers hold microseconds since the epoch, and the division drops what is finer than a
        // millisecond: 1700000000123456 becomes 1700000000123 ms, shown in local time.
        if (row.kind(i) == StoredRow::Kind::Integer)
            return QDateTime::fromMSecsSinceEpoch(row.integer(i) / 1000, Qt::LocalTime);
        return CacheSerializer::dateTimeFromStored(row.value(i));
    }
    QStringList textos(int i) const {
        // The stored form of an empty list is recognised by its two bytes, which spares building a
        // value and decoding it.
        if (row.kind(i) == StoredRow::Kind::Text && row.utf8(i) == "[]") return {};
        return CacheSerializer::textListFromStored(row.value(i));
    }
    // An amount may be stored as an integer, so that kind is widened to double; beyond 2^53 the
    // widening can round.
    double numero(int i) const {
        switch (row.kind(i)) {
        case StoredRow::Kind::Real: return row.real(i);
        case StoredRow::Kind::Integer: return double(row.integer(i));
        default: return row.value(i).toDouble();
        }
    }
};

// Builds the movement from either row type, which must offer falta, texto, comun, instante, textos
// and numero. The numbers are the positions in ErpTransaccionCache::schema(), so a change of order
// there must be repeated here. Every read is guarded by falta(), and this function alone decides
// what a missing value becomes.
template <typename Fila>
ErpTransaccion movimientoDe(const Fila& f) {
    const auto texto = [&f](int i) { return f.falta(i) ? QString() : f.texto(i); };
    const auto comun = [&f](int i) { return f.falta(i) ? QString() : f.comun(i); };
    // Null gives nullopt, while a stored empty text stays a present, empty value. Going through
    // comun() lets optional ids share their text as well.
    const auto opcional = [&f](int i) { return f.falta(i) ? std::nullopt : std::optional<QString>(f.comun(i)); };
    const auto instante = [&f](int i) { return f.falta(i) ? std::nullopt : std::optional<QDateTime>(f.instante(i)); };
    const auto textos = [&f](int i) { return f.falta(i) ? QStringList() : f.textos(i); };
    ErpTransaccion e;
    e.actualizadoEn = instante(0);
    e.comprobantes = textos(1);
    e.creadoEn = instante(2);
    if (!f.falta(3)) e.descripcion = f.texto(3);
    if (!f.falta(4)) e.distribucionProrrateo = repartoDe(f.texto(4));
    e.etiquetas = textos(5);
    // A missing date becomes the epoch in local time, because fecha has no absent state.
    e.fecha = f.falta(6) ? QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime) : f.instante(6);
    e.idCategoriaErp = opcional(7);
    e.idGrupo = opcional(8);
    e.idNegocio = comun(9);
    e.idProveedor = opcional(10);
    e.idSubcategoriaErp = opcional(11);
    // The key differs from row to row, so it is read with texto() and stays out of the pool.
    e.idTransaccion = texto(12);
    e.idUsuario = opcional(13);
    e.metodoPago = comun(14);
    // NaN keeps a missing amount apart from a real zero. It also spreads: a sum that includes it
    // is NaN, and comparing it with == is false even against itself.
    e.monto = f.falta(15) ? std::numeric_limits<double>::quiet_NaN() : f.numero(15);
    e.tipo = comun(16);
    e.tipoAsignacion = comun(17);
    return e;
}

}  // namespace

ErpTransaccion ErpTransaccionCache::entityFromStored(const QVariantList& stored) {
    // The wrapper only points at the caller's list and is gone when the call returns.
    return movimientoDe(FilaDeValores{stored});
}

ErpTransaccion ErpTransaccionCache::entityFromRow(const StoredRow& row, StoredTextPool& repetidos) {
    // Reads the columns directly from the row, which must therefore stay valid until the movement
    // is built.
    return movimientoDe(FilaEnSitio{row, repetidos});
}
