// Refusals of the queued-sales send, the register's opening and close with their retry
// ids, the shift end that names its grant and the platform's list of businesses, through
// the gateway: a role that may not, a person who left, an ended PIN grant, the owner's
// other branch, another business and bad amounts. Every refusal leaves the rows of the
// three businesses (their registers' sums and the grants included) as they were; plain
// reads of the underlying tables show only the reader's own business.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include "case_names.h"
#include "test_support.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace sqltest;

namespace {

using testing_support::be;
// Gives a random id to rows, grants, charges and closes alike. The scene is shared by many cases
// in one run, so a fixed id would collide with rows an earlier case left behind.
QString nuevo() { return BackendFixture::newUuid(); }

// What came back from one request. An `estado` of 0 means no HTTP answer arrived: it is neither a
// success nor a status of 400 or more, so a timeout fails a test that expects acceptance and one
// that expects a refusal.
struct Respuesta {
    int estado = 0;
    QByteArray cuerpo;
    // Answers arrive as an array (a function's rows) or as an object (an error). A body that is
    // not JSON parses to a null document and becomes an empty object, so later lookups give empty
    // strings and fail their comparisons with the raw body printed.
    QJsonValue json() const {
        const QJsonDocument d = QJsonDocument::fromJson(cuerpo);
        return d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object());
    }
    // For an array answer `toObject()` gives an empty object and so an empty message; a successful
    // list of rows therefore never matches a refusal text.
    QString mensaje() const { return json().toObject().value("message").toString(); }
    bool exito() const { return estado >= 200 && estado < 300; }
};

// Sends one request and waits for its end. The `apikey` header carries the anonymous key for every
// caller; who is asking is decided by the bearer token alone, so passing the anonymous key as
// `jwt` gives a caller without a session.
Respuesta pedir(const QByteArray& metodo, const QString& ruta, const QString& jwt, const QJsonObject& cuerpo = {}) {
    // A local static is built at the first request and not while the program's globals are being
    // set up, and is then reused by all the requests of the run.
    static QNetworkAccessManager red;
    QNetworkRequest p(QUrl(be().baseUrl() + QStringLiteral("/rest/v1/") + ruta));
    p.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    p.setRawHeader("apikey", be().anonKey().toUtf8());
    p.setRawHeader("Authorization", "Bearer " + jwt.toUtf8());
    // An empty object is sent as no body at all, not as `{}`. Reads rely on this, and so does the
    // call of a function without arguments.
    const QByteArray datos = cuerpo.isEmpty() ? QByteArray() : QJsonDocument(cuerpo).toJson(QJsonDocument::Compact);
    // The pointer owns the reply, so it is destroyed on the timeout path too. The status and the
    // body have to be copied out before the function returns.
    std::unique_ptr<QNetworkReply> r(red.sendCustomRequest(p, metodo, datos));
    if (!testing_support::waitUntil([&] { return r->isFinished(); }, std::chrono::seconds(30))) return {};
    // Without an HTTP status, as when the connection fails, the attribute is an invalid variant
    // and `toInt()` gives 0, the same value the timeout leaves.
    return {r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll()};
}

// Functions are called with POST under `rpc/`, and the keys of `args` are the names of the
// function's parameters. Leaving a key out is different from sending null, which the shift end
// cases use.
Respuesta rpc(const char* funcion, const QString& jwt, const QJsonObject& args) {
    return pedir("POST", QStringLiteral("rpc/") + QString::fromLatin1(funcion), jwt, args);
}

// Expected refusal texts. Several tests look for them with `contains`, which is case sensitive,
// while others compare the whole message, so a change of wording or of accents in the database has
// to be repeated here exactly.
const QString kOtroNegocio = QStringLiteral("No autorizado para operar en este negocio.");
const QString kCobro = QStringLiteral("El cobro solo puede realizarlo un cajero o administrador.");
const QString kAbrir = QStringLiteral("No tienes permisos para abrir la caja.");
const QString kCerrar = QStringLiteral("No tienes permisos para cerrar la caja.");
// This one and the next are fragments: the message around them may name a register, a sale or
// another record. They work only in the checks that use `contains`.
const QString kNoExiste = QStringLiteral("no existe");
const QString kCajaAjena = QStringLiteral("no pertenece a este negocio");
const QString kSoporte = QStringLiteral("Solo un administrador de la plataforma puede ver todos los negocios.");
// The database's refusal of a function or table the caller has no grant on.
const QString kSinPermiso = QStringLiteral("permission denied");

// The callers the cases are run as. A new value needs a line in `nombreDe`, which builds test
// names, and in `Escena::jwt`, which builds its token; without them both fall through to an empty
// string.
enum class Actor {
    Dueno,
    DuenoEnSucursal,       // the owner's token for the other branch
    DuenoAjeno,            // the owner of another business
    Admin,
    Cajero,
    Mesero,
    Cocinero,
    Kiosko,
    CocineroPorPin,        // the cook's live grant on the owner's terminal
    Despedido,             // employee row deleted
    SinAcceso,             // access switched off
    ConcesionTerminada,    // the cashier's grant on the administrator's device, ended
    Cliente,               // a customer's account, naming the business
    Anonimo,
    Plataforma,            // a platform administrator
    ExPlataforma,          // a platform administrator no longer
    CajeroEnPlataforma,    // the cashier's live grant on a platform administrator's terminal
    TerminadaEnPlataforma, // the same, ended
};

// Has no `default`, so a compiler that warns about unhandled enum values can point at a forgotten
// one. The texts end up in test names, which must be unique within a suite and hold only letters,
// digits and underscores.
std::string nombreDe(Actor a) {
    switch (a) {
    case Actor::Dueno: return "Dueno";
    case Actor::DuenoEnSucursal: return "DuenoEnSucursal";
    case Actor::DuenoAjeno: return "DuenoAjeno";
    case Actor::Admin: return "Admin";
    case Actor::Cajero: return "Cajero";
    case Actor::Mesero: return "Mesero";
    case Actor::Cocinero: return "Cocinero";
    case Actor::Kiosko: return "Kiosko";
    case Actor::CocineroPorPin: return "CocineroPorPin";
    case Actor::Despedido: return "Despedido";
    case Actor::SinAcceso: return "SinAcceso";
    case Actor::ConcesionTerminada: return "ConcesionTerminada";
    case Actor::Cliente: return "Cliente";
    case Actor::Anonimo: return "Anonimo";
    case Actor::Plataforma: return "Plataforma";
    case Actor::ExPlataforma: return "ExPlataforma";
    case Actor::CajeroEnPlataforma: return "CajeroEnPlataforma";
    case Actor::TerminadaEnPlataforma: return "TerminadaEnPlataforma";
    }
    return "";
}
// Googletest finds `PrintTo` through the namespace of its argument, so this and the overloads
// below must stay in the same namespace as their types. Without it a failing case would print its
// parameter as raw bytes.
void PrintTo(Actor a, std::ostream* os) { *os << nombreDe(a); }

// The two handles of one grant: `ref` travels in the token's `id_concesion` claim, while `secreto`
// is what a shift end sends as `p_id_concesion`. Swapping them would name no grant.
struct Concesion {
    QString ref;
    QString secreto;  // what the device holds; only its hash is stored
};

// A grant as fn_verificar_pin_empleado opens it, written directly (no PIN hashing).
Concesion concesion(const QString& uid, const QString& negocio, const QString& empleado, const QString& rol,
                    bool terminada = false) {
    // The secret is two ids joined, kept in clear only in this struct. The insert has the database
    // compute the SHA-256 in hex, so a shift end has to send this same text for the hashes to
    // agree.
    const Concesion c{nuevo(), nuevo() + nuevo()};
    // An ended grant still has an hour left before `vence_en`, so it differs from a live one only
    // in `terminado_en`. The `case` without an `else` gives null when `terminada` is false, which
    // is how an open grant is stored.
    be().exec(QStringLiteral("insert into interno.concesiones_empleado (ref, secreto_hash, uid, id_negocio, id_empleado, rol, "
                             "vence_en, terminado_en) values ($1, encode(extensions.digest($2, 'sha256'), 'hex'), $3, $4, "
                             "$5, $6, now() + interval '1 hour', case when $7 then now() end)"),
              {c.ref, c.secreto, uid, negocio, empleado, rol, terminada});
    return c;
}

// The token of a device on which somebody else is acting: `sub` is the account signed in on the
// device, while `id_empleado` and `rol_empleado` describe the person acting. The token of an ended
// grant is signed and unexpired like a live one, so a refusal has to come from the row that `ref`
// points to.
QString tokenConConcesion(const QString& identidad, const QString& negocio, const QString& empleado, const QString& rol,
                          const QString& ref) {
    // Both times are whole seconds since the epoch, as JWT claims require, so 3600 gives the token
    // one hour from the moment it is signed.
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    return be().signClaims(QJsonObject{{"sub", identidad}, {"role", "authenticated"}, {"iat", ahora}, {"exp", ahora + 3600},
                                       {"id_negocio", negocio}, {"id_empleado", empleado}, {"rol_empleado", rol},
                                       {"id_concesion", ref}});
}

