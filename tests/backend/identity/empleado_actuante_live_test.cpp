// The acting employee reaches the back end: a terminal linked by the owner signs in as
// the owner, each employee enters their PIN, and the token the device then gets acts
// with that employee's role, through the calls the program makes.
#include "backend_fixture.h"
#include "cobalu_paths.h"
#include "live_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

using namespace identity_tests;
using testing_support::BackendFixture;

namespace {

using testing_support::be;
QString base() { return be().baseUrl(); }
QString nuevo() { return BackendFixture::newUuid(); }

// Reads the middle part of the token (header.payload.signature) as base64url JSON; the signature
// is not checked here. An empty or malformed token gives an empty object, in which no claim is
// present.
QJsonObject claimsDe(const QString& jwt) {
    const QByteArray payload = QByteArray::fromBase64(jwt.section(u'.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding);
    return QJsonDocument::fromJson(payload).object();
}

// The business: the owner and one employee per role, each with a PIN.
struct Negocio {
    // Fresh ids for each Negocio keep its rows apart from those of other tests and of other
    // businesses in the same test, so nothing is cleaned up here.
    QString id = nuevo();
    QString dueno = "dueno-" + nuevo(), admin = "admin-" + nuevo(), cajero = "cajero-" + nuevo(),
            mesero = "mesero-" + nuevo(), cocinero = "cocinero-" + nuevo();
    QString producto = nuevo();

    Negocio() {
        be().exec("insert into negocios (id, nombre, id_profile, bloqueado) values ($1, 'Negocio', $2, false)", {id, dueno});
        // The owner has the rol "admin" as well, so only id_empleado tells owner and administrator
        // apart in a token. The tests pass these PINs as literals, so a change here must be made
        // there too.
        const struct { QString uid; const char* rol; const char* pin; } gente[] = {
            {dueno, "admin", "111111"}, {admin, "admin", "222222"}, {cajero, "cajero", "333333"},
            {mesero, "mesero", "444444"}, {cocinero, "cocinero", "555555"}};
        for (const auto& p : gente) {
            // $2 and, in the next insert, $3 are bound twice: the role name also serves as the
            // name shown, so "cajero" is both the rol and the display_name.
            be().exec("insert into profiles (id, display_name, rol, id_negocio) values ($1, $2, $2, $3)",
                      {p.uid, QString::fromLatin1(p.rol), id});
            be().exec("insert into empleados_negocio (id, id_negocio, rol, nombre_pos, pin_acceso) values ($1, $2, $3, $3, $4)",
                      {p.uid, id, QString::fromLatin1(p.rol), QString::fromLatin1(p.pin)});
        }
        // The price of 20 is the value the branch test reads back to prove that a refused change
        // left it alone.
        be().exec("insert into productos (id, id_negocio, nombre, precio_base) values ($1, $2, 'Taco', 20)", {producto, id});
    }
    // Inserts straight into the database, so the sale exists whatever rights the acting employee
    // has. Total is 10; "Pagada" gives monto_pagado 10, any other state 0. The comparison is
    // case-sensitive, so "pagada" would give an unpaid sale.
    QString venta(const char* estado = "pendiente_pago") const {
        const QString v = nuevo();
        be().exec("insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta, monto_pagado) "
                  "values ($1, $2, 10, 10, $3, case when $3 = 'Pagada' then 10 else 0 end)",
                  {v, id, QString::fromLatin1(estado)});
        return v;
    }
    // The cash session belongs to the owner, whoever acts later, and each call makes a new one, so
    // closing one does not affect the next case.
    QString caja() const {
        const QString c = nuevo();
        be().exec("insert into cortes_caja (id_corte, id_negocio, id_usuario) values ($1, $2, $3)", {c, id, dueno});
        return c;
    }
    QString mesa() const {
        const QString m = nuevo();
        be().exec("insert into mesas (id_mesa, id_negocio, nombre_mesa) values ($1, $2, 'Mesa')", {m, id});
        return m;
    }
};

// A device signed in as `identidad`: its token, and the token it gets once `pin` was
// accepted (the grant id it is given goes with the exchange).
struct Dispositivo {
    // idToken is the device's identity and stays the same for its whole life; jwt is replaced by
    // each pin(). A test that needs an earlier employee's token must copy jwt before the next PIN.
    QString identidad, negocio, idToken, jwt;
    Dispositivo(const QString& uid, const QString& idNegocio)
        : identidad(uid), negocio(idNegocio), idToken(identity_tests::idToken(uid)), jwt(tokenDe(uid, idNegocio)) {}

    // Asks with idToken, not jwt, and stores nothing, so a test can try any grant without changing
    // what the device holds. It expects 200 even for a grant that is no longer valid: such a grant
    // costs the token its employee, not the answer. Cases that expect another status post
    // directly.
    QJsonObject mint(const QJsonObject& data) const {
        const Reply r = postJson(base() + "/token-mint", QJsonObject{{"data", data}}, idToken);
        EXPECT_EQ(r.status, 200) << r.body.constData();
        return r.json()["result"].toObject();
    }
    // PIN entry; answers the grant id.
    QString pin(const QString& pin) {
        // The PIN is checked under the token held now, so from the second PIN on it is the
        // previous employee's token that makes the call.
        const Reply r = rpc("fn_verificar_pin_empleado", jwt, QJsonObject{{"p_id_negocio", negocio}, {"p_pin", pin}});
        EXPECT_EQ(r.status, 200) << r.body.constData();
        const QString concesion = r.json()["id_concesion"].toString();
        // Fatal assertions need a function returning void, so a failure here is recorded and the
        // exchange below still runs.
        EXPECT_FALSE(concesion.isEmpty()) << r.body.constData();
        // The accepted PIN alone does not change the device's rights; they change once the grant
        // is exchanged and the new token replaces the old one.
        jwt = mint(QJsonObject{{"idNegocioSolicitado", negocio}, {"idConcesion", concesion}})["jwt"].toString();
        return concesion;
    }
};

// One call the program makes, with the rows it needs. `actuante` must be the employee behind the
// token; only the actions that send p_id_usuario use it.
struct Accion {
    const char* nombre;
    std::function<Reply(const Negocio&, const QString& jwt, const QString& actuante)> hacer;
};

// The order is part of the contract: the `puede` lists in the role test are matched by index, and
// other tests pick 0 (cancel a sale) and 6 (change a price) directly. Inserting an action anywhere
// but at the end shifts those meanings.
const QList<Accion>& acciones() {
    static const QList<Accion> lista = {
        {"cancelar venta", [](const Negocio& n, const QString& jwt, const QString&) {
             // A new sale for each call, so one role's successful cancellation does not decide the
             // result for the next role.
             return rpc("fn_cancelar_pedido", jwt, QJsonObject{{"p_id_venta", n.venta()}, {"p_motivo", "Prueba"}});
         }},
        {"editar venta pagada", [](const Negocio& n, const QString& jwt, const QString&) {
             // The sale is already paid and p_total equals its total of 10, so the case is about
             // touching a charged order, not about changing its amount.
             return rpc("fn_editar_pedido", jwt, QJsonObject{{"p_id_venta", n.venta("Pagada")}, {"p_total", 10}});
         }},
        {"reembolso", [](const Negocio& n, const QString& jwt, const QString& actuante) {
             // Same function as the plain cash movement below; only p_tipo makes it a refund, so
             // the two cases check the rights for each type separately.
             return rpc("fn_registrar_movimiento_caja", jwt,
                        QJsonObject{{"p_id_corte", n.caja()}, {"p_id_negocio", n.id}, {"p_id_usuario", actuante},
                                    {"p_monto", 5}, {"p_tipo", "reembolso"}, {"p_concepto", "Devolución"}});
         }},
        {"movimiento de caja", [](const Negocio& n, const QString& jwt, const QString& actuante) {
             return rpc("fn_registrar_movimiento_caja", jwt,
                        QJsonObject{{"p_id_corte", n.caja()}, {"p_id_negocio", n.id}, {"p_id_usuario", actuante},
                                    {"p_monto", 50}, {"p_tipo", "entrada"}, {"p_concepto", "Cambio"}});
         }},
        {"abrir caja", [](const Negocio& n, const QString& jwt, const QString& actuante) {
             return rpc("fn_abrir_corte_caja", jwt,
                        QJsonObject{{"p_id_negocio", n.id}, {"p_id_usuario", actuante}, {"p_fondo_inicial", 100}});
         }},
        {"cerrar caja", [](const Negocio& n, const QString& jwt, const QString&) {
             return rpc("fn_cerrar_corte_caja", jwt, QJsonObject{{"p_id_corte", n.caja()}});
         }},
        {"cambiar precio", [](const Negocio& n, const QString& jwt, const QString&) {
             // The counter is shared by every test in the process and is raised before use: the
             // first call sends 21, the next 22. No call sends the starting price of 20 or repeats
             // an earlier one, so a change that gets through shows up when the price is read back.
             static int precio = 20;
             return rest("PATCH", "productos?id=eq." + n.producto, jwt, QJsonObject{{"precio_base", ++precio}});
         }},
        {"regla de precio", [](const Negocio& n, const QString& jwt, const QString&) {
             return rpc("fn_guardar_regla_precio", jwt,
                        QJsonObject{{"p_id_negocio", n.id}, {"p_regla", QJsonObject{{"nombre", "Hora feliz"}, {"valor", 10}}}});
         }},
        {"crear cupón", [](const Negocio& n, const QString& jwt, const QString&) {
             // The code is a new id, so roles that may create coupons do not collide on the same
             // code.
             return rest("POST", "cupones", jwt,
                         QJsonObject{{"id_negocio", n.id}, {"nombre", "Promo"}, {"codigo", nuevo()},
                                     {"tipo_descuento", "porcentaje"}, {"valor", 10}});
         }},
        {"borrar mesa", [](const Negocio& n, const QString& jwt, const QString&) {
             // Creates the table it deletes, so the filter has a row to match for each role.
             return rest("DELETE", "mesas?id_mesa=eq." + n.mesa(), jwt);
         }},
    };
    return lista;
}

// Judges the status alone. Where it matters whether rows changed, the tests read the database
// afterwards.
bool permitido(const Reply& r) { return r.status >= 200 && r.status < 300; }

// A refusal of rights: 42501 with a Spanish permission text.
void esperarRechazo(const Reply& r, const std::string& caso) {
    // The checks are non-fatal, so one run shows status, code and text together under the label in
    // `caso`. 42501 is PostgreSQL's insufficient_privilege; asking for it keeps a missing row or a
    // bad argument from passing as a refusal. Only the start of the message is compared, so its
    // ending may vary.
    EXPECT_GE(r.status, 400) << caso << ": " << r.body.constData();
    const QJsonObject o = r.json().toObject();
    EXPECT_EQ(o.value("code").toString(), "42501") << caso << ": " << r.body.constData();
    const QString texto = o.value("message").toString();
    EXPECT_TRUE(texto.startsWith("No tienes permisos") || texto.startsWith("Este pedido ya está cobrado"))
        << caso << ": " << r.body.constData();
}

class EmpleadoActuante : public ::testing::Test {
protected:
    void SetUp() override {
        // Status 0 stands for no answer at all. Skipping in SetUp keeps the test body from
        // running; an answer with an error status still lets the test go on.
        if (send("GET", base() + "/health").status == 0) GTEST_SKIP() << "el back end local no está en marcha";
    }
};

}  // namespace

TEST_F(EmpleadoActuante, EnLaTerminalDelDuenoCadaPinActuaConLosDerechosDeSuRol) {
    const Negocio n;
    // Allowed per action, in the order of acciones(): owner, admin, cashier, waiter, cook.
    const struct { const char* rol; QString uid; const char* pin; QList<bool> puede; } roles[] = {
        {"dueño", n.dueno, "111111", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"admin", n.admin, "222222", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"cajero", n.cajero, "333333", {1, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
        {"mesero", n.mesero, "444444", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"cocinero", n.cocinero, "555555", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // One terminal goes through all five PINs with no shift end between them, so each round also
    // shows that a new PIN replaces the employee before.
    Dispositivo terminal(n.dueno, n.id);
    for (const auto& r : roles) {
        terminal.pin(QString::fromLatin1(r.pin));
        const QJsonObject claims = claimsDe(terminal.jwt);
        // sub remains the identity that signed in on the terminal; only id_empleado follows the
        // PIN. Rights taken from sub would give the cook the owner's.
        EXPECT_EQ(claims.value("sub").toString(), n.dueno);
        EXPECT_EQ(claims.value("id_empleado").toString(), r.uid) << r.rol;
        // Every role runs every action, 5 x 10 cases. `puede` needs exactly one flag per action:
        // with i = 6, the cashier's list gives 0, so "cambiar precio" must be refused.
        for (int i = 0; i < acciones().size(); ++i) {
            const std::string caso = std::string(r.rol) + " / " + acciones()[i].nombre;
            const Reply rep = acciones()[i].hacer(n, terminal.jwt, r.uid);
            if (r.puede[i]) EXPECT_TRUE(permitido(rep)) << caso << ": " << rep.status << " " << rep.body.constData();
            else esperarRechazo(rep, caso);
        }
    }
}

// The other direction from the owner's terminal: here the device's identity has fewer rights than
// the person at the PIN, and the PIN must widen them.
TEST_F(EmpleadoActuante, UnAdministradorConPinEnElDispositivoDeUnCajeroTieneDerechosDeAdministrador) {
    const Negocio n;
    Dispositivo caja(n.cajero, n.id);
    // Before any PIN the token has the cashier's own rights. Without this check the later success
    // would not prove that the PIN made the difference.
    esperarRechazo(acciones()[6].hacer(n, caja.jwt, n.cajero), "cajero sin PIN / cambiar precio");
    caja.pin("222222");
    EXPECT_EQ(claimsDe(caja.jwt).value("rol_empleado").toString(), "admin");
    const Reply r = acciones()[6].hacer(n, caja.jwt, n.admin);
    EXPECT_TRUE(permitido(r)) << r.body.constData();
    // The acting employee is the author of what they record.
    const QString propia = nuevo();
    // No p_id_usuario is sent, so the author stored with the sale has to come from the token: the
    // administrator, not the cashier the device is signed in as.
    EXPECT_TRUE(permitido(rpc("fn_crear_pedido", caja.jwt, QJsonObject{{"p_id_venta", propia}, {"p_id_negocio", n.id}})));
    EXPECT_EQ(be().queryOne("select id_usuario from ventas where id_venta = $1", {propia}).value("id_usuario").toString(), n.admin);
}

TEST_F(EmpleadoActuante, TrasElRelevoDeTurnoDecideElRolDelSiguientePin) {
    const Negocio n;
    Dispositivo terminal(n.dueno, n.id);
    const QString concesionCocinero = terminal.pin("555555");
    // Copied now because the next pin() overwrites terminal.jwt, and the old token is needed after
    // the handover.
    const QString tokenCocinero = terminal.jwt;
    esperarRechazo(acciones()[0].hacer(n, tokenCocinero, n.cocinero), "cocinero / cancelar venta");
    // A sale in someone else's name (the terminal's owner) is refused.
    const Reply ajena = rpc("fn_crear_pedido", tokenCocinero,
                            QJsonObject{{"p_id_venta", nuevo()}, {"p_id_negocio", n.id}, {"p_id_usuario", n.dueno}});
    EXPECT_EQ(ajena.status, 403) << ajena.body.constData();
    EXPECT_EQ(ajena.json()["message"].toString(), "El usuario no coincide con el empleado en turno.");

    // "Relevo de turno": the grant ends, and the next PIN decides.
    EXPECT_TRUE(permitido(rpc("fn_terminar_empleado_actuante", tokenCocinero, QJsonObject{{"p_id_negocio", n.id}})));
    terminal.pin("333333");
    EXPECT_TRUE(permitido(acciones()[0].hacer(n, terminal.jwt, n.cajero)));
    // The cook's token and grant no longer give anything: not the cook's rights, not the owner's.
    const auto precio = [&] {
        return be().queryOne("select precio_base::float8 as p from productos where id = $1", {n.producto}).value("p").toDouble();
    };
    // Read after the cashier's PIN and before the late attempt, so the comparison covers that
    // attempt alone.
    const double antes = precio();
    const Reply tarde = acciones()[6].hacer(n, tokenCocinero, n.cocinero);
    // The stale token may be stopped in two ways: an error, or a success that matched no row and
    // returns an empty array. Both are accepted, and the price check below settles it.
    EXPECT_TRUE(tarde.status >= 400 || tarde.json().toArray().isEmpty()) << tarde.body.constData();
    EXPECT_DOUBLE_EQ(precio(), antes) << "token del cocinero tras el relevo";
    // Exchanging the ended grant again still answers 200, as mint() expects, but the token carries
    // no employee, so keeping the old grant id does not bring the cook back.
    const QJsonObject viejo = terminal.mint(QJsonObject{{"idNegocioSolicitado", n.id}, {"idConcesion", concesionCocinero}});
    EXPECT_FALSE(claimsDe(viejo["jwt"].toString()).contains("id_empleado"));

    // A change of role ends the grant: the cashier's token stops at once, its sale not even found.
    be().exec("update empleados_negocio set rol = 'mesero' where id = $1 and id_negocio = $2", {n.cajero, n.id});
    // The sale is made after the role change and cancelled with the token obtained before it;
    // nothing is exchanged in between, so the refusal shows that the change reaches tokens already
    // issued.
    const QString venta = n.venta();
    const Reply cancelar = rpc("fn_cancelar_pedido", terminal.jwt, QJsonObject{{"p_id_venta", venta}, {"p_motivo", "Prueba"}});
    EXPECT_GE(cancelar.status, 400) << cancelar.body.constData();
    EXPECT_EQ(be().queryOne("select estado_venta from ventas where id_venta = $1", {venta}).value("estado_venta").toString(),
              "pendiente_pago");
}

TEST_F(EmpleadoActuante, UnaConcesionFalsaVencidaOAjenaDaUnTokenSinEmpleado) {
    const Negocio n;
    // Three devices with three identities, so each can hold its own grant at the same time.
    Dispositivo terminal(n.dueno, n.id), caja(n.cajero, n.id), oficina(n.admin, n.id);
    const QString delCajero = caja.pin("333333");
    const QString vencida = oficina.pin("222222");
    be().exec("update interno.concesiones_empleado set vence_en = now() - interval '1 second' "
              "where secreto_hash = encode(extensions.digest($1, 'sha256'), 'hex')", {vencida});
    // A valid grant on the same terminal that sends the false and the foreign one; it serves as
    // the contrast at the end.
    terminal.pin("111111");

    // Each case is wrong in one way only. The expired grant is sent from the device that earned
    // it, so only its age can refuse it; the cashier's is still in date, so only the identity
    // sending it can.
    const struct { const char* nombre; const Dispositivo* desde; QString negocio; QString concesion; } casos[] = {
        {"falsa", &terminal, n.id, QString(64, u'a')},
        {"vencida", &oficina, n.id, vencida},
        {"de otro dispositivo", &terminal, n.id, delCajero},
    };
    for (const auto& c : casos) {
        const QJsonObject r = c.desde->mint(QJsonObject{{"idNegocioSolicitado", c.negocio}, {"idConcesion", c.concesion}});
        const QJsonObject claims = claimsDe(r["jwt"].toString());
        // Shows that a token for the business was really issued. Without this, an empty token
        // would also satisfy the checks for absent claims below.
        EXPECT_EQ(claims.value("id_negocio").toString(), c.negocio) << c.nombre;
        EXPECT_FALSE(claims.contains("id_empleado")) << c.nombre;
        EXPECT_FALSE(claims.contains("rol_empleado")) << c.nombre;
        // isNull() is true only for an explicit JSON null; a missing key would be undefined and
        // fail, so the answer must contain the field.
        EXPECT_TRUE(r["idEmpleado"].isNull()) << c.nombre;
    }
    // The valid one, for contrast, carries the owner acting as themselves.
    EXPECT_EQ(claimsDe(terminal.jwt).value("id_empleado").toString(), n.dueno);
    // The refusals were logged without the ids.
    QFile log(QStringLiteral(COBALU_SOURCE_DIR "/backend/var/run/gateway-") + be().setting("COBALU_GATEWAY_PORT") + ".log");
    // The log is checked only when it can be opened. The refusal text is looked for first, since
    // the absence of the ids means something only if the refusals were logged.
    if (log.open(QIODevice::ReadOnly)) {
        const QByteArray texto = log.readAll();
        EXPECT_TRUE(texto.contains("concesión de empleado no válida"));
        for (const auto& c : casos) EXPECT_FALSE(texto.contains(c.concesion.toLatin1())) << c.nombre;
    }
}

// The cook's PIN on the owner's terminal: the tokens of the owner's other branch carry
// the cook, who acts there with the cook's rights, not the owner's; a business the
// identity does not belong to gives no token at all.
TEST_F(EmpleadoActuante, EnOtraSucursalDelDuenoSigueActuandoElEmpleadoDelPin) {
    const Negocio n, sucursal, ajeno;
    // The branch was created with an owner of its own; handing it to n's owner and adding them as
    // its admin makes the two businesses siblings. `ajeno` stays unlinked for the last check.
    be().exec("update negocios set id_profile = $1 where id = $2", {n.dueno, sucursal.id});
    be().exec("insert into empleados_negocio (id, id_negocio, rol) values ($1, $2, 'admin')", {n.dueno, sucursal.id});
    Dispositivo terminal(n.dueno, n.id);
    const QString concesion = terminal.pin("555555");
    // The grant was earned in n but the token is asked for the branch. The cook has no employee
    // row there, so the role in the token can only come through the grant.
    const QJsonObject r = terminal.mint(QJsonObject{{"idNegocioSolicitado", sucursal.id}, {"idConcesion", concesion}});
    const QString enSucursal = r["jwt"].toString();
    const QJsonObject claims = claimsDe(enSucursal);
    EXPECT_EQ(claims.value("id_negocio").toString(), sucursal.id);
    EXPECT_EQ(claims.value("id_empleado").toString(), n.cocinero);
    EXPECT_EQ(claims.value("rol_empleado").toString(), "cocinero");
    EXPECT_EQ(r["idEmpleado"].toString(), n.cocinero);
    // The branch's price stays: the cook may not change it there either.
    const Reply precio = rest("PATCH", "productos?id=eq." + sucursal.producto, enSucursal, QJsonObject{{"precio_base", 99}});
    esperarRechazo(precio, "cocinero en la sucursal / cambiar precio");
    EXPECT_DOUBLE_EQ(be().queryOne("select precio_base::float8 as p from productos where id = $1", {sucursal.producto})
                         .value("p").toDouble(), 20);
    // Without the grant the owner's token there is the owner's; the grant ended, the cook's token stops.
    const QString propio = terminal.mint(QJsonObject{{"idNegocioSolicitado", sucursal.id}})["jwt"].toString();
    // The same change the cook was refused now succeeds for the same identity, so that refusal
    // came from the acting employee and not from the branch or the row.
    EXPECT_TRUE(permitido(rest("PATCH", "productos?id=eq." + sucursal.producto, propio, QJsonObject{{"precio_base", 21}})));
    EXPECT_TRUE(permitido(rpc("fn_terminar_empleado_actuante", terminal.jwt, QJsonObject{{"p_id_negocio", n.id}})));
    // The grant was ended through n, yet the branch token minted from it loses even its read
    // access: the product still exists, but the list comes back empty.
    EXPECT_TRUE(rest("GET", "productos?select=id&id=eq." + sucursal.producto, enSucursal).json().toArray().isEmpty());
    // Posted directly because mint() expects 200, and here the exchange itself is refused.
    const Reply otro = postJson(base() + "/token-mint",
                                QJsonObject{{"data", QJsonObject{{"idNegocioSolicitado", ajeno.id}, {"idConcesion", concesion}}}},
                                terminal.idToken);
    EXPECT_EQ(otro.status, 403) << otro.body.constData();
}

TEST_F(EmpleadoActuante, LosPinSinConexionDeTodosSoloParaLaTerminalDeUnAdministrador) {
    const Negocio n;
    // Keeps only the ids from the answer, which is enough to tell whose PIN hashes a token may
    // fetch.
    const auto hashes = [&](const QString& jwt) {
        QStringList ids;
        for (const QJsonValue& v : rpc("fn_obtener_hashes_pin_offline", jwt, QJsonObject{{"p_id_negocio", n.id}}).json().toArray())
            ids << v["id"].toString();
        return ids;
    };
    Dispositivo terminal(n.dueno, n.id);
    terminal.pin("555555");  // a cook acting on the owner's terminal: the terminal still keeps everyone's
    // Five are the owner and the four employees of n. The cook's token gets them all, so this list
    // follows the terminal's identity and not the acting employee.
    EXPECT_EQ(hashes(terminal.jwt).size(), 5);
    // No PIN is entered here: the waiter's own device gets the waiter's entry and nobody else's.
    Dispositivo propio(n.mesero, n.id);
    EXPECT_EQ(hashes(propio.jwt), QStringList{n.mesero});
}

TEST_F(EmpleadoActuante, LasEscriturasDirectasEnTablasDeDineroSeRechazanSinCambiarFilas) {
    const Negocio n;
    Dispositivo terminal(n.dueno, n.id);
    terminal.pin("111111");  // the owner acting: the most rights there are
    const QString venta = n.venta(), caja = n.caja(), cobro = nuevo(), cliente = nuevo();
    const QString linea = nuevo();
    be().exec("insert into detalles_venta (id_detalle, id_venta, cantidad, precio_unitario, subtotal) "
              "values ($1, $2, 1, 10, 10)", {linea, venta});
    // Charging and moving cash through the functions shows that the same token may do so by that
    // route, and fills the tables the direct writes then aim at. The charge id is chosen here so
    // the cobros filter can name its row. Fatal, because the rest needs these rows.
    ASSERT_TRUE(permitido(rpc("fn_cobrar_pedido", terminal.jwt, QJsonObject{{"p_id_venta", venta}, {"p_metodo_pago", "efectivo"},
                                                                            {"p_id_corte", caja}, {"p_id_cobro", cobro}})));
    const Reply mov = rpc("fn_registrar_movimiento_caja", terminal.jwt,
                          QJsonObject{{"p_id_corte", caja}, {"p_id_negocio", n.id}, {"p_id_usuario", n.dueno}, {"p_monto", 20}, {"p_tipo", "entrada"},
                                      {"p_concepto", "Fondo"}});
    ASSERT_TRUE(permitido(mov)) << mov.body.constData();
    // The function answers with a list of rows; the id of the first one is needed for the
    // movimientos_caja filter.
    const QString movimiento = mov.json()[0]["id_movimiento"].toString();
    be().exec("insert into clientes (id, id_negocio) values ($1, $2)", {cliente, n.id});
    be().exec("insert into puntos_fidelidad_cliente (id_cliente, id_negocio, puntos_saldo) values ($1, $2, 10)", {cliente, n.id});

    // One digest over the full text of the rows in six tables, limited to this business and, for
    // the lines, to this sale. A changed column, an added row or a deleted one gives another
    // value. The rows are sorted because string_agg has no fixed order otherwise, and the digest
    // could then change with no write at all.
    const auto huella = [&] {
        return be().queryOne(
            "select md5(concat_ws('|', "
            " (select string_agg(x::text, ',' order by x::text) from ventas x where id_negocio = $1), "
            " (select string_agg(x::text, ',' order by x::text) from detalles_venta x where id_venta = $2), "
            " (select string_agg(x::text, ',' order by x::text) from movimientos_caja x where id_negocio = $1), "
            " (select string_agg(x::text, ',' order by x::text) from cortes_caja x where id_negocio = $1), "
            " (select string_agg(x::text, ',' order by x::text) from cobros x where id_negocio = $1), "
            " (select string_agg(x::text, ',' order by x::text) from puntos_fidelidad_cliente x where id_negocio = $1))) as h",
            {n.id, venta}).value("h").toString();
    };
    // Per table: a filter matching a row that exists, a change that would alter it, and a row to
    // insert. The filter must really match, or an update that touched nothing would look like a
    // refusal to the digest.
    const struct { const char* tabla; QString filtro; QJsonObject cambio; QJsonObject fila; } tablas[] = {
        {"ventas", "id_venta=eq." + venta, {{"total", 0}, {"estado_venta", "cancelada"}},
         {{"id_venta", nuevo()}, {"id_negocio", n.id}, {"total", 1}}},
        {"detalles_venta", "id_detalle=eq." + linea, {{"cantidad", -5}}, {{"id_venta", venta}, {"cantidad", 1}}},
        {"movimientos_caja", "id_movimiento=eq." + movimiento, {{"monto", 0}},
         {{"id_corte", caja}, {"id_negocio", n.id}, {"monto", 1}, {"tipo", "salida"}}},
        {"cortes_caja", "id_corte=eq." + caja, {{"estado", "cerrada"}, {"total_efectivo", 0}}, {{"id_negocio", n.id}}},
        {"cobros", "id_cobro=eq." + cobro, {{"modo", "abono"}},
         {{"id_cobro", nuevo()}, {"id_negocio", n.id}, {"id_venta", venta}, {"modo", "completo"}, {"respuesta", QJsonObject{}}}},
        {"puntos_fidelidad_cliente", "id_cliente=eq." + cliente, {{"puntos_saldo", 9999}},
         {{"id_cliente", cliente}, {"id_negocio", n.id}, {"puntos_saldo", 5}}},
    };
    // Taken after all the setup, as any later insert into these tables would change the digest.
    const QString antes = huella();
    for (const auto& t : tablas) {
        const QString tabla = QString::fromLatin1(t.tabla);
        const struct { const char* caso; QByteArray metodo; QString ruta; QJsonObject cuerpo; } escrituras[] = {
            {"insert", "POST", tabla, t.fila},
            {"update con filtro", "PATCH", tabla + "?" + t.filtro, t.cambio},
            {"update sin filtro", "PATCH", tabla, t.cambio},
            {"delete con filtro", "DELETE", tabla + "?" + t.filtro, {}},
            {"delete sin filtro", "DELETE", tabla, {}},
        };
        for (const auto& e : escrituras) {
            // The deletes have an empty body, which is turned into a null value instead of sending
            // "{}".
            const Reply r = rest(e.metodo, e.ruta, terminal.jwt, e.cuerpo.isEmpty() ? QJsonValue() : QJsonValue(e.cuerpo));
            EXPECT_GE(r.status, 400) << t.tabla << " / " << e.caso << ": " << r.status << " " << r.body.constData();
            // Checked after each write and against the same starting value, so once a write gets
            // through, the later cases fail too; the first label reported names the write
            // responsible.
            EXPECT_EQ(huella(), antes) << t.tabla << " / " << e.caso;
        }
    }
    // A coupon's use count is the charge's: a client writing it changes nothing.
    const QString cupon = nuevo();
    be().exec("insert into cupones (id_cupon, id_negocio, nombre, codigo, valor, stock_usado) values ($1, $2, 'P', $3, 5, 3)",
              {cupon, n.id, cupon});
    // The status is left unchecked on purpose of the rule: only the stored count matters, and it
    // must remain 3.
    rest("PATCH", "cupones?id_cupon=eq." + cupon, terminal.jwt, QJsonObject{{"stock_usado", 0}});
    EXPECT_EQ(be().queryOne("select stock_usado from cupones where id_cupon = $1", {cupon}).value("stock_usado").toInt(), 3);
}

// A fleet has no business: the manager's device signs in as the manager, and the
// grant of an accepted fleet PIN is bound to that identity and the fleet. An
// operator acting by PIN reads the fleet but does not change its operators.
TEST_F(EmpleadoActuante, ElPinDeFlotillaAbreUnaConcesionDeLaFlotillaYSuOperadorNoAdministra) {
    // `operador` acts by PIN, while `otro` is only the row that the rename attempts are aimed at.
    const QString gestor = "gestor-" + nuevo(), flotilla = nuevo(), operador = nuevo(), otro = nuevo();
    be().exec("insert into profiles (id, display_name, rol) values ($1, 'Gestor', 'fleet_manager')", {gestor});
    be().exec("insert into flotillas (id, nombre, id_administrador, pin_acceso) values ($1, 'Flota', $2, '777777')",
              {flotilla, gestor});
    be().exec("insert into operadores_flotilla (id, id_flotilla, nombre, pin_acceso) values ($1, $3, 'Ana', '888888'), "
              "($2, $3, 'Beto', '999999')", {operador, otro, flotilla});
    const QString idToken = identity_tests::idToken(gestor);
    // The manager's token before any PIN. Unlike Dispositivo, the pin lambda below uses it for
    // every PIN, so no employee's token is involved in entering the next.
    const QString inicial = tokenDe(gestor, QString());
    // No idNegocioSolicitado is sent: the fleet has to come from the grant alone.
    auto mint = [&](const QString& concesion) {
        const Reply r = postJson(base() + "/token-mint", QJsonObject{{"data", QJsonObject{{"idConcesion", concesion}}}}, idToken);
        EXPECT_EQ(r.status, 200) << r.body.constData();
        return r.json()["result"]["jwt"].toString();
    };
    auto pin = [&](const char* pin) {
        const Reply r = rpc("fn_verificar_pin_flotilla", inicial, QJsonObject{{"p_id_flotilla", flotilla}, {"p_pin", pin}});
        EXPECT_EQ(r.status, 200) << r.body.constData();
        return r.json()["id_concesion"].toString();
    };
    // Success is judged by the stored name, not by the status. Each call must therefore use a name
    // not yet stored, or a refused write would look accepted; the case labels and "apagado" are
    // all different.
    auto renombra = [&](const QString& jwt, const QString& nombre) {
        // Nothing read back, as the app writes: the PIN column is not readable.
        send("PATCH", base() + "/rest/v1/operadores_flotilla?id=eq." + otro,
             QJsonDocument(QJsonObject{{"nombre", nombre}}).toJson(QJsonDocument::Compact),
             cabeceras(jwt) + QList<QPair<QByteArray, QByteArray>>{{"Prefer", "return=minimal"}});
        return be().queryOne("select nombre from operadores_flotilla where id = $1", {otro}).value("nombre").toString() == nombre;
    };
    auto leeFlotilla = [&](const QString& jwt) {
        return rest("GET", "flotillas?select=id&id=eq." + flotilla, jwt).json().toArray().size() == 1;
    };

    // The two PINs are entered from left to right, operator first. The check on the operator's
    // grant below depends on that order.
    const QString delOperador = pin("888888"), delGestor = pin("777777");
    ASSERT_FALSE(delOperador.isEmpty());
    ASSERT_FALSE(delGestor.isEmpty());
    // The manager's PIN ended the operator's grant (the next PIN decides).
    EXPECT_TRUE(claimsDe(mint(delOperador)).value("id_empleado").toString().isEmpty());
    // Each PIN is exchanged before the next one is entered, because the manager's PIN ends the
    // operator's grant and a later exchange would give a token with no employee.
    const QString operadorActua = mint(pin("888888"));
    const QString gestorActua = mint(pin("777777"));

    // Empty strings stand for absent claims, since toString() on a missing value is empty. Without
    // a PIN the manager still administers, through the identity itself.
    const struct { const char* caso; QString jwt; const char* rol; QString empleado; bool administra; } casos[] = {
        {"sin PIN", inicial, "", "", true},
        {"el gestor por PIN", gestorActua, "fleet_manager", gestor, true},
        {"un operador por PIN", operadorActua, "fleet_operator", operador, false},
    };
    for (const auto& c : casos) {
        const QJsonObject claims = claimsDe(c.jwt);
        EXPECT_FALSE(claims.contains("id_negocio")) << c.caso;
        EXPECT_EQ(claims.value("rol_empleado").toString(), c.rol) << c.caso;
        EXPECT_EQ(claims.value("id_empleado").toString(), c.empleado) << c.caso;
        // The role's first character is '\0' only in the case without a PIN, which has no fleet
        // claim to compare.
        if (*c.rol) EXPECT_EQ(claims.value("id_flotilla").toString(), flotilla) << c.caso;
        EXPECT_TRUE(leeFlotilla(c.jwt)) << c.caso;
        EXPECT_EQ(renombra(c.jwt, QString::fromUtf8(c.caso)), c.administra) << c.caso;
    }

    // Switching the operator off, or ending the fleet's grants, leaves tokens without claims.
    const QString operadorDeNuevo = pin("888888");
    // The grant is obtained while the operator is active and exchanged after the switch-off, so
    // the state at the time of the exchange is what counts.
    be().exec("update operadores_flotilla set activo = false where id = $1", {operador});
    EXPECT_TRUE(claimsDe(mint(operadorDeNuevo)).value("id_empleado").toString().isEmpty());
    EXPECT_FALSE(renombra(operadorActua, "apagado"));
    const QString gestorDeNuevo = pin("777777");
    // Integer division accepts any 2xx, for example 204 / 100 = 2.
    EXPECT_EQ(rpc("fn_terminar_flotilla_actuante", inicial, QJsonObject{{"p_id_flotilla", flotilla}}).status / 100, 2);
    EXPECT_TRUE(claimsDe(mint(gestorDeNuevo)).value("id_empleado").toString().isEmpty());
    // Another identity's device cannot use the fleet's grant, nor ask for its PINs.
    const QString ajeno = "ajeno-" + nuevo();
    be().exec("insert into profiles (id, display_name, rol) values ($1, 'Ajeno', 'fleet_manager')", {ajeno});
    // A fresh grant, since the previous one was just ended; now only the identity presenting it is
    // wrong.
    const QString otraConcesion = pin("777777");
    const Reply r = postJson(base() + "/token-mint", QJsonObject{{"data", QJsonObject{{"idConcesion", otraConcesion}}}},
                             identity_tests::idToken(ajeno));
    EXPECT_FALSE(claimsDe(r.json()["result"]["jwt"].toString()).contains("id_empleado"));
    // The PIN is correct, but to another manager the answer is that the fleet does not exist,
    // which does not reveal whether the PIN was right.
    EXPECT_EQ(rpc("fn_verificar_pin_flotilla", tokenDe(ajeno, QString()),
                  QJsonObject{{"p_id_flotilla", flotilla}, {"p_pin", "777777"}}).json()["message"].toString(),
              "Flotilla no encontrada.");
}

TEST_F(EmpleadoActuante, UnAbonoACreditoRegistraAlEmpleadoEnTurnoNoALaIdentidad) {
    const Negocio n;
    Dispositivo terminal(n.dueno, n.id);
    terminal.pin("333333");
    const QString venta = n.venta(), caja = n.caja();
    // The pending sale of 10 becomes a credit sale, so the payment of 4 below is a partial one.
    be().exec("update ventas set metodo_pago = 'credito' where id_venta = $1", {venta});
    const Reply r = rpc("fn_registrar_abono_credito_venta", terminal.jwt,
                        QJsonObject{{"p_id_venta", venta}, {"p_monto", 4}, {"p_id_corte", caja}});
    ASSERT_EQ(r.status, 200) << r.body.constData();
    // The movement is found through the sale it pays. Its author must be the cashier at the PIN,
    // although the terminal is signed in as the owner.
    EXPECT_EQ(be().queryOne("select id_usuario from movimientos_caja where id_venta = $1", {venta}).value("id_usuario").toString(),
              n.cajero);
}

// A shift end that reaches the server after the next PIN on the same terminal (a retry,
// a slow network) ends only the grant it names, not the one of the employee now acting.
TEST_F(EmpleadoActuante, UnFinDeTurnoTardioNoTerminaLaConcesionDelSiguientePin) {
    const Negocio n;
    Dispositivo terminal(n.dueno, n.id);
    const QString deLaCocinera = terminal.pin("555555");
    const QString tokenCocinera = terminal.jwt;
    const QString delCajero = terminal.pin("333333");
    // Exchanges the grant anew each time and reads who the token names; an empty string means the
    // grant has ended. The terminal's own jwt is not touched.
    const auto actuaEnElToken = [&](const QString& concesion) {
        return claimsDe(terminal.mint(QJsonObject{{"idNegocioSolicitado", n.id}, {"idConcesion", concesion}})["jwt"].toString())
            .value("id_empleado")
            .toString();
    };
    // Shows that the cashier's grant works before the late call; without it, the check after that
    // call would prove nothing. Fatal for that reason.
    ASSERT_EQ(actuaEnElToken(delCajero), n.cajero);

    // Imitates the delayed request: the cook's old token and old grant id arrive when the cashier
    // is already acting. It is answered with success, so a retry does not end in an error.
    EXPECT_TRUE(permitido(rpc("fn_terminar_empleado_actuante", tokenCocinera,
                              QJsonObject{{"p_id_negocio", n.id}, {"p_id_concesion", deLaCocinera}})));
    EXPECT_EQ(actuaEnElToken(delCajero), n.cajero) << "el fin de turno tardío terminó la concesión del cajero";

    // The same call with the current token and grant does end it, so the cashier's grant survived
    // above because of the id that was named, not because the call has no effect.
    EXPECT_TRUE(permitido(rpc("fn_terminar_empleado_actuante", terminal.jwt,
                              QJsonObject{{"p_id_negocio", n.id}, {"p_id_concesion", delCajero}})));
    EXPECT_TRUE(actuaEnElToken(delCajero).isEmpty());
}
