/*
 * Reads the credit a business has given its customers and employees, and books payments, vouchers
 * and limits against it. The reads fetch rows, drop what is already settled, group the rest into
 * accounts in memory and sort them. The writes build one argument object, send it to a server
 * function through llamar and turn the reply into a result. An account from a read carries the
 * sale ids, voucher ids and key that registrarAbonoGeneralCliente sends back. Failures are logged
 * and raised again, except in the phone lookup and the query for registered customers, which log
 * and go on with less.
 */
#include "data/datasources/creditos_remote_data_source.h"

#include "data/models/credito_empleado_model.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include <algorithm>

#include "backendkit/backend_client.h"
#include "core/utils/clock.h"
#include "core/utils/instante_iso.h"
#include "core/utils/money.h"
#include "data/models/json_text.h"
#include "core/utils/registro.h"

using namespace Qt::StringLiterals;

// Both customer reads share this column list, so the code that parses a sale meets rows of one
// shape. The nested part brings each sale's lines with their product names in the same query.
const QString CreditosRemoteDataSource::kSelectVentas =
    u"id_venta, folio, total, monto_pagado, estado_venta, id_cliente, nombre_cliente_mostrador, telefono_cliente, "
    "creado_en, metodo_pago, detalles_venta(*, productos(nombre))"_s;

