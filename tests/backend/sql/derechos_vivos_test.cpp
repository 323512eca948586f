// Rights judged on the live rows, through the gateway's plain REST and RPC: a person
// who left the business, lost their access or whose PIN grant ended stops at once; the
// role of an employee acting by PIN on the owner's terminal applies in every business
// the token is used for; deletes, suppliers, the register's posting to the ledger and
// the activity log follow the role table. Every refusal leaves both businesses' rows
// as they were.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include "test_support.h"

#include <memory>
#include <string>

using namespace sqltest;

namespace {

using testing_support::be;
// Fresh ids let the cases run against one shared scenario without their rows colliding.
QString nuevo() { return BackendFixture::newUuid(); }

// The default estado of 0 is what a timeout yields. It is neither in the 200 range nor at least
// 400, so a request without an answer fails both the success checks and esperarRechazo.
struct Respuesta {
    int estado = 0;
    QByteArray cuerpo;
    // A body that is not a JSON object gives an empty string here, which then fails the comparison
    // with the expected refusal text.
    QString mensaje() const { return QJsonDocument::fromJson(cuerpo).object().value("message").toString(); }
    // An error body is an object, not a list, so it gives an empty array; callers check estado
    // first to tell that apart from a read that found no rows.
    QJsonArray filas() const { return QJsonDocument::fromJson(cuerpo).array(); }
    bool exito() const { return estado >= 200 && estado < 300; }
};

// Sends one request as the bearer of jwt and blocks until the answer arrives. By default it asks
// PostgREST to return the written rows, which also requires the right to read them; a caller whose
// actor may write but not read must pass return=minimal.
Respuesta pedir(const QByteArray& metodo, const QString& ruta, const QString& jwt, const QJsonObject& cuerpo = {},
                const QByteArray& respuesta = "return=representation") {
    // Built on the first request and shared by the later ones. Keeping it local delays its
    // construction until a test runs, since Qt's network classes need the application object.
    static QNetworkAccessManager red;
    QNetworkRequest p(QUrl(be().baseUrl() + QStringLiteral("/rest/v1/") + ruta));
    p.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    p.setRawHeader("apikey", be().anonKey().toUtf8());
    p.setRawHeader("Authorization", "Bearer " + jwt.toUtf8());
    p.setRawHeader("Prefer", respuesta);
    // An empty object sends no body at all, which is what GET and DELETE use here.
    const QByteArray datos = cuerpo.isEmpty() ? QByteArray() : QJsonDocument(cuerpo).toJson(QJsonDocument::Compact);
    std::unique_ptr<QNetworkReply> r(red.sendCustomRequest(p, metodo, datos));
    // The reply is owned here, so it is also freed on the timeout path, where destroying it drops
    // the unfinished request and the default Respuesta is returned.
    if (!testing_support::waitUntil([&] { return r->isFinished(); }, std::chrono::seconds(10))) return {};
    return {r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll()};
}

// PostgREST matches the JSON keys to the function's parameters by name, so the p_ keys in args
// must be spelled exactly as the SQL function declares them.
Respuesta rpc(const char* funcion, const QString& jwt, const QJsonObject& args) {
    return pedir("POST", QStringLiteral("rpc/") + QString::fromLatin1(funcion), jwt, args);
}

// These texts are part of what the tests pin down: the server's message must contain them, so
// rewording one in the database means changing it here too. They also tell which check refused the
// call, membership of the business or the role.
const QString kOtroNegocio = QStringLiteral("No autorizado para operar en este negocio.");
const QString kBorrar = QStringLiteral("No tienes permisos para borrar registros del negocio.");
const QString kProveedores = QStringLiteral("No tienes permisos para administrar proveedores.");
const QString kPrecios = QStringLiteral("No tienes permisos para cambiar productos ni precios.");
const QString kAjustes = QStringLiteral("Solo un administrador del negocio puede cambiar sus ajustes.");
const QString kErp = QStringLiteral("Solo los administradores del negocio pueden usar la Consola ERP.");

// A new value needs a case in Escena::jwt, Escena::autor and nombreDe, and one whose token is for
// the branch must also be listed in enSucursal; otherwise it is tested with the matrix's product
// and register.
enum class Actor {
    Dueno,
    DuenoEnSucursal,
    Admin,
    Cajero,
    Mesero,
    Cocinero,
    Kiosko,
    CocineroPorPin,            // the cook's PIN on the owner's terminal
    CocineroPorPinEnSucursal,  // the same grant, in a token of the owner's other branch
    Despedido,                 // employee row deleted
    SinAcceso,                 // access switched off
    ConcesionTerminada,        // the cashier's PIN grant ended by a hand-over
};

// The matrix, the owner's branch and their people; grants opened by real PIN entry.
struct Escena {
    // Members are initialised in declaration order, so this one must stay first: the branch takes
    // its owner from it and the employees and product below are created for it.
    NegocioPrueba a = crearNegocio(QStringLiteral("Matriz"));
    // Just a fresh id and the same owner at this point; the constructor inserts the row. That is
    // why productoB starts empty and is filled in later.
    NegocioPrueba b{nuevo(), a.uidDueno};
    QString admin = crearEmpleado(a, QStringLiteral("admin"), QVariant());
    // The cashier (3003) and the cook (5005) are given PINs because abrir() types them in; the
    // other employees act through tokens of their own.
    QString cajero = crearEmpleado(a, QStringLiteral("cajero"), QStringLiteral("3003"));
    QString mesero = crearEmpleado(a, QStringLiteral("mesero"), QVariant());
    QString cocinero = crearEmpleado(a, QStringLiteral("cocinero"), QStringLiteral("5005"));
    QString kiosko = crearEmpleado(a, QStringLiteral("autoservicio"), QVariant());
    QString despedido = crearEmpleado(a, QStringLiteral("cajero"), QVariant());
    QString sinAcceso = crearEmpleado(a, QStringLiteral("cajero"), QVariant());
    QString productoA = crearProducto(a, 20), productoB;
    // Ids drawn in advance; the constructor inserts the register sessions and the money groups
    // that carry them.
    QString cajaA = nuevo(), cajaB = nuevo(), grupoA = nuevo(), grupoA2 = nuevo(), grupoB = nuevo(), grupoB2 = nuevo();
    QString concesionCocinero, concesionTerminada;

