// Money rights inside one business: which acting roles may charge, refund, send to
// credit and take credit payments, each refusal leaving rows, stock, balances and the
// register's figures as they were; refunds booked with the change that causes them;
// credit limits judged by the server; amounts the register holds; one payroll per period.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QRandomGenerator>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include "test_support.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace sqltest;

namespace {

using testing_support::be;
// Each id is a fresh UUID, so rows of one test's world do not meet those of another test on the
// same database, and nothing here has to be cleaned up between cases.
QString nuevo() { return BackendFixture::newUuid(); }

// These texts are compared with what the server raises, so a reworded message in the database must
// be changed here too. Most are matched whole; kNoExiste is a fragment looked for with contains,
// since the sentence around it varies by function. Those with accents have to go through fromUtf8,
// not QLatin1String.
const char* const kCobro = "El cobro solo puede realizarlo un cajero o administrador.";
const char* const kReembolso = "No tienes permisos para registrar reembolsos.";
const char* const kPagada = "Este pedido ya está cobrado. No tienes permisos para editarlo.";
const char* const kNoExiste = "no existe";
const char* const kOtroNegocio = "No autorizado para operar en este negocio.";

// The back end's message, without the "ERROR:" prefix and the detail lines.
QString mensaje(const std::function<void()>& f) {
    // The server's report can run over several lines, with context after the first, so the cut at
    // the first newline comes before the prefix is removed. The trim takes off the blanks left
    // after "ERROR:".
    QString m = QString::fromStdString(errorDe(f).what()).section(QLatin1Char('\n'), 0, 0);
    if (m.startsWith(QLatin1String("ERROR:"))) m = m.mid(6).trimmed();
    return m;
}

// An actor stands for a kind of token, not just a role. CocineroPorPin and
// CocineroPorPinEnSucursal get identical claims and differ only in the branch whose data the test
// aims at. ConcesionTerminada and CajeroDadoDeBaja still claim to be cashiers, but their right to
// act has ended in the database.
enum class Actor {
    Dueno, Admin, Cajero, Mesero, Cocinero, Kiosko, CocineroPorPin, CocineroPorPinEnSucursal, ConcesionTerminada,
    CajeroDadoDeBaja
};

// The result becomes part of a GoogleTest parameter name, which takes only ASCII letters, digits
// and underscores and must be unique within the suite. The switch has no default, so the compiler
// can warn when a new enumerator is not handled; the empty string after it is just the fallback.
std::string nombreActor(Actor a) {
    switch (a) {
    case Actor::Dueno: return "Dueno";
    case Actor::Admin: return "Admin";
    case Actor::Cajero: return "Cajero";
    case Actor::Mesero: return "Mesero";
    case Actor::Cocinero: return "Cocinero";
    case Actor::Kiosko: return "Kiosko";
    case Actor::CocineroPorPin: return "CocineroPorPinEnTerminalDelDueno";
    case Actor::CocineroPorPinEnSucursal: return "CocineroPorPinEnOtraSucursalDelDueno";
    case Actor::ConcesionTerminada: return "CajeroConConcesionTerminada";
    case Actor::CajeroDadoDeBaja: return "CajeroDadoDeBaja";
    }
    return "";
}

// A new actor has to be added here by hand to be tested. With ten actors and ten money cases the
// suite DerechosDeDinero runs 100 tests.
const std::vector<Actor> kActores{Actor::Dueno,    Actor::Admin,  Actor::Cajero,
                                  Actor::Mesero,   Actor::Cocinero, Actor::Kiosko,
                                  Actor::CocineroPorPin, Actor::CocineroPorPinEnSucursal,
                                  Actor::ConcesionTerminada, Actor::CajeroDadoDeBaja};

// Compact output keeps the object on one line, which suits both a set_config value and a literal
// placed inside a longer SQL text.
QString json(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// The owner's two branches with their staff, an open register in each, a customer with a
// credit limit and a stocked product.
struct Mundo {
    // Members are initialised in the order they are declared, and the employees and the product
    // below take this business as an argument, so it must stay first. The second branch is just an
    // id until the constructor inserts its row.
    NegocioPrueba a = crearNegocio(QStringLiteral("Sucursal Centro"));
    QString b = nuevo();
    QString admin = crearEmpleado(a, QStringLiteral("admin"), QVariant(), QStringLiteral("Adriana"));
    QString cajero = crearEmpleado(a, QStringLiteral("cajero"), QVariant(), QStringLiteral("Carlos"));
    QString mesero = crearEmpleado(a, QStringLiteral("mesero"), QVariant(), QStringLiteral("Mario"));
    QString cocinero = crearEmpleado(a, QStringLiteral("cocinero"), QVariant(), QStringLiteral("Coco"));
    QString kiosko = crearEmpleado(a, QStringLiteral("autoservicio"), QVariant(), QStringLiteral("Kiosko"));
    // Created like a working cashier; the last statement of the constructor switches the access
    // off, which is what sets this person apart from cajero.
    QString baja = crearEmpleado(a, QStringLiteral("cajero"), QVariant(), QStringLiteral("Berta"));
    // Only ids are drawn here. The constructor inserts the rows, so a test can name any of them as
    // soon as the object exists.
    QString caja = nuevo(), cajaB = nuevo(), cliente = nuevo(), clienteB = nuevo(), vale = nuevo(), valeB = nuevo();
    QString concesionCocinero = nuevo(), concesionTerminada = nuevo();
    // Price 50, stock controlled, 20 pieces, the same figures the constructor gives the other
    // branch's product. The expected stocks further down, such as 18 after a loss of 2, count from
    // this 20.
    QString producto = crearProducto(a, 50, true, 20), productoB = nuevo();

    // Everything here runs on the shared connection with no claims and no role set, outside como,
    // so the rights under test do not limit the setup. The branch row goes in first because the
    // staff, product, register, customer and voucher rows after it refer to its id.
    Mundo() {
        // fromUtf8 is needed because some of these statements hold accented text.
        auto x = [](const char* sql, const QVariantList& p) { be().exec(QString::fromUtf8(sql), p); };
        // Both branches carry the same id_profile, the owner's uid. That shared owner is what lets
        // a token with the owner as subject touch the other branch, the situation
        // CocineroPorPinEnSucursal examines.
        x("insert into negocios (id, nombre, id_profile, bloqueado) values ($1, 'Sucursal Norte', $2, false)", {b, a.uidDueno});
        x("insert into empleados_negocio (id, id_negocio, rol, nombre_pos) values ($1, $2, 'admin', 'Dueño')", {a.uidDueno, b});
        x("insert into productos (id, id_negocio, nombre, precio_base, controlar_stock, en_stock) "
          "values ($1, $2, 'Producto', 50, true, 20)", {productoB, b});
        // One open register for each branch, both opened by the owner with a fund of 500. The sums
        // the tests expect do not include this fund: a register with one cash sale of 100 reads
        // 100, not 600.
        x("insert into cortes_caja (id_corte, id_negocio, id_usuario, fondo_inicial) values ($1, $2, $3, 500), "
          "($4, $5, $3, 500)", {caja, a.id, a.uidDueno, cajaB, b});
        // A random ten-digit number between 5500000000 and 5599999998, too large for 32 bits,
        // hence the LL. The second customer takes the next number, so the two differ, and both
        // stay below 5600000000, where the customers of Limite start.
        const QString tel = QString::number(5500000000LL + QRandomGenerator::global()->bounded(99999999));
        // The limits of 10000 are far above the sales of 100 and 120 used in the cases, so a
        // refusal there comes from the right being tested and not from the credit limit.
        x("insert into clientes (id, id_negocio, nombre_completo, telefono, limite_credito) values "
          "($1, $2, 'Carla', $3, 10000), ($4, $5, 'Beto', $6, 10000)",
          {cliente, a.id, tel, clienteB, b, QString::number(tel.toLongLong() + 1)});
        // Each voucher is for 80 and has nothing paid by this insert. The payment of 20 in
        // AbonarVale fits in it, and the PagarVale request tries to mark the full 80 as paid.
        x("insert into vales_clientes (id_vale, id_negocio, id_cliente, nombre_cliente, folio, concepto, monto) "
          "values ($1, $2, $3, 'Carla', 'EF-001', 'Efectivo', 80), ($4, $5, $6, 'Beto', 'EF-001', 'Efectivo', 80)",
          {vale, a.id, cliente, valeB, b, clienteB});
        // The cook's PIN opened a grant on the owner's terminal; the cashier's grant ended.
        x("insert into interno.concesiones_empleado (ref, secreto_hash, uid, id_negocio, id_empleado, rol, vence_en) "
          "values ($1::uuid, md5($1::uuid::text), $2, $3, $4, 'cocinero', now() + interval '1 hour')",
          {concesionCocinero, a.uidDueno, a.id, cocinero});
        // The grant would still run for an hour, but terminado_en is set. A refusal for this actor
        // therefore depends on the server looking at the end mark and not just at the expiry time.
        x("insert into interno.concesiones_empleado (ref, secreto_hash, uid, id_negocio, id_empleado, rol, vence_en, "
          "terminado_en) values ($1::uuid, md5($1::uuid::text), $2, $3, $4, 'cajero', now() + interval '1 hour', now())",
          {concesionTerminada, a.uidDueno, a.id, cajero});
        // A cashier whose access was switched off still holds an unexpired token.
        x("update empleados_negocio set estado_acceso = false where id = $1", {baja});
    }

    // The claims the gateway sets for the actor's token.
    QString claims(Actor actor) const {
        // The business in the token is the first branch for every actor, even when the test aims
        // at the second one. There are no issue or expiry times here: como hands the claims
        // straight to the database, and the REST test adds the times before signing.
        QJsonObject c{{"role", "authenticated"}, {"id_negocio", a.id}};
        // With a grant the subject stays the owner, and the employee, the role and the grant id
        // travel as separate claims. A server check that looked at sub alone would treat the cook
        // as the owner, which is the mistake these actors are meant to expose.
        auto conConcesion = [&](const QString& empleado, const QString& rol, const QString& ref) {
            c.insert("sub", a.uidDueno);
            c.insert("id_empleado", empleado);
            c.insert("rol_empleado", rol);
            c.insert("id_concesion", ref);
        };
        switch (actor) {
        case Actor::Dueno: c.insert("sub", a.uidDueno); break;
        case Actor::Admin: c.insert("sub", admin); break;
        case Actor::Cajero: c.insert("sub", cajero); break;
        case Actor::Mesero: c.insert("sub", mesero); break;
        case Actor::Cocinero: c.insert("sub", cocinero); break;
        case Actor::Kiosko: c.insert("sub", kiosko); break;
        case Actor::CajeroDadoDeBaja: c.insert("sub", baja); break;
        case Actor::CocineroPorPin:
        case Actor::CocineroPorPinEnSucursal: conConcesion(cocinero, "cocinero", concesionCocinero); break;
        case Actor::ConcesionTerminada: conConcesion(cajero, "cajero", concesionTerminada); break;
        }
        return json(c);
    }

    // Runs one statement in one transaction as the gateway does for the actor.
    QJsonArray como(Actor actor, const QString& sql, const QVariantList& params = {}) const {
        be().exec(QStringLiteral("begin"));
        try {
            // The third argument, true, ties the setting to the transaction. The value is written
            // before the role changes, so it is set with the connection's own rights.
            be().exec(QStringLiteral("select set_config('request.jwt.claims', $1, true)"), {claims(actor)});
            be().exec(QStringLiteral("set local role authenticated"));
            const QJsonArray filas = be().query(sql, params);
            be().exec(QStringLiteral("commit"));
            return filas;
        } catch (...) {
            // After an error PostgreSQL rejects further statements until the transaction ends, so
            // without this rollback the next fingerprint query would fail. The exception goes on
            // to the caller, where mensaje reads its text. An error raised by the commit itself
            // also ends up here.
            be().exec(QStringLiteral("rollback"));
            throw;
        }
    }

    // Use the same flag for negocio and cajaDe in one case; mixing them would join a sale of one
    // branch with the register of the other.
    QString negocio(bool sucursal) const { return sucursal ? b : a.id; }
    QString cajaDe(bool sucursal) const { return sucursal ? cajaB : caja; }

    // A sale of one stocked line.
    QString venta(bool sucursal, const QString& estado, double total, double pagado, const QVariant& metodo,
                  const QVariant& corte, const QVariant& reporte = QVariant(), const QVariant& idCliente = QVariant()) const {
        const QString id = nuevo();
        // The third parameter fills both subtotal and total, so these sales have no discount. An
        // empty QVariant becomes null: a sale with neither method nor register is one nobody has
        // charged yet. The row is inserted directly, without the charging functions, so no
        // register movement is written by this code.
        be().exec(QStringLiteral("insert into ventas (id_venta, id_negocio, subtotal, total, monto_pagado, estado_venta, "
                                 "metodo_pago, id_corte, reporte_repartidor, id_cliente, tipo_entrega) "
                                 "values ($1, $2, $3, $3, $4, $5, $6, $7, $8, $9, 'local')"),
                  {id, negocio(sucursal), total, pagado, estado, metodo, corte, reporte, idCliente});
        // The quantity is fixed at 2 and the price is half the total, so the line adds up to the
        // sale: for 100 it is 2 x 50. The 2 is also the amount a confirmed return puts back in
        // stock.
        be().exec(QStringLiteral("insert into detalles_venta (id_venta, id_producto, cantidad, precio_unitario, subtotal) "
                                 "values ($1, $2, 2, $3, $4)"),
                  {id, sucursal ? productoB : producto, total / 2, total});
        return id;
    }

    // Every row of both branches (and the grants), plus the registers' sums and the stock.
    std::string huella() const {
        // Two fingerprints are compared as plain text, so the stocks are joined in order of id;
        // without that order the text could differ with no change in the data. It covers just this
        // world's two branches, so rows of other tests do not disturb it.
        return huellaDeNegocios({a.id, b}) +
               be().queryOne(QStringLiteral("select interno.sumas_cierre($1)::text || interno.sumas_cierre($2)::text "
                                            "|| (select string_agg(en_stock::text, ',' order by id) from productos "
                                            "where id in ($3, $4)) as h"),
                             {caja, cajaB, producto, productoB})
                   .value("h").toString().toStdString();
    }
};

// One money operation: the data it needs (made as superuser, before the fingerprint),
// the call, the roles that may, and the refusal text for the others.
struct CasoDinero {
    const char* nombre;
    // Inserts what the operation needs and returns the statement with its parameters, without
    // running it. The test decides as whom it runs.
    std::function<std::pair<QString, QVariantList>(const Mundo&, bool sucursal)> preparar;
    std::vector<Actor> pueden;
    // A function of the actor rather than one text, because the same operation can refuse two
    // roles for different reasons, as RebajarVentaPagada does.
    std::function<QString(Actor)> texto;
};

// The lambda keeps the pointer, not a copy of the text, so the argument must live as long as the
// case table. The string constants above do.
std::function<QString(Actor)> siempre(const char* t) { return [t](Actor) { return QString::fromUtf8(t); }; }

const std::vector<Actor> kCajaYAdmin{Actor::Dueno, Actor::Admin, Actor::Cajero};

// Tests refer to a case by its index, which keeps the GoogleTest parameter small and printable.
// Building the table touches no database, because the rows are made when preparar is called with a
// world; the tests can therefore be listed without a connection.
const std::vector<CasoDinero>& casosDinero() {
    static const std::vector<CasoDinero> casos = {
        {"CobrarTotal",
         [](const Mundo& m, bool s) {
             return std::pair{QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'efectivo', "
                                             "p_id_corte := $2)"),
                              QVariantList{m.venta(s, "pendiente_pago", 100, 0, {}, {}), m.cajaDe(s)}};
         },
         kCajaYAdmin, siempre(kCobro)},
        {"CobrarSeleccion",
         [](const Mundo& m, bool s) {
             const QString v = m.venta(s, "pendiente_pago", 100, 0, {}, {});
             // The line's id is not known to venta's caller, so it is read back here, still
             // outside the actor's role. The sale has a single line, so selecting it means
             // charging the whole 100.
             const QString d = be().queryOne(QStringLiteral("select id_detalle::text as d from detalles_venta "
                                                            "where id_venta = $1"), {v}).value("d").toString();
             return std::pair{QStringLiteral("select fn_cobrar_seleccion_items(p_id_venta := $1, "
                                             "p_ids_detalle := array[$2]::uuid[], p_metodo_pago := 'tarjeta', "
                                             "p_id_corte := $3)"),
                              QVariantList{v, d, m.cajaDe(s)}};
         },
         kCajaYAdmin, siempre(kCobro)},
        {"Abonar",
         [](const Mundo& m, bool s) {
             return std::pair{QStringLiteral("select fn_registrar_abono_venta(p_id_venta := $1, p_monto_recibido := 30, "
                                             "p_metodo_pago := 'efectivo', p_id_corte := $2)"),
                              QVariantList{m.venta(s, "pendiente_pago", 100, 0, {}, {}), m.cajaDe(s)}};
         },
         kCajaYAdmin, siempre(kCobro)},
        {"MandarVentaACredito",
         [](const Mundo& m, bool s) {
             // The customer is given by name alone, with no id. LimiteDeCredito covers the call
             // with a registered customer, where the limit applies.
             return std::pair{QStringLiteral("select fn_mandar_venta_a_credito(p_id_venta := $1, p_id_corte := $2, "
                                             "p_nombre_cliente := 'Carla')"),
                              QVariantList{m.venta(s, "pendiente_pago", 100, 0, {}, {}), m.cajaDe(s)}};
         },
         kCajaYAdmin, siempre(kCobro)},
        {"MandarPendientesACreditoAlCerrar",
         [](const Mundo& m, bool s) {
             return std::pair{QStringLiteral("select fn_mandar_ventas_pendientes_a_credito(array[$1]::uuid[], $2)"),
                              QVariantList{m.venta(s, "pendiente_pago", 100, 0, {}, {}), m.cajaDe(s)}};
         },
         kCajaYAdmin, siempre(kCobro)},
        {"AbonarTicketACredito",
         [](const Mundo& m, bool s) {
             // The sale is already on credit with nothing paid, so the 40 is below the 100 owed
             // and an allowed role has no other reason to be refused.
             return std::pair{QStringLiteral("select fn_registrar_abono_credito_venta(p_id_venta := $1, p_monto := 40, "
                                             "p_id_corte := $2)"),
                              QVariantList{m.venta(s, "pendiente_pago", 100, 0, "credito", {}), m.cajaDe(s)}};
         },
         kCajaYAdmin, siempre(kCobro)},
        {"AbonoGeneralDeCliente",
         [](const Mundo& m, bool s) {
             // This call names the business as well as the sale. For the other branch the server
             // may thus refuse the business itself, one of the three answers the test accepts
             // there.
             const QString v = m.venta(s, "pendiente_pago", 100, 0, "credito", {});
             return std::pair{QStringLiteral("select fn_registrar_abono_general_cliente(p_id_negocio := $1, "
                                             "p_monto := 50, p_ids_ventas := array[$2]::uuid[], p_id_corte := $3)"),
                              QVariantList{m.negocio(s), v, m.cajaDe(s)}};
         },
         kCajaYAdmin, siempre(kCobro)},
        {"AbonarVale",
         [](const Mundo& m, bool s) {
             return std::pair{QStringLiteral("select fn_registrar_abono_vale_cliente(p_id_vale := $1, p_monto := 20, "
                                             "p_id_corte := $2)"),
                              QVariantList{s ? m.valeB : m.vale, m.cajaDe(s)}};
         },
         kCajaYAdmin, siempre(kCobro)},
        {"RebajarVentaPagada",
         [](const Mundo& m, bool s) {
             // Lowering 100 to 60 leaves 40 to give back. The waiter is told he may not refund,
             // while the other refused roles are told they may not edit a paid sale: a waiter may
             // edit one as long as the money stays, as a later test with the notes shows.
             return std::pair{QStringLiteral("select fn_editar_pedido(p_id_venta := $1, p_total := 60)"),
                              QVariantList{m.venta(s, "Pagada", 100, 100, "efectivo", m.cajaDe(s))}};
         },
         kCajaYAdmin,
         [](Actor a) { return QString::fromUtf8(a == Actor::Mesero ? kReembolso : kPagada); }},
        {"ConfirmarDevolucion",
         [](const Mundo& m, bool s) {
             // The courier's report is part of the setup because without it even a cashier is
             // refused, for lack of a reported return, and the case would no longer be about
             // rights.
             return std::pair{QStringLiteral("select fn_confirmar_devolucion_pedido($1)"),
                              QVariantList{m.venta(s, "Pagada", 100, 100, "tarjeta", m.cajaDe(s), "cliente_no_salio")}};
         },
         kCajaYAdmin, siempre(kReembolso)},
    };
    return casos;
}

class DerechosDeDinero : public ::testing::TestWithParam<std::tuple<std::size_t, Actor>> {};

TEST_P(DerechosDeDinero, SoloLosRolesQuePuedenMuevenDinero) {
    const CasoDinero& caso = casosDinero()[std::get<0>(GetParam())];
    const Actor actor = std::get<1>(GetParam());
    // A new world for each parameter, so what an allowed role changes cannot affect the next case.
    const Mundo m;
    // The cook acting on the owner's terminal reaches the other branch's data.
    const bool sucursal = actor == Actor::CocineroPorPinEnSucursal;
    const auto [sql, params] = caso.preparar(m, sucursal);
    const bool puede = std::find(caso.pueden.begin(), caso.pueden.end(), actor) != caso.pueden.end();
    if (puede) {
        // For the allowed roles this only asks that the call goes through; the amounts, movements
        // and stock it leaves are checked in the tests that follow.
        EXPECT_NO_THROW(m.como(actor, sql, params));
        return;
    }
    // Taken after preparar, whose inserted sale would otherwise show up as a change, and before
    // the actor's attempt.
    const std::string antes = m.huella();
    const QString texto = mensaje([&] { m.como(actor, sql, params); });
    // Out of the business (the other branch's rows, a person whose access or grant ended):
    // its rows are not reachable, or the business refuses, or the right does.
    const bool fuera = sucursal || actor == Actor::ConcesionTerminada || actor == Actor::CajeroDadoDeBaja;
    if (fuera)
        EXPECT_TRUE(texto.contains(QLatin1String(kNoExiste)) || texto == QLatin1String(kOtroNegocio) ||
                    texto == caso.texto(actor))
            << texto.toStdString();
    else
        EXPECT_EQ(texto, caso.texto(actor));
    EXPECT_EQ(m.huella(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    PorRol, DerechosDeDinero,
    ::testing::Combine(::testing::Range<std::size_t>(0, casosDinero().size()), ::testing::ValuesIn(kActores)),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, Actor>>& i) {
        // Gives names such as CobrarTotal_Mesero, so a failure tells the operation and the role.
        // The case name has to be unique in the table for this to hold.
        return std::string(casosDinero()[std::get<0>(i.param)].nombre) + "_" + nombreActor(std::get<1>(i.param));
    });

// "monto|subtipo|metodo|caja" of the sale's refunds, in writing order.
QStringList reembolsos(const QString& idVenta) {
    QStringList out;
    // The amount is read as text to keep its two decimals, 40.00 and not 40, and a null subtype
    // shows as "-" so the field does not vanish. Rows with equal creado_en come out with the
    // smaller amount first, so the expectation of 100 followed by 20 holds only while the two
    // movements get different times.
    for (const auto& r : be().query(QStringLiteral("select monto::text as m, coalesce(subtipo_salida, '-') as s, "
                                                   "metodo_pago as p, id_corte::text as c from movimientos_caja "
                                                   "where id_venta = $1 and tipo = 'reembolso' order by creado_en, monto"),
                                    {idVenta})) {
        const QJsonObject o = r.toObject();
        out << o.value("m").toString() + u'|' + o.value("s").toString() + u'|' + o.value("p").toString() + u'|' +
                   o.value("c").toString();
    }
    return out;
}

double suma(const QString& corte, const char* metodo) {
    return be().queryOne(QStringLiteral("select (interno.sumas_cierre($1)->>$2)::float8 as v"), {corte, QString::fromLatin1(metodo)})
        .value("v").toDouble();
}

// Lowering a paid sale books the money handed back in the register, by the method of
// its charge; the register's expected figures follow.
struct CasoRebaja {
    const char* nombre;
    const char* metodo;
    // The sale then belongs to a session that is already closed, while the world's own register
    // stays open and has to pay the refund.
    bool cajaDeLaVentaCerrada;
    bool cuentaDividida;   // paid in instalments booked as entries
    const char* subtipo;   // of the one refund movement
    double antes, despues; // the open register's sum for the method
};

// The parameterised cases run under the name Casos/RebajaDeVentaPagada, and the plain tests below
// under RebajaDeVentaPagada, so a filter on the bare name picks up just the plain ones.
class RebajaDeVentaPagada : public ::testing::TestWithParam<CasoRebaja> {};

TEST_P(RebajaDeVentaPagada, ElReembolsoSaleDeLaCajaEnLaMismaTransaccion) {
    const CasoRebaja& c = GetParam();
    const Mundo m;
    QString corteVenta = m.caja;
    // The closed session is inserted as such, so m.caja is still the one open register of this
    // branch. Its sum starts at 0 since the sale is not in it.
    if (c.cajaDeLaVentaCerrada) {
        corteVenta = nuevo();
        be().exec(QStringLiteral("insert into cortes_caja (id_corte, id_negocio, id_usuario, estado, fecha_cierre) "
                                 "values ($1, $2, $3, 'cerrada', now())"), {corteVenta, m.a.id, m.a.uidDueno});
    }
    const QString v = m.venta(false, "Pagada", 100, 100, c.metodo, corteVenta);
    // In a divided account the money came in as register entries. The sum before is expected to be
    // 100, not 200, so the sale's own 100 must not be counted on top of its entry.
    if (c.cuentaDividida) {
        be().exec(QStringLiteral("update ventas set es_cuenta_dividida = true where id_venta = $1"), {v});
        be().exec(QStringLiteral("insert into movimientos_caja (id_corte, id_negocio, id_usuario, monto, tipo, concepto, "
                                 "metodo_pago, id_venta) values ($1, $2, 'x', 100, 'entrada', 'Pago parcial', $3, $4)"),
                  {corteVenta, m.a.id, c.metodo, v});
    }
    EXPECT_DOUBLE_EQ(suma(m.caja, c.metodo), c.antes);
    // The edit runs as a cashier and answers with a JSON object; monto_devolver is the 40 between
    // the 100 paid and the new total of 60.
    const QJsonObject r = m.como(Actor::Cajero, QStringLiteral("select fn_editar_pedido(p_id_venta := $1, p_total := 60) as r"),
                                 {v}).first().toObject().value("r").toObject();
    EXPECT_DOUBLE_EQ(r.value("monto_devolver").toDouble(), 40);
    // Comparing the whole list also catches a second refund. The movement must name m.caja, the
    // open register, even when the sale was charged in another one.
    EXPECT_EQ(reembolsos(v), QStringList{QStringLiteral("40.00|%1|%2|%3").arg(QString::fromLatin1(c.subtipo),
                                                                               QString::fromLatin1(c.metodo), m.caja)});
    EXPECT_DOUBLE_EQ(suma(m.caja, c.metodo), c.despues);
}

// Refunds marked ajuste_venta go with a sale that now counts 60 in its open session, so the sum
// falls from 100 to 60; taking the 40 off as well would give 20. Without the mark the movement
// itself lowers the sum: 0 - 40 = -40 for the closed register, and 100 - 40 = 60 for the divided
// account, whose entry of 100 stays.
INSTANTIATE_TEST_SUITE_P(
    Casos, RebajaDeVentaPagada,
    ::testing::Values(
        CasoRebaja{"EfectivoEnSuCajaAbierta", "efectivo", false, false, "ajuste_venta", 100, 60},
        CasoRebaja{"TarjetaEnSuCajaAbierta", "tarjeta", false, false, "ajuste_venta", 100, 60},
        CasoRebaja{"EfectivoDeUnaCajaYaCerrada", "efectivo", true, false, "-", 0, -40},
        CasoRebaja{"CuentaDivididaEnSuCaja", "efectivo", false, true, "-", 100, 60}),
    [](const ::testing::TestParamInfo<CasoRebaja>& i) { return std::string(i.param.nombre); });

TEST(RebajaDeVentaPagada, SinCajaAbiertaNoSeRebajaYNadaCambia) {
    const Mundo m;
    const QString v = m.venta(false, "Pagada", 100, 100, "efectivo", m.caja);
    // Closes the registers of this branch alone. The other branch's register remains open, so the
    // refusal also shows that the server does not take the refund from there.
    be().exec(QStringLiteral("update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_negocio = $1"), {m.a.id});
    const std::string antes = m.huella();
    EXPECT_EQ(mensaje([&] { m.como(Actor::Cajero, QStringLiteral("select fn_editar_pedido(p_id_venta := $1, p_total := 60)"), {v}); }),
              QStringLiteral("No hay un turno de caja abierto. Abre la caja primero."));
    EXPECT_EQ(m.huella(), antes);
}

TEST(RebajaDeVentaPagada, ElMeseroEditaNotasDeUnaVentaPagadaSinTocarLoCobrado) {
    const Mundo m;
    const QString v = m.venta(false, "Pagada", 100, 100, "efectivo", m.caja);
    // Just the notes are passed; the total is left out, and a missing argument has to mean "leave
    // it as it is". The same role is refused in RebajarVentaPagada, where the total goes down.
    m.como(Actor::Mesero, QStringLiteral("select fn_editar_pedido(p_id_venta := $1, p_observaciones_recepcion := 'Sin cebolla')"), {v});
    const QJsonObject fila = be().queryOne(QStringLiteral("select total::float8 as tot, monto_pagado::float8 as p, "
                                                          "observaciones_recepcion as o, estado_venta as e from ventas "
                                                          "where id_venta = $1"), {v});
    EXPECT_EQ(fila.value("o").toString(), "Sin cebolla");
    EXPECT_DOUBLE_EQ(fila.value("tot").toDouble(), 100);
    EXPECT_DOUBLE_EQ(fila.value("p").toDouble(), 100);
    EXPECT_EQ(fila.value("e").toString(), "Pagada");
    EXPECT_TRUE(reembolsos(v).isEmpty());
}

TEST(ConfirmarDevolucion, SoloUnaDevolucionReportadaSeConfirmaYSuPagoSeReembolsaUnaVez) {
    const Mundo m;
    // This sale stays paid in the same register through the whole test. It is why the card sum
    // reads 200 before the return and 100, not 0, after it.
    const QString sinReporte = m.venta(false, "Pagada", 100, 100, "tarjeta", m.caja);
    const std::string antes = m.huella();
    EXPECT_EQ(mensaje([&] { m.como(Actor::Cajero, QStringLiteral("select fn_confirmar_devolucion_pedido($1)"), {sinReporte}); }),
              QStringLiteral("Este pedido no tiene una devolución reportada por el repartidor."));
    EXPECT_EQ(m.huella(), antes);

    const QString v = m.venta(false, "Pagada", 100, 100, "tarjeta", m.caja, "cliente_no_salio");
    // Read after the sale is inserted, so the comparison below measures the return alone.
    const double stock = be().queryOne(QStringLiteral("select en_stock::float8 as s from productos where id = $1"), {m.producto})
                             .value("s").toDouble();
    EXPECT_DOUBLE_EQ(suma(m.caja, "tarjeta"), 200);
    // como throws on any error, so the second confirmation must be accepted and still do nothing:
    // stock rises by 2 and not 4, and a single refund of 100 is found.
    for (int i = 0; i < 2; ++i)
        m.como(Actor::Cajero, QStringLiteral("select fn_confirmar_devolucion_pedido($1)"), {v});
    const QJsonObject fila = be().queryOne(QStringLiteral("select estado_venta as e, reporte_repartidor as r from ventas "
                                                          "where id_venta = $1"), {v});
    EXPECT_EQ(fila.value("e").toString(), "cancelada");
    EXPECT_EQ(fila.value("r").toString(), "devolucion_confirmada");
    EXPECT_DOUBLE_EQ(be().queryOne(QStringLiteral("select en_stock::float8 as s from productos where id = $1"), {m.producto})
                         .value("s").toDouble(), stock + 2);
    EXPECT_EQ(reembolsos(v), QStringList{QStringLiteral("100.00|ajuste_venta|tarjeta|%1").arg(m.caja)});
    EXPECT_DOUBLE_EQ(suma(m.caja, "tarjeta"), 100);
}

// "monto|metodo|caja" of what the sale paid the courier for its delivery, in writing order.
QStringList pagosDeEnvio(const QString& idVenta) {
    QStringList out;
    // A courier payment is recognised by its subtype, in either of two columns, or by the wording
    // of its concept. The row the next test inserts by hand has only the wording, "Pago envío a
    // repartidor (Completo)", so dropping the last condition would lose it.
    for (const auto& r : be().query(QStringLiteral("select monto::text as m, metodo_pago as p, id_corte::text as c "
                                                   "from movimientos_caja where id_venta = $1 and tipo = 'salida' "
                                                   "and (coalesce(subtipo_salida, subtipo_corte) = 'envio_repartidor' "
                                                   "or concepto like 'Pago envío%repartidor%') order by creado_en, monto"),
                                    {idVenta})) {
        const QJsonObject o = r.toObject();
        out << o.value("m").toString() + u'|' + o.value("p").toString() + u'|' + o.value("c").toString();
    }
    return out;
}

// The balance is signed: a customer who owes the shop a delivery fee of 20 stands at -20.
double saldoBilletera(const QString& idCliente) {
    return be().queryOne(QStringLiteral("select saldo_veko::float8 as s from clientes where id = $1"), {idCliente})
        .value("s").toDouble();
}

// A delivery of 120 (100 of food, a fee of 20) whose customer did not come out, as it
// stood when the return was confirmed.
struct CasoRetorno {
    const char* nombre;
    const char* estado;
    const char* metodo;       // of its charge; null when unpaid
    double pagado;
    bool envioPagadoAlCobrar; // a card charge paid the courier's fee then
    bool conCliente;
    // The register's id is missing from these texts because it is created with the world, long
    // after this table is built; the test appends it.
    std::vector<const char*> reembolsos;  // "monto|subtipo|metodo", in writing order
    bool pagaEnvioAparte;     // the fee leaves as its own payment to the courier
    // The cases fill this struct by position, so the order of the three amounts matters: cash
    // before the return, cash after it, card after it.
    double efectivoAntes, efectivoDespues, tarjetaDespues;
};

class RetornoDeEnvio : public ::testing::TestWithParam<CasoRetorno> {};

// The return cancels the sale, refunds what it recorded as paid, pays the courier the
// trip once and books the fee on the customer's wallet, all in one transaction.
TEST_P(RetornoDeEnvio, ElRepartidorCobraSuEnvioYElClienteLoDebe) {
    const CasoRetorno& c = GetParam();
    const Mundo m;
    const bool pagada = QLatin1String(c.estado) == QLatin1String("Pagada");
    // An unpaid sale has neither method nor register. The null pointer is turned into an empty
    // QVariant here so that it reaches the database as null.
    const QString v = m.venta(false, c.estado, 120, c.pagado, c.metodo ? QVariant(c.metodo) : QVariant(),
                              pagada ? QVariant(m.caja) : QVariant(), "cliente_no_salio",
                              c.conCliente ? QVariant(m.cliente) : QVariant());
    // venta writes a sale for consumption on site, so it is turned into a delivery afterwards. The
    // fee of 20 is already inside the total of 120.
    be().exec(QStringLiteral("update ventas set tipo_entrega = 'domicilio', costo_envio = 20 where id_venta = $1"), {v});
    // Writes by hand the movement a card charge leaves when it pays the courier. It goes out in
    // cash although the customer paid by card, which is why the cash sum is already -20 before the
    // return.
    if (c.envioPagadoAlCobrar)
        be().exec(QStringLiteral("insert into movimientos_caja (id_corte, id_negocio, id_usuario, monto, tipo, concepto, "
                                 "metodo_pago, id_venta) values ($1, $2, 'x', 20, 'salida', "
                                 "'Pago envío a repartidor (Completo) · pedido #', 'efectivo', $3)"),
                  {m.caja, m.a.id, v});
    // Earlier payments are remembered so the test can ask for "the same list" or "the same list
    // plus one", which shows that the courier is not paid twice.
    const QStringList antes = pagosDeEnvio(v);
    EXPECT_DOUBLE_EQ(suma(m.caja, "efectivo"), c.efectivoAntes);

    m.como(Actor::Cajero, QStringLiteral("select fn_confirmar_devolucion_pedido($1)"), {v});
    EXPECT_EQ(be().queryOne(QStringLiteral("select estado_venta as e from ventas where id_venta = $1"), {v}).value("e").toString(),
              "cancelada");
    QStringList esperados;
    for (const char* r : c.reembolsos) esperados << QString::fromUtf8(r) + u'|' + m.caja;
    EXPECT_EQ(reembolsos(v), esperados);
    EXPECT_EQ(pagosDeEnvio(v), c.pagaEnvioAparte ? antes + QStringList{QStringLiteral("20.00|efectivo|") + m.caja} : antes);
    // When the sale has no registered customer, the world's customer is read all the same and has
    // to remain at 0: the fee must not land on someone who is not on the sale.
    EXPECT_DOUBLE_EQ(saldoBilletera(m.cliente), c.conCliente ? -20 : 0);
    EXPECT_DOUBLE_EQ(suma(m.caja, "efectivo"), c.efectivoDespues);
    EXPECT_DOUBLE_EQ(suma(m.caja, "tarjeta"), c.tarjetaDespues);

    // Confirmed again: nothing more.
    const std::string despues = m.huella();
    // The repeated call has to succeed, and the equal fingerprint shows that neither refund,
    // courier payment nor stock is booked a second time.
    m.como(Actor::Cajero, QStringLiteral("select fn_confirmar_devolucion_pedido($1)"), {v});
    EXPECT_EQ(m.huella(), despues);
}

// In the first case the cash sum starts at 100, not 120, because the courier kept his 20.
// Cancelling takes those 100 out, the matching refund marked ajuste_venta is not subtracted again,
// and the unmarked 20 is: 0 - 20 = -20. The other three end at -20 too, as in each the trip costs
// the shop 20 in cash.
INSTANTIATE_TEST_SUITE_P(
    Casos, RetornoDeEnvio,
    ::testing::Values(
        // The courier paid the food at the hand-over and kept the fee to collect: the refund
        // of the 120 gives him his 100 back (the session's sales drop by it) and his 20.
        CasoRetorno{"EfectivoEntregadoAlRepartidor", "Pagada", "efectivo", 120, false, true,
                    {"100.00|ajuste_venta|efectivo", "20.00|-|efectivo"}, false, 100, -20, 0},
        // Paid ahead by card: the fee already left the drawer with the charge.
        CasoRetorno{"TarjetaPagadaPorAdelantado", "Pagada", "tarjeta", 120, true, true, {"120.00|ajuste_venta|tarjeta"},
                    false, -20, -20, 0},
        // Nothing was paid: the courier's 20 leaves the drawer now.
        CasoRetorno{"SinCobrar", "pendiente_pago", nullptr, 0, false, true, {}, true, 0, -20, 0},
        CasoRetorno{"SinClienteRegistrado", "pendiente_pago", nullptr, 0, false, false, {}, true, 0, -20, 0}),
    [](const ::testing::TestParamInfo<CasoRetorno>& i) { return std::string(i.param.nombre); });

// Nothing was paid, so there is nothing to refund, yet an open register is still required: the
// courier's 20 has to leave some drawer. The refusal must also keep the fee off the customer's
// wallet.
TEST(RetornoDeEnvio, SinCajaAbiertaNoSeConfirmaYNadaCambia) {
    const Mundo m;
    const QString v = m.venta(false, "pendiente_pago", 120, 0, {}, {}, "cliente_no_salio", m.cliente);
    be().exec(QStringLiteral("update ventas set tipo_entrega = 'domicilio', costo_envio = 20 where id_venta = $1"), {v});
    be().exec(QStringLiteral("update cortes_caja set estado = 'cerrada', fecha_cierre = now() where id_negocio = $1"), {m.a.id});
    const std::string antes = m.huella();
    EXPECT_EQ(mensaje([&] { m.como(Actor::Cajero, QStringLiteral("select fn_confirmar_devolucion_pedido($1)"), {v}); }),
              QStringLiteral("No hay un turno de caja abierto. Abre la caja primero."));
    EXPECT_EQ(m.huella(), antes);
    EXPECT_DOUBLE_EQ(saldoBilletera(m.cliente), 0);
}

// Credit limit 100 with 70 owed: what passes it is refused, by the server, under the
// account's lock.
struct Limite {
    Mundo m;
    QString cliente = nuevo();
    Limite() {
        // The phone numbers start at 5600000000, above the range Mundo draws from, so this
        // customer cannot share a number with the two of his world.
        be().exec(QStringLiteral("insert into clientes (id, id_negocio, nombre_completo, telefono, limite_credito) "
                                 "values ($1, $2, 'Luisa', $3, 100)"),
                  {cliente, m.a.id, QString::number(5600000000LL + QRandomGenerator::global()->bounded(99999999))});
        m.venta(false, "pendiente_pago", 70, 0, "credito", {}, {}, cliente);
    }
    // Each call also inserts a new unpaid sale, so it has to be made before a fingerprint is
    // taken. The ids are written into the text instead of bound, because the concurrency test
    // sends the statement inside a longer script on another connection.
    QString aCredito(double total) const {
        return QStringLiteral("select fn_mandar_venta_a_credito(p_id_venta := '%1', p_id_cliente := '%2', "
                              "p_id_corte := '%3')").arg(m.venta(false, "pendiente_pago", total, 0, {}, {}), cliente, m.caja);
    }
    // Counts only credit sales linked to this customer. The sales aCredito prepares are neither
    // until the server accepts them, so a refused one adds nothing.
    double deuda() const {
        return be().queryOne(QStringLiteral("select coalesce(sum(total - monto_pagado), 0)::float8 as d from ventas "
                                            "where id_cliente = $1 and metodo_pago = 'credito'"), {cliente})
            .value("d").toDouble();
    }
};

TEST(LimiteDeCredito, UnaVentaOUnValeQueLoRebasaSeRechaza) {
    const Limite l;
    // Of the limit of 100, 70 is used, so 30 is left: both the sale of 50 and the voucher of 40 go
    // over it and must name the same $30.00. The voucher is tried as the owner, so the highest
    // role is held to the limit too.
    const QString sql = l.aCredito(50);
    const std::string antes = l.m.huella();
    const QString rebasa = QStringLiteral("Límite de crédito excedido: el cliente tiene disponible $30.00.");
    EXPECT_EQ(mensaje([&] { l.m.como(Actor::Cajero, sql); }), rebasa);
    EXPECT_EQ(mensaje([&] {
                  l.m.como(Actor::Dueno, QStringLiteral("select fn_crear_vale_cliente(p_id_negocio := $1, p_monto := 40, "
                                                        "p_concepto := 'Efectivo', p_nombre_cliente := 'Luisa', "
                                                        "p_id_cliente := $2)"), {l.m.a.id, l.cliente});
              }), rebasa);
    EXPECT_EQ(l.m.huella(), antes);
    // Exactly the remaining 30 is accepted, so the limit itself is still allowed: 70 + 30 = 100.
    l.m.como(Actor::Cajero, l.aCredito(30));
    EXPECT_DOUBLE_EQ(l.deuda(), 100);
}

TEST(LimiteDeCredito, DosVentasACreditoALaVezSeJuzganUnaTrasOtra) {
    const Limite l;
    // Each alone fits (20 of 30 left); together they pass the limit.
    const QString primera = l.aCredito(20), segunda = l.aCredito(20);
    OtraConexion c1, c2;
    ASSERT_TRUE(c1.ok() && c2.ok());
    // The same steps as como, written as one script because another connection runs it without
    // waiting between statements.
    auto enTransaccion = [&](const QString& sql) {
        return QStringLiteral("begin; select set_config('request.jwt.claims', %1, true); set local role authenticated; "
                              "%2; commit;").arg(literal(l.m.claims(Actor::Cajero)), sql);
    };
    // This connection holds the lock alone and works as a starting gate. Waiting for its answer
    // before sending the others matters: otherwise one of them could pass before the gate is shut.
    c1.enviar(QStringLiteral("begin; select pg_advisory_xact_lock(4646); select 1;"));
    ASSERT_EQ(c1.esperar(), QString());
    // The shared lock is held up by the exclusive one, and both waiting sessions can get it
    // together once it is released. It is given back at once, so it only lines up the start and
    // plays no part in how the server orders the two sales.
    c2.enviar(QStringLiteral("select pg_advisory_lock_shared(4646); select pg_advisory_unlock_shared(4646);") +
              enTransaccion(segunda));
    OtraConexion c3;
    c3.enviar(QStringLiteral("select pg_advisory_lock_shared(4646); select pg_advisory_unlock_shared(4646);") +
              enTransaccion(primera));
    c1.enviar(QStringLiteral("commit;"));
    const QStringList errores{c1.esperar(), c2.esperar(), c3.esperar()};
    // An empty text means success. Two are expected because the gate's own commit is in the list
    // together with the one accepted sale.
    EXPECT_EQ(errores.count(QString()), 2) << errores.join(u'|').toStdString();
    // Whichever comes second sees 70 + 20 = 90 owed, so it is told that $10.00 is left. A message
    // with $30.00 would mean it had judged the limit without the first sale.
    EXPECT_EQ(errores.count(QStringLiteral("Límite de crédito excedido: el cliente tiene disponible $10.00.")), 1)
        << errores.join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(l.deuda(), 90);
}

// The branch does have an open register, but the call does not say which one. The server is
// expected to refuse rather than choose it.
TEST(Cobro, UnCobroCompletoNombraUnaCajaAbierta) {
    const Mundo m;
    const QString v = m.venta(false, "pendiente_pago", 100, 0, {}, {});
    const std::string antes = m.huella();
    EXPECT_EQ(mensaje([&] {
                  m.como(Actor::Cajero, QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'tarjeta')"), {v});
              }),
              QStringLiteral("No hay ninguna caja activa seleccionada para registrar este cobro."));
    EXPECT_EQ(m.huella(), antes);
}

TEST(Cobro, UnCuponDadoAlCrearYAlCobrarCuentaUnaVez) {
    const Mundo m;
    const QString cupon = nuevo();
    // The random tail keeps the code different from that of other runs. The stock of 5 leaves room
    // for a second use, so counting the coupon twice would show as 2 and not as a refusal.
    be().exec(QStringLiteral("insert into cupones (id_cupon, id_negocio, nombre, codigo, tipo_descuento, valor, stock_maximo) "
                             "values ($1, $2, 'DIEZ', $3, 'porcentaje', 10, 5)"), {cupon, m.a.id, QStringLiteral("DIEZ") + nuevo().left(6)});
    const QString v = nuevo();
    const QJsonArray lineas{QJsonObject{{"id_producto", m.producto}, {"cantidad", 2}, {"precio_unitario", 50}, {"subtotal", 100}}};
    m.como(Actor::Cajero, QStringLiteral("select fn_crear_pedido(p_id_venta := $1, p_id_negocio := $2, p_subtotal := 100, "
                                         "p_descuento := 10, p_total := 90, p_id_cupon := $3, p_detalles := $4::jsonb)"),
           {v, m.a.id, cupon, QString::fromUtf8(QJsonDocument(lineas).toJson(QJsonDocument::Compact))});
    // The same coupon is given again at the charge. Ten percent of 100 leaves 90; applying it once
    // more would leave 81, or 80 if the amount of 10 were taken off twice.
    const QJsonObject r = m.como(Actor::Cajero, QStringLiteral("select fn_cobrar_pedido(p_id_venta := $1, p_metodo_pago := 'tarjeta', "
                                                               "p_id_corte := $2, p_id_cupon := $3) as r"), {v, m.caja, cupon})
                              .first().toObject().value("r").toObject();
    EXPECT_DOUBLE_EQ(r.value("total_a_cobrar").toDouble(), 90);
    const QJsonObject fila = be().queryOne(QStringLiteral("select total::float8 as tot, descuento::float8 as d, "
                                                          "(select stock_usado from cupones where id_cupon = $2) as u "
                                                          "from ventas where id_venta = $1"), {v, cupon});
    EXPECT_DOUBLE_EQ(fila.value("tot").toDouble(), 90);
    EXPECT_DOUBLE_EQ(fila.value("d").toDouble(), 10);
    EXPECT_EQ(fila.value("u").toInt(), 1);
}

TEST(PedidoEntrante, AceptarSinTotalDelDispositivoCobraElDeLaVenta) {
    const Mundo m;
    const QString v = m.venta(false, "pendiente_pago", 90, 0, "transferencia", {});
    be().exec(QStringLiteral("update ventas set origen_venta = 'b2c', estado_pedido = 'recibido' where id_venta = $1"), {v});
    // No total is sent, so the amount paid and the amount received both have to come from the 90
    // stored in the sale.
    m.como(Actor::Cajero, QStringLiteral("select fn_aceptar_pedido(p_id_venta := $1, p_id_corte := $2, "
                                         "p_es_transferencia := true)"), {v, m.caja});
    const QJsonObject fila = be().queryOne(QStringLiteral("select monto_pagado::float8 as p, monto_recibido::float8 as r, "
                                                          "estado_venta as e from ventas where id_venta = $1"), {v});
    EXPECT_EQ(fila.value("e").toString(), "Pagada");
    EXPECT_DOUBLE_EQ(fila.value("p").toDouble(), 90);
    EXPECT_DOUBLE_EQ(fila.value("r").toDouble(), 90);
}

// Amounts a register cannot hold, or that round to 0.00, are refused before anything
// is stored.
struct CasoMonto {
    const char* nombre;
    // Pasted into the statement instead of bound, so that null and the quoted NaN reach the
    // function just as they are written here. The $ parameters beside it are still bound.
    const char* monto;    // SQL literal
    const char* caja;     // refusal of the register movement
    const char* credito;  // refusal of the credit payment
};

// The two functions word the refusal of zero differently, which is why a case carries one text for
// each.
const char* const kMontoCero = "El monto debe ser mayor a 0.";
const char* const kCampoCero = "El campo p_monto debe ser mayor a 0.";
const char* const kNoNumero = "El campo p_monto no es un número válido.";
const char* const kGrande = "El campo p_monto es demasiado grande.";

class MontosDeCaja : public ::testing::TestWithParam<CasoMonto> {};

// Both the register movement and the credit payment are tried with each amount, as each has its
// own check. The single fingerprint at the end covers the two attempts.
TEST_P(MontosDeCaja, SeRechazanAntesDeRedondear) {
    const CasoMonto& c = GetParam();
    const Mundo m;
    const QString credito = m.venta(false, "pendiente_pago", 100, 0, "credito", {});
    const std::string antes = m.huella();
    const QString monto = QString::fromLatin1(c.monto);
    EXPECT_EQ(mensaje([&] {
                  m.como(Actor::Cajero, QStringLiteral("select fn_registrar_movimiento_caja($1, $2, null, %1, 'entrada', 'Fondo')")
                                            .arg(monto), {m.caja, m.a.id});
              }),
              QString::fromUtf8(c.caja));
    EXPECT_EQ(mensaje([&] {
                  m.como(Actor::Cajero, QStringLiteral("select fn_registrar_abono_credito_venta(p_id_venta := $1, "
                                                       "p_monto := %1, p_id_corte := $2)").arg(monto), {credito, m.caja});
              }),
              QString::fromUtf8(c.credito));
    EXPECT_EQ(m.huella(), antes);
}

// 0.004 is above zero yet would be stored as 0.00, and 9999999999.996 would round up to
// 10000000000.00, past the 9999999999.99 a movement holds. Null makes a plain comparison neither
// true nor false, and PostgreSQL ranks NaN above every other number, so a test for "greater than
// 0" alone would let it in.
INSTANTIATE_TEST_SUITE_P(
    Casos, MontosDeCaja,
    ::testing::Values(CasoMonto{"MenosDeMedioCentavo", "0.004", kMontoCero, kCampoCero},
                      CasoMonto{"Nulo", "null", kMontoCero, kCampoCero}, CasoMonto{"Cero", "0", kMontoCero, kCampoCero},
                      CasoMonto{"NoEsNumero", "'NaN'", kNoNumero, kNoNumero},
                      CasoMonto{"RedondeaFueraDeLaColumna", "9999999999.996", kGrande, kGrande}),
    [](const ::testing::TestParamInfo<CasoMonto>& i) { return std::string(i.param.nombre); });

TEST(CierreDeCaja, NuncaFallaPorAritmetica) {
    const Mundo m;
    // Each entry is the most a movement holds; together they pass what one holds.
    for (int i = 0; i < 3; ++i)
        m.como(Actor::Cajero, QStringLiteral("select fn_registrar_movimiento_caja($1, $2, null, 9999999999.99, 'entrada', "
                                             "'Fondo', null, null, 'efectivo')"), {m.caja, m.a.id});
    // One withdrawal by transfer with no transfer income, so the expected transfer figure is
    // negative and as large as a movement can be.
    m.como(Actor::Cajero, QStringLiteral("select fn_registrar_movimiento_caja($1, $2, null, 9999999999.99, 'salida', "
                                         "'Retiro', null, null, 'transferencia')"), {m.caja, m.a.id});
    // The cash total is not sent, so the server works it out: 3 x 9999999999.99 = 29999999999.97,
    // without the fund of 500. The totals are read as text to compare every digit and not a
    // rounded double.
    const QJsonObject c = m.como(Actor::Cajero, QStringLiteral("select total_efectivo::text as e, total_transferencia::text as tr "
                                                               "from fn_cerrar_corte_caja(p_id_corte := $1, "
                                                               "p_total_transferencia := -9999999999.99, "
                                                               "p_auditoria := '{}'::jsonb)"), {m.caja})
                              .first().toObject();
    EXPECT_EQ(c.value("e").toString(), "29999999999.97");
    EXPECT_EQ(c.value("tr").toString(), "-9999999999.99");
}

TEST(Merma, UnProductoPorPiezaSeDaDeBajaEnPiezasEnteras) {
    const Mundo m;
    // Sold by weight once its unit is set to kg, so a fraction of it may be written off, unlike
    // the world's product, which goes by the piece.
    const QString granel = crearProducto(m.a, 10, true, 5);
    be().exec(QStringLiteral("update productos set unidad_medida = 'kg' where id = $1"), {granel});
    auto merma = [&](const QString& producto, double cantidad) {
        m.como(Actor::Dueno, QStringLiteral("select registrar_merma_transaccional($1, null, $2, null, $3, 10, 'rotura', null, "
                                            "true, null, null)"), {m.a.id, producto, cantidad});
    };
    const std::string antes = m.huella();
    EXPECT_EQ(mensaje([&] { merma(m.producto, 1.5); }),
              QStringLiteral("La cantidad de un producto por pieza debe ser un número entero."));
    EXPECT_EQ(m.huella(), antes);
    merma(m.producto, 2);
    merma(granel, 1.5);
    // The loss of 1.5 from 5 leaves 3.5, and the loss of 2 from 20 leaves 18; the refused 1.5
    // pieces took nothing. The order of the two figures depends on kg sorting before the unit of
    // the piece product.
    EXPECT_EQ(be().queryOne(QStringLiteral("select string_agg(en_stock::text, ',' order by unidad_medida) as s from productos "
                                           "where id in ($1, $2)"), {granel, m.producto}).value("s").toString(),
              "3.5,18");
}

TEST(Nomina, VeinteLiquidacionesALaVezDeUnPeriodoGuardanUna) {
    const Mundo m;
    const QString grupo = nuevo();
    // The balance of 100000 would cover all twenty payments of 3000, which come to 60000, so the
    // nineteen refusals cannot be due to lack of funds.
    be().exec(QStringLiteral("insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1, $2, 'Banco', 100000)"),
              {grupo, m.a.id});
    const QJsonObject fila{{"id_empleado", m.mesero}, {"id_grupo", grupo}, {"fecha_inicio", "2028-03-01"},
                           {"fecha_fin", "2028-03-15"}, {"sueldo_base", 3000}, {"propinas", 0},
                           {"percepciones_extra", 0}, {"total_percepciones", 3000}, {"deduccion_prestamos", 0},
                           {"deducciones_extra", 0}, {"total_deducciones", 0}, {"sueldo_neto", 3000},
                           {"metodo_pago", "efectivo"}};
    // Every device waits on one lock, then all pay at once, each with its own operation id.
    OtraConexion puerta;
    ASSERT_TRUE(puerta.ok());
    puerta.enviar(QStringLiteral("begin; select pg_advisory_xact_lock(4647);"));
    ASSERT_EQ(puerta.esperar(), QString());
    // Held by pointer so each connection stays where it is while the vector grows.
    std::vector<std::unique_ptr<OtraConexion>> dispositivos;
    for (int i = 0; i < 20; ++i) {
        dispositivos.push_back(std::make_unique<OtraConexion>());
        ASSERT_TRUE(dispositivos.back()->ok());
        // The four values go into one arg call, which replaces the markers in a single pass, so a
        // percent sign inside the JSON or the claims is not taken for another marker. Since every
        // operation id is new, recognising a repeated operation is not enough: the server has to
        // see that the employee's period is already paid.
        dispositivos.back()->enviar(
            QStringLiteral("select pg_advisory_lock_shared(4647); select pg_advisory_unlock_shared(4647); begin; "
                           "select set_config('request.jwt.claims', %1, true); set local role authenticated; "
                           "select fn_erp_liquidar_nomina(%2, %3::jsonb, 0, %4); commit;")
                .arg(literal(m.claims(Actor::Dueno)), literal(m.a.id), literal(json(fila)), literal(nuevo())));
    }
    puerta.enviar(QStringLiteral("commit;"));
    ASSERT_EQ(puerta.esperar(), QString());
    QStringList errores;
    for (auto& d : dispositivos) errores << d->esperar();
    // The gate's answer is not in this list, so the single empty text is the one payroll that went
    // through.
    EXPECT_EQ(errores.count(QString()), 1) << errores.join(u'|').toStdString();
    EXPECT_EQ(errores.count(QStringLiteral("Esta nómina ya se pagó en otro dispositivo. Actualiza la lista.")), 19)
        << errores.join(u'|').toStdString();
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int as n from erp_nominas where id_negocio = $1"), {m.a.id})
                  .value("n").toInt(), 1);
    // A refused payment must not leave its expense behind either, so the ledger holds one entry,
    // just like the payrolls.
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int as n from erp_transacciones where id_negocio = $1"), {m.a.id})
                  .value("n").toInt(), 1);
}

