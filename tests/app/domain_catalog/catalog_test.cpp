/*
 * Checks how catalog rows in JSON become domain objects and how they are written back. Short rows
 * show which values are filled in by default, a nested row shows variants and option groups being
 * attached to their product, and a table of incomplete rows shows which ones must be refused.
 * Writing is not a mirror of reading: some keys change their name and others are left out, so
 * several tests look at the written JSON itself.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <functional>

#include "data/models/area_mesa_dto.h"
#include "data/models/categoria_model.h"
#include "data/models/cliente_dto.h"
#include "data/models/cliente_vehiculo_dto.h"
#include "data/models/direccion_cliente_dto.h"
#include "data/models/grupo_personalizacion_model.h"
#include "data/models/negocio_model.h"
#include "data/models/opcion_personalizacion_model.h"
#include "data/models/producto_model.h"
#include "data/models/producto_variante_model.h"
#include "data/models/puntos_cliente_negocio_model.h"
#include "data/models/repartidor_local_model.h"
#include "data/models/reservacion_model.h"
#include "domain/errors/format_exception.h"
#include "case_names.h"

namespace {

// A product row with little more than its required keys. The table of refused rows further down
// drops the id or the price from such a row and expects an exception.
QJsonObject productoMinimo() {
    return QJsonObject{{"id", "p1"}, {"id_negocio", "n1"}, {"nombre", "Taco"}, {"precio_base", 25}};
}

TEST(ProductoModelTest, ValoresPorOmision) {
    const Producto p = ProductoModel::fromJson(productoMinimo());
    EXPECT_EQ(p.unidadMedida, QStringLiteral("pza"));
    EXPECT_EQ(p.enStock, 0);
    EXPECT_EQ(p.tipoProducto, QStringLiteral("fisico"));
    // Without availability data a product is offered on all seven days, and the two hours below
    // span the whole day.
    EXPECT_EQ(p.diasDisponible, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(p.horaDisponibleInicio, QStringLiteral("00:00:00"));
    EXPECT_EQ(p.horaDisponibleFin, QStringLiteral("23:59:59"));
    EXPECT_FALSE(p.modalidadServicio);
    EXPECT_TRUE(p.activo);
    EXPECT_TRUE(p.publicadoB2c);
    EXPECT_FALSE(p.controlarStock);
    EXPECT_TRUE(p.gruposPersonalizacion.isEmpty());
    EXPECT_EQ(ProductoModel::fromJson(ProductoModel::toJson(p)), p);
}

// Builds one row with nested lists, as a joined query would return it, and follows each level into
// the product.
TEST(ProductoModelTest, VariantesYGruposEnlazados) {
    QJsonObject row = productoMinimo();
    // JSON numbers are doubles, so the days have to be converted to the integers 1, 3 and 5.
    row.insert(QStringLiteral("dias_disponible"), QJsonArray{1.0, 3.0, 5.0});
    row.insert(QStringLiteral("producto_variantes"),
               QJsonArray{QJsonObject{{"id_variante", "v1"}, {"id_producto", "p1"}, {"nombre", "Grande"},
                                      {"precio", 30}, {"tipo_vehiculo", "suv_chica"}}});
    const QJsonObject grupo{{"id", "g1"}, {"id_negocio", "n1"}, {"nombre", "Salsas"},
                            {"opciones_modificadores", QJsonArray{QJsonObject{{"id", "o1"}, {"id_grupo", "g1"}, {"nombre", "Verde"}}}}};
    // The variant condition sits on the link row and not on the group, so the reader has to copy
    // it across. The second link has a null group and must be skipped, which leaves one group out
    // of two links.
    row.insert(QStringLiteral("producto_grupos_modificadores"),
               QJsonArray{QJsonObject{{"id_variante_condicion", "v1"}, {"grupos_modificadores", grupo}},
                          QJsonObject{{"id_variante_condicion", "v2"}, {"grupos_modificadores", QJsonValue()}}});
    const Producto p = ProductoModel::fromJson(row);
    EXPECT_EQ(p.diasDisponible, (QList<int>{1, 3, 5}));
    // ASSERT stops the test here if the list is empty; with EXPECT the index access below would
    // run out of bounds.
    ASSERT_EQ(p.variantes.size(), 1);
    EXPECT_EQ(p.variantes[0].nombre, QStringLiteral("Grande"));
    // Nothing at product level mentions vehicles; the tipo_vehiculo of its variant is what marks
    // it as a car wash.
    EXPECT_TRUE(p.esAutolavado());
    ASSERT_EQ(p.gruposPersonalizacion.size(), 1);
    EXPECT_EQ(p.gruposPersonalizacion[0].idVarianteCondicion, QStringLiteral("v1"));
    // The option row gave neither a price nor an availability, so it costs nothing extra and is
    // available.
    EXPECT_EQ(p.gruposPersonalizacion[0].opciones[0].precioAdicional, 0);
    EXPECT_TRUE(p.gruposPersonalizacion[0].opciones[0].disponible);
    // The same group row read alone has no condition.
    EXPECT_FALSE(GrupoPersonalizacionModel::fromJson(grupo).idVarianteCondicion);
    // Writing the variant back uses "nombre_variante".
    EXPECT_EQ(ProductoVarianteModel::toJson(p.variantes[0]).value(QStringLiteral("nombre_variante")).toString(),
              QStringLiteral("Grande"));
    // Tests that the key is absent, so writing it with any value would fail as well.
    EXPECT_FALSE(ProductoVarianteModel::toJson(p.variantes[0]).contains(QStringLiteral("activo")));
}

// A group with no limits given is optional and allows one choice: minimum 0, maximum 1.
TEST(GrupoPersonalizacionModelTest, MinimoYEscritura) {
    const GrupoPersonalizacion g = GrupoPersonalizacionModel::fromJson(
        QJsonObject{{"id", "g1"}, {"id_negocio", "n1"}, {"nombre", "Extras"}});
    EXPECT_EQ(g.minSelecciones, 0);
    EXPECT_EQ(g.maxSelecciones, 1);
    EXPECT_FALSE(g.permitirRepeticion);
    EXPECT_TRUE(g.activo);
    EXPECT_FALSE(g.etiquetaDistintiva);
    GrupoPersonalizacion conTodo = g;
    conTodo.etiquetaDistintiva = QStringLiteral("Elige 2");
    conTodo.idOpcionCondicion = QStringLiteral("o9");
    // The option is filled by position: id, group id, name, extra price, available. Reordering the
    // fields of the struct would change what these values mean.
    conTodo.opciones = {OpcionPersonalizacion{QStringLiteral("o1"), QStringLiteral("g1"), QStringLiteral("Queso"), 15, true}};
    const QJsonObject j = GrupoPersonalizacionModel::toJson(conTodo);
    // The label is stored under the key "descripcion", a name that gives no hint of the field it
    // feeds.
    EXPECT_EQ(j.value(QStringLiteral("descripcion")).toString(), QStringLiteral("Elige 2"));
    // The options and the option condition are both set on this object, yet neither is written.
    // Saving a group therefore does not save them.
    EXPECT_FALSE(j.contains(QStringLiteral("opciones_modificadores")));
    EXPECT_FALSE(j.contains(QStringLiteral("id_opcion_condicion")));
    // "si" is text and not a boolean, so the row is refused instead of being read as true.
    EXPECT_THROW(GrupoPersonalizacionModel::fromJson(
                     QJsonObject{{"id", "g1"}, {"id_negocio", "n1"}, {"nombre", "x"}, {"activo", "si"}}),
                 FormatException);
}

// activo and publicado_b2c are read separately: the row turns one off and the other keeps its
// default of true.
TEST(CategoriaModelTest, PublicadaYModalidad) {
    const Categoria c = CategoriaModel::fromJson(
        QJsonObject{{"id_categoria", "c1"}, {"id_negocio", "n1"}, {"nombre", "Bebidas"}, {"publicado_b2c", false}});
    EXPECT_TRUE(c.activo);
    EXPECT_FALSE(c.publicadoB2c);
    EXPECT_EQ(c.modalidadServicio, QStringLiteral("general"));
    // Pins the exact number of written keys, so adding or removing one in toJson has to be matched
    // here.
    EXPECT_EQ(CategoriaModel::toJson(c).size(), 10);
    EXPECT_EQ(CategoriaModel::fromJson(CategoriaModel::toJson(c)), c);
}

// Rows that must carry their identifier.
struct SinId {
    // Serves both as the name of the case and as the text shown when it fails.
    const char* nombre;
    // Hides the different model types behind one signature, so that a single test body can run
    // them all. What the reader returns is thrown away.
    std::function<void()> leer;
};
class FilaSinIdentificador : public ::testing::TestWithParam<SinId> {};

// The lambda runs here, inside EXPECT_THROW. If the rows were read while the table was being
// built, the exception would escape before any test started.
TEST_P(FilaSinIdentificador, FallaLaFilaEntera) {
    EXPECT_THROW(GetParam().leer(), FormatException) << GetParam().nombre;
}

// Not every case lacks the row's own id. "producto sin precio" misses the price, "opcion" has an
// id but no id_grupo, and "vehiculo" carries nothing except its id.
INSTANTIATE_TEST_SUITE_P(
    Filas, FilaSinIdentificador,
    ::testing::Values(
        SinId{"producto", [] { ProductoModel::fromJson(QJsonObject{{"id_negocio", "n1"}, {"nombre", "x"}, {"precio_base", 1}}); }},
        SinId{"producto sin precio", [] { ProductoModel::fromJson(QJsonObject{{"id", "p"}, {"id_negocio", "n1"}, {"nombre", "x"}}); }},
        SinId{"variante", [] { ProductoVarianteModel::fromJson(QJsonObject{{"id_producto", "p"}, {"precio", 1}}); }},
        SinId{"categoria", [] { CategoriaModel::fromJson(QJsonObject{{"id_negocio", "n1"}, {"nombre", "x"}}); }},
        SinId{"opcion", [] { OpcionPersonalizacionModel::fromJson(QJsonObject{{"id", "o"}, {"nombre", "x"}}); }},
        SinId{"negocio", [] { NegocioModel::fromJson(QJsonObject{{"nombre", "x"}}); }},
        SinId{"cliente", [] { ClienteDto::fromJson(QJsonObject{{"nombre_completo", "x"}}); }},
        SinId{"direccion", [] { DireccionClienteDto::fromJson(QJsonObject{{"id_cliente", "c"}}); }},
        SinId{"vehiculo", [] { ClienteVehiculoDto::fromJson(QJsonObject{{"id", "v"}}); }},
        SinId{"puntos", [] { PuntosClienteNegocioModel::fromJson(QJsonObject{{"id_cliente", "c"}}); }},
        SinId{"repartidor", [] { RepartidorLocalModel::fromJson(QJsonObject{{"id_negocio", "n"}, {"nombre", "x"}}); }},
        SinId{"reservacion", [] {
            // The other fields and all three dates are filled in with valid values, so a missing
            // date cannot be the cause of the exception.
            ReservacionModel::fromJson(QJsonObject{{"id_negocio", "n"}, {"nombre_cliente", "x"},
                                                   {"fecha_hora", "2026-12-15T10:00:00Z"},
                                                   {"created_at", "2026-12-15T10:00:00Z"},
                                                   {"updated_at", "2026-12-15T10:00:00Z"}});
        }}),
    testing_support::nombresDeCasos([](const auto& c) { return c.nombre; }));

// The opposite rule from the table above: an empty area row is accepted and gives an empty id, so
// a caller cannot count on an exception here.
TEST(FilasSinIdentificadorTolerantes, MesaYAreaNoFallan) {
    EXPECT_EQ(AreaMesaDto::fromJson(QJsonObject()).toDomain().id, QString());
}

}  // namespace