// The owner's matrix (a) and branch (b) with their people, another owner's business (c),
// an open register in each, a customer and two platform accounts.
struct Escena {
    // Members are initialized in the order they are declared: `b` needs the owner of `a`, and the
    // employees need `a` and `c`. Moving `a` or `c` below their uses would read them before they
    // are built.
    NegocioPrueba a = crearNegocio(QStringLiteral("Matriz"));
    // This only picks the branch's id and gives it the same owner; its row in `negocios` is
    // written in the constructor body.
    NegocioPrueba b{nuevo(), a.uidDueno};
    NegocioPrueba c = crearNegocio(QStringLiteral("Ajeno"));
    QString admin = crearEmpleado(a, QStringLiteral("admin"), QVariant());
    QString cajero = crearEmpleado(a, QStringLiteral("cajero"), QVariant());
    QString mesero = crearEmpleado(a, QStringLiteral("mesero"), QVariant());
    QString cocinero = crearEmpleado(a, QStringLiteral("cocinero"), QVariant());
    QString kiosko = crearEmpleado(a, QStringLiteral("autoservicio"), QVariant());
    // Created as an ordinary cashier and deleted later in the constructor, so the id stays known
    // here and a token can still name a person who was once employed.
    QString despedido = crearEmpleado(a, QStringLiteral("cajero"), QVariant());
    QString sinAcceso = crearEmpleado(a, QStringLiteral("cajero"), QVariant());
    // A cashier of the third business whose id the cases put in `p_id_usuario`, to act in the name
    // of a person from elsewhere.
    QString cajeroAjeno = crearEmpleado(c, QStringLiteral("cajero"), QVariant());
    QString cliente = QStringLiteral("c-") + nuevo();
    QString plataforma = QStringLiteral("p-") + nuevo();
    QString exPlataforma = QStringLiteral("p-") + nuevo();
    QString cajaA = nuevo(), cajaB = nuevo(), cajaC = nuevo();
    Concesion cocineroPorPin, terminada, enPlataforma, terminadaEnPlataforma;

    // Writes what the member initializers could not: first the branch and the accounts, then the
    // registers, then the two employees' loss of access, and last the grants, which refer to the
    // people and businesses above them.
    Escena() {
        be().exec(QStringLiteral("insert into negocios (id, nombre, id_profile, bloqueado) values ($1, 'Sucursal', $2, false)"),
                  {b.id, a.uidDueno});
        // The owner's employee row in the branch has the owner's own account id, so one person has
        // a standing in both `a` and `b` and the token's business tells which of the two is meant.
        be().exec(QStringLiteral("insert into empleados_negocio (id, id_negocio, rol, nombre_pos) values ($1, $2, 'admin', 'Dueño')"),
                  {a.uidDueno, b.id});
        be().exec(QStringLiteral("insert into profiles (id, display_name, rol) values ($1, 'Carla', 'cliente'), "
                                 "($2, 'Soporte', 'super_admin'), ($3, 'Soporte anterior', 'super_admin')"),
                  {cliente, plataforma, exPlataforma});
        // The account really was a platform administrator and is then changed by an update,
        // instead of being inserted as a customer. The cases thus cover somebody who lost the
        // role, not somebody who never had it.
        be().exec(QStringLiteral("update profiles set rol = 'cliente' where id = $1"), {exPlataforma});
        // One register per business with a float of 500, in the name of that business's owner: `a`
        // and `b` share theirs and `c` has its own. `huella` later asks for the sums of exactly
        // these three.
        for (const auto& [caja, n] : {std::pair{cajaA, a.id}, std::pair{cajaB, b.id}, std::pair{cajaC, c.id}})
            be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario, fondo_inicial) "
                                     "values ($1, $2, $3, 500)"),
                      {caja, n, n == c.id ? c.uidDueno : a.uidDueno});
        // Two ways of leaving: here the employee row disappears, while the next statement keeps it
        // and turns `estado_acceso` off. The cases run both, since a lookup that only asks whether
        // a row exists would tell them apart.
        be().exec(QStringLiteral("delete from empleados_negocio where id = $1"), {despedido});
        be().exec(QStringLiteral("update empleados_negocio set estado_acceso = false where id = $1"), {sinAcceso});
        // The first argument is the account of the device: the owner's for the cook, the
        // administrator's for the ended cashier grant, the platform account's for the last two.
        // The cashier's three grants thus differ in device or in being ended, not in the person.
        cocineroPorPin = concesion(a.uidDueno, a.id, cocinero, QStringLiteral("cocinero"));
        terminada = concesion(admin, a.id, cajero, QStringLiteral("cajero"), true);
        enPlataforma = concesion(plataforma, a.id, cajero, QStringLiteral("cajero"));
        terminadaEnPlataforma = concesion(plataforma, a.id, cajero, QStringLiteral("cajero"), true);
    }

    // Signs a token at each call, so its hour starts with the case that uses it. The hour of the
    // scene's grants starts earlier, when the scene is built.
    QString jwt(Actor actor) const {
        // A token without a grant: it names an account and a business and says nothing of the
        // account's role, so what the caller may do has to be found from the database's rows.
        const auto token = [](const QString& uid, const QString& negocio) {
            return be().mintToken(uid, QStringLiteral("authenticated"), negocio);
        };
        switch (actor) {
        case Actor::Dueno: return token(a.uidDueno, a.id);
        case Actor::DuenoEnSucursal: return token(a.uidDueno, b.id);
        case Actor::DuenoAjeno: return token(c.uidDueno, c.id);
        case Actor::Admin: return token(admin, a.id);
        case Actor::Cajero: return token(cajero, a.id);
        case Actor::Mesero: return token(mesero, a.id);
        case Actor::Cocinero: return token(cocinero, a.id);
        case Actor::Kiosko: return token(kiosko, a.id);
        case Actor::CocineroPorPin:
            return tokenConConcesion(a.uidDueno, a.id, cocinero, QStringLiteral("cocinero"), cocineroPorPin.ref);
        // The token names the matrix just as a working cashier's does. Nothing in it shows that
        // the person left, and the same holds for `SinAcceso`.
        case Actor::Despedido: return token(despedido, a.id);
        case Actor::SinAcceso: return token(sinAcceso, a.id);
        case Actor::ConcesionTerminada: return tokenConConcesion(admin, a.id, cajero, QStringLiteral("cajero"), terminada.ref);
        case Actor::Cliente: return token(cliente, a.id);
        // The anonymous key is itself a token, for the database role without a session. The cases
        // expect that role to be stopped by missing grants, before any of the function's own
        // checks.
        case Actor::Anonimo: return be().anonKey();
        case Actor::Plataforma: return token(plataforma, a.id);
        case Actor::ExPlataforma: return token(exPlataforma, a.id);
        case Actor::CajeroEnPlataforma:
            return tokenConConcesion(plataforma, a.id, cajero, QStringLiteral("cajero"), enPlataforma.ref);
        case Actor::TerminadaEnPlataforma:
            return tokenConConcesion(plataforma, a.id, cajero, QStringLiteral("cajero"), terminadaEnPlataforma.ref);
        }
        return {};
    }

    // A sale waiting for its charge, of 20 pesos.
    QString pendiente(const QString& negocio) const {
        // Each call writes a new row in `ventas`, which changes the fingerprint. A case must
        // therefore build its sales before it takes `antes`, or its own setup would look like a
        // write by the call under test.
        const QString id = nuevo();
        be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta, tipo_entrega) "
                                 "values ($1, $2, 20, 20, 'pendiente_pago', 'local')"),
                  {id, negocio});
        return id;
    }

    // Every row of the three businesses (grants included), and what each register should hold.
    std::string huella() const {
        // The result is meant only to be compared with another one from the same case. Accepted
        // cases leave sales and registers in the shared scene, so the text differs from one case
        // to the next and no fixed value can be expected.
        return huellaDeNegocios({a.id, b.id, c.id}) +
               be().queryOne(QStringLiteral("select interno.sumas_cierre($1)::text || interno.sumas_cierre($2)::text || "
                                            "interno.sumas_cierre($3)::text as h"),
                             {cajaA, cajaB, cajaC})
                   .value("h").toString().toStdString();
    }
};

// Built once, at the first call from a test body. The case lists are put together before any test
// runs, which is why they hold functions that take an `Escena` instead of ready ids.
const Escena& escena() {
    static const Escena e;
    return e;
}

// The refusal: an error answer whose message holds `texto`, and no row changed.
void esperarRechazo(const Escena& e, const std::string& antes, const Respuesta& r, const QString& texto) {
    // The three checks do not stop the test, so a failure shows the status, the message and
    // whether something was written all at once. `antes` must be taken after the case's own rows
    // exist and before the request is sent.
    EXPECT_GE(r.estado, 400) << r.cuerpo.constData();
    EXPECT_TRUE(r.mensaje().contains(texto)) << "se esperaba «" << texto.toStdString() << "»: " << r.cuerpo.constData();
    EXPECT_EQ(e.huella(), antes) << "una fila cambió";
}

// ------------------------------------------------------------ queued sales sent in one call

QJsonObject cobroEn(const QString& caja) {
    // A cash charge of 20, the amount of the sales made by `pendiente` and `pedidoDe`. Since the
    // amount agrees, a refusal in the role and business cases cannot be about the total. The
    // charge id is new each time, so no case repeats another's charge.
    return QJsonObject{{"p_metodo_pago", "efectivo"}, {"p_id_corte", caja}, {"p_total_esperado", 20}, {"p_id_cobro", nuevo()}};
}

// A sale without lines whose subtotal and total are both 20, to agree with `cobroEn`. The business
// is a parameter because some cases name one that is not the token's.
QJsonObject pedidoDe(const QString& negocio) {
    return QJsonObject{{"p_id_negocio", negocio}, {"p_tipo_entrega", "local"}, {"p_subtotal", 20}, {"p_total", 20},
                       {"p_origen_venta", "pos"}, {"p_detalles", QJsonArray{}}};
}

// The charge of a waiting sale of `negocio` into `caja`.
QJsonObject cobroDeVenta(const Escena& e, const QString& negocio, const QString& caja) {
    // Writes the waiting sale as it builds the entry, so it has to be called before the
    // fingerprint. The entry has no `pedido`, which marks it as the charge of a sale that already
    // exists.
    return QJsonObject{{"id_venta", e.pendiente(negocio)}, {"cobro", cobroEn(caja)}};
}