namespace {

// Name and key of the shared account for debts that cannot be tied to an id, a phone or a usable
// name. esNombreGenerico and the voucher branch compare against this name in lower case, so a
// change here must be made there too.
const QString kDeudaGeneral = u"Deuda General"_s;
const QString kClaveGeneral = u"deuda_general"_s;
// A sale whose rest is at most a centavo is paid.
constexpr double kCentavo = 0.01;

QString err(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Trimmed so that an id made only of blanks counts as empty in the callers' isEmpty tests.
QString texto(const QJsonObject& row, const char* k) { return JsonText::of(row.value(QString::fromLatin1(k))).trimmed(); }

// Absent, empty and blank texts all become JSON null; the server gets either null or a trimmed
// text with content.
QJsonValue recortadoONulo(const std::optional<QString>& v) {
    if (!v || v->trimmed().isEmpty()) return QJsonValue(QJsonValue::Null);
    return v->trimmed();
}

// The caller's id is kept, so repeating a call with the same id sends the same operation. With an
// empty id each call draws a new random one, and a repeat then looks like a separate operation.
QString operacion(const QString& id) {
    return id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id;
}

// The device's local date and time, as the ledger keeps it.
QString fechaLocal() { return InstanteIso::escribir(Clock::now()); }

// Takes an amount sent as a JSON number or as text: "12.50" gives 12.5. A missing key, a null or
// text that is no number gives 0.
double numero(const QJsonObject& o, const char* k) {
    const QJsonValue v = o.value(QString::fromLatin1(k));
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// One credit function; a failure is logged under the operation's name and raised.
QCoro::Task<QJsonValue> llamar(backendkit::BackendClient& client, QString funcion, QJsonObject args, QString operacion) {
    // The texts and arguments are parameters by value, so they live in the coroutine frame while
    // the call is suspended. The client is only a reference and must outlive the task.
    try {
        co_return co_await client.rpc(funcion, args);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CreditosRemoteDataSource] Error en "_s + operacion + u": "_s + err(e));
        // Raises the same exception again, so its type reaches the caller unchanged.
        throw;
    }
}

// Reads the reply of the functions that report both balances. Absent amounts become 0 and an
// absent flag false, so an empty object gives a result of zeros. registrarAbonoCliente does not
// use it because its reply has other field names.
ResultadoAbonoCredito resultadoDe(const QJsonObject& r) {
    ResultadoAbonoCredito out;
    out.texto = JsonText::of(r.value(u"texto"_s));
    out.liquidacionTotal = r.value(u"liquidacion_total"_s).toBool();
    out.monto = numero(r, "monto");
    out.saldoAnterior = numero(r, "saldo_anterior");
    out.saldoRestante = numero(r, "saldo_restante");
    out.idCorte = JsonText::opt(r.value(u"id_corte"_s));
    return out;
}

// Expects text already in lower case. The first name must match whole, the other two anywhere:
// "cliente mostrador 3" is generic, "deuda general 2" is not.
bool esNombreGenerico(const QString& minusculas) {
    return minusculas == u"deuda general"_s || minusculas.contains(u"cliente mostrador"_s) ||
           minusculas.contains(u"cliente sin registrar"_s);
}

// One account while the portfolio is built.
struct Cuenta {
    CreditoCliente c;
    // Set once the account has its name, phone and customer id, so that later vouchers add
    // themselves without replacing them.
    bool conDatos = false;
};

// Finishes an account once its sales and vouchers are all in: it sorts both lists oldest first,
// then derives the balance, the count and the reference date from them. The sorts must come first,
// because the date is taken from the first elements.
CreditoCliente cerrar(CreditoCliente c) {
    std::stable_sort(c.deudas.begin(), c.deudas.end(),
                     [](const DeudaItem& a, const DeudaItem& b) { return a.creadoEn < b.creadoEn; });
    std::stable_sort(c.vales.begin(), c.vales.end(),
                     [](const ValeCliente& a, const ValeCliente& b) { return a.fecha < b.fecha; });
    // The balance and the count cover the sales only; vouchers stay in their own list and add
    // nothing here.
    c.saldo = 0;
    for (const DeudaItem& d : c.deudas) c.saldo += d.saldo;
    c.numeroDeudas = int(c.deudas.size());
    // The reference date is the older of the first sale and the first voucher: a sale of 5 March
    // and a voucher of 2 March give 2 March. With neither, as for a registered customer who owes
    // nothing, it is the current time.
    if (!c.deudas.isEmpty() && (c.vales.isEmpty() || c.deudas.first().creadoEn < c.vales.first().fecha))
        c.fechaReferencia = c.deudas.first().creadoEn;
    else if (!c.vales.isEmpty())
        c.fechaReferencia = c.vales.first().fecha;
    else
        c.fechaReferencia = Clock::now();
    return c;
}

// Works the rest out from total and paid amount instead of relying on the query's open flag alone.
// A total of 100 with 99.98 paid leaves 0.02 and stays; with 99.995 paid it leaves 0.005 and is
// dropped.
QList<DeudaItem> ticketsAbiertos(const QJsonArray& ventas) {
    QList<DeudaItem> out;
    for (const QJsonValue& v : ventas) {
        const DeudaItem d = DeudaItem::fromMap(v.toObject());
        if (d.total - d.montoPagado > kCentavo) out.append(d);
    }
    return out;
}

// The queries already filter vouchers by state; this also drops those whose pending balance is not
// positive.
QList<ValeCliente> valesPendientes(const QJsonArray& vales) {
    QList<ValeCliente> out;
    for (const QJsonValue& v : vales) {
        const ValeCliente vale = ValeCliente::fromMap(v.toObject());
        if (Money::isPositive(vale.saldoPendiente())) out.append(vale);
    }
    return out;
}

}  // namespace

// Keeps the digits 0 to 9 and then the last ten, which removes a country code: "+52 55 1234 5678"
// gives 5512345678. Ten digits or fewer are returned whole, and text without digits gives an empty
// string that callers must check.
QString CreditosRemoteDataSource::digitosTelefono(const QString& telefono) {
    QString d;
    for (const QChar ch : telefono)
        if (ch >= u'0' && ch <= u'9') d.append(ch);
    return d.size() > 10 ? d.right(10) : d;
}

// Collects each customer id once, in order of first appearance. It applies the same open-balance
// tests as construirCartera, so only customers who will appear in the portfolio are looked up.
QStringList CreditosRemoteDataSource::idsClientes(const QJsonArray& ventas, const QJsonArray& vales) {
    QStringList ids;
    auto tomar = [&](const QJsonObject& row) {
        const QString id = texto(row, "id_cliente");
        if (!id.isEmpty() && !ids.contains(id)) ids.append(id);
    };
    for (const QJsonValue& v : ventas) {
        const QJsonObject row = v.toObject();
        const DeudaItem d = DeudaItem::fromMap(row);
        if (d.total - d.montoPagado > kCentavo) tomar(row);
    }
    for (const QJsonValue& v : vales)
        if (Money::isPositive(ValeCliente::fromMap(v.toObject()).saldoPendiente())) tomar(v.toObject());
    return ids;
}

// Groups open sales and vouchers into accounts without any request. Sales go first, so their name
// and phone take precedence; vouchers then join the account with the same key or open a new one.
// Each account is closed by cerrar, and the list ends up with the oldest reference date first.
QList<CreditoCliente> CreditosRemoteDataSource::construirCartera(const QJsonArray& ventas, const QJsonArray& vales,
                                                                 const QHash<QString, ClienteRegistrado>& clientes) {
    QHash<QString, Cuenta> cuentas;
    // A QHash has no dependable iteration order. This list keeps the order in which accounts were
    // created, so accounts with equal dates come out the same way each time.
    QStringList orden;
    // Finds or creates the account of a key. The reference points into the hash and may dangle
    // once another key is inserted, so use it before the next call and do not keep it.
    auto cuenta = [&](const QString& clave) -> Cuenta& {
        if (!cuentas.contains(clave)) {
            orden.append(clave);
            cuentas[clave].c.clave = clave;
        }
        return cuentas[clave];
    };

    QList<std::pair<DeudaItem, QString>> tickets;  // with the sale's customer id
    for (const QJsonValue& v : ventas) {
        const QJsonObject row = v.toObject();
        const DeudaItem d = DeudaItem::fromMap(row);
        if (d.total - d.montoPagado > kCentavo) tickets.append({d, texto(row, "id_cliente")});
    }
    // Oldest first matters beyond display: each sale overwrites the account's name and phone
    // below, so the newest sale has the last word.
    std::stable_sort(tickets.begin(), tickets.end(),
                     [](const auto& a, const auto& b) { return a.first.creadoEn < b.first.creadoEn; });
    for (const auto& [d, idCliente] : tickets) {
        // An id that is not in the map, as when the customer query failed, gives a default entry
        // here instead of an error.
        const ClienteRegistrado registrado = clientes.value(idCliente);
        std::optional<QString> telefono;
        // The phone written on the sale wins; the registered one only fills a gap.
        const QString propio = d.telefonoCliente.value_or(QString()).trimmed();
        if (!propio.isEmpty())
            telefono = propio;
        else if (!idCliente.isEmpty() && registrado.telefono)
            telefono = registrado.telefono;
        QString nombre = d.nombreClienteMostrador.value_or(QString()).trimmed();
        if (nombre.isEmpty() && !idCliente.isEmpty() && registrado.nombre) nombre = *registrado.nombre;
        // The strongest identity available becomes the key: customer id, then phone, then name. Id
        // 7 gives cli_7, a phone gives tel_ and the number, and "Ana" gives nom_ana, so "ANA"
        // lands in the same account. A phone shorter than 7 characters is not used as a key. The
        // prefixes keep an id from colliding with an equal phone or name.
        QString clave;
        if (!idCliente.isEmpty())
            clave = u"cli_"_s + idCliente;
        else if (telefono && telefono->size() >= 7)
            clave = u"tel_"_s + *telefono;
        else if (!nombre.isEmpty() && !esNombreGenerico(nombre.toLower()))
            clave = u"nom_"_s + nombre.toLower();
        else {
            // The name is replaced as well, so the shared account does not take the generic name
            // of whichever sale came last.
            clave = kClaveGeneral;
            nombre = kDeudaGeneral;
        }
        // Reached with an empty name when the key came from an id or a phone: the phone then makes
        // the name, or the general name if there is none.
        if (nombre.isEmpty()) nombre = telefono && !telefono->isEmpty() ? u"Cliente "_s + *telefono : kDeudaGeneral;
        Cuenta& c = cuenta(clave);
        c.c.deudas.append(d);
        c.c.clienteNombre = nombre;
        c.c.clienteTelefono = telefono;
        c.c.idCliente = idCliente.isEmpty() ? std::nullopt : std::optional<QString>(idCliente);
        c.conDatos = true;
    }

    QList<ValeCliente> pendientes = valesPendientes(vales);
    // Oldest first, so in an account without sales the oldest voucher supplies the name and phone.
    std::stable_sort(pendientes.begin(), pendientes.end(),
                     [](const ValeCliente& a, const ValeCliente& b) { return a.fecha < b.fecha; });
    for (const ValeCliente& vale : pendientes) {
        const QString idCliente = vale.idCliente.value_or(QString()).trimmed();
        const QString telefono = vale.telefonoCliente.value_or(QString()).trimmed();
        QString nombre = vale.nombreCliente.trimmed();
        // Same order of keys as for sales, so a voucher and a sale with the same customer id meet
        // in one account. Here only the exact general name counts as generic.
        QString clave;
        if (!idCliente.isEmpty())
            clave = u"cli_"_s + idCliente;
        else if (telefono.size() >= 7)
            clave = u"tel_"_s + telefono;
        else if (!nombre.isEmpty() && nombre.toLower() != u"deuda general"_s)
            clave = u"nom_"_s + nombre.toLower();
        else {
            clave = kClaveGeneral;
            nombre = kDeudaGeneral;
        }
        Cuenta& c = cuenta(clave);
        c.c.vales.append(vale);
        // The voucher is already added at this point; only the account's name, phone and id are
        // left as they were set before.
        if (c.conDatos) continue;
        if (nombre.isEmpty() && !idCliente.isEmpty()) nombre = clientes.value(idCliente).nombre.value_or(u"Cliente"_s);
        c.c.clienteNombre = nombre.isEmpty() ? u"Cliente"_s : nombre;
        c.c.clienteTelefono = telefono.isEmpty() ? std::nullopt : std::optional<QString>(telefono);
        c.c.idCliente = idCliente.isEmpty() ? std::nullopt : std::optional<QString>(idCliente);
        c.conDatos = true;
    }

    QList<CreditoCliente> out;
    out.reserve(orden.size());
    for (const QString& clave : orden) {
        CreditoCliente c = cerrar(cuentas.value(clave).c);
        // The limit comes only from a registered customer that was found; other accounts keep the
        // default of CreditoCliente.
        if (c.idCliente && clientes.contains(*c.idCliente)) c.limiteCredito = clientes.value(*c.idCliente).limiteCredito;
        out.append(std::move(c));
    }
    std::stable_sort(out.begin(), out.end(), [](const CreditoCliente& a, const CreditoCliente& b) {
        return a.fechaReferencia < b.fechaReferencia;
    });
    return out;
}

// Fetches the credit sales, then the pending vouchers, then the registered customers they refer
// to, and hands all three to construirCartera. The first two are essential, so their failure is
// raised rather than shown as a portfolio with debts left out.
QCoro::Task<QList<CreditoCliente>> CreditosRemoteDataSource::getCarteraClientes(QString idNegocio) {
    QJsonArray ventas, vales;
    try {
        ventas = co_await client_.from(u"ventas"_s)
                     .select(kSelectVentas)
                     .eq(u"id_negocio"_s, idNegocio)
                     .eq(u"metodo_pago"_s, u"credito"_s)
                     .neq(u"estado_venta"_s, u"cancelada"_s)
                     .eq(u"saldo_abierto"_s, true)
                     .order(u"creado_en"_s);
        vales = co_await client_.from(u"vales_clientes"_s)
                    .select(u"*"_s)
                    .eq(u"id_negocio"_s, idNegocio)
                    .eq(u"estado"_s, u"pendiente"_s)
                    .order(u"fecha"_s);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CreditosRemoteDataSource] Error en getCarteraClientes: "_s + err(e));
        throw;
    }
    QHash<QString, ClienteRegistrado> clientes;
    const QStringList ids = idsClientes(ventas, vales);
    // Without ids there is nobody to look up, and the request is skipped.
    if (!ids.isEmpty()) {
        // Has its own handler because this data only completes the accounts. If it fails, the
        // portfolio is still built and grouped by id, but without registered names, phones and
        // limits.
        try {
            const QJsonArray rows = co_await client_.from(u"clientes"_s)
                                        .select(u"id, nombre_completo, telefono, limite_credito"_s)
                                        .in(u"id"_s, ids);
            for (const QJsonValue& v : rows) {
                const QJsonObject row = v.toObject();
                const QString id = texto(row, "id");
                if (id.isEmpty()) continue;
                ClienteRegistrado r;
                const QString nombre = JsonText::of(row.value(u"nombre_completo"_s));
                const QString telefono = JsonText::of(row.value(u"telefono"_s));
                // Name and phone are set only when not empty, so construirCartera can take a
                // present value as usable text.
                if (!nombre.isEmpty()) r.nombre = nombre;
                if (!telefono.isEmpty()) r.telefono = telefono;
                r.limiteCredito = numero(row, "limite_credito");
                clientes.insert(id, r);
            }
        } catch (const std::exception& e) {
            Registro::advertencia(u"[CreditosRemoteDataSource] Error al consultar clientes registrados: "_s + err(e));
        }
    }
    try {
        co_return construirCartera(ventas, vales, clientes);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CreditosRemoteDataSource] Error en getCarteraClientes: "_s + err(e));
        throw;
    }
}

