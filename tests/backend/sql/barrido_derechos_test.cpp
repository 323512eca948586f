// Rights sweep through the gateway's plain REST: members whose role may not write a
// table, members of another business and out-of-range amounts are refused, and the
// rows of both businesses stay exactly as they were.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include "test_support.h"

#include <QtCore/QRandomGenerator>
#include <memory>
#include <string>
#include <tuple>

using namespace sqltest;

namespace {

BackendFixture& be() { return BackendFixture::instance(); }
QString nuevo() { return BackendFixture::newUuid(); }

struct Respuesta {
    int estado = 0;
    QByteArray cuerpo;
    QString mensaje() const { return QJsonDocument::fromJson(cuerpo).object().value("message").toString(); }
    bool sinFilas() const { return cuerpo.trimmed().isEmpty() || QJsonDocument::fromJson(cuerpo).array().isEmpty(); }
};

Respuesta pedir(const QByteArray& metodo, const QString& ruta, const QString& jwt, const QJsonValue& cuerpo = {}) {
    static QNetworkAccessManager red;
    QNetworkRequest p(QUrl(be().baseUrl() + QStringLiteral("/rest/v1/") + ruta));
    p.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    p.setRawHeader("apikey", be().anonKey().toUtf8());
    p.setRawHeader("Authorization", "Bearer " + jwt.toUtf8());
    p.setRawHeader("Prefer", "return=representation");
    const QByteArray datos = cuerpo.isObject() ? QJsonDocument(cuerpo.toObject()).toJson(QJsonDocument::Compact)
                                               : QByteArray();
    std::unique_ptr<QNetworkReply> r(red.sendCustomRequest(p, metodo, datos));
    if (!testing_support::waitUntil([&] { return r->isFinished(); }, std::chrono::seconds(10))) return {};
    return {r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll()};
}

enum class Actor { Cajero, Mesero, Ajeno, Admin, Gerente };

const char* nombreDe(Actor a) {
    switch (a) {
    case Actor::Cajero: return "cajero";
    case Actor::Mesero: return "mesero";
    case Actor::Ajeno: return "otro negocio";
    case Actor::Admin: return "administrador";
    case Actor::Gerente: return "gerente de flotilla";
    }
    return "";
}

// Two businesses and a fleet, with one row of each table the sweep aims at.
struct Escenario {
    NegocioPrueba a = crearNegocio(QStringLiteral("Negocio A"));
    NegocioPrueba b = crearNegocio(QStringLiteral("Negocio B"));
    QString cajero = crearEmpleado(a, QStringLiteral("cajero"), QStringLiteral("7001"));
    QString mesero = crearEmpleado(a, QStringLiteral("mesero"), QStringLiteral("7002"));
    QString gerente = "u-" + nuevo(), flotilla = nuevo(), repartidor = "r-" + nuevo();
    QString caja = nuevo(), grupo = nuevo(), grupo2 = nuevo(), cliente = nuevo(), vale = nuevo();
    QString operacion = nuevo(), credito = nuevo(), liquidacion = nuevo(), transaccion = nuevo();
    QString corteRepartidor = nuevo(), categoria = nuevo(), registro = nuevo();
    QString pendiente = nuevo(), entrante = nuevo(), aCredito = nuevo();