// A new sale of `negocio` with its charge into `caja`.
QJsonObject ventaNueva(const QString& negocio, const QString& caja) {
    // Writes nothing: the sale's id exists only in the entry, and `pedido` carries what is needed
    // to create it. After a refusal no sale may be found in the fingerprint.
    return QJsonObject{{"id_venta", nuevo()}, {"pedido", pedidoDe(negocio)}, {"cobro", cobroEn(caja)}};
}

// A sale of the token's business (a) sent under the id of a waiting sale of `otro`.
QJsonObject conIdAjeno(const Escena& e, const QString& otro) {
    // Everything but the id belongs to the matrix, both the order and the register. The refusal
    // can thus come only from looking up which business already holds a sale under that id.
    return QJsonObject{{"id_venta", e.pendiente(otro)}, {"pedido", pedidoDe(e.a.id)}, {"cobro", cobroEn(e.cajaA)}};
}

// A joint charge of a waiting sale of the matrix with a waiting sale of `otro`.
QJsonObject conOtraVenta(const Escena& e, const QString& otro) {
    // JSON values are handed out as copies, so the charge is taken out, changed and put back;
    // without the last `insert` the additional sale would be lost. The expected total becomes 40,
    // 20 for each sale, so the amount is right and only the second sale's business is wrong.
    QJsonObject v = cobroDeVenta(e, e.a.id, e.cajaA);
    QJsonObject c = v.value("cobro").toObject();
    c.insert("p_ids_ventas_adicionales", QJsonArray{e.pendiente(otro)});
    c.insert("p_total_esperado", 40);
    v.insert("cobro", c);
    return v;
}

// One refused entry. `venta` runs inside the test, when the scene exists, and may write the rows
// its entry names; `rechazo` is a text that the entry's error must contain.
struct CasoLote {
    const char* nombre;
    Actor actor;
    std::function<QJsonObject(const Escena&)> venta;
    QString rechazo;
};
void PrintTo(const CasoLote& c, std::ostream* os) { *os << c.nombre; }

class LoteDeVentas : public ::testing::TestWithParam<CasoLote> {};

// A refused entry is answered with its error in the call's answer: no sale row, of
// any business, comes back with it.
TEST_P(LoteDeVentas, CadaVentaRechazadaVuelveConSuErrorYNadaSeEscribe) {
    const Escena& e = escena();
    const CasoLote& c = GetParam();
    // Comes before `huella()` because building the entry may insert waiting sales.
    const QJsonObject venta = c.venta(e);
    const std::string antes = e.huella();
    const Respuesta r = rpc("fn_sincronizar_ventas", e.jwt(c.actor), QJsonObject{{"p_ventas", QJsonArray{venta}}});
    // Without permission to run the function the whole call fails with an error status. The other
    // callers reach the function, which answers 200 and puts the refusal inside the entry, so they
    // are checked differently below.
    if (c.actor == Actor::Anonimo) {
        esperarRechazo(e, antes, r, c.rechazo);
        return;
    }
    ASSERT_EQ(r.estado, 200) << r.cuerpo.constData();
    const QJsonArray respuesta = r.json().toArray();
    // Stops the test here, as the next line reads the first element. One entry sent must give
    // exactly one answer, including when it is refused.
    ASSERT_EQ(respuesta.size(), 1) << r.cuerpo.constData();
    const QJsonObject entrada = respuesta[0].toObject();
    // The answer repeats the id that was sent, which is what lets a sender with several queued
    // sales match each result to its sale.
    EXPECT_EQ(entrada.value("id_venta").toString(), venta.value("id_venta").toString());
    // An accepted entry carries its sale under `venta`, as `MontosDelLote` reads it. The key must
    // be absent here, above all in the cases that send the id of another business's sale.
    EXPECT_FALSE(entrada.contains("venta")) << r.cuerpo.constData();
    EXPECT_TRUE(entrada.value("error").toObject().value("message").toString().contains(c.rechazo))
        << "se esperaba «" << c.rechazo.toStdString() << "»: " << r.cuerpo.constData();
    EXPECT_EQ(e.huella(), antes) << "una fila cambió";
}

// The two plain entries, both correct for the matrix in business, register and amount. Paired with
// different actors, they leave the caller as the only reason for a refusal.
const auto kCobroEnLaMatriz = [](const Escena& e) { return cobroDeVenta(e, e.a.id, e.cajaA); };
const auto kVentaEnLaMatriz = [](const Escena& e) { return ventaNueva(e.a.id, e.cajaA); };

// The expected text tells which check must stop the entry. Staff with a role that does not charge
// get `kCobro`; a caller without a standing in the sale's business gets `kOtroNegocio`; a right
// sale with a wrong register gets `kCajaAjena`; a joint charge with a sale from elsewhere gets
// `kNoExiste`, as if that sale were not there.
INSTANTIATE_TEST_SUITE_P(
    Casos, LoteDeVentas,
    ::testing::Values(
        CasoLote{"MeseroCobra", Actor::Mesero, kCobroEnLaMatriz, kCobro},
        CasoLote{"CocineroCobra", Actor::Cocinero, kCobroEnLaMatriz, kCobro},
        CasoLote{"KioskoCobra", Actor::Kiosko, kCobroEnLaMatriz, kCobro},
        CasoLote{"CocineroPorPinCobra", Actor::CocineroPorPin, kCobroEnLaMatriz, kCobro},
        CasoLote{"DespedidoCobra", Actor::Despedido, kCobroEnLaMatriz, kOtroNegocio},
        CasoLote{"SinAccesoCobra", Actor::SinAcceso, kCobroEnLaMatriz, kOtroNegocio},
        CasoLote{"ConcesionTerminadaCobra", Actor::ConcesionTerminada, kCobroEnLaMatriz, kOtroNegocio},
        CasoLote{"ClienteCobra", Actor::Cliente, kCobroEnLaMatriz, kOtroNegocio},
        CasoLote{"DespedidoVende", Actor::Despedido, kVentaEnLaMatriz, kOtroNegocio},
        CasoLote{"SinAccesoVende", Actor::SinAcceso, kVentaEnLaMatriz, kOtroNegocio},
        CasoLote{"ConcesionTerminadaVende", Actor::ConcesionTerminada, kVentaEnLaMatriz, kOtroNegocio},
        CasoLote{"ClienteVende", Actor::Cliente, kVentaEnLaMatriz, kOtroNegocio},
        CasoLote{"AnonimoVende", Actor::Anonimo, kVentaEnLaMatriz, kSinPermiso},
        CasoLote{"DuenoAjenoCobraEnLaMatriz", Actor::DuenoAjeno, kCobroEnLaMatriz, kOtroNegocio},
        CasoLote{"SucursalCobraVentaDeLaMatriz", Actor::DuenoEnSucursal, kCobroEnLaMatriz, kOtroNegocio},
        CasoLote{"VendeEnLaSucursal", Actor::Dueno, [](const Escena& e) { return ventaNueva(e.b.id, e.cajaB); }, kOtroNegocio},
        CasoLote{"VendeEnOtroNegocio", Actor::Cajero, [](const Escena& e) { return ventaNueva(e.c.id, e.cajaC); }, kOtroNegocio},
        CasoLote{"CobraVentaDeLaSucursal", Actor::Dueno, [](const Escena& e) { return cobroDeVenta(e, e.b.id, e.cajaB); },
                 kOtroNegocio},
        CasoLote{"CobraVentaDeOtroNegocio", Actor::Cajero, [](const Escena& e) { return cobroDeVenta(e, e.c.id, e.cajaC); },
                 kOtroNegocio},
        CasoLote{"ReusaElIdDeUnaVentaDeLaSucursal", Actor::Dueno, [](const Escena& e) { return conIdAjeno(e, e.b.id); },
                 kOtroNegocio},
        CasoLote{"ReusaElIdDeUnaVentaDeOtroNegocio", Actor::Cajero, [](const Escena& e) { return conIdAjeno(e, e.c.id); },
                 kOtroNegocio},
        CasoLote{"CobraEnLaCajaDeLaSucursal", Actor::Dueno, [](const Escena& e) { return cobroDeVenta(e, e.a.id, e.cajaB); },
                 kCajaAjena},
        CasoLote{"CobraEnLaCajaDeOtroNegocio", Actor::Cajero, [](const Escena& e) { return cobroDeVenta(e, e.a.id, e.cajaC); },
                 kCajaAjena},
        CasoLote{"CobraJuntoConUnaVentaDeLaSucursal", Actor::Dueno, [](const Escena& e) { return conOtraVenta(e, e.b.id); },
                 kNoExiste},
        CasoLote{"CobraJuntoConUnaVentaDeOtroNegocio", Actor::Cajero, [](const Escena& e) { return conOtraVenta(e, e.c.id); },
                 kNoExiste},
        CasoLote{"VendeANombreDeUnCajeroDeOtroNegocio", Actor::Cajero,
                 [](const Escena& e) {
                     // Starts from an entry this cashier could send and changes only the person it
                     // is recorded for. The order is a copy, so it must be put back into the entry
                     // after the change.
                     QJsonObject v = ventaNueva(e.a.id, e.cajaA);
                     QJsonObject p = v.value("pedido").toObject();
                     p.insert("p_id_usuario", e.cajeroAjeno);
                     v.insert("pedido", p);
                     return v;
                 },
                 QStringLiteral("a nombre de otro usuario")}),
    testing_support::nombresDeCasos([](const CasoLote& c) { return c.nombre; }));

// One amount placed in one field of an otherwise correct entry. `valor` is a JSON value, not a
// double, because JSON has no number for NaN or infinity: those go as text, and null has to be
// possible too.
struct CasoMonto {
    const char* nombre;
    bool enPedido;  // the amount goes in the sale's creation, else in its charge
    const char* campo;
    QJsonValue valor;
    QString rechazo;  // empty: accepted
};
void PrintTo(const CasoMonto& c, std::ostream* os) { *os << c.nombre; }

