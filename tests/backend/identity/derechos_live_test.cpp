// Rights inside and across businesses, probed from outside as a second business or a
// careless client would: real identity sign-ins, tokens from /token-mint and requests
// to the running gateway.
#include "backend/identity/account_service.h"
#include "backend/identity/random_text.h"
#include "backend_fixture.h"
#include "live_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <crypt.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>

#include <cstring>
#include <memory>

using namespace identity_tests;
using testing_support::BackendFixture;

namespace {

using testing_support::be;
// Creates throwaway businesses directly in the database, sends requests to the running gateway
// with the token of one person, and checks both the reply and the rows left behind. Negocio
// supplies the people and data, tokenDe and idToken supply the credentials, and fila reads the
// stored state without going through the gateway. Tests of limits send bursts instead: enParalelo
// where the count belongs to a business or person, enParaleloDesde where it belongs to a network
// address. Fresh ids per Negocio let tests share one database without meeting each other's rows.
QString base() { return be().baseUrl(); }
// Person ids are text rather than uuid columns, so a prefix can tell in a failure message which
// role the id belongs to.
QString nuevoId(const char* prefijo) { return QString::fromLatin1(prefijo) + BackendFixture::newUuid(); }

// Reads over the fixture's connection, not with the token under test, so a row hidden from that
// token can still be checked.
QJsonObject fila(const QString& sql, const QVariantList& params) { return be().queryOne(sql, params); }

// Requests sent at once, each on its own connection manager (a manager opens at most
// six connections to one host).
struct Pedido {
    QByteArray method;
    QString url;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

// Replies come back in the order of pedidos, whatever order they finish in. The managers own the
// network replies and stay alive until the function returns; status and body are copied out before
// that.
QList<Reply> enParalelo(const QList<Pedido>& pedidos) {
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    QList<QNetworkReply*> replies;
    for (const Pedido& p : pedidos) {
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        QNetworkRequest request{QUrl(p.url)};
        for (const auto& [k, v] : p.headers) request.setRawHeader(k, v);
        // Sending does not block, so the whole batch is queued before the wait below lets any
        // reply be processed.
        replies.append(managers.back()->sendCustomRequest(request, p.method, p.body));
    }
    // The result of the wait is not used: a request still open after 30 seconds is left without a
    // status, and the callers report it as an unexpected one.
    testing_support::waitUntil([&] {
        for (QNetworkReply* r : replies)
            if (!r->isFinished()) return false;
        return true;
    }, std::chrono::seconds(30));
    QList<Reply> out;
    for (QNetworkReply* r : replies) {
        Reply reply;
        if (r->isFinished()) {
            // A request that ended without an HTTP answer has no status attribute, and toInt turns
            // that into 0.
            reply.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            reply.body = r->readAll();
        }
        out.append(reply);
    }
    return out;
}

// Checks a PIN the way an offline terminal can, with nothing but the hash. The stored hash is also
// the setting for crypt_r, which takes the method, cost and salt from it; the PIN is right when
// the output equals the same hash.
bool verificaEnDispositivo(const QString& pin, const QString& hash) {
    struct crypt_data datos;
    // crypt_r needs its work area cleared before the first call.
    std::memset(&datos, 0, sizeof datos);
    const QByteArray h = hash.toLatin1();
    const char* r = crypt_r(pin.toLatin1().constData(), h.constData(), &datos);
    // The result points into datos, so it is compared before returning, and it can be null when
    // the hash is not a valid setting.
    return r && h == r;
}

// A business with its owner, an administrator, a waiter (both with PINs), a
// customer with an address, a table and a product.
struct Negocio {
    // These initialisers run before the constructor body, so the ids exist when the inserts use
    // them, and two businesses in one test get separate rows.
    QString id = BackendFixture::newUuid();
    QString dueno = nuevoId("dueno-"), admin = nuevoId("admin-"), mesero = nuevoId("mesero-");
    QString cliente = BackendFixture::newUuid(), direccion = BackendFixture::newUuid();
    QString mesa = BackendFixture::newUuid(), producto = BackendFixture::newUuid();