// Builds one customer's account from a typed phone. A registered customer is returned even with no
// debts; an unregistered phone needs at least one open sale or voucher. No result can mean no
// digits, nothing found or a failed request: the failure is logged but not raised, so the caller
// cannot tell these apart.
QCoro::Task<std::optional<CreditoCliente>> CreditosRemoteDataSource::getClienteCreditoPorTelefono(QString idNegocio,
                                                                                                  QString telefono) {
    const QString digitos = digitosTelefono(telefono);
    if (digitos.isEmpty()) co_return std::nullopt;
    try {
        // Doubles as a marker: while the account still has this name, no real one has been found.
        const QString provisional = u"Cliente "_s + digitos;
        CreditoCliente c;
        c.clienteNombre = provisional;
        c.clienteTelefono = digitos;
        // Several customers may share these digits; the creation order settles which one is taken,
        // and the limit leaves a single row.
        const auto cliente = co_await client_.from(u"clientes"_s)
                                 .select(u"id, nombre_completo, telefono, limite_credito"_s)
                                 .eq(u"telefono_digitos"_s, digitos)
                                 .order(u"creado_en"_s)
                                 .limit(1)
                                 .maybeSingle();
        QString filtro;
        if (cliente) {
            c.idCliente = texto(*cliente, "id");
            const QString nombre = JsonText::of(cliente->value(u"nombre_completo"_s));
            if (!nombre.isEmpty()) c.clienteNombre = nombre;
            c.limiteCredito = numero(*cliente, "limite_credito");
            // Matches records linked to the customer as well as those that only carry the phone.
            // Id 7 gives id_cliente.eq.7,telefono_digitos.eq. followed by the digits. Both values
            // go in through one arg call, so a percent sign in the first cannot be taken for the
            // second's place.
            filtro = u"id_cliente.eq.%1,telefono_digitos.eq.%2"_s.arg(*c.idCliente, digitos);
        }
        // Applies the same customer condition to both queries below. Without a registered customer
        // only the phone can match, and filtro is still empty, so it must not be used.
        auto porCliente = [&](backendkit::FilterBuilder q) {
            return cliente ? q.or_(filtro) : q.eq(u"telefono_digitos"_s, digitos);
        };
        // Checked again for each row, so the first real name found stays: the registered one, else
        // one from a sale, else one from a voucher.
        auto nombrePendiente = [&] { return c.clienteNombre.isEmpty() || c.clienteNombre == provisional; };
        const QJsonArray ventas = co_await porCliente(client_.from(u"ventas"_s)
                                                          .select(kSelectVentas)
                                                          .eq(u"id_negocio"_s, idNegocio)
                                                          .eq(u"metodo_pago"_s, u"credito"_s)
                                                          .neq(u"estado_venta"_s, u"cancelada"_s)
                                                          .eq(u"saldo_abierto"_s, true))
                                      .order(u"creado_en"_s);
        for (const DeudaItem& d : ticketsAbiertos(ventas)) {
            c.deudas.append(d);
            const QString n = d.nombreClienteMostrador.value_or(QString()).trimmed();
            if (!n.isEmpty() && nombrePendiente()) c.clienteNombre = n;
        }
        const QJsonArray vales = co_await porCliente(client_.from(u"vales_clientes"_s)
                                                         .select(u"*"_s)
                                                         .eq(u"id_negocio"_s, idNegocio)
                                                         .eq(u"estado"_s, u"pendiente"_s))
                                     .order(u"fecha"_s);
        for (const ValeCliente& vale : valesPendientes(vales)) {
            c.vales.append(vale);
            const QString n = vale.nombreCliente.trimmed();
            if (!n.isEmpty() && nombrePendiente()) c.clienteNombre = n;
        }
        if (!cliente && c.deudas.isEmpty() && c.vales.isEmpty()) co_return std::nullopt;
        // Uses the prefixes of construirCartera; the phone part here is the digits only.
        c.clave = cliente ? u"cli_"_s + *c.idCliente : u"tel_"_s + digitos;
        co_return cerrar(std::move(c));
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CreditosRemoteDataSource] Error en getClienteCreditoPorTelefono: "_s + err(e));
        co_return std::nullopt;
    }
}