class MontosDelLote : public ::testing::TestWithParam<CasoMonto> {};

// A cashier's entry whose amount is not one the register can hold is refused by name;
// the same entry with a sound amount is charged to the centavo.
TEST_P(MontosDelLote, UnMontoInvalidoSeRechazaPorSuNombre) {
    const Escena& e = escena();
    const CasoMonto& c = GetParam();
    // An amount of the creation needs a sale that does not exist yet; an amount of the charge uses
    // one already waiting, so that no creation takes part in the result.
    QJsonObject venta = c.enPedido ? ventaNueva(e.a.id, e.cajaA) : cobroDeVenta(e, e.a.id, e.cajaA);
    const char* parte = c.enPedido ? "pedido" : "cobro";
    QJsonObject args = venta.value(parte).toObject();
    // Replaces the field when the entry already has it, as with `p_total` or `p_total_esperado`,
    // and adds it otherwise, as with `p_monto_recibido` or `p_propina`.
    args.insert(c.campo, c.valor);
    venta.insert(parte, args);
    const std::string antes = e.huella();
    const Respuesta r = rpc("fn_sincronizar_ventas", e.jwt(Actor::Cajero), QJsonObject{{"p_ventas", QJsonArray{venta}}});
    ASSERT_EQ(r.estado, 200) << r.cuerpo.constData();
    const QJsonObject entrada = r.json().toArray().at(0).toObject();
    const QString id = venta.value("id_venta").toString();
    // For a sound amount the stored payment must be the sale's 20.00, whatever was received. With
    // 19.996 received, a payment stored as sent would fail this check, and so would one left empty
    // when null was received.
    if (c.rechazo.isEmpty()) {
        EXPECT_EQ(entrada.value("venta").toObject().value("estado_venta").toString(), "Pagada") << r.cuerpo.constData();
        EXPECT_DOUBLE_EQ(be().queryOne(QStringLiteral("select monto_pagado::float8 as m from ventas where id_venta = $1"), {id})
                             .value("m").toDouble(),
                         20.0);
        return;
    }
    EXPECT_FALSE(entrada.contains("venta")) << r.cuerpo.constData();
    // Compares the whole message, unlike the checks by `contains`: it must name the very field
    // that was wrong, and fields such as `p_total` and `p_total_esperado` share their beginning.
    EXPECT_EQ(entrada.value("error").toObject().value("message").toString(), c.rechazo) << r.cuerpo.constData();
    EXPECT_EQ(e.huella(), antes) << "una fila cambió";
}

// The three refusals an amount can get on its own, before it is compared with anything: not a
// finite number, below zero, or too large. Each takes the parameter's name as the caller sent it.
QString noValido(const char* campo) { return QStringLiteral("El campo %1 no es un número válido.").arg(QLatin1String(campo)); }
QString negativo(const char* campo) { return QStringLiteral("El campo %1 no puede ser negativo.").arg(QLatin1String(campo)); }
QString grande(const char* campo) { return QStringLiteral("El campo %1 es demasiado grande.").arg(QLatin1String(campo)); }

// An amount of 0.004 is a finite number and not negative, but in centavos it is 0.00. It therefore
// passes the field checks and is refused by the comparison with 20: too little received, or a
// total that no longer agrees. `-Infinity` must be refused as no number, not as a negative one.
INSTANTIATE_TEST_SUITE_P(
    Montos, MontosDelLote,
    ::testing::Values(
        CasoMonto{"RecibidoNaN", false, "p_monto_recibido", "NaN", noValido("p_monto_recibido")},
        CasoMonto{"RecibidoInfinito", false, "p_monto_recibido", "Infinity", noValido("p_monto_recibido")},
        CasoMonto{"RecibidoNegativo", false, "p_monto_recibido", -5, negativo("p_monto_recibido")},
        CasoMonto{"RecibidoDeMenosDeUnCentavo", false, "p_monto_recibido", 0.004,
                  QStringLiteral("El monto recibido es menor al total.")},
        CasoMonto{"RecibidoDesbordado", false, "p_monto_recibido", 1e20, grande("p_monto_recibido")},
        CasoMonto{"EsperadoNaN", false, "p_total_esperado", "NaN", noValido("p_total_esperado")},
        CasoMonto{"EsperadoNegativo", false, "p_total_esperado", -20, negativo("p_total_esperado")},
        CasoMonto{"EsperadoDeMenosDeUnCentavo", false, "p_total_esperado", 0.004,
                  QStringLiteral("El total a cobrar cambió; vuelve a abrir el cobro.")},
        CasoMonto{"EsperadoDesbordado", false, "p_total_esperado", 1e20, grande("p_total_esperado")},
        CasoMonto{"TotalNaN", true, "p_total", "NaN", noValido("p_total")},
        CasoMonto{"TotalNegativo", true, "p_total", -20, negativo("p_total")},
        CasoMonto{"TotalDesbordado", true, "p_total", 1e20, grande("p_total")},
        CasoMonto{"PropinaInfinita", true, "p_propina", "-Infinity", noValido("p_propina")},
        // Sound amounts: the exact amount, and one that rounds to it.
        CasoMonto{"RecibidoNuloEsElMontoExacto", false, "p_monto_recibido", QJsonValue::Null, {}},
        CasoMonto{"RecibidoQueRedondeaAlTotal", false, "p_monto_recibido", 19.996, {}}),
    testing_support::nombresDeCasos([](const CasoMonto& c) { return c.nombre; }));

// ------------------------------------------------------------ the register's opening

struct CasoApertura {
    // One refused opening: who asks, with which arguments, and the text the error must contain. As
    // in the other lists the arguments are a function, since the ids of the scene are not known
    // when the list is built.
    const char* nombre;
    Actor actor;
    // The call's arguments; rows it names are made here.
    std::function<QJsonObject(const Escena&)> args;
    QString rechazo;
};
void PrintTo(const CasoApertura& c, std::ostream* os) { *os << c.nombre; }

class AperturaDeCaja : public ::testing::TestWithParam<CasoApertura> {};

// An opening's own id never hands out a stored session to a caller that may not open
// one, nor one of another business.
TEST_P(AperturaDeCaja, QuienNoPuedeAbrirNoAbreNiRecibeUnaCajaGuardada) {
    const Escena& e = escena();
    const CasoApertura& c = GetParam();
    const QJsonObject args = c.args(e);
    const std::string antes = e.huella();
    const Respuesta r = rpc("fn_abrir_corte_caja", e.jwt(c.actor), args);
    // The error status matters as much as the unchanged rows here: in the cases that send the id
    // of an existing register, a successful answer would hand over that register's session.
    esperarRechazo(e, antes, r, c.rechazo);
}

// The default id is evaluated at each call, so two openings never share one unless a case passes
// it. `p_id_usuario` is sent as null, which leaves the opening to the caller, and a case may
// overwrite it.
QJsonObject apertura(const QString& negocio, const QJsonValue& fondo = 300, const QString& id = nuevo()) {
    return QJsonObject{{"p_id_negocio", negocio}, {"p_id_usuario", QJsonValue::Null}, {"p_fondo_inicial", fondo},
                       {"p_id_corte", id}};
}
const auto kAbrirEnLaMatriz = [](const Escena& e) { return apertura(e.a.id); };
// Keeps its own copy of the amount, because the returned function runs long after this call has
// ended. It takes the business from the scene at that moment.
std::function<QJsonObject(const Escena&)> conFondo(QJsonValue fondo) {
    return [fondo](const Escena& e) { return apertura(e.a.id, fondo); };
}

// The role or the standing must be checked before the id is looked up: a waiter who sends the id
// of the open register gets the same refusal as with a new one. The owner and the cashier may
// open, so with a register id from elsewhere they learn only that it does not exist. A float of
// -0.001 would round to 0.00, so its sign has to be looked at before rounding.
INSTANTIATE_TEST_SUITE_P(
    Casos, AperturaDeCaja,
    ::testing::Values(
        CasoApertura{"Mesero", Actor::Mesero, kAbrirEnLaMatriz, kAbrir},
        CasoApertura{"Cocinero", Actor::Cocinero, kAbrirEnLaMatriz, kAbrir},
        CasoApertura{"Kiosko", Actor::Kiosko, kAbrirEnLaMatriz, kAbrir},
        CasoApertura{"CocineroPorPin", Actor::CocineroPorPin, kAbrirEnLaMatriz, kAbrir},
        CasoApertura{"Despedido", Actor::Despedido, kAbrirEnLaMatriz, kOtroNegocio},
        CasoApertura{"SinAcceso", Actor::SinAcceso, kAbrirEnLaMatriz, kOtroNegocio},
        CasoApertura{"ConcesionTerminada", Actor::ConcesionTerminada, kAbrirEnLaMatriz, kOtroNegocio},
        CasoApertura{"Cliente", Actor::Cliente, kAbrirEnLaMatriz, kOtroNegocio},
        CasoApertura{"Anonimo", Actor::Anonimo, kAbrirEnLaMatriz, kSinPermiso},
        CasoApertura{"MeseroConElIdDeUnaCajaAbierta", Actor::Mesero,
                     [](const Escena& e) { return apertura(e.a.id, 300, e.cajaA); }, kAbrir},
        CasoApertura{"DespedidoConElIdDeUnaCajaAbierta", Actor::Despedido,
                     [](const Escena& e) { return apertura(e.a.id, 300, e.cajaA); }, kOtroNegocio},
        CasoApertura{"SucursalAbreEnLaMatriz", Actor::DuenoEnSucursal, kAbrirEnLaMatriz, kOtroNegocio},
        CasoApertura{"AbreEnLaSucursal", Actor::Dueno, [](const Escena& e) { return apertura(e.b.id); }, kOtroNegocio},
        CasoApertura{"AbreEnOtroNegocio", Actor::Cajero, [](const Escena& e) { return apertura(e.c.id); }, kOtroNegocio},
        CasoApertura{"ConElIdDeLaCajaDeLaSucursal", Actor::Dueno,
                     [](const Escena& e) { return apertura(e.a.id, 300, e.cajaB); }, kNoExiste},
        CasoApertura{"ConElIdDeLaCajaDeOtroNegocio", Actor::Cajero,
                     [](const Escena& e) { return apertura(e.a.id, 300, e.cajaC); }, kNoExiste},
        CasoApertura{"ANombreDeUnCajeroDeOtroNegocio", Actor::Admin,
                     [](const Escena& e) {
                         // An administrator may open registers and the rest of the call is right,
                         // so the refusal can only concern the other business's cashier in
                         // `p_id_usuario`.
                         QJsonObject a = apertura(e.a.id);
                         a.insert("p_id_usuario", e.cajeroAjeno);
                         return a;
                     },
                     QStringLiteral("a nombre de otro usuario")},
        CasoApertura{"FondoNaN", Actor::Cajero, conFondo("NaN"), noValido("p_fondo_inicial")},
        CasoApertura{"FondoInfinito", Actor::Cajero, conFondo("Infinity"), noValido("p_fondo_inicial")},
        CasoApertura{"FondoNegativo", Actor::Cajero, conFondo(-1), negativo("p_fondo_inicial")},
        CasoApertura{"FondoNegativoDeMenosDeUnCentavo", Actor::Cajero, conFondo(-0.001), negativo("p_fondo_inicial")},
        CasoApertura{"FondoDesbordado", Actor::Cajero, conFondo(1e20), grande("p_fondo_inicial")}),
    testing_support::nombresDeCasos([](const CasoApertura& c) { return c.nombre; }));