    // The order of the steps matters: the branch row comes before what refers to it, and each
    // grant is opened before it is used or ended. Failures are reported with EXPECT because
    // gtest's ASSERT macros cannot return from a constructor.
    Escena() {
        be().exec(QStringLiteral("insert into negocios (id, nombre, id_profile, bloqueado) values ($1, 'Sucursal', $2, false)"),
                  {b.id, a.uidDueno});
        // The owner's uid doubles as the employee id, which makes the owner an admin member of the
        // branch.
        be().exec(QStringLiteral("insert into empleados_negocio (id, id_negocio, rol, nombre_pos) values ($1, $2, 'admin', 'Dueño')"),
                  {a.uidDueno, b.id});
        productoB = crearProducto(b, 20);
        // One register session per business, in the owner's name; caja() picks the one that
        // matches the actor's business.
        for (const auto& [caja, n] : {std::pair{cajaA, a.id}, std::pair{cajaB, b.id}})
            be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario) values ($1, $2, $3)"),
                      {caja, n, a.uidDueno});
        // The first group of each business is the source in kTraspaso and the second the
        // destination; a balance of 100 leaves room for transfers of 1.
        be().exec(QStringLiteral("insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values "
                                 "($1, $3, 'Caja Chica', 100), ($2, $3, 'Banco', 0), ($4, $6, 'Caja Chica', 100), ($5, $6, 'Banco', 0)"),
                  {grupoA, grupoA2, a.id, grupoB, grupoB2, b.id});
        // Deleted after being created, so the tokens minted later for this id name an employee who
        // no longer has a row.
        be().exec(QStringLiteral("delete from empleados_negocio where id = $1"), {despedido});
        // The row stays and just the access flag changes, which makes this a separate case from
        // the deleted employee.
        be().exec(QStringLiteral("update empleados_negocio set estado_acceso = false where id = $1"), {sinAcceso});
        // Opened once for the matrix; the branch actor reuses the same ref in a token that names
        // the other business.
        concesionCocinero = abrir(a.uidDueno, QStringLiteral("5005"));
        // The cashier works on the administrator's device, then hands over the shift.
        concesionTerminada = abrir(admin, QStringLiteral("3003"));
        // The grant is ended with a token that carries it, as the device would do.
        // concesionTerminada keeps the ref, so jwt() can go on signing unexpired tokens for a
        // grant that is over.
        const Respuesta fin = rpc("fn_terminar_empleado_actuante", conConcesion(admin, a.id, cajero, "cajero", concesionTerminada),
                                  QJsonObject{{"p_id_negocio", a.id}});
        EXPECT_TRUE(fin.exito()) << fin.cuerpo.constData();
    }

    // PIN entry on the device of `identidad`: the grant's row.
    QString abrir(const QString& identidad, const QString& pin) const {
        // The token belongs to the device's identity, not to the employee whose PIN is typed; the
        // employee is found from the PIN.
        const Respuesta r = rpc("fn_verificar_pin_empleado", be().mintToken(identidad, QStringLiteral("authenticated"), a.id),
                                QJsonObject{{"p_id_negocio", a.id}, {"p_pin", pin}});
        // The answer carries a secret while the table stores its SHA-256 in hex, so the row is
        // found by hashing the secret again. What the method returns is the row's ref, the value
        // that conConcesion puts in the id_concesion claim.
        const QString secreto = QJsonDocument::fromJson(r.cuerpo).object().value("id_concesion").toString();
        EXPECT_FALSE(secreto.isEmpty()) << r.cuerpo.constData();
        return be().queryOne(QStringLiteral("select ref::text as ref from interno.concesiones_empleado "
                                            "where secreto_hash = encode(extensions.digest($1, 'sha256'), 'hex')"),
                             {secreto}).value("ref").toString();
    }

    // The token the minter gives a device whose grant is `ref`.
    static QString conConcesion(const QString& identidad, const QString& negocio, const QString& empleado, const char* rol,
                                const QString& ref) {
        // The claims keep two people apart: sub is the identity the device signed in with,
        // id_empleado the person acting on it. With an hour of validity the token outlasts the
        // test step, so a refusal comes from the state of the grant and not from expiry. Signing
        // by hand also allows combinations such as a matrix grant in a branch token.
        const qint64 ahora = QDateTime::currentSecsSinceEpoch();
        return be().signClaims(QJsonObject{{"sub", identidad}, {"role", "authenticated"}, {"iat", ahora}, {"exp", ahora + 3600},
                                           {"id_negocio", negocio}, {"id_empleado", empleado},
                                           {"rol_empleado", QString::fromLatin1(rol)}, {"id_concesion", ref}});
    }

    // Signs a fresh token on each call from ids fixed in the constructor. The switch has no
    // default, so a compiler can warn when a new Actor is left out; the empty string after it just
    // satisfies the return type.
    QString jwt(Actor actor) const {
        // Covers the actors who sign in as themselves in the matrix; branch and PIN actors need
        // another business or extra claims.
        const auto token = [&](const QString& uid) { return be().mintToken(uid, QStringLiteral("authenticated"), a.id); };
        switch (actor) {
        case Actor::Dueno: return token(a.uidDueno);
        case Actor::DuenoEnSucursal: return be().mintToken(a.uidDueno, QStringLiteral("authenticated"), b.id);
        case Actor::Admin: return token(admin);
        case Actor::Cajero: return token(cajero);
        case Actor::Mesero: return token(mesero);
        case Actor::Cocinero: return token(cocinero);
        case Actor::Kiosko: return token(kiosko);
        case Actor::CocineroPorPin: return conConcesion(a.uidDueno, a.id, cocinero, "cocinero", concesionCocinero);
        // Same employee, role and ref as the case above; just the business differs, so the pair
        // shows whether the acting role follows the token into the owner's other business.
        case Actor::CocineroPorPinEnSucursal: return conConcesion(a.uidDueno, b.id, cocinero, "cocinero", concesionCocinero);
        case Actor::Despedido: return token(despedido);
        case Actor::SinAcceso: return token(sinAcceso);
        case Actor::ConcesionTerminada: return conConcesion(admin, a.id, cajero, "cajero", concesionTerminada);
        }
        return {};
    }
    // Who the actor records as author.
    QString autor(Actor actor) const {
        // For PIN actors this is the employee and not the token's sub: CocineroPorPin signs with
        // the owner's identity but answers cocinero, and ConcesionTerminada signs with the admin's
        // but answers cajero.
        switch (actor) {
        case Actor::Admin: return admin;
        case Actor::Cajero: case Actor::ConcesionTerminada: return cajero;
        case Actor::Mesero: return mesero;
        case Actor::Cocinero: case Actor::CocineroPorPin: case Actor::CocineroPorPinEnSucursal: return cocinero;
        case Actor::Kiosko: return kiosko;
        case Actor::Despedido: return despedido;
        case Actor::SinAcceso: return sinAcceso;
        case Actor::Dueno: case Actor::DuenoEnSucursal: return a.uidDueno;
        }
        return {};
    }
    // Decides for negocio(), producto() and caja() together, so the ids sent in one request belong
    // to the same business as the token.
    bool enSucursal(Actor actor) const { return actor == Actor::DuenoEnSucursal || actor == Actor::CocineroPorPinEnSucursal; }
    QString negocio(Actor actor) const { return enSucursal(actor) ? b.id : a.id; }
    QString producto(Actor actor) const { return enSucursal(actor) ? productoB : productoA; }
    QString caja(Actor actor) const { return enSucursal(actor) ? cajaB : cajaA; }

    // Every row of both businesses and of their customers' addresses and vehicles.
    std::string huella() const {
        // Builds a text with hashes of the rows, compared before and after a call. Take it after
        // the test's own inserts and right before the request, or the setup itself will look like
        // a change.
        std::string h = huellaDeNegocios({a.id, b.id});
        // These two tables are reached through their customer, hence the join. Ordering by the
        // row's text makes the hash independent of storage order, and coalesce gives an empty
        // table a stable value. The table name goes in through arg() because SQL cannot bind
        // identifiers; the ids stay bound parameters.
        for (const char* tabla : {"direcciones_cliente", "cliente_vehiculos"})
            h += std::string(tabla) + '=' +
                 be().queryOne(QStringLiteral("select coalesce(md5(string_agg(x::text, '|' order by x::text)), '') as h from %1 x "
                                              "join clientes c on c.id = x.id_cliente where c.id_negocio::text in ($1, $2)")
                                   .arg(QString::fromLatin1(tabla)), {a.id, b.id})
                     .value("h").toString().toStdString() + '\n';
        return h;
    }
};

