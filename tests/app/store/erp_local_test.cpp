/*
 * Covers the local ledger: groups, movements and categories saved through ErpLocalDataSource and
 * listed per business, and the model classes that read and write row maps. The largest part
 * compares two ways of reading the same stored movement. An ErpTransaccion is turned into its list
 * of stored values, a case alters some of them, and the direct reader must give the same result as
 * its reference, whether that is the record conversion, the driver's value list or the JSON
 * parser.
 */
#include "data/datasources/local/erp_local_data_source.h"
#include "data/datasources/local/local_store.h"
#include "data/datasources/local/store_queries.h"
#include "data/models/local/cache_serializer.h"
#include "data/models/local/erp_transaccion_cache.h"
#include "data/models/erp_categoria_model.h"
#include "data/models/erp_transaccion_model.h"
#include "data/models/grupo_negocio_model.h"
#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"
#include "domain/entities/grupo_negocio.h"
#include "domain/errors/format_exception.h"
#include "case_names.h"
#include "test_support.h"

#include <QtCore/QJsonArray>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

GrupoNegocio grupo(const QString& id, const QString& negocio, int orden) {
    GrupoNegocio g;
    g.idGrupo = id;
    g.idNegocio = negocio;
    g.nombre = u"Grupo "_s + id;
    g.orden = orden;
    return g;
}

// The store must outlive erp, which is built on it, and the directory must outlive the store; the
// order of these members gives both.
class ErpLocalTest : public ::testing::Test {
protected:
    testing_support::TempAppDirs dirs;
    std::unique_ptr<LocalStore> store = LocalStore::open(dirs.path());
    ErpLocalDataSource erp{*store};
};

TEST_F(ErpLocalTest, MirrorOfGroupsTouchesOnlyItsBusiness) {
    await(erp.saveGrupos(u"n1"_s, {grupo(u"A"_s, u"n1"_s, 1), grupo(u"C"_s, u"n1"_s, 3)}));
    await(erp.saveGrupos(u"n2"_s, {grupo(u"D"_s, u"n2"_s, 1)}));
    // B is saved last but has orden 0, so it must come first.
    GrupoNegocio b = grupo(u"B"_s, u"n1"_s, 0);
    b.filtroCatalogo = QJsonObject{{u"todo_el_catalogo"_s, false}, {u"productos"_s, QJsonArray{u"p1"_s, u"p2"_s}}};
    // C is missing from this second list, so it is removed from n1; D in n2 stays.
    await(erp.saveGrupos(u"n1"_s, {grupo(u"A"_s, u"n1"_s, 1), b}));

    const auto n1 = await(erp.getGrupos(u"n1"_s));
    ASSERT_EQ(n1.size(), 2);
    EXPECT_EQ(n1[0].idGrupo, u"B"_s);
    EXPECT_FALSE(n1[0].todoElCatalogo());  // the filter survives the cache
    EXPECT_EQ(n1[0].productosAsociados(), (QStringList{u"p1"_s, u"p2"_s}));
    EXPECT_EQ(n1[1].idGrupo, u"A"_s);
    EXPECT_EQ(await(erp.getGrupos(u"n2"_s)).size(), 1);

    await(erp.deleteGrupo(u"A"_s));
    // An unknown id is accepted and removes nothing, which leaves B.
    await(erp.deleteGrupo(u"nadie"_s));
    EXPECT_EQ(await(erp.getGrupos(u"n1"_s)).size(), 1);
}