    // Rows go in parent first: the business, then its profiles and employees, then the customer
    // before the address that names it. Passing true gives a business that still waits for
    // approval.
    explicit Negocio(bool bloqueado = false) {
        be().exec("insert into negocios (id, nombre, id_profile, bloqueado) values ($1, 'Negocio', $2, $3)",
                  {id, dueno, bloqueado});
        be().exec("insert into profiles (id, display_name, rol, id_negocio) values ($1, 'Dueña', 'admin', $4), "
                  "($2, 'Admin', 'admin', $4), ($3, 'Mesero', 'mesero', $4)",
                  {dueno, admin, mesero, id});
        // Later tests rely on these values: 444444 is the waiter's correct PIN, and none of the
        // three lies in the range tried by the parallel PIN test.
        be().exec("insert into empleados_negocio (id, id_negocio, rol, nombre_pos, pin_acceso) values "
                  "($1, $4, 'admin', 'Dueña', '111111'), ($2, $4, 'admin', 'Admin', '222222'), "
                  "($3, $4, 'mesero', 'Mesero', '444444')",
                  {dueno, admin, mesero, id});
        be().exec("insert into clientes (id, id_negocio, nombre_completo) values ($1, $2, 'Cliente')", {cliente, id});
        be().exec("insert into direcciones_cliente (id_direccion, id_cliente, calle_numero) values ($1, $2, 'Calle 1')",
                  {direccion, cliente});
        // The table starts as occupied so that the transfer test can tell whether another
        // business's move changed it.
        be().exec("insert into mesas (id_mesa, id_negocio, nombre_mesa, estatus) values ($1, $2, 'Mesa', 'ocupada')",
                  {mesa, id});
        be().exec("insert into productos (id, id_negocio, nombre, precio_base) values ($1, $2, 'Taco', 20)", {producto, id});
    }
};

class Derechos : public ::testing::Test {
protected:
    void SetUp() override {
        // Status 0 means nothing answered, so the test is skipped; an HTTP status of another value
        // counts as a running gateway.
        if (send("GET", base() + "/health").status == 0) GTEST_SKIP() << "el back end local no está en marcha";
    }
};

}  // namespace

TEST_F(Derechos, UnNegocioNoSeApropiaDelPersonalDeOtro) {
    const Negocio a, b;
    const QString jwtA = tokenDe(a.dueno, a.id);
    const QString intruso = nuevoId("intruso-");

    // Adding B's waiter as an employee of A, then renaming the profile, is refused.
    const Reply alta = rest("POST", "empleados_negocio", jwtA, QJsonObject{{"id", b.mesero}, {"id_negocio", a.id}, {"rol", "mesero"}});
    EXPECT_EQ(alta.status, 403) << alta.body.constData();
    // A's token does not see B's profile, so the filter matches no row and the reply lists no
    // changed rows. An error object would also count as size 0 here; the stored row is read
    // further down.
    const Reply renombre = rest("PATCH", "profiles?id=eq." + b.mesero, jwtA, QJsonObject{{"id", intruso}});
    EXPECT_EQ(renombre.json().toArray().size(), 0) << renombre.body.constData();
    const Reply datos = rest("PATCH", "profiles?id=eq." + b.mesero, jwtA, QJsonObject{{"display_name", "Tomado"}});
    EXPECT_EQ(datos.json().toArray().size(), 0);
    // Adopting the person through an upsert of the profile is refused too.
    const Reply upsert = send("POST", base() + "/rest/v1/profiles?on_conflict=id",
                              QJsonDocument(QJsonObject{{"id", b.mesero}, {"rol", "mesero"}, {"id_negocio", a.id}})
                                  .toJson(QJsonDocument::Compact),
                              cabeceras(jwtA) + QList<QPair<QByteArray, QByteArray>>{
                                  {"Prefer", "resolution=merge-duplicates,return=representation"}});
    EXPECT_GE(upsert.status, 400) << upsert.body.constData();
    // The stored rows settle it: the name and business are still B's, and the waiter has one
    // employee row, the one made by the fixture.
    const QJsonObject perfil = fila("select id, display_name, id_negocio::text as n from profiles where id = $1", {b.mesero});
    EXPECT_EQ(perfil.value("display_name").toString(), "Mesero");
    EXPECT_EQ(perfil.value("n").toString(), b.id);
    EXPECT_EQ(fila("select count(*)::int as c from empleados_negocio where id = $1", {b.mesero}).value("c").toInt(), 1);

    // Even A's own people keep their id; the intruder gets no token for B.
    const Reply propio = rest("PATCH", "profiles?id=eq." + a.mesero, jwtA, QJsonObject{{"id", intruso}});
    EXPECT_EQ(propio.status, 403) << propio.body.constData();
    // The intruder id was the target of both renames; had one worked, this sign-in would have
    // inherited a place in a business.
    const Reply mint = postJson(base() + "/token-mint", QJsonObject{{"data", QJsonObject{{"idNegocioSolicitado", b.id}}}},
                                idToken(intruso));
    EXPECT_EQ(mint.status, 403);

    // Only administrators add employees; A's owner adds a new person.
    const QString nuevo = nuevoId("nuevo-");
    const QString jwtMesero = tokenDe(a.mesero, a.id);
    const Reply perfilMesero = rest("POST", "profiles", jwtMesero,
                                    QJsonObject{{"id", nuevo}, {"display_name", "Nuevo"}, {"rol", "admin"}, {"id_negocio", a.id}});
    EXPECT_GE(perfilMesero.status, 400);
    // The waiter already has an employee row, so the exact error is left open and only the refusal
    // is checked.
    const Reply altaMesero = rest("POST", "empleados_negocio", jwtMesero, QJsonObject{{"id", a.mesero}, {"id_negocio", a.id}});
    EXPECT_GE(altaMesero.status, 400);
    // The waiter tried the same id above, so a 201 here also shows that the refused attempt stored
    // nothing. The profile goes in before the employee row that uses its id.
    const Reply perfilNuevo = rest("POST", "profiles", jwtA,
                                   QJsonObject{{"id", nuevo}, {"display_name", "Nuevo"}, {"rol", "cajero"}, {"id_negocio", a.id}});
    EXPECT_EQ(perfilNuevo.status, 201) << perfilNuevo.body.constData();
    const Reply altaNuevo = rest("POST", "empleados_negocio", jwtA,
                                 QJsonObject{{"id", nuevo}, {"id_negocio", a.id}, {"rol", "cajero"}, {"pin_acceso", "555555"}});
    EXPECT_EQ(altaNuevo.status, 201) << altaNuevo.body.constData();
}

TEST_F(Derechos, UnMeseroNoCambiaRolesNiAjustesDelNegocio) {
    const Negocio a;
    const QString jwt = tokenDe(a.mesero, a.id);

    // The token belongs to the person whose row is changed, so this refusal is about the role
    // column and not about whose row it is.
    const Reply propio = rest("PATCH", "profiles?id=eq." + a.mesero, jwt, QJsonObject{{"rol", "admin"}});
    EXPECT_EQ(propio.status, 403) << propio.body.constData();
    struct Caso {
        const char* nombre;
        QString ruta;
        QJsonObject cambio;
    };
    // A refusal may come as an error or as an update that matched no row, so both are accepted.
    // The reads after the loop confirm that no value changed.
    for (const Caso& c : {Caso{"rol de la dueña", "profiles?id=eq." + a.dueno, {{"rol", "cliente"}}},
                          Caso{"su fila de empleado", "empleados_negocio?id=eq." + a.mesero, {{"rol", "admin"}}},
                          Caso{"cuenta de transferencia", "negocios?id=eq." + a.id, {{"transferencia_cuenta_clabe", "000000000000000000"}}},
                          Caso{"dueño del negocio", "negocios?id=eq." + a.id, {{"id_profile", a.mesero}}}}) {
        const Reply r = rest("PATCH", c.ruta, jwt, c.cambio);
        EXPECT_TRUE(r.status >= 400 || r.json().toArray().isEmpty()) << c.nombre << ": " << r.body.constData();
    }
    const QJsonObject n = fila("select transferencia_cuenta_clabe as clabe, id_profile from negocios where id = $1", {a.id});
    // The fixture never sets this account number, so null means the waiter's value was not
    // written.
    EXPECT_TRUE(n.value("clabe").isNull());
    EXPECT_EQ(n.value("id_profile").toString(), a.dueno);
    EXPECT_EQ(fila("select rol from profiles where id = $1", {a.dueno}).value("rol").toString(), "admin");
    EXPECT_EQ(fila("select rol from profiles where id = $1", {a.mesero}).value("rol").toString(), "mesero");
    EXPECT_EQ(fila("select rol from empleados_negocio where id = $1", {a.mesero}).value("rol").toString(), "mesero");

    // An administrator may change the waiter's role and the business's money settings,
    // but not the owner's role.
    const QString jwtAdmin = tokenDe(a.admin, a.id);
    // One returned row means one row changed. These two repeat changes refused to the waiter,
    // which shows that the role of the caller makes the difference.
    EXPECT_EQ(rest("PATCH", "empleados_negocio?id=eq." + a.mesero, jwtAdmin, QJsonObject{{"rol", "cajero"}}).json().toArray().size(), 1);
    EXPECT_EQ(rest("PATCH", "negocios?id=eq." + a.id, jwtAdmin, QJsonObject{{"transferencia_cuenta_clabe", "012345678901234567"}})
                  .json().toArray().size(), 1);
    // The same kind of change as the waiter's role above, but on the owner's row, so the refusal
    // depends on whose role it is.
    EXPECT_EQ(rest("PATCH", "empleados_negocio?id=eq." + a.dueno, jwtAdmin, QJsonObject{{"rol", "mesero"}}).status, 403);
    EXPECT_EQ(fila("select rol from empleados_negocio where id = $1", {a.dueno}).value("rol").toString(), "admin");
}

TEST_F(Derechos, ReferenciasAFilasDeOtroNegocioSeRechazan) {
    const Negocio a, b;
    const QString jwt = tokenDe(a.dueno, a.id);
    const QString ventaB = BackendFixture::newUuid();
    be().exec("insert into ventas (id_venta, id_negocio) values ($1, $2)", {ventaB, b.id});

    struct Caso {
        const char* nombre;
        QByteArray method;
        QString ruta;
        QJsonObject cuerpo;
    };
    const QString categoriaB = BackendFixture::newUuid();
    be().exec("insert into categorias (id_categoria, id_negocio, nombre) values ($1, $2, 'C')", {categoriaB, b.id});
    // Quantity 1 at price 20 gives subtotal 20, so the amounts agree and the product's business is
    // the one thing wrong with the line.
    const QJsonArray lineaAjena{QJsonObject{{"id_producto", b.producto}, {"cantidad", 1}, {"precio_unitario", 20}, {"subtotal", 20}}};
    // Each body is written for A by A's owner and points at a single row of B, so a 403 can be
    // traced to that reference. The vehicle case carries no business id at all: its customer is
    // the only link to one.
    for (const Caso& c : {
             Caso{"venta con cliente ajeno", "POST", "ventas",
                  {{"id_venta", BackendFixture::newUuid()}, {"id_negocio", a.id}, {"id_cliente", b.cliente}}},
             Caso{"venta en mesa ajena", "POST", "ventas",
                  {{"id_venta", BackendFixture::newUuid()}, {"id_negocio", a.id}, {"id_mesa", b.mesa}}},
             Caso{"pedido con cliente ajeno", "POST", "rpc/fn_crear_pedido",
                  {{"p_id_venta", BackendFixture::newUuid()}, {"p_id_negocio", a.id}, {"p_id_cliente", b.cliente}}},
             Caso{"pedido con dirección ajena", "POST", "rpc/fn_crear_pedido",
                  {{"p_id_venta", BackendFixture::newUuid()}, {"p_id_negocio", a.id}, {"p_id_direccion", b.direccion}}},
             Caso{"pedido con producto ajeno", "POST", "rpc/fn_crear_pedido",
                  {{"p_id_venta", BackendFixture::newUuid()}, {"p_id_negocio", a.id}, {"p_detalles", lineaAjena}}},
             Caso{"vehículo para cliente ajeno", "POST", "cliente_vehiculos", {{"id_cliente", b.cliente}, {"placa", "X"}}},
             Caso{"cita de venta ajena", "POST", "citas_agenda",
                  {{"id_negocio", a.id}, {"id_venta", ventaB}, {"fecha_servicio", "2026-12-20"}, {"hora_servicio", "10:00"}}},
             Caso{"producto en categoría ajena", "POST", "productos",
                  {{"id_negocio", a.id}, {"nombre", "X"}, {"id_categoria", categoriaB}}}}) {
        const Reply r = rest(c.method, c.ruta, jwt, c.cuerpo);
        EXPECT_EQ(r.status, 403) << c.nombre << ": " << r.body.constData();
    }

    // A sale that names B's customer (left by an older client) does not show the customer.
    const QString ventaA = BackendFixture::newUuid();
    // Written with SQL because the gateway refuses such a sale, as the first case above shows.
    be().exec("insert into ventas (id_venta, id_negocio, id_cliente) values ($1, $2, $3)", {ventaA, a.id, b.cliente});
    EXPECT_TRUE(rest("GET", "clientes?id=eq." + b.cliente, jwt).json().toArray().isEmpty());
    EXPECT_TRUE(rest("GET", "direcciones_cliente?id_cliente=eq." + b.cliente, jwt).json().toArray().isEmpty());
    const Reply embebido = rest("GET", "ventas?select=id_venta,clientes(*,direcciones_cliente(*))&id_venta=eq." + ventaA, jwt);
    // The sale itself must still be listed, since it belongs to A; the next check indexes the
    // first element, so the test stops here if there is none.
    ASSERT_EQ(embebido.json().toArray().size(), 1) << embebido.body.constData();
    // isNull is false for a missing key, so the embedded customer has to be present and null, not
    // just left out.
    EXPECT_TRUE(embebido.json()[0]["clientes"].isNull()) << embebido.body.constData();
    // The reply is not looked at: whether it is an error or an empty list, the stored street is
    // what counts.
    rest("PATCH", "direcciones_cliente?id_cliente=eq." + b.cliente, jwt, QJsonObject{{"calle_numero", "Tomada"}});
    EXPECT_EQ(fila("select calle_numero from direcciones_cliente where id_direccion = $1", {b.direccion})
                  .value("calle_numero").toString(), "Calle 1");

    // The business's own rows are accepted.
    const Reply propio = rpc("fn_crear_pedido", jwt,
                             {{"p_id_venta", BackendFixture::newUuid()}, {"p_id_negocio", a.id}, {"p_id_cliente", a.cliente},
                              {"p_id_direccion", a.direccion}, {"p_id_mesa", a.mesa},
                              {"p_detalles", QJsonArray{QJsonObject{{"id_producto", a.producto}, {"cantidad", 1}}}}});
    EXPECT_EQ(propio.status, 200) << propio.body.constData();
}

TEST_F(Derechos, TransferirUnPedidoNoTocaMesasDeOtroNegocio) {
    const Negocio a, b;
    const QString jwt = tokenDe(a.dueno, a.id);
    // A sale of A that points at B's table (written before references were checked).
    const QString venta = BackendFixture::newUuid();
    // Inserted directly, since a sale on another business's table is refused through the gateway.
    be().exec("insert into ventas (id_venta, id_negocio, id_mesa) values ($1, $2, $3)", {venta, a.id, b.mesa});

    // The move itself is allowed, because both the sale and the destination are A's; only the
    // table being left is B's.
    const Reply mover = rpc("fn_transferir_pedido_mesa", jwt, {{"p_id_venta", venta}, {"p_id_mesa_destino", a.mesa}});
    EXPECT_EQ(mover.status, 204) << mover.body.constData();
    // B's table was created as occupied, so a move that also released the table it left would show
    // here.
    EXPECT_EQ(fila("select estatus from mesas where id_mesa = $1", {b.mesa}).value("estatus").toString(), "ocupada");
    EXPECT_EQ(fila("select id_mesa::text as m from ventas where id_venta = $1", {venta}).value("m").toString(), a.mesa);

    // The sale now stands on A's table, so the foreign destination is the only thing wrong in this
    // call, and the foreign customer in the next. The two are refused with different statuses, 400
    // and 403.
    const Reply ajena = rpc("fn_transferir_pedido_mesa", jwt, {{"p_id_venta", venta}, {"p_id_mesa_destino", b.mesa}});
    EXPECT_EQ(ajena.status, 400) << ajena.body.constData();
    const Reply cliente = rpc("fn_transferir_pedido_mesa", jwt,
                              {{"p_id_venta", venta}, {"p_id_mesa_destino", a.mesa}, {"p_id_cliente", b.cliente}});
    EXPECT_EQ(cliente.status, 403) << cliente.body.constData();
}

TEST_F(Derechos, PinesEnParaleloNoPasanDelLimite) {
    const Negocio a;
    const QString jwt = tokenDe(a.dueno, a.id);
    QList<Pedido> pedidos;
    // The PINs run from 900000 to 900019, none of which the fixture uses, so no correct guess can
    // interfere with the count of failures.
    for (int i = 0; i < 20; ++i)
        pedidos.append({"POST", base() + "/rest/v1/rpc/fn_verificar_pin_empleado",
                        QJsonDocument(QJsonObject{{"p_id_negocio", a.id}, {"p_pin", QString::number(900000 + i)}})
                            .toJson(QJsonDocument::Compact),
                        cabeceras(jwt)});
    // A 200 means the PIN was looked at, even though it was wrong; a 400 with the lock message
    // means it was not. Other answers fail the test at once.
    int revisados = 0, bloqueados = 0;
    for (const Reply& r : enParalelo(pedidos)) {
        if (r.status == 200) ++revisados;
        else if (r.status == 400 && r.body.contains("Demasiados intentos")) ++bloqueados;
        else ADD_FAILURE() << r.status << " " << r.body.constData();
    }
    // Sending the calls together is the point: if each read the failure count before the others
    // had recorded theirs, more than five would be checked.
    EXPECT_LE(revisados, 5);
    // Every request must fall in one of the two groups, for example 5 checked and 15 locked.
    EXPECT_EQ(revisados + bloqueados, 20);
    // The right PIN is refused while locked.
    EXPECT_EQ(rpc("fn_verificar_pin_empleado", jwt, {{"p_id_negocio", a.id}, {"p_pin", "444444"}}).status, 400);
}

// Status codes of requests sent at once from the local address `origen`, one
// connection each: a limit counted per address is then this test's own and
// never shared with the other tests that reach the gateway from 127.0.0.1.
QList<int> enParaleloDesde(const QHostAddress& origen, const QList<Pedido>& pedidos) {
    // Plain sockets are used because QNetworkAccessManager has no setting for the local address a
    // request leaves from.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (const Pedido& p : pedidos) {
        const QUrl url(p.url);
        auto s = std::make_unique<QTcpSocket>();
        if (!s->bind(origen)) ADD_FAILURE() << "cannot bind " << origen.toString().toStdString();
        // The request is written by hand: Content-Length has to equal the bytes of the body for
        // the gateway to know where it ends, and Connection: close asks for one exchange per
        // socket.
        QByteArray raw = p.method + ' ' + url.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\nHost: " +
                         url.authority().toLatin1() + "\r\nContent-Length: " + QByteArray::number(p.body.size()) +
                         "\r\nConnection: close\r\n";
        for (const auto& [k, v] : p.headers) raw += k + ": " + v + "\r\n";
        raw += "\r\n" + p.body;
        // The unique_ptr is moved into the list below, so the handler keeps the plain pointer,
        // which stays valid, and its own copy of the request text.
        QTcpSocket* socket = s.get();
        QObject::connect(socket, &QTcpSocket::connected, socket, [socket, raw] { socket->write(raw); });
        // No name lookup takes place, so the base address must hold a numeric host and an explicit
        // port.
        socket->connectToHost(QHostAddress(url.host()), static_cast<quint16>(url.port()));
        sockets.push_back(std::move(s));
    }
    // The status line is all that is read.
    const auto respondido = [](QTcpSocket* s) { return s->canReadLine() || s->state() == QAbstractSocket::UnconnectedState; };
    testing_support::waitUntil([&] {
        for (const auto& s : sockets)
            if (!respondido(s.get())) return false;
        return true;
    }, std::chrono::seconds(30));
    QList<int> out;
    for (const auto& s : sockets) {
        // A line such as "HTTP/1.1 200 OK" splits into three parts and the second gives 200. A
        // socket without a full line gives 0, so the result keeps one entry per request, in order.
        const QList<QByteArray> linea = s->canReadLine() ? s->readLine().split(' ') : QList<QByteArray>{};
        out.append(linea.size() >= 2 ? linea[1].toInt() : 0);
    }
    return out;
}