// One scenario per test program: building it hashes PINs, which takes a while.
const Escena& escena() {
    // Built on first use, inside a running test. The cases below therefore hold an Actor or a
    // function and ask for tokens and ids when they run. What one test writes stays visible to the
    // next, so tests insert the rows they are going to change.
    static const Escena e;
    return e;
}

// Used as the gtest parameter name as well as in failure messages, so the results must be unique
// and made of letters, digits or underscores.
std::string nombreDe(Actor a) {
    switch (a) {
    case Actor::Dueno: return "Dueno";
    case Actor::DuenoEnSucursal: return "DuenoEnSucursal";
    case Actor::Admin: return "Admin";
    case Actor::Cajero: return "Cajero";
    case Actor::Mesero: return "Mesero";
    case Actor::Cocinero: return "Cocinero";
    case Actor::Kiosko: return "Kiosko";
    case Actor::CocineroPorPin: return "CocineroPorPin";
    case Actor::CocineroPorPinEnSucursal: return "CocineroPorPinEnSucursal";
    case Actor::Despedido: return "Despedido";
    case Actor::SinAcceso: return "SinAcceso";
    case Actor::ConcesionTerminada: return "ConcesionTerminada";
    }
    return "";
}

// A refusal with its text, and no row of either business changed.
void esperarRechazo(const Escena& e, const std::string& antes, const Respuesta& r, const QString& texto, const std::string& caso) {
    // A timeout leaves estado at 0 and fails here, so silence does not count as a refusal.
    EXPECT_GE(r.estado, 400) << caso << ": " << r.cuerpo.constData();
    // A contained text is enough, which lets a caller pass a fragment such as "no existe".
    EXPECT_TRUE(r.mensaje().contains(texto)) << caso << ": " << r.cuerpo.constData();
    // Catches a call that answers with an error after having written something. antes must be a
    // fingerprint taken when the test's own setup was complete.
    EXPECT_EQ(e.huella(), antes) << caso << ": una fila cambió";
}

// ------------------------------------------------------------ live membership and grants