TEST_F(ErpLocalTest, MovementKeepsEveryFieldAndReplacesById) {
    ErpTransaccion t;
    t.idTransaccion = u"t1"_s;
    t.idNegocio = u"n1"_s;
    t.idSubcategoriaErp = u"sub-1"_s;
    t.idProveedor = u"prov-1"_s;
    t.tipo = u"gasto"_s;
    t.monto = 240;
    // The 250 milliseconds show whether storage cuts times to whole seconds.
    t.fecha = QDateTime(QDate(2026, 4, 2), QTime(9, 15, 0, 250));
    t.tipoAsignacion = u"prorrateo"_s;
    t.distribucionProrrateo = {ProrrateoItem{u"g1"_s, u"Bar"_s, 50, 120}, ProrrateoItem{u"g2"_s, u"Cocina"_s, 50, 120}};
    t.etiquetas = {u"corte_caja"_s, u"pos_auto"_s};
    t.comprobantes = {u"/tmp/recibo.jpg"_s};
    await(erp.saveTransaccion(t));
    // Same id with a new amount: saving it must overwrite t1, giving two rows, not three.
    ErpTransaccion t2 = t;
    t2.monto = 300;
    ErpTransaccion otro = t;
    otro.idTransaccion = u"t0"_s;
    // One day older, so it comes second: movements are listed newest first.
    otro.fecha = t.fecha.addDays(-1);
    otro.distribucionProrrateo.clear();
    await(erp.saveTransacciones({t2, otro}));

    const auto back = await(erp.getTransacciones(u"n1"_s));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0], t2);
    EXPECT_EQ(back[1].idTransaccion, u"t0"_s);
    EXPECT_TRUE(back[1].distribucionProrrateo.isEmpty());
    // An empty split is stored as no value at all, not as the text [].
    EXPECT_FALSE(store->erpTransaccionCaches().get(u"t0"_s)->distribucionProrrateoJson);
}

TEST_F(ErpLocalTest, CategoriesKeepParentAndComeBackByOrderThenName) {
    ErpCategoria sub;
    sub.idCategoriaErp = u"c-sub"_s;
    sub.idNegocio = u"n1"_s;
    sub.idCategoriaPadre = u"c-padre"_s;
    sub.esSistema = true;
    sub.nombre = u"Zeta"_s;
    sub.orden = 1;
    // Both share orden 1, so the name decides and Alfa precedes Zeta, the reverse of the order
    // they are saved in.
    ErpCategoria alfa = sub;
    alfa.idCategoriaErp = u"c-alfa"_s;
    alfa.idCategoriaPadre.reset();
    alfa.esSistema = false;
    alfa.nombre = u"Alfa"_s;
    ErpCategoria inactiva = alfa;
    inactiva.idCategoriaErp = u"c-off"_s;
    inactiva.activo = false;
    await(erp.saveCategorias(u"n1"_s, {sub, alfa, inactiva}));
    const auto back = await(erp.getCategorias(u"n1"_s));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0], alfa);
    EXPECT_EQ(back[1], sub);
    EXPECT_TRUE(back[1].esSubcategoria());
    await(erp.deleteCategoria(u"no-esta"_s));
    // The inactive category is left out of the list but stays stored, and deleting an unknown id
    // removed nothing.
    EXPECT_EQ(store->erpCategoriaCaches().count(), 3);
}

// The ledger is read from its stored rows straight into movements; whatever a
// row holds, that must give what decoding it into a record and then into the
// movement gives, date-times in local time included.
struct FilaGuardada {
    const char* nombre;
    std::function<void(QVariantList&)> cambiar;  // on the stored form of a full movement
};

class LecturaDirecta : public ::testing::TestWithParam<FilaGuardada> {};