// Joins employees with their credit movements. An employee without movements is still listed,
// while movements of someone not among the employees are left out.
QCoro::Task<QList<EmpleadoCartera>> CreditosRemoteDataSource::getCarteraEmpleados(QString idNegocio) {
    QJsonArray empleados, movimientos;
    try {
        // The profile arrives nested in each row under the key profiles. A row without one reads
        // as an empty object below, and the row's own fields or the default name take over.
        empleados = co_await client_.from(u"empleados_negocio"_s)
                        .select(u"id, nombre_pos, rol, telefono, profiles:id(display_name, telefono)"_s)
                        .eq(u"id_negocio"_s, idNegocio);
        movimientos = co_await client_.from(u"creditos_empleados"_s)
                          .select(u"*"_s)
                          .eq(u"id_negocio"_s, idNegocio)
                          .order(u"fecha"_s, false);
        // Grouping once avoids going through all movements for each employee, and appending keeps
        // the date order of the query within each group.
        QHash<QString, QList<CreditoEmpleado>> porEmpleado;
        for (const QJsonValue& v : movimientos) {
            const CreditoEmpleado m = CreditoEmpleadoModel::fromMap(v.toObject());
            porEmpleado[m.idEmpleado].append(m);
        }
        QList<EmpleadoCartera> out;
        for (const QJsonValue& v : empleados) {
            const QJsonObject row = v.toObject();
            EmpleadoCartera e;
            e.id = texto(row, "id");
            if (e.id.isEmpty()) continue;
            // The POS name, else the profile's; the profile's phone, else the row's own.
            const QJsonObject perfil = row.value(u"profiles"_s).toObject();
            const QString nombre = JsonText::of(row.value(u"nombre_pos"_s));
            const QString nombrePerfil = JsonText::of(perfil.value(u"display_name"_s));
            e.nombre = !nombre.trimmed().isEmpty()         ? nombre
                       : !nombrePerfil.trimmed().isEmpty() ? nombrePerfil
                                                           : u"Colaborador"_s;
            e.rol = JsonText::opt(row.value(u"rol"_s));
            e.telefono = JsonText::opt(perfil.value(u"telefono"_s));
            if (!e.telefono || e.telefono->trimmed().isEmpty()) e.telefono = JsonText::opt(row.value(u"telefono"_s));
            e.movimientos = porEmpleado.value(e.id);
            // A movement that is neither a charge nor a payment stays in the list but counts in no
            // total.
            for (const CreditoEmpleado& m : e.movimientos) {
                if (m.esCargo()) e.totalCargos += m.monto;
                if (m.esAbono()) e.totalAbonos += m.monto;
            }
            out.append(std::move(e));
        }
        // Employees in debt come first, and within each group the higher balance leads.
        std::stable_sort(out.begin(), out.end(), [](const EmpleadoCartera& a, const EmpleadoCartera& b) {
            if (a.tieneDeuda() != b.tieneDeuda()) return a.tieneDeuda();
            return a.saldo() > b.saldo();
        });
        co_return out;
    } catch (const std::exception& e) {
        Registro::advertencia(u"[CreditosRemoteDataSource] Error en getCarteraEmpleados: "_s + err(e));
        throw;
    }
}