struct CasoVigencia {
    // vivo says whether the person still belongs to the business at the time of the call, whatever
    // the token claims; cobra matters just for those who do.
    Actor actor;
    bool vivo;
    bool cobra;  // its role charges and moves the register
};

class Vigencia : public ::testing::TestWithParam<CasoVigencia> {};

// Takes one actor through reading, ordering and charging with a single token, whose signature and
// expiry are valid for the living and the departed alike. The difference must therefore come from
// the rows in the database.
TEST_P(Vigencia, QuienYaNoPerteneceNoLeeNiVendeNiCobra) {
    const Escena& e = escena();
    const CasoVigencia c = GetParam();
    const QString jwt = e.jwt(c.actor), negocio = e.negocio(c.actor);
    const QString pendiente = nuevo();
    // The order to be charged is inserted directly, not through the actor, so the charging step
    // does not depend on whether the actor was able to sell.
    be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta) "
                             "values ($1, $2, 20, 20, 'pendiente_pago')"), {pendiente, negocio});
    be().exec(QStringLiteral("insert into detalles_venta (id_venta, id_producto, cantidad, precio_unitario, subtotal) "
                             "values ($1, $2, 1, 20, 20)"), {pendiente, e.producto(c.actor)});

    // Row filtering shows up as an empty list with status 200 and not as an error, so the row
    // count is what separates the actors: 1 for a member, 0 for someone who has left.
    const Respuesta leer = pedir("GET", QStringLiteral("productos?select=id&id=eq.") + e.producto(c.actor), jwt);
    EXPECT_EQ(leer.estado, 200) << leer.cuerpo.constData();
    EXPECT_EQ(leer.filas().size(), c.vivo ? 1 : 0) << leer.cuerpo.constData();

    const QString venta = nuevo();
    // Taken after the pending order was inserted, so that row is already part of the fingerprint.
    const std::string antes = e.huella();
    // The caller chooses the order's id, which lets the test look for exactly that row afterwards.
    const Respuesta vender = rpc("fn_crear_pedido", jwt, QJsonObject{{"p_id_venta", venta}, {"p_id_negocio", negocio}});
    if (c.vivo) {
        EXPECT_TRUE(vender.exito()) << vender.cuerpo.constData();
        EXPECT_EQ(be().query(QStringLiteral("select 1 from ventas where id_venta = $1"), {venta}).size(), 1);
    } else {
        esperarRechazo(e, antes, vender, kOtroNegocio, "vender");
    }

    // 20 received against a total of 20, so no change is due. The call names the order and the
    // session but no business.
    const QJsonObject cobro{{"p_id_venta", pendiente}, {"p_metodo_pago", "efectivo"}, {"p_id_corte", e.caja(c.actor)},
                            {"p_monto_recibido", 20}, {"p_id_cobro", nuevo()}};
    const QJsonObject movimiento{{"p_id_corte", e.caja(c.actor)}, {"p_id_negocio", negocio},
                                 {"p_id_usuario", e.autor(c.actor)}, {"p_monto", 10},
                                 {"p_tipo", "entrada"}, {"p_concepto", "Cambio"}};
    // A live actor whose role does not charge, such as the waiter, takes neither branch, so this
    // test states nothing about payments for that role.
    if (!c.vivo) {
        // One fingerprint serves both refusals, since the first must leave the rows exactly as
        // they were.
        const std::string previa = e.huella();
        // The expected text differs from the other refusals: to an outsider the order is reported
        // as not existing instead of as belonging to a business they may not use.
        esperarRechazo(e, previa, rpc("fn_cobrar_pedido", jwt, cobro), QStringLiteral("no existe"), "cobrar");
        esperarRechazo(e, previa, rpc("fn_registrar_movimiento_caja", jwt, movimiento), kOtroNegocio, "mover la caja");
    } else if (c.cobra) {
        const Respuesta cobrar = rpc("fn_cobrar_pedido", jwt, cobro);
        EXPECT_TRUE(cobrar.exito()) << cobrar.cuerpo.constData();
        const Respuesta mover = rpc("fn_registrar_movimiento_caja", jwt, movimiento);
        EXPECT_TRUE(mover.exito()) << mover.cuerpo.constData();
    }
}

// The function at the end turns each case into a name suffix, so the cashier's run appears as
// Actores/Vigencia.QuienYaNoPerteneceNoLeeNiVendeNiCobra/Cajero.
INSTANTIATE_TEST_SUITE_P(Actores, Vigencia,
                         ::testing::Values(CasoVigencia{Actor::Dueno, true, true}, CasoVigencia{Actor::DuenoEnSucursal, true, true},
                                           CasoVigencia{Actor::Cajero, true, true}, CasoVigencia{Actor::Mesero, true, false},
                                           CasoVigencia{Actor::Cocinero, true, false}, CasoVigencia{Actor::Kiosko, true, false},
                                           CasoVigencia{Actor::CocineroPorPin, true, false},
                                           CasoVigencia{Actor::CocineroPorPinEnSucursal, true, false},
                                           CasoVigencia{Actor::Despedido, false, false}, CasoVigencia{Actor::SinAcceso, false, false},
                                           CasoVigencia{Actor::ConcesionTerminada, false, false}),
                         [](const auto& info) { return nombreDe(info.param.actor); });