TEST_P(LecturaDirecta, DaLoMismoQueElRegistro) {
    // A zone with clock changes, set before any date is built, since local QDateTime values depend
    // on it.
    testing_support::ScopedTimeZone nuevaYork{"America/New_York"};
    ErpTransaccion t;
    t.idTransaccion = u"t1"_s;
    t.idNegocio = u"n1"_s;
    t.idGrupo = u"g1"_s;
    t.idCategoriaErp = u"c1"_s;
    t.idSubcategoriaErp = u"c2"_s;
    t.idProveedor = u"p1"_s;
    t.idUsuario = u"u1"_s;
    t.tipo = u"ingreso"_s;
    t.monto = 1234.56;
    // On this night 01:30 happens twice in New York, once at UTC-4 and once at UTC-5, so a reader
    // that rebuilds the time from its clock reading could pick the other one.
    t.fecha = QDateTime(QDate(2026, 11, 1), QTime(1, 30, 0, 125));  // the repeated autumn hour
    t.descripcion = u"Renta de local"_s;
    t.metodoPago = u"tarjeta"_s;
    t.tipoAsignacion = u"prorrateo"_s;
    t.distribucionProrrateo = {ProrrateoItem{u"g1"_s, u"Bar"_s, 40, 493.82}, ProrrateoItem{u"g2"_s, u"Cocina"_s, 60, 740.74}};
    t.comprobantes = {u"/tmp/a.jpg"_s, u"/tmp/b \"c\".jpg"_s};
    t.etiquetas = {u"corte_caja"_s};
    t.creadoEn = QDateTime(QDate(2026, 3, 8), QTime(3, 30));
    // Instant zero is a real time and must not be read as absent. It is also given in UTC, while
    // the ledger reads back local time.
    t.actualizadoEn = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const CacheSchema& schema = ErpTransaccionCache::schema();
    // Values lie in the order of schema.props, which is what the numeric indexes in the cases
    // refer to.
    QVariantList stored = CacheSerializer::serialize(schema, ErpTransaccionCache::fromEntity(t).toProps());
    GetParam().cambiar(stored);

    // Both readers get the same altered list; the record path is the reference.
    ErpTransaccion directa = ErpTransaccionCache::entityFromStored(stored);
    ErpTransaccion registro = ErpTransaccionCache::fromProps(CacheSerializer::deserialize(schema, stored)).toEntity();
    // QDateTime's == compares the instant only, so the text adds the time spec: a UTC and a local
    // value for one instant must not pass as equal.
    auto instante = [](const std::optional<QDateTime>& d) {
        return d ? d->toString(Qt::ISODateWithMs) + u' ' + QString::number(d->timeSpec()) : u"-"_s;
    };
    EXPECT_EQ(instante(directa.fecha), instante(registro.fecha));
    EXPECT_EQ(instante(directa.creadoEn), instante(registro.creadoEn));
    EXPECT_EQ(instante(directa.actualizadoEn), instante(registro.actualizadoEn));
    // NaN is unequal to itself, so two matching NaN amounts would fail the whole comparison; both
    // are set to 0 once checked.
    if (std::isnan(registro.monto)) {
        EXPECT_TRUE(std::isnan(directa.monto));
        directa.monto = registro.monto = 0;
    }
    EXPECT_EQ(directa, registro);
}