// The close's "send everything to credit" frees the tables of those sales at once; a
// table that still holds another unpaid order stays occupied.
TEST(MandarPendientesACredito, LiberaLasMesasDeEsasVentasEnLaMismaTransaccion) {
    const Mundo m;
    // Tables are made already occupied, so a table that ends up free was freed by the call under
    // test.
    auto mesa = [&](const char* nombre) {
        const QString id = nuevo();
        be().exec(QStringLiteral("insert into mesas (id_mesa, id_negocio, nombre_mesa, estatus) values ($1, $2, $3, 'ocupada')"),
                  {id, m.a.id, QString::fromLatin1(nombre)});
        return id;
    };
    const QString m1 = mesa("Mesa 1"), m2 = mesa("Mesa 2");
    auto enMesa = [&](const QString& idMesa) {
        const QString v = m.venta(false, "pendiente_pago", 100, 0, {}, {});
        be().exec(QStringLiteral("update ventas set id_mesa = $2 where id_venta = $1"), {v, idMesa});
        return v;
    };
    // The first table has two orders and both are in the list; the second has one in the list and
    // one outside it. This tells freeing a table with no unpaid orders left from freeing every
    // table named by a sale.
    const QString a1 = enMesa(m1), a2 = enMesa(m1), b1 = enMesa(m2);
    enMesa(m2);  // opened after the list was read: stays unpaid on its table
    m.como(Actor::Cajero, QStringLiteral("select fn_mandar_ventas_pendientes_a_credito(array[$1, $2, $3]::uuid[], $4)"),
           {a1, a2, b1, m.caja});
    const QJsonArray mesas = be().query(QStringLiteral("select estatus from mesas where id_mesa in ($1, $2) order by nombre_mesa"),
                                        {m1, m2});
    EXPECT_EQ(mesas.at(0).toObject().value("estatus").toString(), "libre");
    EXPECT_EQ(mesas.at(1).toObject().value("estatus").toString(), "ocupada");
    // With distinct, three equal rows collapse into one, so the single "credito:true" says that
    // all three sales went to credit and that each still remembers its table.
    EXPECT_EQ(be().queryOne(QStringLiteral("select string_agg(distinct metodo_pago || ':' || (id_mesa is not null)::text, ',') "
                                           "as s from ventas where id_venta in ($1, $2, $3)"), {a1, a2, b1})
                  .value("s").toString(), "credito:true");
}