// A grant ended while its token is still valid stops that token, not the identity:
// the device can take the next PIN.
TEST(Vigencia, TrasElRelevoLaTerminalAceptaElSiguientePin) {
    const Escena& e = escena();
    const QString terminada = e.jwt(Actor::ConcesionTerminada);
    // The scenario has already ended this grant, so the call also shows that ending it a second
    // time succeeds.
    const Respuesta otra = rpc("fn_terminar_empleado_actuante", terminada, QJsonObject{{"p_id_negocio", e.a.id}});
    EXPECT_TRUE(otra.exito()) << otra.cuerpo.constData();
    // 9999 is not one of the PINs handed out in Escena. The token's sub is the administrator, who
    // is still a member, so the attempt is accepted and simply finds nobody.
    const Respuesta pin = rpc("fn_verificar_pin_empleado", terminada, QJsonObject{{"p_id_negocio", e.a.id}, {"p_pin", "9999"}});
    EXPECT_EQ(pin.estado, 200) << pin.cuerpo.constData();  // no match, no refusal
    // The same call with the same PIN, but here the identity itself is gone from the business, so
    // the refusal comes from membership and not from the PIN.
    const Respuesta despedido = rpc("fn_verificar_pin_empleado", e.jwt(Actor::Despedido),
                                    QJsonObject{{"p_id_negocio", e.a.id}, {"p_pin", "9999"}});
    EXPECT_EQ(despedido.mensaje(), kOtroNegocio) << despedido.cuerpo.constData();
}

// ------------------------------------------------------------ the acting role everywhere

struct CasoDerecho {
    // Becomes the gtest parameter name, so it must be unique within the suite and alphanumeric.
    const char* nombre;
    Actor actor;
    // The business is an argument of its own instead of being read from the token, which is what
    // lets enElOtro name a different one while the token stays as it is.
    std::function<Respuesta(const Escena&, const QString& negocio, const QString& jwt)> hacer;
    QString rechazo;  // empty: allowed
};

class RolActuante : public ::testing::TestWithParam<CasoDerecho> {};

// Runs one call for one actor with the business of the actor's token; a case built with enElOtro
// swaps that business inside hacer. An allowed case is judged by its status alone, a refused one
// by text and fingerprint too.
TEST_P(RolActuante, DecideElRolDelEmpleadoEnCadaNegocio) {
    const Escena& e = escena();
    const CasoDerecho& c = GetParam();
    const std::string antes = e.huella();
    const Respuesta r = c.hacer(e, e.negocio(c.actor), e.jwt(c.actor));
    if (c.rechazo.isEmpty()) EXPECT_TRUE(r.exito()) << r.cuerpo.constData();
    else esperarRechazo(e, antes, r, c.rechazo, c.nombre);
}

using Hacer = std::function<Respuesta(const Escena&, const QString&, const QString&)>;
// p_cambios names a single module. These callables are shared by allowed and refused cases, so one
// request is judged under different roles.
const Hacer kModulos = [](const Escena&, const QString& n, const QString& jwt) {
    return rpc("fn_guardar_modulos", jwt, QJsonObject{{"p_id_negocio", n}, {"p_cambios", QJsonObject{{"mesas", true}}}});
};
const Hacer kHorarios = [](const Escena&, const QString& n, const QString& jwt) {
    return rpc("fn_guardar_horarios_dia", jwt, QJsonObject{{"p_id_negocio", n}, {"p_dia_semana", 1}, {"p_turnos", QJsonArray{}}});
};
const Hacer kPublicar = [](const Escena&, const QString& n, const QString& jwt) {
    return rpc("fn_publicar_catalogo_b2c", jwt, QJsonObject{{"p_id_negocio", n}, {"p_publicado", true}});
};
// A new settlement id on each call keeps runs from sharing one, and the receipt's path contains
// the same business id as p_id_negocio.
const Hacer kComprobante = [](const Escena&, const QString& n, const QString& jwt) {
    return rpc("fn_registrar_comprobante_pago", jwt,
               QJsonObject{{"p_id_liquidacion", nuevo()}, {"p_id_negocio", n}, {"p_monto", 100},
                           {"p_url_comprobante", "https://x/comprobantes_negocios/" + n + "/r.jpg"}});
};
// The groups are chosen from the business named in the call, not from the token. Under enElOtro
// they still match p_id_negocio, so a refusal is about the caller's membership and not about
// groups of another business.
const Hacer kTraspaso = [](const Escena& e, const QString& n, const QString& jwt) {
    const bool a = n == e.a.id;
    return rpc("fn_erp_transferir_fondos", jwt,
               QJsonObject{{"p_id_negocio", n}, {"p_id_grupo_origen", a ? e.grupoA : e.grupoB},
                           {"p_id_grupo_destino", a ? e.grupoA2 : e.grupoB2}, {"p_id_usuario", QJsonValue::Null},
                           {"p_concepto", "Traspaso"}, {"p_monto", 1}});
};
// Writes the table directly through REST instead of calling a function, so the rule is tested on
// the row change itself.
const Hacer kPrecio = [](const Escena& e, const QString& n, const QString& jwt) {
    // Counts up across calls: the first sends 31, the next 32, while products start at 20. Each
    // request thus asks for a real change, and a refused one that still got through would alter
    // the fingerprint.
    static int precio = 30;
    return pedir("PATCH", QStringLiteral("productos?id=eq.") + (n == e.a.id ? e.productoA : e.productoB), jwt,
                 QJsonObject{{"precio_base", ++precio}});
};
// The same calls naming the other business than the token's.
Hacer enElOtro(Hacer h) {
    // Swaps the business and leaves the token alone: for Actor::Dueno, whose token is for the
    // matrix, h receives the branch's id. h is captured by value because the returned function
    // outlives this call.
    return [h](const Escena& e, const QString& n, const QString& jwt) { return h(e, n == e.a.id ? e.b.id : e.a.id, jwt); };
}