// A code no live session holds: other tests (the creation limit's among them)
// keep hundreds of random codes pending, which an attempt must not authorise.
QString codigoSinSesion() {
    // Draws again until no session in one of the three live states holds the code.
    for (;;) {
        // The added 100000 keeps the code at six digits: a draw of 0 gives 100000 and one of
        // 899999 gives 999999.
        const QString codigo = QString::number(100000 + identity::randomBelow(900000));
        if (fila("select count(*)::int as c from identity.sesiones_qr where codigo = $1 "
                 "and estado in ('pendiente', 'autorizada', 'entregada')",
                 {codigo}).value("c").toInt() == 0)
            return codigo;
    }
}

TEST_F(Derechos, AutorizacionesQrEnParaleloNoPasanDelLimite) {
    const Negocio a;
    // One sign-in is used for all 15 attempts, because the attempts are counted per person.
    const QString token = idToken(a.dueno);
    QList<Pedido> pedidos;
    for (int i = 0; i < 15; ++i)
        pedidos.append({"POST", base() + "/callable/authorizeQrSession",
                        QJsonDocument(QJsonObject{{"data", QJsonObject{{"sessionId", codigoSinSesion()}}}})
                            .toJson(QJsonDocument::Compact),
                        {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token.toLatin1()}}});
    // A 404 means the code was looked up and no session had it, which uses up an attempt; a 429
    // means the request was stopped by the limit.
    int revisados = 0, limitados = 0;
    for (const Reply& r : enParalelo(pedidos)) {
        if (r.status == 404) ++revisados;
        else if (r.status == 429) ++limitados;
        else ADD_FAILURE() << r.status << " " << r.body.constData();
    }
    EXPECT_LE(revisados, 5);
    EXPECT_EQ(revisados + limitados, 15);
    // Refused requests must not be recorded as attempts either, so the table holds at most five
    // rows for this owner.
    EXPECT_LE(fila("select count(*)::int as c from identity.intentos_qr where uid = $1", {a.dueno}).value("c").toInt(), 5);
}