namespace {
// A payment's activity entry, written by the payment function from its rows: the
// administrator who books it acts directly; the account's phone is its folio and
// its name is the one the entry gives.
QJsonObject auditoriaAbono(const std::optional<QString>& telefono = std::nullopt, const QString& nombre = {}) {
    // The phone and name are left out when blank, rather than sent as null or empty.
    QJsonObject a{{u"metodo_autorizacion"_s, u"admin_directo"_s}};
    if (telefono && !telefono->trimmed().isEmpty()) a.insert(u"cliente_telefono"_s, telefono->trimmed());
    if (!nombre.trimmed().isEmpty()) a.insert(u"cliente_nombre"_s, nombre.trimmed());
    return a;
}
}  // namespace

// Books one amount against a whole account. It only names the sales and vouchers that may receive
// it; how the amount is divided is not decided here. The ids come from the account as it was read,
// so a debt opened since then is not included.
QCoro::Task<ResultadoAbonoCredito> CreditosRemoteDataSource::registrarAbonoGeneralCliente(
    CreditoCliente cuenta, CreditosRepository::Abono abono) {
    QJsonArray ventas, vales;
    // Sales without a balance and vouchers no longer pending are not offered for payment. If none
    // remain, the lists go as empty arrays.
    for (const DeudaItem& d : cuenta.deudas)
        if (Money::isPositive(d.saldo)) ventas.append(d.idVenta);
    for (const ValeCliente& v : cuenta.vales)
        if (v.esPendiente()) vales.append(v.idVale);
    // The customer's name has its own argument here, so the activity entry is given only the
    // phone.
    const QJsonObject args{{u"p_id_negocio"_s, abono.idNegocio},
                           {u"p_monto"_s, abono.monto},
                           {u"p_ids_ventas"_s, ventas},
                           {u"p_ids_vales"_s, vales},
                           {u"p_nombre_cliente"_s, cuenta.clienteNombre},
                           {u"p_clave_cuenta"_s, cuenta.clave},
                           {u"p_metodo_pago"_s, abono.metodoPago},
                           {u"p_id_corte"_s, recortadoONulo(abono.idCorte)},
                           {u"p_id_grupo"_s, recortadoONulo(abono.idGrupo)},
                           {u"p_fecha"_s, fechaLocal()},
                           {u"p_id_operacion"_s, operacion(abono.idOperacion)},
                           {u"p_auditoria"_s, auditoriaAbono(cuenta.clienteTelefono)}};
    const QJsonValue r = co_await llamar(client_, u"fn_registrar_abono_general_cliente"_s, args, u"registrarAbonoGeneralCliente"_s);
    co_return resultadoDe(r.toObject());
}