// An empty last field means the call must succeed. The actors come in contrasting pairs: the owner
// and the cook by PIN share one identity, so different outcomes for the same call come from the
// acting employee's role. In the last case the cook fails on role and on membership, and the
// membership text is the one expected.
INSTANTIATE_TEST_SUITE_P(
    Funciones, RolActuante,
    ::testing::Values(
        CasoDerecho{"ModulosDueno", Actor::Dueno, kModulos, {}},
        CasoDerecho{"ModulosDuenoEnSucursal", Actor::DuenoEnSucursal, kModulos, {}},
        CasoDerecho{"ModulosCocineroPorPin", Actor::CocineroPorPin, kModulos, kAjustes},
        CasoDerecho{"ModulosCocineroPorPinEnSucursal", Actor::CocineroPorPinEnSucursal, kModulos, kAjustes},
        CasoDerecho{"HorariosCocineroPorPinEnSucursal", Actor::CocineroPorPinEnSucursal, kHorarios, kAjustes},
        CasoDerecho{"HorariosDuenoEnSucursal", Actor::DuenoEnSucursal, kHorarios, {}},
        CasoDerecho{"PublicarCocineroPorPinEnSucursal", Actor::CocineroPorPinEnSucursal, kPublicar, kAjustes},
        CasoDerecho{"ComprobanteCocineroPorPinEnSucursal", Actor::CocineroPorPinEnSucursal, kComprobante, kAjustes},
        CasoDerecho{"ComprobanteDuenoEnSucursal", Actor::DuenoEnSucursal, kComprobante, {}},
        CasoDerecho{"TraspasoCocineroPorPin", Actor::CocineroPorPin, kTraspaso, kErp},
        CasoDerecho{"TraspasoCocineroPorPinEnSucursal", Actor::CocineroPorPinEnSucursal, kTraspaso, kErp},
        CasoDerecho{"TraspasoDuenoEnSucursal", Actor::DuenoEnSucursal, kTraspaso, {}},
        CasoDerecho{"PrecioCocineroPorPinEnSucursal", Actor::CocineroPorPinEnSucursal, kPrecio, kPrecios},
        CasoDerecho{"PrecioDuenoEnSucursal", Actor::DuenoEnSucursal, kPrecio, {}},
        // Membership of the business named comes first, even for its owner.
        CasoDerecho{"ModulosDelOtroNegocioDueno", Actor::Dueno, enElOtro(kModulos), kOtroNegocio},
        CasoDerecho{"HorariosDelOtroNegocioDueno", Actor::Dueno, enElOtro(kHorarios), kOtroNegocio},
        CasoDerecho{"PublicarDelOtroNegocioDueno", Actor::Dueno, enElOtro(kPublicar), kOtroNegocio},
        CasoDerecho{"ComprobanteDelOtroNegocioDueno", Actor::Dueno, enElOtro(kComprobante), kOtroNegocio},
        CasoDerecho{"TraspasoDelOtroNegocioDueno", Actor::Dueno, enElOtro(kTraspaso), kOtroNegocio},
        CasoDerecho{"TraspasoDelOtroNegocioCocineroPorPin", Actor::CocineroPorPin, enElOtro(kTraspaso), kOtroNegocio}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ------------------------------------------------------------ deletes and suppliers by role

struct CasoTabla {
    // Used in the URL, in SQL text and in the test's name, so it must be a plain table name.
    const char* tabla;
    // A fresh row of business A; answers its key column and value.
    std::function<std::pair<QString, QString>(const Escena&)> fila;
};

// Each entry inserts directly into the database, past the rules under test, and returns what is
// needed to find the row again. The key column travels with the value because its name differs
// between tables.
const CasoTabla kBorrables[] = {
    {"reservaciones",
     [](const Escena& e) {
         const QString id = nuevo();
         be().exec(QStringLiteral("insert into reservaciones (id, id_negocio, nombre_cliente, fecha_hora) "
                                  "values ($1, $2, 'Ana', now() + interval '1 day')"), {id, e.a.id});
         return std::pair{QStringLiteral("id"), id};
     }},
    {"citas_agenda",
     [](const Escena& e) {
         const QString id = nuevo();
         // Many cases add appointments to the same business, so the slot is random: 1 to 301 days
         // ahead, starting between 08:00 and 20:00, which makes two in the same slot unlikely.
         be().exec(QStringLiteral("insert into citas_agenda (id_cita, id_negocio, fecha_servicio, hora_servicio) "
                                  "values ($1, $2, current_date + 1 + (random() * 300)::int, time '08:00' + random() * interval '12 hours')"),
                   {id, e.a.id});
         return std::pair{QStringLiteral("id_cita"), id};
     }},
    {"direcciones_cliente",
     [](const Escena& e) {
         // An address hangs from a customer and holds no business id here, so each row gets a
         // customer of its own in the matrix; that link is what ties it to the business.
         const QString cliente = nuevo(), id = nuevo();
         be().exec(QStringLiteral("insert into clientes (id, id_negocio, nombre_completo) values ($1, $2, 'Ana')"), {cliente, e.a.id});
         be().exec(QStringLiteral("insert into direcciones_cliente (id_direccion, id_cliente, calle_numero) values ($1, $2, 'Calle 1')"),
                   {id, cliente});
         return std::pair{QStringLiteral("id_direccion"), id};
     }},
    {"cliente_vehiculos",
     [](const Escena& e) {
         const QString cliente = nuevo(), id = nuevo();
         // As with addresses, the customer has to exist first, because the vehicle reaches its
         // business through it.
         be().exec(QStringLiteral("insert into clientes (id, id_negocio, nombre_completo) values ($1, $2, 'Ana')"), {cliente, e.a.id});
         be().exec(QStringLiteral("insert into cliente_vehiculos (id, id_cliente, marca_modelo) values ($1, $2, 'Vocho')"), {id, cliente});
         return std::pair{QStringLiteral("id"), id};
     }},
};

struct CasoBorrado {
    // Points into kBorrables, which lives as long as the program, so copies of the case stay
    // valid.
    const CasoTabla* tabla;
    Actor actor;
    bool puede;
};

class Borrados : public ::testing::TestWithParam<CasoBorrado> {};

// A filter that holds for every row is a filter: the role decides.
TEST_P(Borrados, SoloUnAdministradorBorraAunConUnFiltroQueTodoCumple) {
    // The row is created before the fingerprint and checked directly in the database afterwards,
    // so the result does not rest on the HTTP answer alone.
    const Escena& e = escena();
    const CasoBorrado c = GetParam();
    const QString tabla = QString::fromLatin1(c.tabla->tabla);
    const auto [clave, id] = c.tabla->fila(e);
    const std::string antes = e.huella();
    // A key column is not null in any row, so the filter narrows nothing. An administrator's run
    // can therefore remove rows left by earlier cases as well, which is why each case creates its
    // own.
    const Respuesta r = pedir("DELETE", tabla + u'?' + clave + QStringLiteral("=not.is.null"), e.jwt(c.actor));
    // Looks for this case's row alone: 0 after an allowed delete, 1 after a refused one, whatever
    // other rows the table holds.
    const int quedan = be().query(QStringLiteral("select 1 from %1 where %2 = $1").arg(tabla, clave), {id}).size();
    if (c.puede) {
        EXPECT_TRUE(r.exito()) << r.cuerpo.constData();
        EXPECT_EQ(quedan, 0);
    } else {
        esperarRechazo(e, antes, r, kBorrar, c.tabla->tabla);
        EXPECT_EQ(quedan, 1);
    }
}

// Gives six cases per table, five refused roles and the administrator, so the four tables make 24.
// CocineroPorPin is among the refused although the token's identity is the owner.
std::vector<CasoBorrado> casosBorrado() {
    std::vector<CasoBorrado> casos;
    for (const CasoTabla& t : kBorrables) {
        for (Actor a : {Actor::Cajero, Actor::Mesero, Actor::Cocinero, Actor::Kiosko, Actor::CocineroPorPin})
            casos.push_back({&t, a, false});
        casos.push_back({&t, Actor::Admin, true});
    }
    return casos;
}

// Joins table and actor, as in reservaciones_Cajero; either part alone would repeat and gtest
// requires unique names.
INSTANTIATE_TEST_SUITE_P(Tablas, Borrados, ::testing::ValuesIn(casosBorrado()), [](const auto& info) {
    return std::string(info.param.tabla->tabla) + "_" + nombreDe(info.param.actor);
});

struct CasoProveedor {
    const char* nombre;
    Actor actor;
    bool puede;
};

class Proveedores : public ::testing::TestWithParam<CasoProveedor> {};

// The same three writes are tried by each role on a supplier inserted directly for that case, so a
// refused change or delete has a real row to hit.
TEST_P(Proveedores, SoloLosAdministradoresLosEscriben) {
    const Escena& e = escena();
    const CasoProveedor c = GetParam();
    const QString jwt = e.jwt(c.actor), propio = nuevo();
    be().exec(QStringLiteral("insert into proveedores (id_proveedor, id_negocio, nombre) values ($1, $2, 'Coca')"), {propio, e.a.id});
    const QString filtro = QStringLiteral("proveedores?id_proveedor=eq.") + propio;
    // The order matters for the administrator: the change needs the row that the last step
    // deletes. The filter points at propio, not at the supplier created in the first step.
    const struct { const char* paso; QByteArray metodo; QString ruta; QJsonObject cuerpo; } pasos[] = {
        {"alta", "POST", QStringLiteral("proveedores"), QJsonObject{{"id_negocio", e.a.id}, {"nombre", "Nuevo"}}},
        {"cambio", "PATCH", filtro, QJsonObject{{"nombre", "Cambiado"}}},
        {"baja", "DELETE", filtro, {}},
    };
    for (const auto& p : pasos) {
        // Taken again for each step, since fingerprints compare one request at a time.
        const std::string antes = e.huella();
        const Respuesta r = pedir(p.metodo, p.ruta, jwt, p.cuerpo);
        if (c.puede) EXPECT_TRUE(r.exito()) << p.paso << ": " << r.cuerpo.constData();
        else esperarRechazo(e, antes, r, kProveedores, p.paso);
    }
}

INSTANTIATE_TEST_SUITE_P(Actores, Proveedores,
                         ::testing::Values(CasoProveedor{"Cajero", Actor::Cajero, false}, CasoProveedor{"Mesero", Actor::Mesero, false},
                                           CasoProveedor{"Cocinero", Actor::Cocinero, false},
                                           CasoProveedor{"Kiosko", Actor::Kiosko, false},
                                           CasoProveedor{"CocineroPorPin", Actor::CocineroPorPin, false},
                                           CasoProveedor{"Admin", Actor::Admin, true}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ------------------------------------------------------------ posting, activity log

// A closed session's sales go to the ledger by an administrator's hand or its own
// cashier's, dated and signed by the server whatever the call says.
TEST(ContabilizarCorte, ElAdministradorOElCajeroDelCorteConFechaYAutorDelServidor) {
    const Escena& e = escena();
    // Builds a closed session whose user is the given employee, with one paid cash sale of 2 x 20
    // = 40. That 40 is the amount the ledger entry is checked for later.
    const auto corteCerrado = [&](const QString& cajero) {
        const QString corte = nuevo(), venta = nuevo();
        be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario, estado) values ($1, $2, $3, 'cerrada')"),
                  {corte, e.a.id, cajero});
        be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, subtotal, total, monto_pagado, metodo_pago, estado_venta, id_corte) "
                                 "values ($1, $2, 40, 40, 40, 'efectivo', 'Pagada', $3)"), {venta, e.a.id, corte});
        be().exec(QStringLiteral("insert into detalles_venta (id_venta, id_producto, cantidad, precio_unitario, subtotal) "
                                 "values ($1, $2, 2, 20, 40)"), {venta, e.productoA});
        return corte;
    };
    // The user and the date are deliberately wrong: the waiter and a day in 2001. If the server
    // took either from the call, the checks on id_usuario or hoy would fail.
    const auto args = [&](const QString& corte) {
        return QJsonObject{{"p_id_corte", corte}, {"p_id_negocio", e.a.id}, {"p_id_usuario", e.mesero},
                           {"p_fecha", "2001-01-01T00:00:00"}};
    };
    // The entry is found by its tag, corte_ followed by the session's id. The date is compared
    // inside the database, so the test machine's clock plays no part.
    const auto asiento = [&](const QString& corte) {
        return be().queryOne(QStringLiteral("select id_usuario, fecha::date = current_date as hoy, monto::float8 as monto "
                                            "from erp_transacciones where $1 = any(etiquetas)"),
                             {QStringLiteral("corte_") + corte});
    };
    // Stays unposted through the refusals below, so the cashier's later call is the first to post
    // it.
    const QString delCajero = corteCerrado(e.cajero);
    // The cashier through an ended grant is out of the business, like the cook in the other branch.
    for (Actor a : {Actor::Mesero, Actor::CocineroPorPin, Actor::CocineroPorPinEnSucursal, Actor::ConcesionTerminada}) {
        const std::string antes = e.huella();
        const Respuesta r = rpc("fn_erp_procesar_corte_caja", e.jwt(a), args(delCajero));
        // Separates the two refusals: these two are not members of the matrix through their token
        // and get the membership text, while the waiter and the cook by PIN are members without
        // the right and get the ERP one.
        const bool fuera = a == Actor::CocineroPorPinEnSucursal || a == Actor::ConcesionTerminada;
        esperarRechazo(e, antes, r, fuera ? kOtroNegocio : kErp, nombreDe(a));
    }
    Respuesta r = rpc("fn_erp_procesar_corte_caja", e.jwt(Actor::Cajero), args(delCajero));
    // Stops the test here on failure, because the checks that follow read the ledger entry this
    // call must have created.
    ASSERT_TRUE(r.exito()) << r.cuerpo.constData();
    QJsonObject t = asiento(delCajero);
    EXPECT_EQ(t.value("id_usuario").toString(), e.cajero);
    EXPECT_TRUE(t.value("hoy").toBool());
    EXPECT_DOUBLE_EQ(t.value("monto").toDouble(), 40);

    // The counterpart to the cashier's own session: same state and amounts, another user. The
    // cashier is refused and the administrator then posts that same session, so the refusal cannot
    // be due to the session itself.
    const QString delAdmin = corteCerrado(e.admin);
    const std::string antes = e.huella();
    esperarRechazo(e, antes, rpc("fn_erp_procesar_corte_caja", e.jwt(Actor::Cajero), args(delAdmin)), kErp, "Cajero");
    r = rpc("fn_erp_procesar_corte_caja", e.jwt(Actor::Admin), args(delAdmin));
    ASSERT_TRUE(r.exito()) << r.cuerpo.constData();
    t = asiento(delAdmin);
    EXPECT_EQ(t.value("id_usuario").toString(), e.admin);
    EXPECT_TRUE(t.value("hoy").toBool());
}

