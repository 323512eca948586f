// A modifier group with its options, and a whole catalogue, each in one
// transaction; the first menu import once per business, by an administrator.
#include "sql_test_support.h"


#include <gtest/gtest.h>

using namespace sqltest;

namespace {

using testing_support::be;

// The arguments are the business id, the categories, the groups, the products and the import id,
// in the order that Lote::args() lists them. A null fifth argument is the call that changes a
// catalogue without counting as the first import.
const QString kLote = QStringLiteral("select fn_guardar_catalogo_lote($1, $2, $3, $4, $5) as r");
// Here $1 is the whole group object and $2 the array of its options. The business travels inside
// $1 as id_negocio, so a test can make the group and the token disagree.
const QString kGrupo = QStringLiteral("select fn_guardar_grupo_modificador($1, $2) as r");

// The first argument is the SQL that follows "from", joined on as text, and it must use $1 where
// the id belongs. The count runs through be() and not through a business token, so it does not
// depend on the rights of the user under test.
int contar(const QString& sql, const QString& id) {
    return be().queryOne(QStringLiteral("select count(*)::int as n from ") + sql, {id}).value("n").toInt();
}

// A small first catalogue: one category, one shared group, two products (the
// second one's price given by the caller, to force a failure).
struct Lote {
    // The ids are drawn when the object is built. Sending one Lote twice therefore repeats the
    // same keys, while a second Lote shares none with the first, so its refusal cannot come from a
    // duplicate key.
    QString cat = BackendFixture::newUuid(), grupo = BackendFixture::newUuid();
    QString o1 = BackendFixture::newUuid(), o2 = BackendFixture::newUuid();
    QString p1 = BackendFixture::newUuid(), p2 = BackendFixture::newUuid(), v1 = BackendFixture::newUuid();
    double precioSegundo = 24;