// Pays a single voucher. No account is passed in, so the phone and name for the activity entry
// come from the payment itself.
QCoro::Task<ResultadoAbonoCredito> CreditosRemoteDataSource::registrarAbonoValeCliente(QString concepto, QString idVale,
                                                                                       CreditosRepository::Abono abono) {
    const QJsonObject args{{u"p_id_vale"_s, idVale},
                           {u"p_monto"_s, abono.monto},
                           {u"p_concepto"_s, concepto},
                           {u"p_metodo_pago"_s, abono.metodoPago},
                           {u"p_id_corte"_s, recortadoONulo(abono.idCorte)},
                           {u"p_id_grupo"_s, recortadoONulo(abono.idGrupo)},
                           {u"p_fecha"_s, fechaLocal()},
                           {u"p_id_operacion"_s, operacion(abono.idOperacion)},
                           {u"p_auditoria"_s, auditoriaAbono(abono.cuentaTelefono, abono.cuentaNombre)}};
    const QJsonValue r = co_await llamar(client_, u"fn_registrar_abono_vale_cliente"_s, args, u"registrarAbonoValeCliente"_s);
    co_return resultadoDe(r.toObject());
}

// Pays a single sale through a function with its own argument and reply names: the operation id
// travels as p_id_cobro, and no date, group or activity entry is sent.
QCoro::Task<ResultadoAbonoCredito> CreditosRemoteDataSource::registrarAbonoCliente(QString idVenta,
                                                                                   CreditosRepository::Abono abono) {
    const QJsonObject args{{u"p_id_venta"_s, idVenta},
                           {u"p_monto"_s, abono.monto},
                           {u"p_metodo_pago"_s, abono.metodoPago},
                           {u"p_id_corte"_s, recortadoONulo(abono.idCorte)},
                           {u"p_id_cobro"_s, operacion(abono.idOperacion)}};
    // The parentheses make the await finish first; without them toObject would be called on the
    // task instead of its value.
    const QJsonObject r = (co_await llamar(client_, u"fn_registrar_abono_credito_venta"_s, args, u"registrarAbonoCliente"_s)).toObject();
    ResultadoAbonoCredito out;
    out.texto = JsonText::of(r.value(u"concepto"_s));
    out.liquidacionTotal = r.value(u"liquidada"_s).toBool();
    // The reply is read only for the balance left, so the one before is worked back from it: 150
    // left after paying 50 gives 200. The amount is the one requested.
    out.monto = abono.monto;
    out.saldoRestante = numero(r, "saldo_pendiente");
    out.saldoAnterior = out.saldoRestante + abono.monto;
    out.idCorte = JsonText::opt(r.value(u"id_corte"_s));
    co_return out;
}