TEST_F(Derechos, CrearSesionesQrSinSesionTieneLimite) {
    bool ok = false;
    // The test has to know the limit the gateway runs with, so it reads the same variable; an
    // unset, non-numeric or non-positive value falls back to the default.
    const int env = qEnvironmentVariableIntValue("COBALU_QR_SESIONES_POR_MINUTO", &ok);
    const int limite = ok && env > 0 ? env : 200;  // as backend_start.sh --test starts the gateway
    QList<Pedido> pedidos;
    QStringList codigos;
    // Six more than the limit, so 206 requests for a limit of 200: enough to fill the window and
    // still see refusals.
    for (int i = 0; i < limite + 6; ++i) {
        const QString codigo = QString::number(100000 + identity::randomBelow(900000));
        codigos << codigo;
        // No Authorization header is sent: a device that is not signed in yet creates the session,
        // so the address is what the limit can count by.
        pedidos.append({"PUT", base() + "/rtdb/qr_auth/" + codigo + "/" + identity::randomUrlText(32) + ".json",
                        R"({"estado":"pendiente"})", {{"Content-Type", "application/json"}}});
    }
    // From an address of its own: filling the window from 127.0.0.1 would refuse
    // the sessions of every sign-in test running beside this one.
    // A code a live session already holds is refused and counts for nothing.
    int creadas = 0, limitadas = 0, ocupadas = 0;
    // Whatever is neither 200 nor 429 lands in ocupadas, including 0 for a connection without an
    // answer.
    for (int status : enParaleloDesde(QHostAddress(QStringLiteral("127.0.0.2")), pedidos)) {
        if (status == 200) ++creadas;
        else if (status == 429) ++limitadas;
        else ++ocupadas;
    }
    // The number created must match exactly. With a limit of 200 and one code already taken, 206
    // requests give 200 created, 1 occupied and 5 limited.
    EXPECT_EQ(creadas, limite);
    EXPECT_EQ(limitadas + ocupadas, 6);
    // A couple of clashes with codes held by other tests is plausible among random draws; more
    // than that points to some other error.
    EXPECT_LE(ocupadas, 2);
    // The other address keeps its whole allowance.
    const QString codigo = QString::number(100000 + identity::randomBelow(900000));
    codigos << codigo;
    const QList<int> otra = enParaleloDesde(QHostAddress(QStringLiteral("127.0.0.3")),
                                            {{"PUT", base() + "/rtdb/qr_auth/" + codigo + "/" + identity::randomUrlText(32) + ".json",
                                              R"({"estado":"pendiente"})", {{"Content-Type", "application/json"}}}});
    // value(0) gives 0 for an empty list, so a missing answer fails the check instead of reading
    // out of range.
    EXPECT_EQ(otra.value(0), 200);
    // The sessions made here leave the window, so other tests keep their allowance.
    be().exec("update identity.sesiones_qr set creado_en = creado_en - interval '2 minutes', estado = 'consumida' "
              "where codigo = any(string_to_array($1, ','))",
              {codigos.join(',')});
}