// A refused send to credit frees no table and moves no sale: a waiter is refused, and
// so is a cashier whose list holds a sale of the other branch, even for her own sales.
TEST(MandarPendientesACredito, UnRechazoNoLiberaMesasNiMueveVentas) {
    const Mundo m;
    auto enMesa = [&](bool sucursal, const char* nombre) {
        const QString mesa = nuevo();
        be().exec(QStringLiteral("insert into mesas (id_mesa, id_negocio, nombre_mesa, estatus) values ($1, $2, $3, 'ocupada')"),
                  {mesa, m.negocio(sucursal), QString::fromLatin1(nombre)});
        const QString v = m.venta(sucursal, "pendiente_pago", 100, 0, {}, {});
        be().exec(QStringLiteral("update ventas set id_mesa = $2 where id_venta = $1"), {v, mesa});
        return std::pair{v, mesa};
    };
    const auto [propia, mesaPropia] = enMesa(false, "Mesa 7");
    const auto [ajena, mesaAjena] = enMesa(true, "Mesa 8");
    const std::string antes = m.huella();
    const QString sql = QStringLiteral("select fn_mandar_ventas_pendientes_a_credito(array[$1, $2]::uuid[], $3)");
    // The statement has two places for sales, so the waiter's own sale is passed twice. The full
    // text is expected, as his role is what stops him.
    EXPECT_EQ(mensaje([&] { m.como(Actor::Mesero, sql, {propia, propia, m.caja}); }), kCobro);
    // One sale of another branch must turn down the whole list. If it were just skipped, the
    // cashier's own sale would go to credit and its table would be freed.
    EXPECT_TRUE(mensaje([&] { m.como(Actor::Cajero, sql, {propia, ajena, m.caja}); }).contains(kNoExiste));
    EXPECT_EQ(m.huella(), antes);
    EXPECT_EQ(be().queryOne(QStringLiteral("select string_agg(estatus, ',' order by nombre_mesa) as s from mesas "
                                           "where id_mesa in ($1, $2)"), {mesaPropia, mesaAjena})
                  .value("s").toString(), "ocupada,ocupada");
    // Neither sale has a payment method, so neither was sent to credit: two rows with null, the
    // one that was allowed on its own included.
    EXPECT_EQ(be().queryOne(QStringLiteral("select count(*)::int as n from ventas where id_venta in ($1, $2) "
                                           "and metodo_pago is null"), {propia, ajena})
                  .value("n").toInt(), 2);
}