// Opens a voucher and returns it as read from the server's reply, not from the values sent. Phone,
// customer id, authoriser, cash cut and group are optional and go as null when blank.
QCoro::Task<ValeCliente> CreditosRemoteDataSource::crearValeCliente(CreditosRepository::NuevoVale vale) {
    const QJsonObject args{{u"p_id_negocio"_s, vale.idNegocio},
                           {u"p_monto"_s, vale.monto},
                           {u"p_concepto"_s, vale.concepto},
                           {u"p_nombre_cliente"_s, vale.nombreCliente},
                           {u"p_telefono_cliente"_s, recortadoONulo(vale.telefonoCliente)},
                           {u"p_id_cliente"_s, recortadoONulo(vale.idCliente)},
                           {u"p_autorizado_por"_s, recortadoONulo(vale.autorizadoPor)},
                           {u"p_id_corte"_s, recortadoONulo(vale.idCorte)},
                           {u"p_id_grupo"_s, recortadoONulo(vale.idGrupo)},
                           {u"p_fecha"_s, fechaLocal()},
                           {u"p_id_operacion"_s, operacion(vale.idOperacion)}};
    const QJsonValue r = co_await llamar(client_, u"fn_crear_vale_cliente"_s, args, u"crearValeCliente"_s);
    co_return ValeCliente::fromMap(r.toObject());
}