// A float below a centavo or none at all opens with 0.00, never with a fraction of a
// centavo; a second send of the same opening answers the same session.
TEST(AperturaDeCajaAceptada, ElFondoSeGuardaEnCentavosYElReenvioResponde) {
    // The same cashier opens one register for each of the two floats in the same business. The
    // test thus also depends on a new id opening a new session while earlier ones are still open.
    const Escena& e = escena();
    for (const QJsonValue& fondo : {QJsonValue(0.004), QJsonValue(QJsonValue::Null)}) {
        const QString id = nuevo();
        // Both sends carry the same id and the same float, as a retry after a lost answer would.
        // The second must succeed as well and name the same register.
        for (int envio = 0; envio < 2; ++envio) {
            const Respuesta r = rpc("fn_abrir_corte_caja", e.jwt(Actor::Cajero), apertura(e.a.id, fondo, id));
            ASSERT_TRUE(r.exito()) << r.cuerpo.constData();
            EXPECT_EQ(r.json().toArray().at(0).toObject().value("id_corte").toString(), id);
        }
        // The float is read as text so that its two decimals can be seen: 0.004 must be stored as
        // `0.00`, which a comparison of numbers could confuse with other ways of writing zero. The
        // count shows that the second send added no row.
        const QJsonObject fila = be().queryOne(
            QStringLiteral("select fondo_inicial::text as fondo, estado, (select count(*) from cortes_caja where id_corte = $1) as n "
                           "from cortes_caja where id_corte = $1"),
            {id});
        EXPECT_EQ(fila.value("fondo").toString(), "0.00");
        EXPECT_EQ(fila.value("estado").toString(), "abierta");
        EXPECT_EQ(fila.value("n").toInt(), 1);
    }
}

class CajaDePruebas : public ::testing::TestWithParam<Actor> {};

// Only a platform administrator opens the test register; anyone else asking for it opens
// an ordinary one.
TEST_P(CajaDePruebas, SoloLaPlataformaAbreLaCajaDePruebas) {
    const Escena& e = escena();
    const Actor actor = GetParam();
    const QString id = nuevo();
    QJsonObject args = apertura(e.a.id, 0, id);
    // Every actor asks for the test register with the same flag. The call succeeds for all of
    // them, so the difference has to be looked for in the register that was opened, not in the
    // status.
    args.insert("p_es_superadmin", true);
    const Respuesta r = rpc("fn_abrir_corte_caja", e.jwt(actor), args);
    ASSERT_TRUE(r.exito()) << r.cuerpo.constData();
    // `CajeroEnPlataforma` uses a token whose `sub` is the platform administrator's account, and
    // still false is expected: the person acting counts, not the account of the device.
    const bool esperado = actor == Actor::Plataforma;
    EXPECT_EQ(r.json().toArray().at(0).toObject().value("es_superadmin").toBool(), esperado) << r.cuerpo.constData();
    // The stored row is read as well as the answer, since the two could disagree and it is the row
    // that later marks the register as a test one.
    EXPECT_EQ(be().queryOne(QStringLiteral("select es_superadmin from cortes_caja where id_corte = $1"), {id})
                  .value("es_superadmin").toBool(),
              esperado);
}

INSTANTIATE_TEST_SUITE_P(Actores, CajaDePruebas,
                         ::testing::Values(Actor::Cajero, Actor::Admin, Actor::Dueno, Actor::CajeroEnPlataforma,
                                           Actor::Plataforma),
                         testing_support::nombresDeCasos([](Actor a) { return nombreDe(a); }));

// ------------------------------------------------------------ the register's close

// A register of the matrix with one cash sale of 40, open, or closed by the cashier
// under a close id of its own.
struct CajaParaCerrar {
    // Made anew for each case, because closing is final and a shared register would serve only one
    // case. `idCierre` is chosen here so that a case can close first and repeat the same id
    // afterwards.
    QString id = nuevo();
    QString idCierre = nuevo();
    explicit CajaParaCerrar(const Escena& e, bool cerrada = false) {
        be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario, fondo_inicial) values ($1, $2, $3, 100)"),
                  {id, e.a.id, e.cajero});
        be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, subtotal, total, monto_pagado, estado_venta, metodo_pago, "
                                 "id_corte, tipo_entrega) values ($1, $2, 40, 40, 40, 'Pagada', 'efectivo', $3, 'local')"),
                  {nuevo(), e.a.id, id});
        // Closes through the function itself and not by an update, so the stored sums and close id
        // are what a real close leaves. The totals are left out, which the function must accept.
        if (cerrada) {
            const Respuesta r = rpc("fn_cerrar_corte_caja", e.jwt(Actor::Cajero),
                                    QJsonObject{{"p_id_corte", id}, {"p_id_cierre", idCierre}});
            // A constructor cannot use the `ASSERT_` macros, which return from the function, so a
            // failed first close is reported here and the case goes on.
            EXPECT_TRUE(r.exito()) << r.cuerpo.constData();
        }
    }
};

// One refused close. `cerrada` and `mismoCierre` together choose between a first close (false,
// false), a repeat of a stored one (true, true) and a different close of a closed register (true,
// false).
struct CasoCierre {
    const char* nombre;
    Actor actor;
    bool cerrada;      // the register was closed already under its close id
    bool mismoCierre;  // the call repeats that close id
    std::function<QString(const Escena&, const CajaParaCerrar&)> caja;
    QString rechazo;
};
void PrintTo(const CasoCierre& c, std::ostream* os) { *os << c.nombre << ' ' << nombreDe(c.actor); }

class CierreDeCaja : public ::testing::TestWithParam<CasoCierre> {};

// A repeated close id answers the stored session only to a caller that may close it:
// anyone else is refused as a first close would be.
TEST_P(CierreDeCaja, QuienNoPuedeCerrarNoCierraNiRecibeElCierreGuardado) {
    const Escena& e = escena();
    const CasoCierre& c = GetParam();
    const CajaParaCerrar caja(e, c.cerrada);
    // The counted cash of 140 is the float of 100 plus the sale of 40, what the drawer of this
    // register should hold. The figure is therefore plausible and gives no reason of its own for
    // the refusal.
    const QJsonObject args{{"p_id_corte", c.caja(e, caja)}, {"p_id_cierre", c.mismoCierre ? caja.idCierre : nuevo()},
                           {"p_total_efectivo", 140}};
    const std::string antes = e.huella();
    esperarRechazo(e, antes, rpc("fn_cerrar_corte_caja", e.jwt(c.actor), args), c.rechazo);
}

// Choose the register a close names. The first takes the case's own; the other two take the
// scene's open registers of the branch and of the third business, and the case's register then
// only adds rows.
const auto kLaCaja = [](const Escena&, const CajaParaCerrar& c) { return c.id; };
const auto kCajaDeLaSucursal = [](const Escena& e, const CajaParaCerrar&) { return e.cajaB; };
const auto kCajaDeOtroNegocio = [](const Escena& e, const CajaParaCerrar&) { return e.cajaC; };

// Runs each of the eleven actors against an open register and against a repeated close, 22 cases,
// and adds three single ones, 25 in all. Both rows of an actor expect the same text, so a stored
// close must not change the refusal.
std::vector<CasoCierre> casosCierre() {
    std::vector<CasoCierre> casos;
    // A close names a register and no business. Callers without a standing in the matrix are
    // therefore told that they may not close, whereas tokens of another business do not find the
    // register at all.
    const struct { Actor actor; QString rechazo; } actores[] = {
        {Actor::Mesero, kCerrar},        {Actor::Cocinero, kCerrar},           {Actor::Kiosko, kCerrar},
        {Actor::CocineroPorPin, kCerrar}, {Actor::Despedido, kCerrar},         {Actor::SinAcceso, kCerrar},
        {Actor::ConcesionTerminada, kCerrar}, {Actor::Cliente, kCerrar},       {Actor::Anonimo, kSinPermiso},
        {Actor::DuenoEnSucursal, kNoExiste}, {Actor::DuenoAjeno, kNoExiste},
    };
    for (const auto& a : actores) {
        casos.push_back({"Abierta", a.actor, false, false, kLaCaja, a.rechazo});
        casos.push_back({"ReenvioDelCierre", a.actor, true, true, kLaCaja, a.rechazo});
    }
    casos.push_back({"CajaDeLaSucursal", Actor::Dueno, false, false, kCajaDeLaSucursal, kNoExiste});
    casos.push_back({"CajaDeOtroNegocio", Actor::Cajero, false, false, kCajaDeOtroNegocio, kNoExiste});
    // Another close of a closed register keeps the first one's figures and id.
    casos.push_back({"OtroCierreDeUnaCajaCerrada", Actor::Cajero, true, false, kLaCaja, QStringLiteral("La caja ya está cerrada.")});
    return casos;
}