// An entry a client writes takes the server's time and the writer's acting role.
TEST(RegistroActividad, LaHoraYElRolSonLosDelServidor) {
    const Escena& e = escena();
    // Pairs a person signed in as themselves with one acting by PIN. In the second the token's sub
    // is the owner, so finding the cook as author shows that the acting employee is recorded and
    // not the device's identity.
    const struct { Actor actor; const char* rol; QString autor; } casos[] = {
        {Actor::Cajero, "cajero", e.cajero},
        {Actor::CocineroPorPin, "cocinero", e.cocinero},
    };
    for (const auto& c : casos) {
        const QString id = nuevo();
        // The body claims the admin role and a time in 2020, neither of which may survive in the
        // stored row.
        const Respuesta r = pedir("POST", QStringLiteral("registro_actividad"), e.jwt(c.actor),
                                  QJsonObject{{"id_registro", id}, {"id_negocio", e.a.id}, {"tipo_evento", "salida_caja"},
                                              {"titulo", "Salida"}, {"rol_solicitante", "admin"},
                                              {"creado_en", "2020-01-01T00:00:00Z"}},
                                  "return=minimal");  // as the program writes it: only administrators read the log
        // Integer division keeps the first digit, so 201 and 204 both give 2 and the exact success
        // code does not matter.
        EXPECT_EQ(r.estado / 100, 2) << r.cuerpo.constData();
        // The answer carries no row, so the entry is read directly from the database by the id
        // chosen above. reciente is false for the 2020 date that was sent and true for a time set
        // at the insert.
        const QJsonObject fila = be().queryOne(QStringLiteral("select rol_solicitante, id_usuario_registro, "
                                                              "creado_en > now() - interval '1 hour' as reciente "
                                                              "from registro_actividad where id_registro = $1"), {id});
        EXPECT_EQ(fila.value("rol_solicitante").toString(), c.rol) << nombreDe(c.actor);
        EXPECT_EQ(fila.value("id_usuario_registro").toString(), c.autor) << nombreDe(c.actor);
        EXPECT_TRUE(fila.value("reciente").toBool()) << nombreDe(c.actor);
    }
}

}  // namespace