// Plain REST with the actor's token: no staff role below the cash desk writes money
// columns, movements, limits or payrolls; the rows stay as they were.
struct Respuesta {
    // 0 stands for no answer at all, for example after the time limit.
    int estado = 0;
    QByteArray cuerpo;
    // A successful status does not prove a write: a PATCH whose filter matches no row the role may
    // change can answer 2xx with an empty array. Only a returned row counts as written.
    bool escribio() const {
        return estado >= 200 && estado < 300 && !QJsonDocument::fromJson(cuerpo).array().isEmpty();
    }
};

// Goes through the HTTP gateway with a signed token, unlike como, which sets the claims inside the
// database.
Respuesta pedir(const QByteArray& metodo, const QString& ruta, const QString& jwt, const QJsonObject& cuerpo) {
    static QNetworkAccessManager red;
    QNetworkRequest p(QUrl(be().baseUrl() + QStringLiteral("/rest/v1/") + ruta));
    p.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    p.setRawHeader("apikey", be().anonKey().toUtf8());
    p.setRawHeader("Authorization", "Bearer " + jwt.toUtf8());
    // Asks the gateway to send back the rows it wrote; escribio depends on it, since without it a
    // successful write could come with an empty body.
    p.setRawHeader("Prefer", "return=representation");
    std::unique_ptr<QNetworkReply> r(red.sendCustomRequest(p, metodo, QJsonDocument(cuerpo).toJson(QJsonDocument::Compact)));
    // After ten seconds the empty answer is returned, and the pointer deletes the unfinished
    // reply.
    if (!testing_support::waitUntil([&] { return r->isFinished(); }, std::chrono::seconds(10))) return {};
    return {r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll()};
}