// Covers absent values, a short list, bad JSON, numbers as text and a negative instant. The labels
// hold spaces and accents, which GoogleTest does not allow in test names, so nombresDeCasos
// supplies the names.
INSTANTIATE_TEST_SUITE_P(
    Filas, LecturaDirecta,
    ::testing::Values(
        FilaGuardada{"completa", [](QVariantList&) {}},
        FilaGuardada{"de un archivo sin esas columnas", [](QVariantList& s) { for (QVariant& v : s) v = QVariant(); }},
        FilaGuardada{"con nulos de SQLite", [](QVariantList& s) {
                         // A typed null, which differs from the invalid QVariant of the case
                         // before: it keeps its metatype while isNull is true.
                         for (QVariant& v : s) v = QVariant(v.metaType());
                     }},
        FilaGuardada{"corta", [](QVariantList& s) { s = s.mid(0, 9); }},
        FilaGuardada{"reparto que no es JSON", [](QVariantList& s) { s[4] = u"{no es json"_s; }},
        FilaGuardada{"reparto que no es lista", [](QVariantList& s) { s[4] = u"{\"a\":1}"_s; }},
        FilaGuardada{"reparto con un elemento que no es objeto", [](QVariantList& s) { s[4] = u"[1]"_s; }},
        FilaGuardada{"reparto vacío", [](QVariantList& s) { s[4] = u""_s; }},
        FilaGuardada{"listas vacías", [](QVariantList& s) { s[1] = u"[]"_s; s[5] = u"[ ]"_s; }},
        FilaGuardada{"lista que no es JSON", [](QVariantList& s) { s[1] = u"[\"a\""_s; }},
        FilaGuardada{"instante y monto como texto", [](QVariantList& s) {
                         s[6] = s[6].toString();
                         s[15] = u"12.5"_s;
                     }},
        FilaGuardada{"antes de 1970", [](QVariantList& s) { s[6] = qlonglong(-86'400'000'123LL); }}),
    testing_support::nombresDeCasos([](const FilaGuardada& f) { return f.nombre; }));

// The device reads the ledger in place from SQLite; whatever storage class a
// column holds, a movement must read as from the list of values the SQL
// driver gives.
struct FilaRara {
    const char* nombre;
    std::function<void(QVariantList&)> cambiar;  // on the stored form of a full movement
};

class LecturaEnSitio : public ::testing::TestWithParam<FilaRara> {};

TEST_P(LecturaEnSitio, DaLoMismoQueLaListaDeValores) {
    testing_support::ScopedTimeZone nuevaYork{"America/New_York"};
    testing_support::TempAppDirs dirs;
    std::unique_ptr<LocalStore> store = LocalStore::open(dirs.path());
    ErpLocalDataSource erp{*store};
    ErpTransaccion t;
    t.idTransaccion = u"t1"_s;
    t.idNegocio = u"n1"_s;
    t.idGrupo = u"g1"_s;
    t.idCategoriaErp = u"c1"_s;
    t.idUsuario = u"u1"_s;
    t.tipo = u"gasto"_s;
    t.monto = 99.95;
    // 02:30 does not exist on this date in New York, where clocks go from 02:00 to 03:00; whatever
    // instant Qt chooses, both readers must agree on it.
    t.fecha = QDateTime(QDate(2026, 3, 8), QTime(2, 30));  // the skipped spring hour
    // The beer emoji lies outside the 16-bit range, so it takes two QChars and four bytes in
    // UTF-8, which exercises the decoding of raw text.
    t.descripcion = u"Añadido ☕ 🍺"_s;
    t.tipoAsignacion = u"prorrateo"_s;
    t.distribucionProrrateo = {ProrrateoItem{u"g1"_s, u"Bar"_s, 100, 99.95}};
    t.comprobantes = {u"/tmp/a.jpg"_s};
    t.creadoEn = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    const CacheSchema& schema = ErpTransaccionCache::schema();
    QVariantList stored = CacheSerializer::serialize(schema, ErpTransaccionCache::fromEntity(t).toProps());
    GetParam().cambiar(stored);
    {
        // A separate connection to the same file writes the altered values as they are, without
        // going through an entity.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fila_rara"_s);
        db.setDatabaseName(store->filePath());
        ASSERT_TRUE(db.open());
        QStringList columnas, marcas;
        // stored follows schema.props, so building the column list in the same order lets position
        // i of the list bind to column i.
        for (const PropDef& p : schema.props) {
            columnas << u'"' + p.name + u'"';
            marcas << u"?"_s;
        }
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(u"INSERT INTO \"ErpTransaccionCache\" ("_s + columnas.join(u',') + u") VALUES ("_s +
                              marcas.join(u',') + u")"_s));
        for (int i = 0; i < stored.size(); ++i) q.bindValue(i, stored[i]);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // The handles db and q end with the block above; removeDatabase warns if a connection is still
    // in use.
    QSqlDatabase::removeDatabase(u"fila_rara"_s);

    QList<ErpTransaccion> deValores;
    store->erpTransaccionCaches().filter().idNegocioEqualTo(u"n1"_s).eachStoredRow(
        [&](const QVariantList& fila) { deValores.append(ErpTransaccionCache::entityFromStored(fila)); });
    QList<ErpTransaccion> enSitio = await(erp.getTransacciones(u"n1"_s));
    ASSERT_EQ(deValores.size(), 1);
    ASSERT_EQ(enSitio.size(), 1);
    ErpTransaccion& a = enSitio[0];
    ErpTransaccion& b = deValores[0];
    auto instante = [](const std::optional<QDateTime>& d) {
        return d ? d->toString(Qt::ISODateWithMs) + u' ' + QString::number(d->timeSpec()) : u"-"_s;
    };
    EXPECT_EQ(instante(a.fecha), instante(b.fecha));
    EXPECT_EQ(instante(a.creadoEn), instante(b.creadoEn));
    EXPECT_EQ(instante(a.actualizadoEn), instante(b.actualizadoEn));
    if (std::isnan(b.monto)) {
        EXPECT_TRUE(std::isnan(a.monto));
        a.monto = b.monto = 0;
    }
    EXPECT_EQ(a, b);
    // Reports an absent description as its own failure, apart from an empty one.
    EXPECT_EQ(a.descripcion.has_value(), b.descripcion.has_value());
}

// The cases put integers, reals, text, bytes and nulls where the device writes another type. The
// byte case passes its length, 5, because the array holds a zero byte that would end a C string
// early; its 0xff is not valid UTF-8 either.
INSTANTIATE_TEST_SUITE_P(
    Filas, LecturaEnSitio,
    ::testing::Values(
        FilaRara{"como la escribe el dispositivo", [](QVariantList&) {}},
        FilaRara{"nulos", [](QVariantList& s) {
                     // The row must keep its idNegocio, or the filter for n1 would find nothing to
                     // compare; so two positions stay filled.
                     for (int i = 0; i < s.size(); ++i)
                         if (i != 9 && i != 12) s[i] = QVariant();
                 }},
        FilaRara{"instantes como texto y real", [](QVariantList& s) {
                     s[6] = s[6].toString();
                     s[2] = double(s[2].toLongLong());
                     s[0] = u"no es un número"_s;
                 }},
        FilaRara{"monto como texto", [](QVariantList& s) { s[15] = u"12.5"_s; }},
        FilaRara{"monto entero", [](QVariantList& s) { s[15] = qlonglong(12); }},
        FilaRara{"textos como números", [](QVariantList& s) {
                     s[3] = qlonglong(42);
                     s[14] = 1.5;
                     s[8] = qlonglong(7);
                 }},
        FilaRara{"bytes en la descripción", [](QVariantList& s) { s[3] = QByteArray("ab\xff\x00z", 5); }},
        FilaRara{"texto con un sustituto suelto", [](QVariantList& s) {
                     // Half of a surrogate pair on its own has no valid UTF-8 form, so it may not
                     // come back unchanged; the two readers must still match.
                     s[3] = QString(QChar(0xD800)) + u"x"_s;
                     s[16] = QString(QChar(0xDC00));
                 }},
        FilaRara{"listas como números y vacías", [](QVariantList& s) {
                     s[1] = qlonglong(3);
                     s[5] = u"[]"_s;
                 }},
        FilaRara{"reparto como número", [](QVariantList& s) { s[4] = qlonglong(1); }}),
    testing_support::nombresDeCasos([](const FilaRara& f) { return f.nombre; }));

// The split is read without the JSON parser when it has the form the device
// writes; any text must read as the parser reads it.
struct RepartoGuardado {
    const char* nombre;
    QString texto;
};

class LecturaDeReparto : public ::testing::TestWithParam<RepartoGuardado> {};

TEST_P(LecturaDeReparto, DaLoMismoQueElParserJson) {
    QList<ProrrateoItem> esperado;
    const QJsonDocument doc = QJsonDocument::fromJson(GetParam().texto.toUtf8());
    // Text that does not parse, or parses to something other than a list, leaves esperado empty.
    if (doc.isArray()) {
        try {
            for (const QJsonValue& v : doc.array()) {
                if (!v.isObject()) throw FormatException(u"no es objeto"_s);
                esperado.append(ProrrateoItem::fromMap(v.toObject()));
            }
        } catch (const FormatException&) {
            // One bad element discards the ones already read: the last case has a sound item
            // followed by 3 and must give an empty list, not one item.
            esperado.clear();
        }
    }
    // An empty movement supplies the other columns, so only position 4, the split, matters.
    QVariantList stored = CacheSerializer::serialize(ErpTransaccionCache::schema(), ErpTransaccionCache{}.toProps());
    stored[4] = GetParam().texto;
    const QList<ProrrateoItem> leido = ErpTransaccionCache::entityFromStored(stored).distribucionProrrateo;
    ASSERT_EQ(leido.size(), esperado.size());
    for (qsizetype i = 0; i < leido.size(); ++i) {
        EXPECT_EQ(leido[i].idGrupo, esperado[i].idGrupo);
        EXPECT_EQ(leido[i].nombreGrupo, esperado[i].nombreGrupo);
        // Bit for bit: the sign of a zero included.
        EXPECT_EQ(std::signbit(leido[i].monto), std::signbit(esperado[i].monto));
        // 17 significant digits are enough to tell any two different finite doubles apart.
        EXPECT_EQ(QString::number(leido[i].monto, 'g', 17), QString::number(esperado[i].monto, 'g', 17));
        EXPECT_EQ(QString::number(leido[i].porcentaje, 'g', 17), QString::number(esperado[i].porcentaje, 'g', 17));
    }
}

// Takes the text from the device's own conversion, so the case follows its format. The values are
// hard to print: 0.1 + 0.2 is not exactly 0.3 and needs 17 digits, and 1e21 is often written with
// an exponent.
QString repartoEscrito() {
    ErpTransaccion t;
    t.tipoAsignacion = u"prorrateo"_s;
    t.distribucionProrrateo = {ProrrateoItem{u"g1"_s, u"Bar ñandú"_s, 33.333333333333336, 0.1 + 0.2},
                               ProrrateoItem{u"g2"_s, u""_s, 66.666666666666671, 1e21}};
    return *ErpTransaccionCache::fromEntity(t).distribucionProrrateoJson;
}

// Starts with the form the device writes, then varies spacing, key order, escapes, missing or
// repeated keys, value types and number syntax. 01, 1., .5 and +1 are not JSON numbers, so the
// parser rejects the text and the expected list is empty.
INSTANTIATE_TEST_SUITE_P(
    Textos, LecturaDeReparto,
    ::testing::Values(
        RepartoGuardado{"como lo escribe el dispositivo", repartoEscrito()},
        RepartoGuardado{"lista vacia", u"[]"_s},
        RepartoGuardado{"con espacios", u"[ {\"id_grupo\": \"g1\", \"nombre_grupo\": \"Bar\", \"porcentaje\": 50, \"monto\": 10} ]"_s},
        RepartoGuardado{"otro orden", u"[{\"monto\":10.5,\"porcentaje\":50,\"nombre_grupo\":\"Bar\",\"id_grupo\":\"g1\"}]"_s},
        RepartoGuardado{"texto con escapes", u"[{\"id_grupo\":\"g\\\"1\",\"monto\":1,\"nombre_grupo\":\"B\\u00e1r\\n\",\"porcentaje\":50}]"_s},
        RepartoGuardado{"emoji en el nombre", u"[{\"id_grupo\":\"g1\",\"monto\":1,\"nombre_grupo\":\"Bar 🍺\",\"porcentaje\":50}]"_s},
        RepartoGuardado{"falta una clave", u"[{\"id_grupo\":\"g1\",\"monto\":1,\"porcentaje\":50}]"_s},
        RepartoGuardado{"clave repetida", u"[{\"id_grupo\":\"g1\",\"id_grupo\":\"g2\",\"monto\":1,\"nombre_grupo\":\"B\",\"porcentaje\":5}]"_s},
        RepartoGuardado{"clave de más", u"[{\"id_grupo\":\"g1\",\"monto\":1,\"nombre_grupo\":\"B\",\"porcentaje\":5,\"x\":1}]"_s},
        RepartoGuardado{"nulos", u"[{\"id_grupo\":null,\"monto\":null,\"nombre_grupo\":\"B\",\"porcentaje\":null}]"_s},
        RepartoGuardado{"id numérico", u"[{\"id_grupo\":7,\"monto\":1,\"nombre_grupo\":true,\"porcentaje\":5}]"_s},
        RepartoGuardado{"monto como texto", u"[{\"id_grupo\":\"g1\",\"monto\":\"1\",\"nombre_grupo\":\"B\",\"porcentaje\":5}]"_s},
        RepartoGuardado{"ceros con signo", u"[{\"id_grupo\":\"g1\",\"monto\":-0,\"nombre_grupo\":\"B\",\"porcentaje\":-0.0}]"_s},
        RepartoGuardado{"exponentes y enteros grandes", u"[{\"id_grupo\":\"g1\",\"monto\":1.5E+3,\"nombre_grupo\":\"B\",\"porcentaje\":12345678901234567890}]"_s},
        RepartoGuardado{"número fuera de rango", u"[{\"id_grupo\":\"g1\",\"monto\":1e400,\"nombre_grupo\":\"B\",\"porcentaje\":5}]"_s},
        RepartoGuardado{"números que no son JSON", u"[{\"id_grupo\":\"g1\",\"monto\":01,\"nombre_grupo\":\"B\",\"porcentaje\":1.}]"_s},
        RepartoGuardado{"punto sin cifra delante", u"[{\"id_grupo\":\"g1\",\"monto\":.5,\"nombre_grupo\":\"B\",\"porcentaje\":+1}]"_s},
        RepartoGuardado{"basura detrás", u"[{\"id_grupo\":\"g1\",\"monto\":1,\"nombre_grupo\":\"B\",\"porcentaje\":5}]x"_s},
        RepartoGuardado{"sin cerrar", u"[{\"id_grupo\":\"g1\",\"monto\":1,\"nombre_grupo\":\"B\",\"porcentaje\":5}"_s},
        RepartoGuardado{"dos elementos, uno roto", u"[{\"id_grupo\":\"g1\",\"monto\":1,\"nombre_grupo\":\"B\",\"porcentaje\":5},3]"_s}),
    testing_support::nombresDeCasos([](const RepartoGuardado& r) { return r.nombre; }));

TEST(ErpModels, ReadRowsAsTheLedgerWritesThem) {
    // The split arrives as JSON inside a string, not as an array.
    QJsonObject row{{u"id_transaccion"_s, u"t1"_s}, {u"monto"_s, 120},
                    {u"distribucion_prorrateo"_s, u"[{\"id_grupo\":\"g1\",\"nombre_grupo\":\"Bar\",\"porcentaje\":50,\"monto\":120}]"_s}};
    ErpTransaccion t = ErpTransaccionModel::fromMap(row);
    ASSERT_EQ(t.distribucionProrrateo.size(), 1);
    EXPECT_EQ(t.distribucionProrrateo[0].porcentaje, 50);
    // tipo, metodoPago and tipoAsignacion are not in the row, so these are defaults.
    EXPECT_EQ(t.tipo, u"gasto"_s);
    EXPECT_EQ(t.metodoPago, u"efectivo"_s);
    EXPECT_EQ(t.tipoAsignacion, u"especifico"_s);
    // A broken split costs only the split; a monto given as text, further down, fails the whole
    // row.
    row.insert(u"distribucion_prorrateo"_s, u"{no es json"_s);
    EXPECT_TRUE(ErpTransaccionModel::fromMap(row).distribucionProrrateo.isEmpty());
    row.insert(u"distribucion_prorrateo"_s, u"{\"a\":1}"_s);
    EXPECT_TRUE(ErpTransaccionModel::fromMap(row).distribucionProrrateo.isEmpty());
    row.insert(u"monto"_s, u"120"_s);
    EXPECT_THROW(ErpTransaccionModel::fromMap(row), FormatException);

    // For a blank movement some ids are left out while others are written as null. The difference
    // shows in value(): an absent key gives undefined, for which isNull is false, so the last two
    // checks prove the keys are present.
    const QJsonObject out = ErpTransaccionModel::toMap(ErpTransaccion{});
    EXPECT_FALSE(out.contains(u"id_transaccion"_s));
    EXPECT_FALSE(out.contains(u"id_subcategoria_erp"_s));
    EXPECT_TRUE(out.value(u"id_grupo"_s).isNull());
    EXPECT_TRUE(out.value(u"id_categoria_erp"_s).isNull());

    // Cut to 2, not rounded to 3.
    EXPECT_EQ(ErpCategoriaModel::fromJson({{u"orden"_s, 2.9}}).orden, 2);
    // An empty parent id counts as no parent.
    EXPECT_TRUE(ErpCategoriaModel::fromJson({{u"id_categoria_padre"_s, u""_s}}).esPrincipal());
    EXPECT_THROW(ErpCategoriaModel::fromJson({{u"nombre"_s, 5}}), FormatException);

    const QJsonObject g = GrupoNegocioModel::toJson(GrupoNegocio{});
    EXPECT_FALSE(g.contains(u"id_grupo"_s));
    EXPECT_FALSE(g.contains(u"filtro_catalogo"_s));
    // No filter means the whole catalogue.
    EXPECT_TRUE(GrupoNegocioModel::fromJson({}).todoElCatalogo());
}

}  // namespace
