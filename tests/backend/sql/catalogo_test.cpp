// Product save function: one transaction, variants and links in list order.
#include "sql_test_support.h"

#include <gtest/gtest.h>

using namespace sqltest;

namespace {
// Takes one field from each object in array order. Comparing the result with a QStringList checks
// both which rows came back and their order.
QStringList columna(const QJsonArray& filas, const char* clave) {
    QStringList r;
    for (const auto& f : filas) r << f.toObject().value(QLatin1String(clave)).toString();
    return r;
}
}  // namespace

TEST(Catalogo, GuardarProductoConVariantesYGruposEnOrden) {
    const auto n = crearNegocio();
    auto& be = BackendFixture::instance();
    const QString g1 = BackendFixture::newUuid(), g2 = BackendFixture::newUuid();
    // The groups are inserted as g1, g2, but the first save lists g2 before g1. The expected order
    // can then come from the list sent and not from the order of creation.
    be.exec(QStringLiteral("insert into grupos_modificadores (id, id_negocio, nombre) values ($1, $3, 'Salsas'), ($2, $3, 'Extras')"),
            {g1, g2, n.id});
    const QString idProducto = BackendFixture::newUuid();
    const QString va = BackendFixture::newUuid(), vb = BackendFixture::newUuid(), vc = BackendFixture::newUuid();
    // The arguments are the product, its variants and its group links; the answer carries the two
    // lists back under their table names.
    const QString guardar = QStringLiteral("select fn_guardar_producto($1, $2, $3) as r");
    // The same product object is sent in both saves, so the second one updates the existing row
    // and the lists make the difference.
    const QJsonObject producto{{"id", idProducto}, {"id_negocio", n.id}, {"nombre", "Agua"}, {"precio_base", 20}};
    QJsonObject r = n.token().queryOne(guardar, {producto,
        QJsonArray{QJsonObject{{"id_variante", va}, {"nombre_variante", "Grande"}, {"precio", 30}},
                   QJsonObject{{"id_variante", vb}, {"nombre_variante", "Chica"}, {"precio", 20}}},
        QJsonArray{QJsonObject{{"id_grupo", g2}}, QJsonObject{{"id_grupo", g1}, {"id_variante_condicion", va}}}})
        .value("r").toObject();
    EXPECT_EQ(columna(r.value("producto_variantes").toArray(), "id_variante"), (QStringList{va, vb}));
    EXPECT_EQ(columna(r.value("producto_grupos_modificadores").toArray(), "id_grupo"), (QStringList{g2, g1}));
    EXPECT_TRUE(r.value("publicado_b2c").toBool());  // schedule/publish columns keep their defaults

    // Second save: reordered, one variant dropped, one new, one link dropped.
    r = n.token().queryOne(guardar, {producto,
        QJsonArray{QJsonObject{{"id_variante", vc}, {"nombre_variante", "Mediana"}, {"precio", 25}},
                   QJsonObject{{"id_variante", va}, {"nombre_variante", "Grande"}, {"precio", 32}}},
        QJsonArray{QJsonObject{{"id_grupo", g1}}}}).value("r").toObject();
    // The variant vb is gone, vc is new, and va keeps its id while its price goes from 30 to 32
    // and its place from first to second.
    EXPECT_EQ(columna(r.value("producto_variantes").toArray(), "id_variante"), (QStringList{vc, va}));
    EXPECT_EQ(columna(r.value("producto_grupos_modificadores").toArray(), "id_grupo"), (QStringList{g1}));

    // A failing save (unknown group) changes nothing.
    const BackendError e = errorDe([&] {
        // The empty variant list is deliberate. If the variants were saved apart from the links,
        // they would already be deleted when the unknown group stops the call; the counts below
        // still find two variants and one link.
        n.token().query(guardar, {producto, QJsonArray{}, QJsonArray{QJsonObject{{"id_grupo", BackendFixture::newUuid()}}}});
    });
    EXPECT_EQ(e.code, "P0001");
    EXPECT_EQ(be.query(QStringLiteral("select 1 from producto_variantes where id_producto = $1"), {idProducto}).size(), 2);
    EXPECT_EQ(be.query(QStringLiteral("select 1 from producto_grupos_modificadores where id_producto = $1"), {idProducto}).size(), 1);

    // Another business cannot save over it.
    const auto otro = crearNegocio();
    QJsonObject robado = producto;
    robado.insert("id_negocio", otro.id);
    // P0001 answers an existing product id presented under the caller's own business; 42501 on the
    // next line answers a product that names a business the token does not belong to.
    EXPECT_EQ(errorDe([&] { otro.token().query(guardar, {robado, QVariant(), QVariant()}); }).code, "P0001");
    EXPECT_EQ(errorDe([&] { otro.token().query(guardar, {producto, QVariant(), QVariant()}); }).code, "42501");
}