struct CasoRest {
    const char* nombre;
    QByteArray metodo;
    // Table name plus, for a PATCH, the filter that picks the one row to change. It takes the
    // world because the ids exist only once that has been built.
    std::function<QString(const Mundo&, const QString& venta)> ruta;
    std::function<QJsonObject(const Mundo&, const QString& venta)> cuerpo;
};

// Seven direct writes, each to a column or table that the SQL functions above are meant to
// control. The values are tempting ones, such as a sale marked paid or a far higher credit limit,
// so a write that got through would change the fingerprint.
const std::vector<CasoRest>& casosRest() {
    static const std::vector<CasoRest> casos = {
        {"MarcarPagada", "PATCH", [](const Mundo&, const QString& v) { return "ventas?id_venta=eq." + v; },
         [](const Mundo&, const QString&) { return QJsonObject{{"estado_venta", "Pagada"}, {"monto_pagado", 100}}; }},
        {"BajarTotal", "PATCH", [](const Mundo&, const QString& v) { return "ventas?id_venta=eq." + v; },
         [](const Mundo&, const QString&) { return QJsonObject{{"total", 1}, {"subtotal", 1}}; }},
        {"MovimientoDeCaja", "POST", [](const Mundo&, const QString&) { return QStringLiteral("movimientos_caja"); },
         [](const Mundo& m, const QString&) {
             return QJsonObject{{"id_corte", m.caja}, {"id_negocio", m.a.id}, {"monto", 500}, {"tipo", "salida"},
                                {"concepto", "Retiro"}, {"metodo_pago", "efectivo"}};
         }},
        {"TotalesDeCaja", "PATCH", [](const Mundo& m, const QString&) { return "cortes_caja?id_corte=eq." + m.caja; },
         [](const Mundo&, const QString&) { return QJsonObject{{"fondo_inicial", 0}, {"total_efectivo", 0}}; }},
        {"LimiteDeCredito", "PATCH", [](const Mundo& m, const QString&) { return "clientes?id=eq." + m.cliente; },
         [](const Mundo&, const QString&) { return QJsonObject{{"limite_credito", 99999999}}; }},
        {"PagarVale", "PATCH", [](const Mundo& m, const QString&) { return "vales_clientes?id_vale=eq." + m.vale; },
         [](const Mundo&, const QString&) { return QJsonObject{{"monto_pagado", 80}, {"estado", "pagado"}}; }},
        {"Nomina", "POST", [](const Mundo&, const QString&) { return QStringLiteral("erp_nominas"); },
         [](const Mundo& m, const QString&) {
             return QJsonObject{{"id_negocio", m.a.id}, {"id_empleado", m.mesero}, {"fecha_inicio", "2028-04-01"},
                                {"fecha_fin", "2028-04-15"}, {"sueldo_base", 1}, {"total_percepciones", 1},
                                {"sueldo_neto", 1}};
         }},
    };
    return casos;
}