    Escenario() {
        auto x = [](const char* sql, const QVariantList& p) { be().exec(QString::fromUtf8(sql), p); };
        x("insert into cortes_caja (id_corte, id_negocio, id_usuario) values ($1, $2, $3)", {caja, a.id, a.uidDueno});
        x("insert into grupos_negocio (id_grupo, id_negocio, nombre, balance) values ($1, $2, 'Caja Chica', 100), "
          "($3, $2, 'Banco', 50)", {grupo, a.id, grupo2});
        x("insert into clientes (id, id_negocio, nombre_completo, telefono, limite_credito) "
          "values ($1, $2, 'Carla', $3, 500)", {cliente, a.id, QString::number(5500000000LL + QRandomGenerator::global()->bounded(99999999))});
        x("insert into vales_clientes (id_vale, id_negocio, nombre_cliente, folio, concepto, monto) "
          "values ($1, $2, 'Carla', 'EF-001', 'Efectivo', 80)", {vale, a.id});
        x("insert into folios_vales (id_negocio, ultimo) values ($1, 1)", {a.id});
        x("insert into operaciones (id_operacion, id_negocio, funcion, respuesta) values ($1, $2, 'fn_x', '{}')",
          {operacion, a.id});
        x("insert into creditos_empleados (id_credito, id_negocio, id_empleado, tipo, subtipo, monto) "
          "values ($1, $2, $3, 'cargo', 'prestamo', 40)", {credito, a.id, cajero});
        x("insert into erp_cortes_contabilizados (id_corte, id_negocio) values ($1, $2)", {caja, a.id});
        x("insert into liquidaciones_negocio (id, id_negocio, monto, url_comprobante) values ($1, $2, 300, 'x')",
          {liquidacion, a.id});
        x("insert into erp_transacciones (id_transaccion, id_negocio, tipo, monto, id_grupo) "
          "values ($1, $2, 'gasto', 20, $3)", {transaccion, a.id, grupo});
        x("insert into registro_actividad (id_registro, id_negocio, tipo_evento) values ($1, $2, 'prueba')", {registro, a.id});
        x("insert into categorias (id_categoria, id_negocio, nombre) values ($1, $2, 'Bebidas')", {categoria, a.id});
        x("update negocios set deuda_plataforma = 250, limite_deuda = 1000 where id = $1", {a.id});
        x("insert into profiles (id, rol) values ($1, 'fleet_manager')", {gerente});
        x("insert into flotillas (id, nombre, id_administrador) values ($1, 'Motos', $2)", {flotilla, gerente});
        x("insert into profiles (id, display_name, rol) values ($1, 'Rafa', 'repartidor')", {repartidor});
        x("insert into repartidores (id, id_flotilla, estado_aprobacion, deuda_plataforma) values ($1, $2, 'aprobado', 100)",
          {repartidor, flotilla});
        x("insert into cortes_repartidor (id, id_repartidor, id_flotilla, monto, deuda_anterior, deuda_restante) "
          "values ($1, $2, $3, 10, 110, 100)", {corteRepartidor, repartidor, flotilla});
        x("insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta) values ($1, $2, 50, 50, 'pendiente_pago')",
          {pendiente, a.id});
        x("insert into ventas (id_venta, id_negocio, subtotal, total, estado_venta, origen_venta, estado_pedido) "
          "values ($1, $2, 60, 60, 'pendiente_pago', 'b2c', 'recibido')", {entrante, a.id});
        x("insert into ventas (id_venta, id_negocio, subtotal, total, monto_pagado, metodo_pago, estado_venta, "
          "nombre_cliente_mostrador) values ($1, $2, 90, 90, 0, 'credito', 'Pendiente', 'Carla')", {aCredito, a.id});
    }

    QString jwt(Actor actor) const {
        switch (actor) {
        case Actor::Cajero: return be().mintToken(cajero, QStringLiteral("authenticated"), a.id);
        case Actor::Mesero: return be().mintToken(mesero, QStringLiteral("authenticated"), a.id);
        case Actor::Ajeno: return be().mintToken(b.uidDueno, QStringLiteral("authenticated"), b.id);
        case Actor::Admin: return be().mintToken(a.uidDueno, QStringLiteral("authenticated"), a.id);
        case Actor::Gerente: return be().mintToken(gerente);
        }
        return {};
    }