// The reply is not used: finishing without an exception is the only sign of success.
QCoro::Task<> CreditosRemoteDataSource::actualizarLimiteCreditoCliente(QString idCliente, QString idNegocio,
                                                                       double limite) {
    const QJsonObject args{{u"p_id_negocio"_s, idNegocio}, {u"p_id_cliente"_s, idCliente}, {u"p_limite"_s, limite}};
    co_await llamar(client_, u"fn_actualizar_limite_credito"_s, args, u"actualizarLimiteCreditoCliente"_s);
}

// Charges and payments of an employee share this function; tipo and subtipo are passed on as
// given, and the movement returned is built from the reply.
QCoro::Task<CreditoEmpleado> CreditosRemoteDataSource::registrarMovimientoEmpleado(
    CreditosRepository::MovimientoEmpleado m) {
    const QJsonObject args{{u"p_id_negocio"_s, m.idNegocio},
                           {u"p_id_empleado"_s, m.idEmpleado},
                           {u"p_tipo"_s, m.tipo},
                           {u"p_subtipo"_s, m.subtipo},
                           {u"p_monto"_s, m.monto},
                           {u"p_concepto"_s, m.concepto},
                           {u"p_notas"_s, recortadoONulo(m.notas)},
                           {u"p_id_corte"_s, recortadoONulo(m.idCorte)},
                           {u"p_id_grupo"_s, recortadoONulo(m.idGrupo)},
                           {u"p_fecha"_s, fechaLocal()},
                           {u"p_id_operacion"_s, operacion(m.idOperacion)}};
    const QJsonValue r = co_await llamar(client_, u"fn_registrar_movimiento_empleado"_s, args, u"registrarMovimientoEmpleado"_s);
    co_return CreditoEmpleadoModel::fromMap(r.toObject());
}

// Sends the business id along with the movement's. As with the limit, the reply is dropped and a
// failure arrives as an exception.
QCoro::Task<> CreditosRemoteDataSource::eliminarMovimientoEmpleado(QString idCredito, QString idNegocio) {
    const QJsonObject args{{u"p_id_negocio"_s, idNegocio}, {u"p_id_credito"_s, idCredito}};
    co_await llamar(client_, u"fn_eliminar_movimiento_empleado"_s, args, u"eliminarMovimientoEmpleado"_s);
}