INSTANTIATE_TEST_SUITE_P(Casos, CierreDeCaja, ::testing::ValuesIn(casosCierre()),
                         testing_support::nombresDeCasos([](const CasoCierre& c) {
                             // The case name alone repeats for every actor, and googletest refuses
                             // duplicate names within a suite, so the actor is added to it.
                             return std::string(c.nombre) + "_" + nombreDe(c.actor);
                         }));

// Totals as the cashier counted them, without the ids, which the test adds. Most cases fill in one
// or two of the three, so leaving totals out is covered too.
struct CasoTotales {
    const char* nombre;
    QJsonObject totales;
    QString rechazo;  // empty: closed with the server's sums
};
void PrintTo(const CasoTotales& c, std::ostream* os) { *os << c.nombre; }

class TotalesDelCierre : public ::testing::TestWithParam<CasoTotales> {};

// The counted totals are only compared: a number that is none refuses the close, any
// other leaves the server's sums stored; a repeat of the close answers them unchanged.
TEST_P(TotalesDelCierre, LosTotalesGuardadosSonLosDelServidor) {
    const Escena& e = escena();
    const CasoTotales& c = GetParam();
    const CajaParaCerrar caja(e);
    QJsonObject args = c.totales;
    args.insert("p_id_corte", caja.id);
    // The close id stays in `args`, and the same object is sent again further down; that is what
    // makes the second send a repeat and not another close.
    args.insert("p_id_cierre", caja.idCierre);
    const std::string antes = e.huella();
    const Respuesta r = rpc("fn_cerrar_corte_caja", e.jwt(Actor::Cajero), args);
    if (!c.rechazo.isEmpty()) {
        esperarRechazo(e, antes, r, c.rechazo);
        return;
    }
    ASSERT_TRUE(r.exito()) << r.cuerpo.constData();
    // Reads the row anew at each call, so the state after the first send can be compared with the
    // state after the repeat.
    const auto guardada = [&] {
        return be().queryOne(QStringLiteral("select estado, total_efectivo::text as efectivo, total_tarjeta::text as tarjeta, "
                                            "total_transferencia::text as transferencia, id_cierre::text as cierre "
                                            "from cortes_caja where id_corte = $1"),
                             {caja.id});
    };
    const QJsonObject fila = guardada();
    EXPECT_EQ(fila.value("estado").toString(), "cerrada");
    // The cash sum is the one sale of 40: the float of 100 is not part of it, and neither is the
    // figure sent by the caller. The card and transfer sums are zero because the register has no
    // such sales.
    EXPECT_EQ(fila.value("efectivo").toString().toDouble(), 40.0);
    EXPECT_EQ(fila.value("tarjeta").toString().toDouble(), 0.0);
    EXPECT_EQ(fila.value("transferencia").toString().toDouble(), 0.0);
    EXPECT_EQ(fila.value("cierre").toString(), caja.idCierre);
    const Respuesta otra = rpc("fn_cerrar_corte_caja", e.jwt(Actor::Cajero), args);
    ASSERT_TRUE(otra.exito()) << otra.cuerpo.constData();
    // The keys of a `QJsonObject` are kept sorted, so equal rows give equal text, and a failure
    // prints both rows whole.
    EXPECT_EQ(QJsonDocument(guardada()).toJson().toStdString(), QJsonDocument(fila).toJson().toStdString());
}

// The same -5, 0.004 or 1e20 that would spoil a charge is accepted here, since a counted total is
// never stored. Only NaN and the infinities, which cannot be compared usefully, refuse the close,
// and the register then stays open.
INSTANTIATE_TEST_SUITE_P(
    Totales, TotalesDelCierre,
    ::testing::Values(
        CasoTotales{"EfectivoNaN", {{"p_total_efectivo", "NaN"}}, noValido("p_total_efectivo")},
        CasoTotales{"TarjetaInfinita", {{"p_total_tarjeta", "Infinity"}}, noValido("p_total_tarjeta")},
        CasoTotales{"TransferenciaMenosInfinito", {{"p_total_transferencia", "-Infinity"}}, noValido("p_total_transferencia")},
        CasoTotales{"Negativos", {{"p_total_efectivo", -5}, {"p_total_tarjeta", -0.01}}, {}},
        CasoTotales{"DeMenosDeUnCentavo", {{"p_total_efectivo", 0.004}, {"p_total_transferencia", 0.004}}, {}},
        CasoTotales{"Desbordados", {{"p_total_efectivo", 1e30}, {"p_total_tarjeta", 1e20}}, {}},
        CasoTotales{"Nulos", {{"p_total_efectivo", QJsonValue::Null}}, {}}),
    testing_support::nombresDeCasos([](const CasoTotales& c) { return c.nombre; }));

// ------------------------------------------------------------ the shift end

// The grants of a terminal: the owner's device in the matrix (the acting cook's and an
// older one still open) and in the branch, the administrator's device in the matrix.
struct Turnos {
    // Made for each case, since the accepted ones end grants. The open ones differ from `actual`
    // in one respect at a time: `anterior` in the person acting, `enSucursal` in the business,
    // `deOtroDispositivo` in the account of the device.
    Concesion actual, anterior, enSucursal, deOtroDispositivo, delDespedido;
    explicit Turnos(const Escena& e)
        : actual(concesion(e.a.uidDueno, e.a.id, e.cocinero, QStringLiteral("cocinero"))),
          anterior(concesion(e.a.uidDueno, e.a.id, e.mesero, QStringLiteral("mesero"))),
          enSucursal(concesion(e.a.uidDueno, e.b.id, e.a.uidDueno, QStringLiteral("admin"))),
          deOtroDispositivo(concesion(e.admin, e.a.id, e.cajero, QStringLiteral("cajero"))),
          delDespedido(concesion(e.despedido, e.a.id, e.cajero, QStringLiteral("cajero"))) {}
};

// Which grants must be ended afterwards: none, the one whose id was sent, or both of the owner's
// grants in the matrix.
enum class Termina { Nada, Actual, LasDelNegocio };

// One shift end. `negocio` and `idConcesion` are functions because the scene and the grants exist
// only once the test runs; an undefined id means that the argument is left out of the call.
struct CasoFin {
    const char* nombre;
    Actor actor;  // Dueno: the owner's terminal with the cook acting
    std::function<QString(const Escena&)> negocio;
    std::function<QJsonValue(const Turnos&)> idConcesion;
    QString rechazo;  // empty: accepted
    Termina termina;
};
void PrintTo(const CasoFin& c, std::ostream* os) { *os << c.nombre; }

class FinDeTurno : public ::testing::TestWithParam<CasoFin> {};

// A shift end ends only grants of the caller's own identity in the business it names:
// another device's, another branch's, another business's and those of a person who
// left stay as they were. A blank grant id is no grant id: every grant of the identity
// in the business ends, as a lock that sends none.
TEST_P(FinDeTurno, TerminaSoloLasConcesionesPropiasDelNegocio) {
    const Escena& e = escena();
    const CasoFin& c = GetParam();
    // Writes five grants, which are part of the fingerprint, so it has to come before `antes`.
    const Turnos t(e);
    // For the owner the token must point to this case's own `actual`. A call that ends all the
    // owner's grants in the matrix also reaches the scene's `cocineroPorPin`, which has the same
    // account and business, so cases that act as that cook belong before this suite.
    const QString jwt = c.actor == Actor::Dueno
                            ? tokenConConcesion(e.a.uidDueno, e.a.id, e.cocinero, QStringLiteral("cocinero"), t.actual.ref)
                            : e.jwt(c.actor);
    QJsonObject args{{"p_id_negocio", c.negocio(e)}};
    const QJsonValue id = c.idConcesion(t);
    // An undefined value leaves the key out, while a null one is sent as JSON null. Both must end
    // every grant of the identity in the business, but they reach the function by different ways.
    if (!id.isUndefined()) args.insert("p_id_concesion", id);
    const std::string antes = e.huella();
    const Respuesta r = rpc("fn_terminar_empleado_actuante", jwt, args);
    if (!c.rechazo.isEmpty()) {
        esperarRechazo(e, antes, r, c.rechazo);
        return;
    }
    ASSERT_TRUE(r.exito()) << r.cuerpo.constData();
    const auto terminada = [](const Concesion& g) {
        return be().queryOne(QStringLiteral("select terminado_en is not null as fin from interno.concesiones_empleado where ref = $1"),
                             {g.ref}).value("fin").toBool();
    };
    // With the current grant's id only `actual` ends. Without an id, or with a blank one,
    // `anterior` ends too. With an id that matches none of the caller's grants in this business
    // the call still succeeds and both stay open.
    EXPECT_EQ(terminada(t.actual), c.termina != Termina::Nada);
    EXPECT_EQ(terminada(t.anterior), c.termina == Termina::LasDelNegocio);
    // These three must stay open in every accepted case: one belongs to the branch and the other
    // two to other accounts, although the device of `deOtroDispositivo` is in the same business.
    EXPECT_FALSE(terminada(t.enSucursal));
    EXPECT_FALSE(terminada(t.deOtroDispositivo));
    EXPECT_FALSE(terminada(t.delDespedido));
}