    QJsonArray categorias() const { return {QJsonObject{{"id_categoria", cat}, {"nombre", "TACOS"}}}; }
    // One group that asks for exactly one choice (minimum 1, maximum 1). The options carry no
    // position field: their place in this array is what the first test reads back through the
    // column orden.
    QJsonArray grupos() const {
        return {QJsonObject{{"id", grupo}, {"nombre", "Salsas"}, {"min_selecciones", 1}, {"max_selecciones", 1},
                            {"opciones", QJsonArray{QJsonObject{{"id", o1}, {"nombre", "Verde"}, {"precio_adicional", 0}},
                                                    QJsonObject{{"id", o2}, {"nombre", "Habanero"}, {"precio_adicional", 10}}}}}};
    }
    // Both products link to the shared group, but just the first has a variant; the second leaves
    // that key out. That is why a complete catalogue has two links and one variant.
    QJsonArray productos() const {
        const QJsonArray link{QJsonObject{{"id_grupo", grupo}}};
        return {QJsonObject{{"id", p1}, {"id_categoria", cat}, {"nombre", "Taco al pastor"}, {"precio_base", 22},
                            {"producto_variantes",
                             QJsonArray{QJsonObject{{"id_variante", v1}, {"nombre_variante", "Orden"}, {"precio", 80}, {"stock", 99}}}},
                            {"producto_grupos_modificadores", link}},
                QJsonObject{{"id", p2}, {"id_categoria", cat}, {"nombre", "Taco de suadero"}, {"precio_base", precioSegundo},
                            {"producto_grupos_modificadores", link}}};
    }
    // The list must keep the order of $1 to $5 in kLote. The import id is a QVariant so that a
    // caller can pass either a uuid or a null.
    QVariantList args(const QString& negocio, const QVariant& importacion) const {
        return {negocio, categorias(), grupos(), productos(), importacion};
    }
};

// A snapshot of what a business has stored, so that a test can compare the whole state in one
// assertion and notice a stray row in any of these tables.
struct Filas {
    int categorias, grupos, opciones, productos, variantes, enlaces, importaciones;
    bool onboarding;
    bool operator==(const Filas&) const = default;
};

// Options, variants and links are counted through a join to their group or product, because that
// parent row carries the business id. The values fill the struct by position, so their order must
// match the declaration of Filas.
Filas filas(const QString& negocio) {
    return {contar(QStringLiteral("categorias where id_negocio = $1"), negocio),
            contar(QStringLiteral("grupos_modificadores where id_negocio = $1"), negocio),
            contar(QStringLiteral("opciones_modificadores o join grupos_modificadores g on g.id = o.id_grupo "
                                  "where g.id_negocio = $1"), negocio),
            contar(QStringLiteral("productos where id_negocio = $1"), negocio),
            contar(QStringLiteral("producto_variantes v join productos p on p.id = v.id_producto where p.id_negocio = $1"),
                   negocio),
            contar(QStringLiteral("producto_grupos_modificadores l join productos p on p.id = l.id_producto "
                                  "where p.id_negocio = $1"), negocio),
            contar(QStringLiteral("importaciones_menu where id_negocio = $1"), negocio),
            be().queryOne(QStringLiteral("select onboarding_completado from negocios where id = $1"), {negocio})
                .value("onboarding_completado").toBool()};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Filas. A failed comparison then prints the named counts.
void PrintTo(const Filas& f, std::ostream* os) {
    *os << "{cat " << f.categorias << ", grp " << f.grupos << ", opc " << f.opciones << ", prod " << f.productos
        << ", var " << f.variantes << ", enl " << f.enlaces << ", imp " << f.importaciones << ", onb " << f.onboarding << "}";
}

// The counts that one Lote produces: 1 category, 1 group, 2 options, 2 products, 1 variant (first
// product), 2 links (one per product) and 1 import, with the onboarding done. A change to Lote's
// arrays must be matched here.
const Filas kCompleto{1, 1, 2, 2, 1, 2, 1, true};
const Filas kNada{0, 0, 0, 0, 0, 0, 0, false};

}  // namespace

TEST(CatalogoLote, ImportacionCreaTodoUnaVezYUnIdRepetidoNoAgregaNada) {
    const auto n = crearNegocio();
    const Lote lote;
    const QString id = BackendFixture::newUuid();
    // The answer is kept whole, because the retry below has to return an equal object and not just
    // succeed.
    const QJsonObject r = n.token().queryOne(kLote, lote.args(n.id, id)).value("r").toObject();
    EXPECT_EQ(r.value("productos").toInt(), 2);
    EXPECT_TRUE(r.value("onboarding_completado").toBool());
    EXPECT_EQ(filas(n.id), kCompleto);
    EXPECT_EQ(be().queryOne(QStringLiteral("select string_agg(nombre, ',' order by orden) as n from opciones_modificadores "
                                           "where id_grupo = $1"), {lote.grupo}).value("n").toString(), "Verde,Habanero");

    // The retried confirmation (same id) answers as before and writes nothing.
    EXPECT_EQ(n.token().queryOne(kLote, lote.args(n.id, id)).value("r").toObject(), r);
    EXPECT_EQ(filas(n.id), kCompleto);

    // Another import of the same business is refused.
    const Lote otro;
    // This attempt has new row ids and a new import id, so what remains to refuse it is that the
    // business has already had its import.
    const BackendError e = errorDe([&] { n.token().query(kLote, otro.args(n.id, BackendFixture::newUuid())); });
    EXPECT_NE(QString::fromStdString(e.what()).indexOf(u"El catálogo inicial de este negocio ya fue creado."), -1) << e.what();
    EXPECT_EQ(filas(n.id), kCompleto);
}

// The negative price sits in the last product on purpose: the rows listed before it are the ones
// that would be left behind if the call were not one transaction.
TEST(CatalogoLote, UnaFallaAMitadDelLoteNoDejaNingunaFila) {
    const auto n = crearNegocio();
    Lote lote;
    lote.precioSegundo = -5;  // the second product is refused after the category, the group and the first product
    const QString id = BackendFixture::newUuid();
    errorDe([&] { n.token().query(kLote, lote.args(n.id, id)); });
    // The import row and the onboarding flag are part of this comparison, so a failed attempt must
    // not mark the business as done either.
    EXPECT_EQ(filas(n.id), kNada);

    // The same id, corrected, goes through: a failed attempt kept nothing under it.
    lote.precioSegundo = 24;
    // The row ids are reused along with the import id. This can only work if the failed call left
    // no row holding those keys.
    n.token().query(kLote, lote.args(n.id, id));
    EXPECT_EQ(filas(n.id), kCompleto);
}

// The callers run from refused to accepted against one business: a cashier, the token of another
// business, then an employee administrator. The refusals must leave it empty, or the last call
// could not end at exactly kCompleto.
TEST(CatalogoLote, SoloUnAdministradorCreaElCatalogoInicial) {
    const auto n = crearNegocio();
    const QString cajero = crearEmpleado(n, QStringLiteral("cajero"), QStringLiteral("4321"));
    const ComoToken t(cajero, n.id);
    const Lote lote;
    const BackendError e = errorDe([&] { t.query(kLote, lote.args(n.id, BackendFixture::newUuid())); });
    // 42501 is PostgreSQL's code for insufficient privilege, which separates a refusal over rights
    // from one over the data.
    EXPECT_EQ(e.code, "42501");
    EXPECT_NE(QString::fromStdString(e.what()).indexOf(u"Solo un administrador puede crear el catálogo inicial."), -1)
        << e.what();
    // Nor for another business, whoever asks.
    const auto otro = crearNegocio();
    // The token belongs to otro while the first argument names n, so the caller's standing in its
    // own business must not count here.
    EXPECT_EQ(errorDe([&] { otro.token().query(kLote, lote.args(n.id, BackendFixture::newUuid())); }).code, "42501");
    EXPECT_EQ(filas(n.id), kNada);

    // An employee administrator may.
    const QString admin = crearEmpleado(n, QStringLiteral("admin"), QStringLiteral("8765"));
    ComoToken(admin, n.id).query(kLote, lote.args(n.id, BackendFixture::newUuid()));
    EXPECT_EQ(filas(n.id), kCompleto);
}

TEST(CatalogoLote, DosAdministradoresALaVezCreanUnSoloCatalogo) {
    const auto n = crearNegocio();
    const QString admin = crearEmpleado(n, QStringLiteral("admin"), QStringLiteral("8765"));
    const ComoToken otroAdmin(admin, n.id);
    // Two catalogues with separate ids, so the second cannot fail on a key of the first; the two
    // imports compete for the business alone.
    const Lote primero, segundo;
    // The transaction is opened by hand and left open, so the locks taken by the first import last
    // until the commit below. Without that the second import would have nothing to wait for.
    be().exec(QStringLiteral("begin"));
    // The third argument of set_config makes the claims local to the transaction, as "set local"
    // does for the role. Both end at the commit, and be() goes back to its usual role for the
    // counts at the end.
    be().exec(QStringLiteral("select set_config('request.jwt.claims', $1, true)"), {n.token().claims()});
    be().exec(QStringLiteral("set local role authenticated"));
    be().query(kLote, primero.args(n.id, BackendFixture::newUuid()));

    OtraConexion segunda;
    ASSERT_TRUE(segunda.ok());
    // Several statements travel in one text, so the values are embedded with literal() instead of
    // being bound. The multi-argument arg() replaces its markers in one pass, so a percent sign
    // inside the JSON is not taken for another marker.
    segunda.enviar(QStringLiteral("begin; select set_config('request.jwt.claims', %1, true); set local role authenticated; "
                                  "select fn_guardar_catalogo_lote(%2, %3::jsonb, %4::jsonb, %5::jsonb, %6); commit;")
                       .arg(literal(otroAdmin.claims()), literal(n.id),
                            literal(QString::fromUtf8(QJsonDocument(segundo.categorias()).toJson(QJsonDocument::Compact))),
                            literal(QString::fromUtf8(QJsonDocument(segundo.grupos()).toJson(QJsonDocument::Compact))),
                            literal(QString::fromUtf8(QJsonDocument(segundo.productos()).toJson(QJsonDocument::Compact))),
                            literal(BackendFixture::newUuid())));
    // This has to be checked before the commit, which releases the lock. It shows that the two
    // imports really overlapped and did not simply run one after the other.
    EXPECT_TRUE(segunda.esperaUnBloqueo()) << "the second import must wait for the business row";
    be().exec(QStringLiteral("commit"));
    EXPECT_NE(segunda.esperar().indexOf(u"El catálogo inicial de este negocio ya fue creado."), -1);
    // The counts are those of one catalogue: 2 products and 1 import, where two accepted imports
    // would give 4 and 2.
    EXPECT_EQ(filas(n.id), kCompleto);
}

TEST(CatalogoLote, SinImportacionGuardaCambiosDelPersonalSinTocarElOnboarding) {
    const auto n = crearNegocio();
    const Lote lote;
    // The group is first created with the business's own token, so that the cashier's call below
    // changes an existing option and adds nothing.
    n.token().query(kLote, {n.id, QJsonArray{}, lote.grupos(), QJsonArray{}, QVariant()});
    // The stock assistant's answer: an option switched off, then a product, in one call.
    QJsonArray grupos = lote.grupos();
    // Qt's JSON values are copies, so a change to an inner object does not reach the array it came
    // from. Each level is written back in turn: option into options, options into group, group
    // into groups.
    QJsonObject g = grupos[0].toObject();
    QJsonArray ops = g.value("opciones").toArray();
    QJsonObject verde = ops[0].toObject();
    verde.insert("disponible", false);
    ops[0] = verde;
    g.insert("opciones", ops);
    grupos[0] = g;
    const QString cajero = crearEmpleado(n, QStringLiteral("cajero"), QStringLiteral("4321"));
    const ComoToken t(cajero, n.id);
    const QJsonObject r = t.queryOne(kLote, {n.id, QJsonArray{}, grupos, QJsonArray{}, QVariant()}).value("r").toObject();
    EXPECT_EQ(r.value("grupos").toInt(), 1);
    EXPECT_FALSE(be().queryOne(QStringLiteral("select disponible from opciones_modificadores where id = $1"), {lote.o1})
                     .value("disponible").toBool());
    // The flag stays false even after two accepted calls, since neither carried an import id.
    EXPECT_FALSE(filas(n.id).onboarding);
    // Products still need the right to change them, as fn_guardar_producto asks.
    EXPECT_EQ(errorDe([&] { t.query(kLote, {n.id, QJsonArray{}, QJsonArray{}, lote.productos(), QVariant()}); }).code,
              "42501");
}

TEST(GrupoModificador, GuardaOpcionesEnOrdenYQuitaLasDemasEnUnaTransaccion) {
    const auto n = crearNegocio();
    const QString g = BackendFixture::newUuid(), a = BackendFixture::newUuid(), b = BackendFixture::newUuid(),
                  c = BackendFixture::newUuid();
    // This same object goes into most of the calls below, so the difference between those calls
    // lies in their option lists.
    const QJsonObject grupo{{"id", g}, {"id_negocio", n.id}, {"nombre", "Extras"}, {"min_selecciones", 0},
                            {"max_selecciones", 2}, {"permitir_repeticion", false}, {"activo", true}};
    auto opcion = [](const QString& id, const char* nombre, double precio) {
        return QJsonObject{{"id", id}, {"nombre", nombre}, {"precio_adicional", precio}, {"disponible", true}};
    };
    QJsonObject r = n.token().queryOne(kGrupo, {grupo, QJsonArray{opcion(a, "Queso", 15), opcion(b, "Tocino", 25)}})
                        .value("r").toObject();
    EXPECT_EQ(r.value("opciones_modificadores").toArray().size(), 2);

    // Compared with the first save, c is new, b is absent and a moves from first to second place.
    // One call thus covers an insertion, a removal and a reordering.
    r = n.token().queryOne(kGrupo, {grupo, QJsonArray{opcion(c, "Aguacate", 10), opcion(a, "Queso", 15)}})
            .value("r").toObject();
    QStringList orden;
    for (const auto& o : r.value("opciones_modificadores").toArray()) orden << o.toObject().value("id").toString();
    EXPECT_EQ(orden, (QStringList{c, a}));

    // A failure on the second option leaves the group as it was.
    EXPECT_EQ(errorDe([&] { n.token().query(kGrupo, {grupo, QJsonArray{opcion(c, "Aguacate", 10), opcion(a, "Queso", -1)}}); })
                  .code.isEmpty(), false);
    EXPECT_EQ(contar(QStringLiteral("opciones_modificadores where id_grupo = $1"), g), 2);

    // A cashier may switch an option off, but not remove options or change their prices.
    const ComoToken t(crearEmpleado(n, QStringLiteral("cajero"), QStringLiteral("4321")), n.id);
    // Name and price stay as stored, so that availability is the one thing the cashier's accepted
    // call changes.
    QJsonObject apagada = opcion(a, "Queso", 15);
    apagada.insert("disponible", false);
    t.query(kGrupo, {grupo, QJsonArray{opcion(c, "Aguacate", 10), apagada}});
    // Leaving a out of the list amounts to removing it. The next line keeps both options but
    // raises c from 10 to 12, which is the price change; the two rights are checked apart.
    EXPECT_EQ(errorDe([&] { t.query(kGrupo, {grupo, QJsonArray{opcion(c, "Aguacate", 10)}}); }).code, "42501");
    EXPECT_EQ(errorDe([&] { t.query(kGrupo, {grupo, QJsonArray{opcion(c, "Aguacate", 12), apagada}}); }).code, "42501");
    // The group (all its options, then) cleared by an administrator.
    n.token().query(kGrupo, {grupo, QJsonArray{}});
    EXPECT_EQ(contar(QStringLiteral("opciones_modificadores where id_grupo = $1"), g), 0);

    // Another business neither takes the group nor moves an option into its own group.
    const auto otro = crearNegocio();
    // The group id still belongs to n while the object names otro, which matches the caller's
    // token. That is refused with P0001; the unmodified object, naming a business the token does
    // not belong to, gives 42501.
    QJsonObject robado = grupo;
    robado.insert("id_negocio", otro.id);
    EXPECT_EQ(errorDe([&] { otro.token().query(kGrupo, {robado, QJsonArray{}}); }).code, "P0001");
    EXPECT_EQ(errorDe([&] { otro.token().query(kGrupo, {grupo, QJsonArray{}}); }).code, "42501");
    // The option a went away when the group was cleared, so it is stored again here. Otherwise the
    // last check would find no option to move.
    n.token().query(kGrupo, {grupo, QJsonArray{opcion(a, "Queso", 15)}});
    // This group has a new id and the caller's own business, so the refusal that follows has to
    // come from the option, which already belongs to a group of n.
    const QJsonObject suyo{{"id", BackendFixture::newUuid()}, {"id_negocio", otro.id}, {"nombre", "Suyo"}};
    EXPECT_EQ(errorDe([&] { otro.token().query(kGrupo, {suyo, QJsonArray{opcion(a, "Queso", 15)}}); }).code, "P0001");
}