TEST_F(Derechos, LosHashesDePinNoSeLeenYElOfflineLlegaPorFuncion) {
    const Negocio a, b;
    const QString jwt = tokenDe(a.mesero, a.id);
    const Reply filas = rest("GET", "empleados_negocio?select=*,profiles(*)&id_negocio=eq." + a.id, jwt);
    // Owner, administrator and waiter: the size is asserted so that the loop below cannot pass by
    // running over nothing.
    ASSERT_EQ(filas.json().toArray().size(), 3) << filas.body.constData();
    for (const QJsonValue& f : filas.json().toArray()) {
        // A missing key would not be null for QJsonValue, so the columns have to be returned with
        // their value withheld.
        EXPECT_TRUE(f["pin_acceso"].isNull());
        EXPECT_TRUE(f["pin_erp"].isNull());
    }
    // Searches the raw text for the bcrypt prefix, which also covers the embedded profiles and
    // columns not named above.
    EXPECT_FALSE(filas.body.contains("$2a$"));

    // The waiter's own device gets its own hash; the owner's terminal gets everyone's.
    const Reply propio = rpc("fn_obtener_hashes_pin_offline", jwt, {{"p_id_negocio", a.id}});
    // The request names the whole business, yet a waiter's token gets one row: the answer depends
    // on the caller and not only on the parameter.
    ASSERT_EQ(propio.json().toArray().size(), 1) << propio.body.constData();
    EXPECT_EQ(propio.json()[0]["id"].toString(), a.mesero);
    const Reply offline = rpc("fn_obtener_hashes_pin_offline", tokenDe(a.dueno, a.id), {{"p_id_negocio", a.id}});
    ASSERT_EQ(offline.status, 200) << offline.body.constData();
    const QJsonArray hashes = offline.json().toArray();
    ASSERT_EQ(hashes.size(), 3);
    bool encontrado = false;
    for (const QJsonValue& h : hashes) {
        const QString hash = h["pin_hash_offline"].toString();
        // The prefix states bcrypt with a cost of 12, in a form crypt_r can check on the device.
        EXPECT_TRUE(hash.startsWith("$2a$12$")) << hash.toStdString();
        if (h["id"].toString() == a.mesero) {
            encontrado = true;
            EXPECT_EQ(h["nombre"].toString(), "Mesero");
            // A well-formed hash is not enough; it has to accept the PIN the fixture gave this
            // waiter.
            EXPECT_TRUE(verificaEnDispositivo("444444", hash));
        }
    }
    // Without this flag the checks on the waiter's entry would be skipped silently if the list
    // held three other people.
    EXPECT_TRUE(encontrado);
    // Another business's token gets nothing.
    EXPECT_EQ(rpc("fn_obtener_hashes_pin_offline", tokenDe(b.dueno, b.id), {{"p_id_negocio", a.id}}).status, 403);
}

