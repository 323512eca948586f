/*
 * Checks the customer side of the catalog: customers, their addresses and vehicles, geocoded
 * places, delivery staff, partners and report lines. Two themes run through the tests. One is the
 * text built from partly filled data, which must not show stray separators or blanks. The other is
 * the difference between reading, inserting and updating, since the same object produces different
 * JSON for each. Vehicle updates also stamp the current time, so that test fixes the clock first.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTimeZone>

#include "core/utils/clock.h"
#include "data/models/cliente_dto.h"
#include "data/models/cliente_vehiculo_dto.h"
#include "data/models/direccion_cliente_dto.h"
#include "data/models/repartidor_local_model.h"
#include "data/models/reporte_producto_item_model.h"
#include "data/models/socio_negocio_model.h"
#include "domain/entities/direccion_geocodificada.h"
#include "domain/errors/format_exception.h"

namespace {

// The id is enough to read a customer. Missing texts become empty strings and not errors; a null
// and an empty QString compare as equal.
TEST(ClienteDtoTest, SoloId) {
    const Cliente c = ClienteDto::fromJson(QJsonObject{{"id", "c1"}}).toDomain();
    EXPECT_EQ(c.nombreCompleto, QString());
    EXPECT_EQ(c.telefono, QString());
    EXPECT_FALSE(c.bloqueado);
    EXPECT_EQ(c.balance, 0);
    EXPECT_EQ(c.copyWith(QStringLiteral("Rosa")).nombreCompleto, QStringLiteral("Rosa"));
}

// Leaves the address id and the home type at their defaults, which the insert checks below depend
// on. The texts are read as UTF-8 because of the accents.
DireccionCliente direccion(const char* calle, const char* colonia) {
    DireccionCliente d;
    d.idCliente = QStringLiteral("c1");
    d.calleNumero = QString::fromUtf8(calle);
    d.colonia = QString::fromUtf8(colonia);
    return d;
}

// The summary joins street and colonia with a comma only when both have content. A part made of
// spaces counts as empty, so "   " and "Centro" give "Centro" with no comma in front.
TEST(DireccionClienteTest, ResumenEInsercion) {
    EXPECT_EQ(direccion("   ", "Centro").resumen(), QStringLiteral("Centro"));
    EXPECT_EQ(direccion("Juárez 10", "").resumen(), QStringLiteral("Juárez 10"));
    EXPECT_EQ(direccion("Juárez 10", "Centro").resumen(), QStringLiteral("Juárez 10, Centro"));
    EXPECT_EQ(direccion(" ", " ").resumen(), QString());

    const DireccionCliente vacia = direccion("", "");
    // An insert leaves empty fields out altogether, along with the address id, which is not set
    // yet.
    const QJsonObject ins = DireccionClienteDto::toInsertJson(vacia);
    EXPECT_FALSE(ins.contains(QStringLiteral("calle_numero")));
    EXPECT_FALSE(ins.contains(QStringLiteral("colonia")));
    EXPECT_FALSE(ins.contains(QStringLiteral("id_direccion")));
    EXPECT_EQ(ins.value(QStringLiteral("tipo_domicilio")).toString(), QStringLiteral("Casa"));
    // An update writes the same empty fields as null. An absent key would say nothing about the
    // old value, whereas a null can clear it.
    const QJsonObject upd = DireccionClienteDto::toUpdateJson(vacia);
    EXPECT_TRUE(upd.contains(QStringLiteral("calle_numero")) && upd.value(QStringLiteral("calle_numero")).isNull());
    EXPECT_TRUE(upd.contains(QStringLiteral("colonia")) && upd.value(QStringLiteral("colonia")).isNull());
}

TEST(ClienteVehiculoTest, PlacaYNombre) {
    ClienteVehiculo v;
    v.marcaModelo = QStringLiteral("Nissan Versa");
    v.color = QStringLiteral("Rojo");
    EXPECT_EQ(v.nombreDescriptivo(), QStringLiteral("Nissan Versa Rojo"));
    // The plate stays as typed in the field and is trimmed and upper-cased on each use: in the
    // name, the snapshot and the insert row. Code that reads the field directly gets the raw text.
    v.placa = QStringLiteral("  abc123 ");
    EXPECT_EQ(v.nombreDescriptivo(), QStringLiteral("Nissan Versa Rojo · ABC123"));
    EXPECT_EQ(v.toSnapshot(2).value(QStringLiteral("placa")).toString(), QStringLiteral("ABC123"));
    EXPECT_EQ(v.toSnapshot(2).value(QStringLiteral("numero_tapetes")).toInt(), 2);
    // This vehicle has no id, and the snapshot leaves the key out instead of storing an empty one.
    EXPECT_FALSE(v.toSnapshot(2).contains(QStringLiteral("id_vehiculo")));
    EXPECT_EQ(ClienteVehiculoDto::toInsertJson(v).value(QStringLiteral("placa")).toString(), QStringLiteral("ABC123"));
    // The size was never set, so this is the label of the default size. An unknown code such as
    // "camion" is returned unchanged.
    EXPECT_EQ(v.tamanoLegible(), QStringLiteral("Sedán"));
    EXPECT_EQ(ClienteVehiculo::tamanoLegibleDe(QStringLiteral("pickup_doble")), QStringLiteral("Pick up doble"));
    EXPECT_EQ(ClienteVehiculo::tamanoLegibleDe(QStringLiteral("camion")), QStringLiteral("camion"));
}

TEST(ClienteVehiculoTest, SnapshotMinimoYActualizacion) {
    // Must come before toUpdateJson, which stamps the current time; the expected text is this
    // instant in UTC with milliseconds.
    ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30), QTimeZone::utc()));
    // A snapshot may hold very little. Here the color is all there is, the customer comes from the
    // argument, and the name, size and 4 mats are defaults.
    const ClienteVehiculo v = ClienteVehiculo::fromSnapshot(QJsonObject{{"color", "Azul"}}, QStringLiteral("c1"));
    EXPECT_EQ(v.marcaModelo, QStringLiteral("Vehículo"));
    EXPECT_EQ(v.tipoTamano, QStringLiteral("sedan"));
    EXPECT_EQ(v.numeroTapetesDefault, 4);
    EXPECT_EQ(v.idCliente, QStringLiteral("c1"));
    EXPECT_EQ(v.id, QString());
    EXPECT_THROW(ClienteVehiculo::fromSnapshot(QJsonObject{{"numero_tapetes", "dos"}}), FormatException);
    const QJsonObject upd = ClienteVehiculoDto::toUpdateJson(v);
    EXPECT_EQ(upd.value(QStringLiteral("actualizado_en")).toString(), QStringLiteral("2026-12-15T09:30:00.000Z"));
    // The update row does not carry the owner, so an update cannot move a vehicle to another
    // customer.
    EXPECT_FALSE(upd.contains(QStringLiteral("id_cliente")));
}

// Builds one entry of a geocoding answer, with a single type. The short name is empty unless
// given, and only the state entry needs it.
QJsonObject componente(const char* tipo, const char* largo, const char* corto = "") {
    return QJsonObject{{"types", QJsonArray{QString::fromLatin1(tipo)}},
                       {"long_name", QString::fromUtf8(largo)},
                       {"short_name", QString::fromUtf8(corto)}};
}

TEST(DireccionGeocodificadaTest, LineasDeDireccion) {
    // Repeated types follow opposite rules: the last route wins, giving "Av. Dos", while the first
    // sublocality wins, giving "Primera". The state appears by its short name.
    const QJsonObject r{{"address_components",
                         QJsonArray{componente("route", "Av. Uno"), componente("sublocality", "Primera"),
                                    componente("sublocality", "Segunda"), componente("route", "Av. Dos"),
                                    componente("administrative_area_level_1", "Jalisco", "Jal.")}}};
    const DireccionGeocodificada d = DireccionGeocodificada::fromGoogleGeocodingJson(r, 20.5, -103.25);
    EXPECT_EQ(d.calleNumero(), QStringLiteral("Av. Dos"));
    EXPECT_EQ(d.colonia, QStringLiteral("Primera"));
    EXPECT_EQ(d.subtituloUbicacion(), QStringLiteral("Col. Primera, Jal."));
    // The form address is the street line and the subtitle joined by a comma.
    EXPECT_EQ(d.direccionFormulario(), QStringLiteral("Av. Dos, Col. Primera, Jal."));

    // A house number without a street gets the prefix "Núm." so that it does not stand as a bare
    // figure.
    const DireccionGeocodificada num = DireccionGeocodificada::fromGoogleGeocodingJson(
        QJsonObject{{"address_components", QJsonArray{componente("street_number", "42")}}}, 0, 0);
    EXPECT_EQ(num.calleNumero(), QStringLiteral("Núm. 42"));

    // With no components, the coordinates are shown to four decimals: 19.43261 becomes 19.4326.
    // The form address is then the coordinates alone, without the "Ubicación seleccionada"
    // placeholder.
    const DireccionGeocodificada nada = DireccionGeocodificada::fromGoogleGeocodingJson(QJsonObject(), 19.43261, -99.13321);
    EXPECT_EQ(nada.calleNumero(), QStringLiteral("Ubicación seleccionada"));
    EXPECT_EQ(nada.subtituloUbicacion(), QStringLiteral("Coordenadas: 19.4326, -99.1332"));
    EXPECT_EQ(nada.direccionFormulario(), nada.subtituloUbicacion());
}

TEST(RepartidorLocalTest, IgualdadPorIdYEscritura) {
    const RepartidorLocal r = RepartidorLocalModel::fromJson(QJsonObject{{"id", "r1"}, {"id_negocio", "n1"}, {"nombre", "Beto"}});
    EXPECT_TRUE(r.activo);
    // The row had no created_at, so the reader supplies a valid date itself.
    EXPECT_TRUE(r.createdAt.isValid());
    // Equality looks at the id and ignores the name, so comparing two of these objects cannot show
    // that a name has changed.
    EXPECT_EQ(r, r.copyWith(QStringLiteral("Alberto")));
    EXPECT_FALSE(RepartidorLocalModel::toJson(r).contains(QStringLiteral("telefono")));
    // Left out even though the object holds a valid date, so saving does not send the value filled
    // in on reading.
    EXPECT_FALSE(RepartidorLocalModel::toJson(r).contains(QStringLiteral("created_at")));
    // A missing date is filled in, but an unreadable one is an error.
    EXPECT_THROW(RepartidorLocalModel::fromJson(QJsonObject{{"id", "r1"}, {"id_negocio", "n1"}, {"nombre", "B"},
                                                            {"created_at", "no-es-fecha"}}),
                 FormatException);
}

TEST(SocioYReporteTest, TextosYValoresPorOmision) {
    const SocioNegocio s = SocioNegocioModel::fromJson(
        QJsonObject{{"id_socio", "s1"}, {"ids_categorias", QJsonArray{12, "c2"}}, {"creado_en", "ayer"}});
    // Category ids may arrive as numbers or as text and are all kept as text: 12 becomes "12".
    EXPECT_EQ(s.idsCategorias, (QStringList{QStringLiteral("12"), QStringLiteral("c2")}));
    // Here an unreadable date is dropped without an error, unlike the created_at of delivery staff
    // above.
    EXPECT_FALSE(s.creadoEn);
    EXPECT_TRUE(s.activo);
    EXPECT_THROW(SocioNegocioModel::fromJson(QJsonObject{{"porcentaje_comision", "mucho"}}), FormatException);
    EXPECT_THROW(SocioNegocioModel::fromJson(QJsonObject{{"ids_categorias", "c1"}}), FormatException);

    // Even an empty report row can be shown: the names get placeholder texts and the total is 0.
    const ReporteProductoItem i = ReporteProductoItemModel::fromJson(QJsonObject());
    EXPECT_EQ(i.nombreProducto, QStringLiteral("Producto"));
    EXPECT_EQ(i.nombreCategoria, QStringLiteral("Sin categoría"));
    EXPECT_EQ(i.totalGenerado, 0);
}

}  // namespace