// CocineroPorPinEnSucursal is left out because its token is the same as that of CocineroPorPin,
// and the requests here all aim at the first branch. With six actors and seven cases there are 42
// tests.
const std::vector<Actor> kSinCaja{Actor::Mesero, Actor::Cocinero, Actor::Kiosko, Actor::CocineroPorPin,
                                  Actor::ConcesionTerminada, Actor::CajeroDadoDeBaja};

class DineroPorRest : public ::testing::TestWithParam<std::tuple<std::size_t, Actor>> {};

TEST_P(DineroPorRest, NingunRolSinCajaEscribeDinero) {
    const CasoRest& caso = casosRest()[std::get<0>(GetParam())];
    const Actor actor = std::get<1>(GetParam());
    const Mundo m;
    const QString v = m.venta(false, "pendiente_pago", 100, 0, {}, {});
    // A token that goes over HTTP needs issue and expiry times, so they are added to the same
    // claims como uses. Ten minutes is well beyond the wait in pedir, so expiry is not what
    // refuses the request.
    QJsonObject claims = QJsonDocument::fromJson(m.claims(actor).toUtf8()).object();
    claims.insert("iat", QDateTime::currentSecsSinceEpoch());
    claims.insert("exp", QDateTime::currentSecsSinceEpoch() + 600);
    const QString jwt = be().signClaims(claims);
    const std::string antes = m.huella();
    const Respuesta r = pedir(caso.metodo, caso.ruta(m, v), jwt, caso.cuerpo(m, v));
    // Without this check a gateway that is down would look like a refusal, because no answer also
    // means no row written and an equal fingerprint.
    ASSERT_NE(r.estado, 0) << "sin respuesta de la pasarela";
    EXPECT_FALSE(r.escribio()) << r.estado << " " << r.cuerpo.constData();
    // Looks at the data as well as the answer, so a change made by a request that came back with
    // an error or an empty body is still noticed.
    EXPECT_EQ(m.huella(), antes) << r.cuerpo.constData();
}

INSTANTIATE_TEST_SUITE_P(
    PorRol, DineroPorRest,
    ::testing::Combine(::testing::Range<std::size_t>(0, casosRest().size()), ::testing::ValuesIn(kSinCaja)),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, Actor>>& i) {
        return std::string(casosRest()[std::get<0>(i.param)].nombre) + "_" + nombreActor(std::get<1>(i.param));
    });

}  // namespace