const auto kMatriz = [](const Escena& e) { return e.a.id; };
const auto kSinId = [](const Turnos&) { return QJsonValue(QJsonValue::Undefined); };
// Sends the secret, not `ref`: the function recognizes a grant by what the device holds.
const auto kLaActual = [](const Turnos& t) { return QJsonValue(t.actual.secreto); };

// An id that belongs to another device or to the branch is treated like an unknown one: the call
// is accepted and ends nothing, so the answer does not tell that such a grant exists. Naming a
// business other than the token's is refused, even with the id of a grant that is really open
// there.
INSTANTIATE_TEST_SUITE_P(
    Casos, FinDeTurno,
    ::testing::Values(
        CasoFin{"LaActual", Actor::Dueno, kMatriz, kLaActual, {}, Termina::Actual},
        CasoFin{"SinId", Actor::Dueno, kMatriz, kSinId, {}, Termina::LasDelNegocio},
        CasoFin{"IdNulo", Actor::Dueno, kMatriz, [](const Turnos&) { return QJsonValue(QJsonValue::Null); }, {},
                Termina::LasDelNegocio},
        CasoFin{"IdEnBlanco", Actor::Dueno, kMatriz, [](const Turnos&) { return QJsonValue(" "); }, {}, Termina::LasDelNegocio},
        CasoFin{"IdVacio", Actor::Dueno, kMatriz, [](const Turnos&) { return QJsonValue(""); }, {}, Termina::LasDelNegocio},
        CasoFin{"IdDesconocido", Actor::Dueno, kMatriz, [](const Turnos&) { return QJsonValue(nuevo()); }, {}, Termina::Nada},
        CasoFin{"IdDeOtroDispositivo", Actor::Dueno, kMatriz,
                [](const Turnos& t) { return QJsonValue(t.deOtroDispositivo.secreto); }, {}, Termina::Nada},
        CasoFin{"IdDeLaSucursalEnLaMatriz", Actor::Dueno, kMatriz, [](const Turnos& t) { return QJsonValue(t.enSucursal.secreto); },
                {}, Termina::Nada},
        CasoFin{"LaSucursalDesdeLaMatriz", Actor::Dueno, [](const Escena& e) { return e.b.id; },
                [](const Turnos& t) { return QJsonValue(t.enSucursal.secreto); }, kOtroNegocio, Termina::Nada},
        CasoFin{"OtroNegocio", Actor::Dueno, [](const Escena& e) { return e.c.id; }, kSinId, kOtroNegocio, Termina::Nada},
        CasoFin{"DuenoAjeno", Actor::DuenoAjeno, kMatriz, kSinId, kOtroNegocio, Termina::Nada},
        CasoFin{"Despedido", Actor::Despedido, kMatriz, [](const Turnos& t) { return QJsonValue(t.delDespedido.secreto); },
                kOtroNegocio, Termina::Nada},
        CasoFin{"Cliente", Actor::Cliente, kMatriz, kSinId, kOtroNegocio, Termina::Nada},
        CasoFin{"Anonimo", Actor::Anonimo, kMatriz, kLaActual, kSinPermiso, Termina::Nada}),
    testing_support::nombresDeCasos([](const CasoFin& c) { return c.nombre; }));

// A fleet's manager and another fleet's, each with its device's grants.
struct Flotillas {
    // Built for each case, with new managers and fleets, so the cases do not affect one another.
    // The ids of the accounts are text with a prefix, as in the scene.
    QString gerente = QStringLiteral("f-") + nuevo(), otroGerente = QStringLiteral("f-") + nuevo();
    QString flotilla = nuevo(), otra = nuevo();
    Concesion actual, anterior, deLaOtra;
    Flotillas() {
        be().exec(QStringLiteral("insert into profiles (id, display_name, rol) values ($1, 'Gerente', 'fleet_manager'), "
                                 "($2, 'Otro gerente', 'fleet_manager')"),
                  {gerente, otroGerente});
        be().exec(QStringLiteral("insert into flotillas (id, nombre, id_administrador) values ($1, 'Flota', $2), ($3, 'Otra', $4)"),
                  {flotilla, gerente, otra, otroGerente});
        // Two open grants for the same manager and fleet, so a test can tell the end of one from
        // the end of all. The third belongs to the other manager and must never be ended by these
        // cases.
        actual = abrir(gerente, flotilla);
        anterior = abrir(gerente, flotilla);
        deLaOtra = abrir(otroGerente, otra);
    }
    // The fleet's counterpart of `concesion`: the secret is hashed in the same way, but the table
    // has no employee or role, since the manager acts in person. It is static because the
    // constructor uses it while the object is still being filled.
    static Concesion abrir(const QString& uid, const QString& flotilla) {
        const Concesion c{nuevo(), nuevo() + nuevo()};
        be().exec(QStringLiteral("insert into interno.concesiones_flotilla (ref, secreto_hash, uid, id_flotilla, vence_en) "
                                 "values ($1, encode(extensions.digest($2, 'sha256'), 'hex'), $3, $4, now() + interval '1 hour')"),
                  {c.ref, c.secreto, uid, flotilla});
        return c;
    }
    bool terminada(const Concesion& g) const {
        return be().queryOne(QStringLiteral("select terminado_en is not null as fin from interno.concesiones_flotilla where ref = $1"),
                             {g.ref}).value("fin").toBool();
    }
    // Takes the fleet from the account, so a manager's token always names the manager's own fleet.
    // A case that names the other fleet does so in the arguments, not in the token.
    QString jwt(const QString& uid, const Concesion& g) const {
        const qint64 ahora = QDateTime::currentSecsSinceEpoch();
        return be().signClaims(QJsonObject{{"sub", uid}, {"role", "authenticated"}, {"iat", ahora}, {"exp", ahora + 3600},
                                           {"id_flotilla", uid == gerente ? flotilla : otra}, {"id_empleado", uid},
                                           {"rol_empleado", "fleet_manager"}, {"id_concesion", g.ref}});
    }
};

// The two flags are independent: the caller and the fleet named in the call can be crossed. With
// both false a manager ends grants of its own fleet.
struct CasoFinFlotilla {
    const char* nombre;
    bool otroGerente;  // the call comes from the other fleet's manager
    bool deLaOtra;     // and names the other fleet
    std::function<QJsonValue(const Flotillas&)> idConcesion;
    Termina termina;
};
void PrintTo(const CasoFinFlotilla& c, std::ostream* os) { *os << c.nombre; }

class FinDeTurnoFlotilla : public ::testing::TestWithParam<CasoFinFlotilla> {};

// Unlike the shift end in a business, a call across fleets is not refused: it must succeed and end
// nothing. The grants are read directly, because the fingerprint covers businesses and not fleets.
TEST_P(FinDeTurnoFlotilla, TerminaSoloLasConcesionesPropiasDeLaFlotilla) {
    const CasoFinFlotilla& c = GetParam();
    const Flotillas f;
    QJsonObject args{{"p_id_flotilla", c.deLaOtra ? f.otra : f.flotilla}};
    const QJsonValue id = c.idConcesion(f);
    if (!id.isUndefined()) args.insert("p_id_concesion", id);
    // The token points to a grant that is open and belongs to the caller, so what ends depends on
    // the fleet and the id that are sent.
    const QString jwt = c.otroGerente ? f.jwt(f.otroGerente, f.deLaOtra) : f.jwt(f.gerente, f.actual);
    const Respuesta r = rpc("fn_terminar_flotilla_actuante", jwt, args);
    ASSERT_TRUE(r.exito()) << r.cuerpo.constData();
    EXPECT_EQ(f.terminada(f.actual), c.termina != Termina::Nada);
    EXPECT_EQ(f.terminada(f.anterior), c.termina == Termina::LasDelNegocio);
    EXPECT_FALSE(f.terminada(f.deLaOtra));
}

// In the last case the other manager sends the right fleet and the right secret of an open grant;
// it stays open because the account is not the grant's. `IdDeLaOtraFlotilla` is the reverse, with
// the first manager sending the other fleet and its secret.
INSTANTIATE_TEST_SUITE_P(
    Casos, FinDeTurnoFlotilla,
    ::testing::Values(
        CasoFinFlotilla{"LaActual", false, false, [](const Flotillas& f) { return QJsonValue(f.actual.secreto); }, Termina::Actual},
        CasoFinFlotilla{"SinId", false, false, [](const Flotillas&) { return QJsonValue(QJsonValue::Undefined); },
                        Termina::LasDelNegocio},
        CasoFinFlotilla{"IdVacio", false, false, [](const Flotillas&) { return QJsonValue(""); }, Termina::LasDelNegocio},
        CasoFinFlotilla{"IdDesconocido", false, false, [](const Flotillas&) { return QJsonValue(nuevo()); }, Termina::Nada},
        CasoFinFlotilla{"IdDeLaOtraFlotilla", false, true, [](const Flotillas& f) { return QJsonValue(f.deLaOtra.secreto); },
                        Termina::Nada},
        CasoFinFlotilla{"OtroGerenteConElIdDeEsta", true, false, [](const Flotillas& f) { return QJsonValue(f.actual.secreto); },
                        Termina::Nada}),
    testing_support::nombresDeCasos([](const CasoFinFlotilla& c) { return c.nombre; }));

// The fleet and the secret are both right, so the refusal rests only on the caller having no
// session. The grant is read afterwards, since an error answer alone would not show that it stayed
// open.
TEST(FinDeTurnoFlotillaSinSesion, NoTerminaNada) {
    const Flotillas f;
    const Respuesta r = rpc("fn_terminar_flotilla_actuante", be().anonKey(),
                            QJsonObject{{"p_id_flotilla", f.flotilla}, {"p_id_concesion", f.actual.secreto}});
    EXPECT_GE(r.estado, 400) << r.cuerpo.constData();
    EXPECT_TRUE(r.mensaje().contains(kSinPermiso)) << r.cuerpo.constData();
    EXPECT_FALSE(f.terminada(f.actual));
}