TEST_F(Derechos, UnNegocioBloqueadoNoEscribeSalvoElAlta) {
    const Negocio a(true);
    const QString jwt = tokenDe(a.dueno, a.id);
    // A blocked business still gets a token, so the refusals below come from the write rules and
    // not from a failed sign-in.
    ASSERT_FALSE(jwt.isEmpty());
    struct Caso {
        const char* nombre;
        QByteArray method;
        QString ruta;
        QJsonObject cuerpo;
    };
    // The owner writes to the business's own rows here, so the block is the one reason left for a
    // 403. Inserts, updates and a function call are covered, as each could be let through
    // separately.
    for (const Caso& c : {Caso{"producto", "POST", "productos", {{"id_negocio", a.id}, {"nombre", "X"}}},
                          Caso{"pedido", "POST", "rpc/fn_crear_pedido", {{"p_id_venta", BackendFixture::newUuid()}, {"p_id_negocio", a.id}}},
                          Caso{"ajustes", "PATCH", "negocios?id=eq." + a.id, {{"nombre", "Otro"}}},
                          Caso{"empleado", "PATCH", "empleados_negocio?id=eq." + a.mesero, {{"nombre_pos", "Otro"}}},
                          Caso{"mesa", "PATCH", "mesas?id_mesa=eq." + a.mesa, {{"estatus", "libre"}}}}) {
        const Reply r = rest(c.method, c.ruta, jwt, c.cuerpo);
        EXPECT_EQ(r.status, 403) << c.nombre << ": " << r.body.constData();
    }
    // Reads still work (the approval-wait screen reads the flag).
    const Reply negocio = rest("GET", "profiles?select=*,negocios:negocios!profiles_id_negocio_fkey(bloqueado)&id=eq." + a.dueno, jwt);
    // The flag is read through the profile, with the token of the blocked business, and must come
    // back as true.
    EXPECT_TRUE(negocio.json()[0]["negocios"]["bloqueado"].toBool()) << negocio.body.constData();

    // Sign-up of a new business: the request row and the owner's profile are written.
    const QString nuevo = nuevoId("alta-"), idNegocio = BackendFixture::newUuid();
    // This person has no profile or business yet, so no business is asked for and the token names
    // none.
    const Reply sinNegocio = postJson(base() + "/token-mint", QJsonObject{{"data", QJsonObject{}}}, idToken(nuevo));
    const QString jwtNuevo = sinNegocio.json()["result"]["jwt"].toString();
    // The request row is created already blocked and names its sender as owner. It comes before
    // the profile, which refers to the new business.
    const Reply solicitud = rest("POST", "negocios", jwtNuevo,
                                 QJsonObject{{"id", idNegocio}, {"nombre", "Nuevo"}, {"bloqueado", true}, {"id_profile", nuevo}});
    EXPECT_EQ(solicitud.status, 201) << solicitud.body.constData();
    // Sent as an upsert on id, the same form that the first test sees refused when it is aimed at
    // another business's waiter.
    const Reply perfil = send("POST", base() + "/rest/v1/profiles?on_conflict=id",
                              QJsonDocument(QJsonObject{{"id", nuevo}, {"display_name", "Admin Nuevo"}, {"rol", "admin"},
                                                        {"id_negocio", idNegocio}}).toJson(QJsonDocument::Compact),
                              cabeceras(jwtNuevo) + QList<QPair<QByteArray, QByteArray>>{
                                  {"Prefer", "resolution=merge-duplicates,return=representation"}});
    EXPECT_EQ(perfil.status, 201) << perfil.body.constData();
    // Confirms that the new business was stored as blocked, which the last check depends on.
    EXPECT_TRUE(fila("select bloqueado from negocios where id = $1", {idNegocio}).value("bloqueado").toBool());
    // Once blocked, the new business's own data is not written either.
    EXPECT_EQ(rest("POST", "productos", tokenDe(nuevo, idNegocio), QJsonObject{{"id_negocio", idNegocio}, {"nombre", "X"}}).status,
              403);
}