    // Every row of both businesses and of the fleet, as one text.
    QString huella() const {
        const QJsonArray tablas = be().query(QStringLiteral(
            "select table_name::text as tabla from information_schema.columns where table_schema = 'public' "
            "and column_name = 'id_negocio' and table_name::text in (select tablename::text from pg_tables where schemaname = 'public') "
            "order by 1"));
        QString h;
        for (const auto& t : tablas) {
            const QString tabla = t.toObject().value("tabla").toString();
            h += tabla + u'=' + be().queryOne(QStringLiteral("select coalesce(md5(string_agg(x::text, '|' order by x::text)), '') "
                                                             "as h from public.%1 x where x.id_negocio::text in ($1, $2)")
                                                  .arg(tabla), {a.id, b.id})
                                       .value("h").toString() + u';';
        }
        for (const char* sql : {"select coalesce(md5(string_agg(x::text, '|' order by x::text)), '') as h from public.negocios x "
                                "where x.id::text in ($1, $2) and $3 <> ''",
                                "select coalesce(md5(string_agg(x::text, '|' order by x::text)), '') as h from public.repartidores x "
                                "where x.id_flotilla::text = $3 and $1 <> $2",
                                "select coalesce(md5(string_agg(x::text, '|' order by x::text)), '') as h from public.cortes_repartidor x "
                                "where x.id_flotilla::text = $3 and $1 <> $2",
                                "select coalesce(md5(string_agg(x::text, '|' order by x::text)), '') as h from "
                                "public.configuraciones_globales x where $1 <> $2 and $3 <> ''"})
            h += be().queryOne(QString::fromUtf8(sql), {a.id, b.id, flotilla}).value("h").toString() + u';';
        return h;
    }
};

const QList<Actor> kSinDerecho{Actor::Cajero, Actor::Mesero, Actor::Ajeno};
const QList<Actor> kNadie{Actor::Cajero, Actor::Mesero, Actor::Ajeno, Actor::Admin};

struct CasoTabla {
    const char* tabla;
    const char* clave;                                       // column of the row filter
    std::function<QString(const Escenario&)> fila;           // that row's key
    std::function<QJsonObject(const Escenario&)> nueva;      // inserted row; null: no insert
    QJsonObject cambio;                                      // update body
    bool borrar;
    QList<Actor> actores;
};

QJsonObject conNegocio(const Escenario& e, QJsonObject o) {
    o.insert("id_negocio", e.a.id);
    return o;
}

const QList<CasoTabla>& casosTabla() {
    static const QList<CasoTabla> lista = {
        {"operaciones", "id_operacion", [](const Escenario& e) { return e.operacion; },
         [](const Escenario& e) { return conNegocio(e, {{"id_operacion", nuevo()}, {"funcion", "fn_x"}, {"respuesta", QJsonObject{}}}); },
         {{"respuesta", QJsonObject{{"ok", true}}}}, true, kSinDerecho},
        {"cortes_repartidor", "id", [](const Escenario& e) { return e.corteRepartidor; },
         [](const Escenario& e) {
             return QJsonObject{{"id_repartidor", e.repartidor}, {"id_flotilla", e.flotilla}, {"monto", 5},
                                {"deuda_anterior", 100}, {"deuda_restante", 95}};
         },
         {{"monto", 99}}, true, kNadie},
        {"creditos_empleados", "id_credito", [](const Escenario& e) { return e.credito; },
         [](const Escenario& e) {
             return conNegocio(e, {{"id_empleado", e.cajero}, {"tipo", "abono"}, {"subtipo", "abono_ventanilla"}, {"monto", 40}});
         },
         {{"monto", 1}}, true, kNadie},
        {"folios_vales", "id_negocio", [](const Escenario& e) { return e.a.id; },
         [](const Escenario& e) { return QJsonObject{{"id_negocio", e.b.id}, {"ultimo", 0}}; },
         {{"ultimo", 0}}, true, kNadie},
        {"grupos_negocio", "id_grupo", [](const Escenario& e) { return e.grupo; },
         [](const Escenario& e) { return conNegocio(e, {{"nombre", "Otro"}}); },
         {{"nombre", "Cambiado"}}, true, kSinDerecho},
        {"grupos_negocio", "id_grupo", [](const Escenario& e) { return e.grupo; },
         [](const Escenario& e) { return conNegocio(e, {{"nombre", "Con saldo"}, {"balance", 500}}); },
         {{"balance", 1000000}}, false, kNadie},
        {"erp_cortes_contabilizados", "id_corte", [](const Escenario& e) { return e.caja; },
         [](const Escenario& e) { return conNegocio(e, {{"id_corte", e.caja}}); },
         {{"creado_en", "2020-01-01T00:00:00Z"}}, true, kNadie},
        {"liquidaciones_negocio", "id", [](const Escenario& e) { return e.liquidacion; },
         [](const Escenario& e) { return conNegocio(e, {{"id", nuevo()}, {"monto", 10}, {"estado", "autorizado"}, {"url_comprobante", "x"}}); },
         {{"estado", "autorizado"}}, true, kNadie},
        {"configuraciones_globales", "clave", [](const Escenario&) { return QStringLiteral("cuenta_deposito_numero"); },
         [](const Escenario&) { return QJsonObject{{"clave", "cuenta_falsa"}, {"valor", "1"}}; },
         {{"valor", "000000000000000000"}}, true, kNadie},
        {"clientes", "id", [](const Escenario& e) { return e.cliente; },
         [](const Escenario& e) { return conNegocio(e, {{"nombre_completo", "Luis"}, {"limite_credito", 9999}}); },
         {{"limite_credito", 9999}}, false, kNadie},
        {"negocios", "id", [](const Escenario& e) { return e.a.id; }, nullptr,
         {{"deuda_plataforma", 0}}, false, kNadie},
        {"negocios", "id", [](const Escenario& e) { return e.a.id; }, nullptr,
         {{"limite_deuda", 100000000}}, false, kNadie},
        {"vales_clientes", "id_vale", [](const Escenario& e) { return e.vale; },
         [](const Escenario& e) { return conNegocio(e, {{"nombre_cliente", "Carla"}, {"folio", "EF-9"}, {"concepto", "Efectivo"}, {"monto", 5}}); },
         {{"monto", 1}}, true, kNadie},
        {"erp_transacciones", "id_transaccion", [](const Escenario& e) { return e.transaccion; },
         [](const Escenario& e) { return conNegocio(e, {{"tipo", "ingreso"}, {"monto", 5000}}); },
         {{"monto", 1}}, true, kNadie},
        {"registro_actividad", "id_registro", [](const Escenario& e) { return e.registro; }, nullptr,
         {{"tipo_evento", "borrado"}}, true, kNadie},
    };
    return lista;
}

// A refused write: an error, or a write that reached no row.
void esperarSinEfecto(const Respuesta& r, const std::string& caso) {
    EXPECT_NE(r.estado, 0) << caso << ": sin respuesta";
    if (r.estado >= 200 && r.estado < 300) EXPECT_TRUE(r.sinFilas()) << caso << ": " << r.cuerpo.constData();
}

TEST(BarridoDerechos, LasEscriturasDirectasSinDerechoNoCambianNingunaFila) {
    const Escenario e;
    for (const CasoTabla& c : casosTabla()) {
        const QString tabla = QString::fromLatin1(c.tabla);
        const QString filtro = tabla + u'?' + QString::fromLatin1(c.clave) + QStringLiteral("=eq.") + c.fila(e);
        for (Actor actor : c.actores) {
            const QString antes = e.huella();
            const QString jwt = e.jwt(actor);
            const std::string caso = std::string(c.tabla) + " / " + nombreDe(actor);
            if (c.nueva) esperarSinEfecto(pedir("POST", tabla, jwt, c.nueva(e)), caso + " / insertar");
            esperarSinEfecto(pedir("PATCH", filtro, jwt, c.cambio), caso + " / cambiar con filtro");
            esperarSinEfecto(pedir("PATCH", tabla, jwt, c.cambio), caso + " / cambiar sin filtro");
            if (c.borrar) {
                esperarSinEfecto(pedir("DELETE", filtro, jwt), caso + " / borrar con filtro");
                esperarSinEfecto(pedir("DELETE", tabla, jwt), caso + " / borrar sin filtro");
            }
            EXPECT_TRUE(e.huella() == antes) << caso << ": una fila cambió";
        }
    }
    // The same request by the owner goes through: the refusals above are the rights'.
    const Respuesta r = pedir("PATCH", "grupos_negocio?id_grupo=eq." + e.grupo, e.jwt(Actor::Admin), QJsonObject{{"nombre", "Caja"}});
    EXPECT_EQ(r.estado / 100, 2) << r.cuerpo.constData();
    EXPECT_EQ(be().queryOne(QStringLiteral("select nombre from grupos_negocio where id_grupo = $1"), {e.grupo}).value("nombre"), "Caja");
}

struct CasoFuncion {
    std::string caso;
    Actor actor;
    const char* funcion;
    std::function<QJsonObject(const Escenario&)> args;
    const char* mensaje;  // part of the Spanish refusal
};

using Args = std::function<QJsonObject(const Escenario&)>;

// The call with its amount argument replaced.
Args conMonto(Args base, const char* campo, const QJsonValue& monto) {
    return [base = std::move(base), campo, monto](const Escenario& e) {
        QJsonObject o = base(e);
        o.insert(QString::fromLatin1(campo), monto);
        return o;
    };
}

const QJsonValue kNaN = QStringLiteral("NaN");
const QJsonValue kNegativo = -5;
const QJsonValue kEnorme = 1e15;

const char* kAdminCredito = "Solo un administrador puede hacer esta operación.";
const char* kOtroNegocio = "No autorizado para operar en este negocio.";
const char* kAdminAjustes = "Solo un administrador del negocio puede cambiar sus ajustes.";
const char* kAdminReportes = "Solo un administrador del negocio puede ver los reportes.";
const char* kAdminErp = "Solo los administradores del negocio pueden usar la Consola ERP.";
const char* kNoValido = "no es un número válido.";
const char* kNegativoTxt = "no puede ser negativo.";
const char* kDemasiado = "es demasiado grande.";

QList<CasoFuncion> casosFuncion() {
    const Args aceptar = [](const Escenario& e) {
        return QJsonObject{{"p_id_venta", e.entrante}, {"p_id_corte", e.caja}, {"p_es_transferencia", true}, {"p_total", 60}};
    };
    const Args propina = [](const Escenario& e) { return QJsonObject{{"p_id_venta", e.pendiente}, {"p_propina", 5}}; };
    const Args limite = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_cliente", e.cliente}, {"p_limite", 800}};
    };
    const Args movimiento = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_empleado", e.cajero}, {"p_tipo", "cargo"},
                           {"p_subtipo", "prestamo"}, {"p_monto", 10}};
    };
    const Args vale = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_monto", 30}, {"p_concepto", "Efectivo"}, {"p_nombre_cliente", "Carla"},
                           {"p_id_corte", e.caja}};
    };
    const Args abonoGeneral = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_monto", 10}, {"p_ids_ventas", QJsonArray{e.aCredito}},
                           {"p_ids_vales", QJsonArray{}}, {"p_id_corte", e.caja}};
    };
    const Args abonoVale = [](const Escenario& e) {
        return QJsonObject{{"p_id_vale", e.vale}, {"p_monto", 10}, {"p_id_corte", e.caja}};
    };
    const Args abonoVenta = [](const Escenario& e) {
        return QJsonObject{{"p_id_venta", e.aCredito}, {"p_monto", 10}, {"p_id_corte", e.caja}};
    };
    const Args liquidar = [](const Escenario& e) { return QJsonObject{{"p_id_repartidor", e.repartidor}, {"p_monto", 10}}; };
    const Args comprobante = [](const Escenario& e) {
        return QJsonObject{{"p_id_liquidacion", nuevo()}, {"p_id_negocio", e.a.id}, {"p_monto", 100},
                           {"p_url_comprobante", "https://x/comprobantes_negocios/" + e.a.id + "/r.jpg"}};
    };
    const Args erpMovimiento = [](const Escenario& e) {
        return QJsonObject{{"p_movimiento", QJsonObject{{"id_negocio", e.a.id}, {"tipo", "gasto"}, {"monto", 10}, {"id_grupo", e.grupo}}}};
    };
    const Args transferir = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_grupo_origen", e.grupo}, {"p_id_grupo_destino", e.grupo2},
                           {"p_id_usuario", e.a.uidDueno}, {"p_concepto", "Traspaso"}, {"p_monto", 10}};
    };
    const Args reporte = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_fecha_inicio", "2026-01-01T00:00:00Z"}, {"p_fecha_fin", "2026-12-31T00:00:00Z"}};
    };
    const Args grafica = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_rango", "1m"}, {"p_fecha_inicio", "2026-01-01T00:00:00Z"},
                           {"p_fecha_fin", "2026-01-31T00:00:00Z"}};
    };
    const Args empleado = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_empleado", QJsonObject{{"nombre_pos", "Nuevo"}, {"rol", "cajero"}}}};
    };
    const Args modulos = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_cambios", QJsonObject{{"usa_mesas", true}}}};
    };
    const Args horarios = [](const Escenario& e) {
        return QJsonObject{{"p_id_negocio", e.a.id}, {"p_dia_semana", 1}, {"p_turnos", QJsonArray{}}};
    };
    const Args categoria = [](const Escenario& e) { return QJsonObject{{"p_id_categoria", e.categoria}, {"p_publicado", true}}; };
    const Args catalogo = [](const Escenario& e) { return QJsonObject{{"p_id_negocio", e.a.id}, {"p_publicado", true}}; };
    const Args ingreso = [](const Escenario& e) { return QJsonObject{{"p_id_negocio", e.a.id}}; };
    const Args corte = [](const Escenario& e) { return QJsonObject{{"p_id_corte", e.caja}, {"p_id_negocio", e.a.id}}; };
    const Args reprogramar = [](const Escenario& e) {
        return QJsonObject{{"p_id_venta", e.pendiente}, {"p_agendado_para", "2026-12-20T10:00:00Z"}, {"p_fecha", "2026-12-20"},
                           {"p_hora", "10:00"}};
    };
    const Args rechazar = [](const Escenario& e) { return QJsonObject{{"p_id_venta", e.entrante}, {"p_motivo", "Cerrado"}}; };
    const Args aCredito = [](const Escenario& e) {
        return QJsonObject{{"p_id_venta", e.pendiente}, {"p_nombre_cliente", "Carla"}, {"p_total_esperado", 50}};
    };

    QList<CasoFuncion> lista = {
        {"aceptar pedido ajeno", Actor::Ajeno, "fn_aceptar_pedido", aceptar, "no existe"},
        {"rechazar pedido como mesero", Actor::Mesero, "fn_rechazar_pedido", rechazar, "No tienes permisos"},
        {"rechazar pedido ajeno", Actor::Ajeno, "fn_rechazar_pedido", rechazar, "no existe"},
        {"reprogramar cita ajena", Actor::Ajeno, "fn_reprogramar_cita", reprogramar, "no existe"},
        {"propina ajena", Actor::Ajeno, "fn_actualizar_propina_venta", propina, "no existe"},
        {"límite como cajero", Actor::Cajero, "fn_actualizar_limite_credito", limite, kAdminCredito},
        {"límite ajeno", Actor::Ajeno, "fn_actualizar_limite_credito", limite, kOtroNegocio},
        {"movimiento de empleado como cajero", Actor::Cajero, "fn_registrar_movimiento_empleado", movimiento, kAdminCredito},
        {"movimiento de empleado ajeno", Actor::Ajeno, "fn_registrar_movimiento_empleado", movimiento, kOtroNegocio},
        {"borrar movimiento como mesero", Actor::Mesero, "fn_eliminar_movimiento_empleado",
         [](const Escenario& e) { return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_credito", e.credito}}; }, kAdminCredito},
        {"borrar movimiento ajeno", Actor::Ajeno, "fn_eliminar_movimiento_empleado",
         [](const Escenario& e) { return QJsonObject{{"p_id_negocio", e.a.id}, {"p_id_credito", e.credito}}; }, kOtroNegocio},
        {"vale como cajero", Actor::Cajero, "fn_crear_vale_cliente", vale, kAdminCredito},
        {"vale ajeno", Actor::Ajeno, "fn_crear_vale_cliente", vale, kOtroNegocio},
        {"abono general ajeno", Actor::Ajeno, "fn_registrar_abono_general_cliente", abonoGeneral, kOtroNegocio},
        {"abono de vale ajeno", Actor::Ajeno, "fn_registrar_abono_vale_cliente", abonoVale, "no existe"},
        {"abono de venta ajena", Actor::Ajeno, "fn_registrar_abono_credito_venta", abonoVenta, "no existe"},
        {"abono a venta ajena", Actor::Ajeno, "fn_registrar_abono_venta",
         [](const Escenario& e) { return QJsonObject{{"p_id_venta", e.pendiente}, {"p_monto_recibido", 10}}; }, "no existe"},
        {"mandar venta ajena a crédito", Actor::Ajeno, "fn_mandar_venta_a_credito", aCredito, "no existe"},
        {"empleado como cajero", Actor::Cajero, "fn_guardar_empleado", empleado,
         "Solo un administrador del negocio puede guardar empleados."},
        {"empleado ajeno", Actor::Ajeno, "fn_guardar_empleado", empleado, kOtroNegocio},
        {"liquidar repartidor como cajero", Actor::Cajero, "fn_liquidar_deuda_repartidor_flotilla", liquidar, "no existe"},
        {"liquidar repartidor ajeno", Actor::Ajeno, "fn_liquidar_deuda_repartidor_flotilla", liquidar, "no existe"},
        {"reporte como cajero", Actor::Cajero, "fn_reporte_ventas_por_producto", reporte, kAdminReportes},
        {"reporte ajeno", Actor::Ajeno, "fn_reporte_ventas_por_producto", reporte, kOtroNegocio},
        {"gráfica como mesero", Actor::Mesero, "fn_obtener_grafica_ganancias", grafica, kAdminReportes},
        {"gráfica ajena", Actor::Ajeno, "fn_obtener_grafica_ganancias", grafica, kOtroNegocio},
        {"módulos como cajero", Actor::Cajero, "fn_guardar_modulos", modulos, kAdminAjustes},
        {"módulos ajenos", Actor::Ajeno, "fn_guardar_modulos", modulos, kAdminAjustes},
        {"horarios como mesero", Actor::Mesero, "fn_guardar_horarios_dia", horarios, kAdminAjustes},
        {"horarios ajenos", Actor::Ajeno, "fn_guardar_horarios_dia", horarios, kAdminAjustes},
        {"publicar categoría como cajero", Actor::Cajero, "fn_publicar_categoria_b2c", categoria, kAdminAjustes},
        {"publicar categoría ajena", Actor::Ajeno, "fn_publicar_categoria_b2c", categoria, kAdminAjustes},
        {"publicar catálogo como mesero", Actor::Mesero, "fn_publicar_catalogo_b2c", catalogo, kAdminAjustes},
        {"publicar catálogo ajeno", Actor::Ajeno, "fn_publicar_catalogo_b2c", catalogo, kAdminAjustes},
        {"comprobante como cajero", Actor::Cajero, "fn_registrar_comprobante_pago", comprobante, kAdminAjustes},
        {"comprobante ajeno", Actor::Ajeno, "fn_registrar_comprobante_pago", comprobante, kAdminAjustes},
        {"movimiento ERP como cajero", Actor::Cajero, "fn_erp_registrar_transaccion", erpMovimiento, kAdminErp},
        {"movimiento ERP ajeno", Actor::Ajeno, "fn_erp_registrar_transaccion", erpMovimiento, kAdminErp},
        {"traspaso como mesero", Actor::Mesero, "fn_erp_transferir_fondos", transferir, kAdminErp},
        {"traspaso ajeno", Actor::Ajeno, "fn_erp_transferir_fondos", transferir, kAdminErp},
        {"categoría de ingreso como cajero", Actor::Cajero, "fn_erp_garantizar_categoria_ingreso", ingreso, kAdminErp},
        {"categoría de ingreso ajena", Actor::Ajeno, "fn_erp_garantizar_categoria_ingreso", ingreso, kAdminErp},
        {"contabilizar caja ajena", Actor::Ajeno, "fn_erp_procesar_corte_caja", corte, "No perteneces a este negocio."},
    };
    // Out-of-range amounts, by someone who may call the function.
    const struct { const char* caso; Actor actor; const char* funcion; Args base; const char* campo; const char* negativo; } montos[] = {
        {"aceptar pedido", Actor::Admin, "fn_aceptar_pedido", aceptar, "p_total", kNegativoTxt},
        {"propina", Actor::Admin, "fn_actualizar_propina_venta", propina, "p_propina", kNegativoTxt},
        {"límite", Actor::Admin, "fn_actualizar_limite_credito", limite, "p_limite", kNegativoTxt},
        {"movimiento de empleado", Actor::Admin, "fn_registrar_movimiento_empleado", movimiento, "p_monto", "mayor a cero"},
        {"vale", Actor::Admin, "fn_crear_vale_cliente", vale, "p_monto", "mayor a cero"},
        {"abono general", Actor::Cajero, "fn_registrar_abono_general_cliente", abonoGeneral, "p_monto", "mayor a cero"},
        {"abono de vale", Actor::Cajero, "fn_registrar_abono_vale_cliente", abonoVale, "p_monto", "mayor a cero"},
        {"abono de venta", Actor::Cajero, "fn_registrar_abono_credito_venta", abonoVenta, "p_monto", "mayor a 0"},
        {"liquidar repartidor", Actor::Gerente, "fn_liquidar_deuda_repartidor_flotilla", liquidar, "p_monto", "mayor a 0"},
        {"comprobante", Actor::Admin, "fn_registrar_comprobante_pago", comprobante, "p_monto", "mayor a 0"},
        {"traspaso", Actor::Admin, "fn_erp_transferir_fondos", transferir, "p_monto", "mayor a 0"},
    };
    for (const auto& m : montos) {
        for (const auto& [sufijo, valor, mensaje] : {std::tuple{" NaN", kNaN, kNoValido}, std::tuple{" negativo", kNegativo, m.negativo},
                                                    std::tuple{" enorme", kEnorme, kDemasiado}}) {
            lista.append({std::string(m.caso) + sufijo, m.actor, m.funcion, conMonto(m.base, m.campo, valor), mensaje});
        }
    }
    // The ledger movement carries its amount inside p_movimiento.
    for (const auto& [caso, valor, mensaje] : {std::tuple{"movimiento ERP NaN", kNaN, kNoValido},
                                               std::tuple{"movimiento ERP negativo", kNegativo, "mayor a 0"},
                                               std::tuple{"movimiento ERP enorme", kEnorme, "no son válidos"}}) {
        lista.append({caso, Actor::Admin, "fn_erp_registrar_transaccion",
                      [valor = valor](const Escenario& e) {
                          return QJsonObject{{"p_movimiento", QJsonObject{{"id_negocio", e.a.id}, {"tipo", "gasto"},
                                                                          {"monto", valor}, {"id_grupo", e.grupo}}}};
                      },
                      mensaje});
    }
    return lista;
}

TEST(BarridoDerechos, LasFuncionesRechazanSinDerechoYMontosFueraDeRangoSinCambiarNada) {
    const Escenario e;
    for (const CasoFuncion& c : casosFuncion()) {
        const QString antes = e.huella();
        const std::string caso = c.caso + " (" + nombreDe(c.actor) + ")";
        const Respuesta r = pedir("POST", QStringLiteral("rpc/") + QString::fromLatin1(c.funcion), e.jwt(c.actor), c.args(e));
        EXPECT_GE(r.estado, 400) << caso << ": " << r.cuerpo.constData();
        EXPECT_TRUE(r.mensaje().contains(QString::fromUtf8(c.mensaje))) << caso << ": " << r.cuerpo.constData();
        EXPECT_TRUE(e.huella() == antes) << caso << ": una fila cambió";
    }
}

}  // namespace