// ------------------------------------------------------------ the platform's list of businesses

class NegociosSoporte : public ::testing::TestWithParam<Actor> {};

// Only a platform administrator acting as itself lists every business: an employee
// acting by PIN on its terminal works with the employee's role.
TEST_P(NegociosSoporte, SoloLaPlataformaVeTodosLosNegocios) {
    const Escena& e = escena();
    const Actor actor = GetParam();
    const Respuesta r = rpc("fn_superadmin_obtener_negocios_soporte", e.jwt(actor), QJsonObject{});
    if (actor != Actor::Plataforma) {
        EXPECT_GE(r.estado, 400) << r.cuerpo.constData();
        // Compares whole messages. The anonymous caller is stopped by the database, whose text
        // names the function; all the others get past that and are refused by the function's own
        // check.
        EXPECT_EQ(r.mensaje(), actor == Actor::Anonimo ? QStringLiteral("permission denied for function "
                                                                         "fn_superadmin_obtener_negocios_soporte")
                                                       : kSoporte)
            << r.cuerpo.constData();
        return;
    }
    ASSERT_TRUE(r.exito()) << r.cuerpo.constData();
    QSet<QString> vistos;
    // Only asks that the three businesses of the scene be in the list. Other tests may have left
    // businesses in the same database, so an exact comparison would depend on what ran before.
    for (const QJsonValue& n : r.json().toArray()) vistos.insert(n.toObject().value("id").toString());
    for (const QString& id : {e.a.id, e.b.id, e.c.id}) EXPECT_TRUE(vistos.contains(id)) << id.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Actores, NegociosSoporte,
                         ::testing::Values(Actor::Dueno, Actor::DuenoEnSucursal, Actor::Admin, Actor::Cajero, Actor::Mesero,
                                           Actor::Despedido, Actor::SinAcceso, Actor::ConcesionTerminada, Actor::Cliente,
                                           Actor::Anonimo, Actor::DuenoAjeno, Actor::ExPlataforma, Actor::CajeroEnPlataforma,
                                           Actor::TerminadaEnPlataforma, Actor::Plataforma),
                         testing_support::nombresDeCasos([](Actor a) { return nombreDe(a); }));

class EmpleadoEnLaPlataforma : public ::testing::TestWithParam<Actor> {};

// The platform's powers stay with its administrator acting as itself: an employee whose
// PIN was taken on its terminal cannot make anyone a platform administrator.
TEST_P(EmpleadoEnLaPlataforma, NoNombraAdministradoresDeLaPlataforma) {
    const Escena& e = escena();
    const std::string antes = e.huella();
    // Writes straight to the table, filtered to the cashier's profile. The status is not fixed on
    // purpose: when row rules hide the row, an update can succeed without touching anything, so
    // the stored role decides the result.
    const Respuesta r = pedir("PATCH", QStringLiteral("profiles?id=eq.") + e.cajero, e.jwt(GetParam()),
                              QJsonObject{{"rol", "super_admin"}});
    // Without an answer the role would be unchanged as well and the checks below would prove
    // nothing.
    EXPECT_FALSE(r.estado == 0) << "sin respuesta";
    EXPECT_EQ(be().queryOne(QStringLiteral("select rol from profiles where id = $1"), {e.cajero}).value("rol").toString(), "cajero")
        << r.cuerpo.constData();
    EXPECT_EQ(e.huella(), antes) << "una fila cambió";
}

INSTANTIATE_TEST_SUITE_P(Actores, EmpleadoEnLaPlataforma,
                         ::testing::Values(Actor::CajeroEnPlataforma, Actor::TerminadaEnPlataforma),
                         testing_support::nombresDeCasos([](Actor a) { return nombreDe(a); }));

// ------------------------------------------------------------ plain reads of the tables

struct CasoLectura {
    Actor actor;
    const char* tabla;
};
void PrintTo(const CasoLectura& c, std::ostream* os) { *os << c.tabla << ' ' << nombreDe(c.actor); }

class LecturaSinFiltro : public ::testing::TestWithParam<CasoLectura> {};

// A read of a whole table answers the rows of the token's business and nothing of the
// other branch or the other business; a person who left reads nothing.
TEST_P(LecturaSinFiltro, SoloVeLasFilasDeSuNegocio) {
    // Each case adds its own sale, line, charge and movement to all three businesses, so an empty
    // or narrow result cannot come from a table without rows. Earlier cases' rows do no harm, as
    // the results are gathered in sets.
    const Escena& e = escena();
    const CasoLectura& c = GetParam();
    // One row of each business in every table read.
    for (const auto& [n, caja] : {std::pair{e.a.id, e.cajaA}, std::pair{e.b.id, e.cajaB}, std::pair{e.c.id, e.cajaC}}) {
        const QString venta = e.pendiente(n);
        be().exec(QStringLiteral("insert into detalles_venta (id_venta, cantidad, precio_unitario, subtotal) values ($1, 1, 20, 20)"),
                  {venta});
        be().exec(QStringLiteral("insert into cobros (id_cobro, id_negocio, id_venta, modo, respuesta) "
                                 "values ($1, $2, $3, 'completo', '{}')"),
                  {nuevo(), n, venta});
        be().exec(QStringLiteral("insert into movimientos_caja (id_movimiento, id_corte, id_negocio, id_usuario, monto, tipo, "
                                 "concepto, metodo_pago) values ($1, $2, $3, 'sistema', 5, 'entrada', 'Cambio', 'efectivo')"),
                  {nuevo(), caja, n});
    }
    const QString tabla = QString::fromLatin1(c.tabla);
    // The column that tells whose row it is. A business is its own id, and a sale's line has no
    // business column, so its sale is asked for and looked up below.
    const QString columna = tabla == u"detalles_venta" ? QStringLiteral("id_venta")
                            : tabla == u"negocios"     ? QStringLiteral("id")
                                                       : QStringLiteral("id_negocio");
    // The request carries no condition on the business, so whatever narrows the rows has to happen
    // in the database.
    const Respuesta r = pedir("GET", tabla + QStringLiteral("?select=") + columna, e.jwt(c.actor));
    QSet<QString> vistos;
    // A failed read leaves `vistos` empty, which for the anonymous caller is also the expected
    // result; for anyone else the failure itself is reported. An anonymous read that succeeds with
    // no rows passes too.
    if (r.exito()) {
        for (const QJsonValue& f : r.json().toArray()) {
            const QString valor = f.toObject().value(columna).toString();
            // The lines carry their sale's business.
            vistos.insert(tabla != u"detalles_venta"
                              ? valor
                              : be().queryOne(QStringLiteral("select id_negocio::text as n from ventas where id_venta = $1"),
                                              {valor}).value("n").toString());
        }
    } else {
        EXPECT_EQ(c.actor, Actor::Anonimo) << r.cuerpo.constData();
    }
    // The platform's administrator reads every business: what counts are these three.
    vistos.intersect(QSet<QString>{e.a.id, e.b.id, e.c.id});
    QSet<QString> esperados;
    // The actors whose standing is live. A cashier acting on a platform administrator's terminal
    // is among them, but reads like any cashier: on `ventas` only the matrix is expected, not all
    // three businesses.
    const bool vivo = c.actor == Actor::Dueno || c.actor == Actor::Cajero || c.actor == Actor::DuenoEnSucursal ||
                      c.actor == Actor::CajeroEnPlataforma || c.actor == Actor::Plataforma;
    // Gives, for the owner reading `ventas`, just the matrix, and with the branch's token just the
    // branch. On `negocios` the lines below widen both to the two, and the platform
    // administrator's to all three; a customer or a dismissed employee stays with the empty set.
    if (vivo) esperados.insert(c.actor == Actor::DuenoEnSucursal ? e.b.id : e.a.id);
    // The owner reads its branches' own records.
    if (tabla == u"negocios" && (c.actor == Actor::Dueno || c.actor == Actor::DuenoEnSucursal))
        esperados.unite(QSet<QString>{e.a.id, e.b.id});
    if (tabla == u"negocios" && c.actor == Actor::Plataforma) esperados.unite(QSet<QString>{e.a.id, e.b.id, e.c.id});
    EXPECT_EQ(vistos, esperados) << r.cuerpo.left(400).constData();
}

// Five tables by eight actors, then nine actors on `negocios` and two on `ventas`: 51 cases. The
// platform administrator is paired only with `negocios`, so the expected set above is not meant
// for that actor on the other tables.
std::vector<CasoLectura> casosLectura() {
    std::vector<CasoLectura> casos;
    for (const char* t : {"ventas", "detalles_venta", "cobros", "cortes_caja", "movimientos_caja"})
        for (Actor a : {Actor::Dueno, Actor::DuenoEnSucursal, Actor::Cajero, Actor::Despedido, Actor::SinAcceso,
                        Actor::ConcesionTerminada, Actor::Cliente, Actor::Anonimo})
            casos.push_back({a, t});
    for (Actor a : {Actor::Dueno, Actor::DuenoEnSucursal, Actor::Cajero, Actor::Despedido, Actor::Cliente, Actor::Anonimo,
                    Actor::Plataforma, Actor::CajeroEnPlataforma, Actor::TerminadaEnPlataforma})
        casos.push_back({a, "negocios"});
    for (Actor a : {Actor::CajeroEnPlataforma, Actor::TerminadaEnPlataforma}) casos.push_back({a, "ventas"});
    return casos;
}

INSTANTIATE_TEST_SUITE_P(Tablas, LecturaSinFiltro, ::testing::ValuesIn(casosLectura()),
                         testing_support::nombresDeCasos([](const CasoLectura& c) {
                             // The table and the actor together are unique, and table names hold
                             // only letters and underscores, which test names allow.
                             return std::string(c.tabla) + "_" + nombreDe(c.actor);
                         }));

}  // namespace
