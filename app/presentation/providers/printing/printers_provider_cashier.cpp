// The cash-desk side of PrintersProvider: which printers take a user's cashier
// documents, the receipt and pre-bill, the cash-cut and tip-payout tickets, and
// the sales whose receipt this device already printed.

#include "presentation/providers/printing/printers_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include <backendkit/http_client.h>
#include <backendkit/qt_http_client.h>

#include "core/platform/line_printer_channel.h"
#include "core/printing/print_service.h"
#include "core/storage/device_preferences.h"
#include "data/services/printer_transport.h"
#include "data/services/raw_printer_backend.h"
#include "data/services/spooler_maintenance.h"
#include "core/platform/cups_printer_backend.h"
#include "core/platform/cups_spooler.h"
#include "core/platform/cups_spooler_maintenance.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/creditos_repository.h"
#include "core/utils/registro.h"

using namespace Qt::StringLiterals;

namespace {


// A mixed-role printer counts as a cashier printer as well, so it takes receipts alongside its
// other work.
bool esCajero(const PrinterConfig& p) { return p.role == PrinterRole::cajero || p.role == PrinterRole::mixta; }

// The QPointer turns null when the widget is destroyed, so this test still holds after a
// suspension, where a plain pointer could dangle.
bool sigueVisible(const QPointer<QWidget>& screen) { return screen && screen->isVisible(); }

// The address goes with the name in failure messages, so two printers with the same name can be
// told apart.
QString conDireccion(const PrinterConfig& p) { return p.name + u" ("_s + p.address + u")"_s; }

// Blank text becomes no value, so callers can go on to their next fallback with a single test: "
// Ana " gives "Ana", while "   " gives nullopt.
std::optional<QString> recortado(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// The receipt waits for the logo download, so this limit also bounds how long a slow server can
// hold up the paper.
constexpr auto kLogoTimeout = std::chrono::seconds(5);

}  // namespace

// The transport is built on a reference to the current backend, so it must go before that backend
// is released. The next call to transport() builds a new one on the replacement, or on the default
// backend when null was given.
void PrintersProvider::setPrinterBackend(std::shared_ptr<RawPrinterBackend> backend) {
    transport_.reset();
    printerBackend_ = std::move(backend);
}

// Builds the sending chain on first use and fills in just the parts that are missing, so a backend
// set through setPrinterBackend is kept. The backend and the spooler stay members because the
// transport is constructed from references to them.
PrinterTransport& PrintersProvider::transport() {
    if (!transport_) {
        // USB and system printers go through the system's print queues when it has them.
        std::shared_ptr<CupsSpooler> colas;
        // When both defaults are needed they share one spooler object. When both parts already
        // exist, none is created.
        if (!printerBackend_ || !spooler_) colas = std::make_shared<CupsSpooler>();
        if (!printerBackend_)
            printerBackend_ = std::make_shared<CupsPrinterBackend>(std::make_shared<LinePrinterChannel>(), colas);
        if (!spooler_) spooler_ = std::make_unique<CupsSpoolerMaintenance>(colas);
        transport_ = std::make_unique<PrinterTransport>(*printerBackend_, *spooler_);
    }
    return *transport_;
}

// Picks the channel by printer type. The arguments are taken by value because the coroutine may
// suspend while sending, and its frame must own them until the transport is done. Errors reach the
// caller when it awaits the task.
QCoro::Task<> PrintersProvider::_sendBytes(PrinterConfig printer, QByteArray bytes) {
    if (printer.type == PrinterType::network) {
        co_await transport().sendToNetworkPrinter(printer.address, printer.port, std::move(bytes));
        co_return;
    }
    // A Bluetooth record stamped with another device's id is refused before anything is sent. A
    // record without a device id passes, which matches the test in resolveCashierPrinters.
    if (printer.type == PrinterType::bluetooth && printer.deviceId && *printer.deviceId != deviceId_)
        throw std::runtime_error((u"La impresora \""_s + printer.name + u"\" está vinculada a otro dispositivo ("_s +
                                  *printer.deviceId + u"). Para usarla aquí, agrégala localmente."_s)
                                     .toStdString());
    if (printer.type == PrinterType::bluetooth) {
        co_await transport().sendToBluetoothPrinter(printer.address, std::move(bytes));
        co_return;
    }
    // What is neither network nor Bluetooth ends here. The name goes along with the address so the
    // transport has both to identify the device.
    co_await transport().sendToUsbPrinter(printer.address, printer.name, std::move(bytes));
}

// Goes from the most specific choice to the least: the printer assigned to the employee, the
// cashier printers linked to the user, a cashier printer this device can reach, then whatever
// exists. The order of the blocks is the priority, so moving one changes where receipts come out.
QList<PrinterConfig> PrintersProvider::resolveCashierPrinters(QWidget*, std::optional<QString> targetUserId) const {
    const std::optional<Empleado> activo = neighbours_.empleadoActivo ? neighbours_.empleadoActivo() : std::nullopt;
    const std::optional<UserProfile> perfil = neighbours_.perfil ? neighbours_.perfil() : std::nullopt;
    // An explicit target wins, then the active employee, then the signed-in profile. With none of
    // them the user stays empty and the per-user step below is skipped.
    std::optional<QString> usuario = targetUserId;
    if (!usuario && activo) usuario = activo->id;
    if (!usuario && perfil) usuario = perfil->id;

    std::optional<Empleado> empleado;
    if (usuario && neighbours_.empleados)
        for (const Empleado& e : neighbours_.empleados())
            if (e.id == *usuario) {
                empleado = e;
                break;
            }
    // A user without a row in the employee list is treated as the active employee for the assigned
    // printer, though the later match on idEmpleadoCajero still uses the original user id.
    if (!empleado) empleado = activo;

    const QList<PrinterConfig> todas = printers();
    // The employee row holds a stored copy of the printer. The current record is preferred over
    // that copy, so later changes such as the paper width take effect. It is sought by id, then
    // address, then name, since a printer added again may have a new id.
    if (empleado && empleado->impresoraCaja) {
        const PrinterConfig& asignada = *empleado->impresoraCaja;
        for (const PrinterConfig& p : todas)
            if (p.id == asignada.id) return {p};
        // Without this guard an assignment with no address would match the first printer whose
        // address is also empty. The name step below has the same guard.
        if (!asignada.address.isEmpty())
            for (const PrinterConfig& p : todas)
                if (p.address == asignada.address) return {p};
        if (!asignada.name.isEmpty())
            for (const PrinterConfig& p : todas)
                if (p.name.compare(asignada.name, Qt::CaseInsensitive) == 0) return {p};
        // No current record matches, so the stored copy itself is used. This gives a result even
        // when the list of printers is empty.
        return {asignada};
    }

    QList<PrinterConfig> cajeras;
    for (const PrinterConfig& p : todas)
        if (esCajero(p)) cajeras.append(p);
    // This is the one step that can return several printers: when two cashier printers are linked
    // to the user, both get the document. The other steps return a single printer, or none at the
    // very end.
    if (usuario) {
        QList<PrinterConfig> suyas;
        for (const PrinterConfig& p : cajeras)
            if (p.idEmpleadoCajero == *usuario) suyas.append(p);
        if (!suyas.isEmpty()) return suyas;
    }
    // Printers attached to this device come before network ones. Bluetooth printers stamped with
    // another device are passed over here because _sendBytes would refuse them.
    for (const PrinterConfig& p : cajeras)
        if (p.type == PrinterType::usb ||
            (p.type == PrinterType::bluetooth && (!p.deviceId || *p.deviceId == deviceId_)))
            return {p};
    for (const PrinterConfig& p : cajeras)
        if (p.type == PrinterType::network) return {p};
    // Among what is left, a printer that belongs to no cashier is taken before one linked to
    // somebody else.
    for (const PrinterConfig& p : cajeras)
        if (!p.idEmpleadoCajero) return {p};
    if (!cajeras.isEmpty()) return {cajeras.first()};
    // With no cashier printer at all, the first printer of any role is used, so even a kitchen
    // printer can receive the receipt.
    if (!todas.isEmpty()) return {todas.first()};
    return {};
}

// Without a catalogue source the list is empty; each sale line still gets a draft, with the
// generic product name.
DraftsPorDetalle PrintersProvider::_resolveDrafts(QWidget*, const Venta& venta) const {
    return _resolveDraftsFromCatalogo(neighbours_.productos ? neighbours_.productos() : QList<Producto>{}, venta);
}

// Rebuilds the line data a ticket needs by joining the sale with the catalogue. Names, category
// and options come from the catalogue as it is now, while quantities and amounts come from the
// sale.
DraftsPorDetalle PrintersProvider::_resolveDraftsFromCatalogo(const QList<Producto>& productos, const Venta& venta) {
    DraftsPorDetalle out;
    for (const DetalleVenta& linea : venta.detalles) {
        const Producto* producto = nullptr;
        for (const Producto& p : productos)
            if (linea.idProducto && p.id == *linea.idProducto) {
                producto = &p;
                break;
            }
        const ProductoVariante* variante = nullptr;
        // Variants are looked up inside the line's own product, so an unknown product also leaves
        // the variant name empty.
        if (linea.idVariante && producto)
            for (const ProductoVariante& v : producto->variantes)
                if (v.idVariante == *linea.idVariante) {
                    variante = &v;
                    break;
                }
        QList<QJsonObject> opciones;
        // The chosen options are matched by id against the product's present groups. An option
        // that has since left the catalogue is dropped from the draft, though the line's price
        // still includes whatever was charged.
        if (producto)
            for (const QJsonObject& elegida : linea.opciones) {
                const QJsonValue idValue = elegida.value(u"id"_s);
                if (idValue.isUndefined() || idValue.isNull()) continue;
                // Option ids may be stored as text or as numbers. A numeric 12 becomes "12" here,
                // so it can equal the catalogue's text id.
                const QString id = idValue.isString() ? idValue.toString() : idValue.toVariant().toString();
                for (const GrupoPersonalizacion& grupo : producto->gruposPersonalizacion)
                    for (const OpcionPersonalizacion& o : grupo.opciones)
                        if (o.id == id) {
                            opciones.append(QJsonObject{
                                {u"id"_s, o.id}, {u"nombre"_s, o.nombre}, {u"precioExtra"_s, o.precioAdicional}});
                            break;
                        }
            }
        DetalleVentaDraft d;
        d.idDetalle = linea.idDetalle;
        d.idProducto = linea.idProducto.value_or(QString());
        d.idCategoria = producto ? producto->idCategoria : std::nullopt;
        d.idVariante = linea.idVariante;
        d.opciones = opciones;
        d.cantidad = linea.cantidad;
        // The price and subtotal are those recorded with the sale. A catalogue price changed from
        // 50 to 60 afterwards still prints as 50.
        d.precioUnitario = linea.precioUnitario;
        d.subtotal = linea.subtotal;
        d.notas = linea.notasCocina;
        // A line whose product is no longer in the catalogue still prints, under this generic
        // name.
        d.nombreProducto = producto ? producto->nombre : u"Producto"_s;
        d.nombreVariante = variante ? std::optional<QString>(variante->nombre) : std::nullopt;
        out.insert(linea.idDetalle, d);
    }
    return out;
}

// Returns the raw logo bytes, or nothing when the logo is switched off, unset or fails to load.
// Read and download errors end as a log entry, so a broken logo does not stop the receipt.
QCoro::Task<std::optional<QByteArray>> PrintersProvider::_loadLogoBytes(QWidget*) {
    const PrinterSettings ajustes = state_.settings;
    if (!ajustes.showLogo) co_return std::nullopt;
    // Only the chosen logo file is read from disk; the business's address is
    // downloaded, never taken as a path.
    bool esArchivo = false;
    QString fuente;
    // The logo file chosen on this device takes priority over the business's address; the latter
    // is looked at only when no local path is set.
    if (ajustes.logoLocalPath && !ajustes.logoLocalPath->isEmpty()) {
        fuente = *ajustes.logoLocalPath;
        esArchivo = true;
    } else if (neighbours_.negocio) {
        const std::optional<Negocio> negocio = neighbours_.negocio();
        if (negocio && negocio->urlLogo) fuente = *negocio->urlLogo;
    }
    if (fuente.isEmpty()) co_return std::nullopt;
    // The cache holds one logo, keyed by its path or address, so a different source causes a new
    // load. An empty body does not count as cached and is fetched again next time.
    if (!logoCache_.isEmpty() && logoCacheSource_ == fuente) co_return std::optional<QByteArray>(logoCache_);
    try {
        if (esArchivo) {
            QFile file(fuente);
            // The isFile test rejects directories and missing paths before the read.
            if (!QFileInfo(fuente).isFile() || !file.open(QIODevice::ReadOnly)) co_return std::nullopt;
            const QByteArray bytes = file.readAll();
            logoCache_ = bytes;
            logoCacheSource_ = fuente;
            co_return bytes;
        }
        if (!fuente.startsWith(u"http://"_s) && !fuente.startsWith(u"https://"_s)) co_return std::nullopt;
        // The default client is stored among the neighbours, so later downloads reuse it instead
        // of creating another.
        if (!neighbours_.http) neighbours_.http = std::make_shared<backendkit::QtHttpClient>();
        // This local copy keeps the client alive during the request, even if setNeighbours
        // replaces it or the provider goes away meanwhile.
        std::shared_ptr<backendkit::HttpClient> http = neighbours_.http;
        backendkit::HttpRequest request;
        request.url = QUrl(fuente);
        request.timeout = kLogoTimeout;
        // The copied flag outlives the provider. It has to be read right after the await, before
        // logoCache_ or any other member is touched.
        const std::shared_ptr<bool> vivo = vivo_;
        const backendkit::HttpResponse reply = co_await http->send(std::move(request));
        if (!*vivo || reply.status != 200) co_return std::nullopt;
        logoCache_ = reply.body;
        logoCacheSource_ = fuente;
        co_return reply.body;
    } catch (const std::exception& e) {
        Registro::advertencia(u"[PrintersProvider] Error al cargar bytes de logo ("_s + fuente + u"): "_s + errorText(e));
    }
    co_return std::nullopt;
}

// An empty business name is treated like a missing business, so the ticket heading is not left
// blank.
QString PrintersProvider::nombreNegocio() const {
    const std::optional<Negocio> negocio = neighbours_.negocio ? neighbours_.negocio() : std::nullopt;
    if (negocio && !negocio->nombre.isEmpty()) return negocio->nombre;
    return u"Mi Negocio"_s;
}

// Gathers the optional data first (logo, attendant, payments, points, debt), then builds and sends
// the receipt. A failed lookup just leaves its part out; building or sending errors are thrown to
// the caller. After each await self is tested before members are used again, and a destroyed
// provider ends the work silently.
QCoro::Task<> PrintersProvider::printCashierReceiptOn(QWidget* screen, Venta venta, PrinterConfig printer,
                                                      DraftsPorDetalle drafts, bool esPrecuenta) {
    QPointer<PrintersProvider> self(this);
    const std::optional<Negocio> negocio = neighbours_.negocio ? neighbours_.negocio() : std::nullopt;
    const std::optional<QByteArray> logo = co_await _loadLogoBytes(screen);
    if (!self) co_return;

    // The employee list is needed to turn the sale's user id into a name, so it is loaded when
    // still empty. A failure is ignored because the name has further fallbacks below.
    if (neighbours_.empleados && neighbours_.empleados().isEmpty() && !venta.idNegocio.isEmpty() &&
        neighbours_.cargarEmpleados) {
        try {
            const QString idNegocio = venta.idNegocio;
            co_await neighbours_.cargarEmpleados(idNegocio);
        } catch (...) {
        }
        if (!self) co_return;
    }

    const std::optional<UserProfile> perfil = neighbours_.perfil ? neighbours_.perfil() : std::nullopt;
    std::optional<QString> atendio;
    // The name belongs to the user recorded on the sale: first from the employee list, then from
    // the profile, but only when the profile is that same user.
    if (const std::optional<QString> idUsuario = recortado(venta.idUsuario)) {
        if (neighbours_.empleados)
            for (const Empleado& e : neighbours_.empleados())
                if (e.id == *idUsuario) {
                    atendio = recortado(e.nombre);
                    break;
                }
        if (!atendio && perfil && *idUsuario == perfil->id) atendio = perfil->nombre.trimmed();
    }
    // The person now at the till stands in only for counter sales, meaning an origin of "pos" or
    // none. For other origins the field stays empty, so the ticket does not credit someone who did
    // not attend the sale.
    if ((!atendio || atendio->isEmpty()) && (!venta.origenVenta || *venta.origenVenta == u"pos"_s)) {
        const std::optional<Empleado> activo = neighbours_.empleadoActivo ? neighbours_.empleadoActivo() : std::nullopt;
        const std::optional<QString> nombreActivo = activo ? recortado(activo->nombre) : std::nullopt;
        if (nombreActivo) atendio = nombreActivo;
        else if (perfil) atendio = perfil->nombre.trimmed();
    }

    // No value means the payments could not be looked up; an empty list means the lookup worked
    // and found none. The receipt builder receives that difference.
    std::optional<QList<MovimientoCaja>> pagos;
    if (!venta.idNegocio.isEmpty() && !venta.idVenta.isEmpty() && neighbours_.abonosDeVenta) {
        try {
            // By the sale's id: a folio inside a concept also matches longer folios.
            const QString idNegocio = venta.idNegocio, idVenta = venta.idVenta;
            pagos = co_await neighbours_.abonosDeVenta(idNegocio, idVenta);
        } catch (const std::exception& e) {
            Registro::advertencia(u"[PrintersProvider] Error al obtener abonos de venta para ticket: "_s + errorText(e));
        }
        if (!self) co_return;
    }

    // A paid sale showing zero earned points is checked against its stored row. A nonzero count is
    // taken as it is, which saves the query.
    if (venta.puntosGanados == 0 && venta.estadoVenta == EstadoVenta::pagada && neighbours_.puntosDeVenta) {
        try {
            const QString idVenta = venta.idVenta;
            const std::optional<QJsonObject> row = co_await neighbours_.puntosDeVenta(idVenta);
            if (row) {
                Venta::Patch patch;
                patch.puntosGanados = row->value(u"puntos_ganados"_s).toInt(0);
                const QJsonValue canjeados = row->value(u"puntos_canjeados"_s);
                // Redeemed points enter the patch only when the row holds a number; otherwise the
                // field is left unset. The discount below follows the same rule.
                if (canjeados.isDouble()) patch.puntosCanjeados = canjeados.toInt();
                const QJsonValue descuento = row->value(u"descuento_puntos"_s);
                if (descuento.isDouble()) patch.descuentoPuntos = descuento.toDouble();
                else if (descuento.isString()) {
                    // The discount may arrive as text. "12.50" is read as 12.5, and text that does
                    // not parse is left out rather than turned into a zero discount.
                    bool ok = false;
                    const double d = descuento.toString().toDouble(&ok);
                    if (ok) patch.descuentoPuntos = d;
                }
                venta = venta.copyWith(patch);
            }
        } catch (const std::exception& e) {
            Registro::advertencia(u"[PrintersProvider] Error al refrescar puntos de fidelidad para ticket: "_s + errorText(e));
        }
        if (!self) co_return;
    }

    std::optional<double> deuda;
    // The customer's total debt is printed on credit sales only. The repository is a plain pointer
    // that this class does not own, so it must live through the awaits below.
    if (venta.metodoPago == MetodoPago::credito && !venta.idNegocio.isEmpty() && neighbours_.creditos) {
        try {
            const QString idNegocio = venta.idNegocio;
            // The phone number decides when present, and an unknown phone then leaves the debt
            // empty. The customer id is tried only for sales without a phone, by searching the
            // business's whole list of credit customers.
            if (const std::optional<QString> telefono = recortado(venta.telefonoCliente)) {
                const QString tel = *telefono;
                const std::optional<CreditoCliente> cuenta =
                    co_await neighbours_.creditos->getClienteCreditoPorTelefono(idNegocio, tel);
                // The balance and the vouchers owed are added: a balance of 300 with 50 in
                // vouchers prints 350.
                if (cuenta) deuda = cuenta->saldo + cuenta->totalValesAdeudado();
            } else if (const std::optional<QString> idCliente = recortado(venta.idCliente)) {
                const QList<CreditoCliente> cartera = co_await neighbours_.creditos->getCarteraClientes(idNegocio);
                for (const CreditoCliente& c : cartera)
                    if (c.idCliente == *idCliente) {
                        deuda = c.totalDeudaConsolidada();
                        break;
                    }
            }
        } catch (const std::exception& e) {
            Registro::advertencia(u"[PrintersProvider] Aviso al consultar deuda consolidada para ticket: "_s + errorText(e));
        }
        if (!self) co_return;
    }

    Registro::advertencia(u"[PrintersProvider] Generando bytes para la venta "_s + venta.idVenta + u" (precuenta: "_s +
            (esPrecuenta ? u"true"_s : u"false"_s) + u")..."_s);
    try {
        CashierReceiptInput in;
        in.venta = venta;
        in.drafts = drafts;
        in.preCuenta = esPrecuenta;
        in.logo = logo.value_or(QByteArray());
        in.direccionNegocio = negocio ? negocio->direccion : std::nullopt;
        in.nombreNegocio = negocio && !negocio->nombre.isEmpty() ? negocio->nombre : u"Mi Negocio"_s;
        in.telefonoNegocio = negocio ? negocio->telefono : std::nullopt;
        in.nombreAtendio = atendio;
        // The layout depends on the paper width of this printer, which is why the bytes are
        // generated per printer and not shared among them.
        in.paperWidth = printer.paperWidth;
        in.settings = state_.settings;
        in.pagos = pagos;
        in.deudaCredito = deuda;
        QByteArray bytes = PrintService::instance().generateCashierReceiptBytes(in);
        Registro::advertencia(u"[PrintersProvider] Bytes generados exitosamente. Cantidad: "_s + QString::number(bytes.size()) +
                u" bytes."_s);
        if (bytes.isEmpty()) Registro::advertencia(u"[PrintersProvider] ADVERTENCIA: La lista de bytes a enviar está vacía."_s);
        co_await _sendBytes(printer, std::move(bytes));
        // Marking happens after the sending has completed without error. A pre-bill is left
        // unmarked, so the later receipt still counts as not yet printed.
        if (self && !esPrecuenta) marcarTicketImpreso(venta.idVenta);
    } catch (const std::exception& e) {
        Registro::advertencia(u"[PrintersProvider] ERROR CRÍTICO al generar o enviar ticket de caja: "_s + errorText(e));
        // Rethrown after logging, so printCashierTicket can count this printer as failed and go on
        // to the next.
        throw;
    }
}

// Sends to the resolved printers one after another. Each printer's error is caught inside the
// loop, so one that is switched off does not keep the others from printing.
QCoro::Task<> PrintersProvider::printCashierTicket(QWidget* screen, Venta venta, std::optional<DraftsPorDetalle> drafts,
                                                   bool esPrecuenta) {
    // The screen may close while a printer is being awaited. Printing carries on in that case and
    // only the messages are dropped.
    QPointer<QWidget> pantalla(screen);
    QPointer<PrintersProvider> self(this);
    const QList<PrinterConfig> impresoras = resolveCashierPrinters(screen);
    if (impresoras.isEmpty()) {
        Registro::advertencia(u"[PrintersProvider] No hay impresoras de caja configuradas."_s);
        if (sigueVisible(pantalla))
            avisos_->advertencia(u"No hay ninguna impresora de caja configurada para esta estación/cajero."_s,
                                      Avisos::kLargoMs);
        co_return;
    }
    // Line data given by the caller replaces the catalogue lookup completely. It is settled once,
    // before the loop, so the printers all get the same lines.
    const DraftsPorDetalle lineas = drafts ? *drafts : _resolveDrafts(screen, venta);
    int exitos = 0;
    QStringList fallidas;
    for (const PrinterConfig& printer : impresoras) {
        try {
            co_await printCashierReceiptOn(pantalla.data(), venta, printer, lineas, esPrecuenta);
            Registro::advertencia(u"[PrintersProvider] Ticket de caja enviado exitosamente a "_s + printer.name);
            ++exitos;
        } catch (const std::exception& e) {
            Registro::advertencia(u"[PrintersProvider] Error al imprimir ticket de caja ("_s + printer.name + u"): "_s + errorText(e));
            fallidas << conDireccion(printer);
        }
        // After the await the provider may be gone; leaving here protects the later use of avisos_
        // and the other members.
        if (!self) co_return;
    }
    // printCashierReceiptOn has already marked the sale when it succeeded; marcarTicketImpreso
    // ignores an id it knows, so this repeat neither saves nor signals again.
    if (exitos > 0 && !esPrecuenta) marcarTicketImpreso(venta.idVenta);
    if (!sigueVisible(pantalla)) co_return;
    // A table sale still awaiting payment is called a pre-bill in the message, even when the
    // caller did not ask for one. This affects the wording only, not the marking above.
    const bool precuenta = esPrecuenta || (venta.estadoVenta == EstadoVenta::pendientePago && venta.idMesa);
    const QString palabra = precuenta ? u"Precuenta"_s : u"Ticket de caja"_s;
    // A single failure decides the message. With three printers and one failure, the user sees an
    // error naming that one, and the two successes appear only in the log.
    if (!fallidas.isEmpty()) {
        avisos_->error(u"No se pudo conectar con la impresora de caja: "_s + fallidas.join(u", "_s) +
                                    u". Verifica que esté encendida y en la red local."_s,
                                Avisos::kLargoMs);
    } else if (exitos == 1) {
        // One success and no failure means there was exactly one printer, so first() is the one
        // that printed.
        avisos_->exito(palabra + u" impreso correctamente en "_s + impresoras.first().name + u"."_s,
                                  Avisos::kLargoMs);
    } else if (exitos > 1) {
        avisos_->exito(palabra + u" impreso en "_s + QString::number(exitos) + u" impresoras."_s,
                                  Avisos::kLargoMs);
    }
}

// Fills the list, which keeps the order of printing, and the set, which answers esTicketImpreso
// quickly. Both must hold the same ids, so a repeated stored id is added to neither.
void PrintersProvider::_loadTicketsImpresos() {
    ticketsImpresos_.clear();
    ticketsImpresosSet_.clear();
    const std::optional<QStringList> stored = prefs_.getStringList(QString::fromLatin1(kTicketsImpresosKey));
    if (!stored) return;
    for (const QString& id : *stored)
        if (!ticketsImpresosSet_.contains(id)) {
            ticketsImpresosSet_.insert(id);
            ticketsImpresos_.append(id);
        }
}

void PrintersProvider::_saveTicketsImpresos() {
    QStringList guardar(ticketsImpresos_.begin(), ticketsImpresos_.end());
    // The newest ids are at the end, so the cut drops the oldest: with 503 ids, mid(3) keeps the
    // last 500. Only the saved copy is shortened, not the lists in memory.
    if (guardar.size() > kTicketsImpresosGuardados) guardar = guardar.mid(guardar.size() - kTicketsImpresosGuardados);
    // The write is started and not awaited, so it has to catch its own errors. The lambda captures
    // nothing, because captures would vanish with the temporary lambda while the coroutine is
    // suspended; its parameters live in the coroutine frame. The preferences are held by reference
    // and must outlive the write.
    [](DevicePreferences& p, QStringList ids) -> QCoro::Task<> {
        try {
            co_await p.setStringList(QString::fromLatin1(kTicketsImpresosKey), std::move(ids));
        } catch (const std::exception& e) {
            Registro::advertencia(u"[PrintersProvider] No se pudieron guardar los tickets impresos: "_s + errorText(e));
        }
    }(prefs_, std::move(guardar));
}

// An empty or known id returns early, so saving and changed() happen once per sale. The set and
// the list are updated before saving, since the save reads the list.
void PrintersProvider::marcarTicketImpreso(const QString& idVenta) {
    if (idVenta.isEmpty() || ticketsImpresosSet_.contains(idVenta)) return;
    ticketsImpresosSet_.insert(idVenta);
    ticketsImpresos_.append(idVenta);
    _saveTicketsImpresos();
    emit changed();
}

QString PrintersProvider::stationName() const {
    // The first cashier printer in the shared-then-local order decides. If it has no name, the
    // default is returned and no later printer is tried.
    for (const PrinterConfig& p : printers())
        if (esCajero(p)) return p.name.isEmpty() ? u"Caja Principal"_s : p.name;
    return u"Caja Principal"_s;
}

// Prints the cash cut with amounts already calculated by the caller; nothing is added up or
// checked here. As with receipts, each printer succeeds or fails on its own, and the outcome is
// told at the end if the screen is still visible.
QCoro::Task<> PrintersProvider::printCorteCajaTicket(QWidget* screen, CorteCaja corte, QString nombreCajero,
                                                     int numeroVentas, QList<MovimientoCaja> movimientos,
                                                     double diferencia, double efectivoEsperado,
                                                     double efectivoContado, double entradasEfectivo,
                                                     double reembolsosEfectivo, double salidasEfectivo,
                                                     double ventasBilletera, double ventasEfectivo,
                                                     double ventasTarjeta, double ventasTransferencia) {
    QPointer<QWidget> pantalla(screen);
    QPointer<PrintersProvider> self(this);
    QList<PrinterConfig> impresoras = resolveCashierPrinters(screen);
    // If the acting user leads to no printer, the owner of the cut is tried, because that employee
    // may have an assigned printer even when the list is empty.
    if (impresoras.isEmpty() && !corte.idUsuario.isEmpty()) impresoras = resolveCashierPrinters(screen, corte.idUsuario);
    if (impresoras.isEmpty()) {
        Registro::advertencia(u"[PrintersProvider] No hay impresoras de caja configuradas para el corte."_s);
        if (sigueVisible(pantalla))
            avisos_->advertencia(u"No hay ninguna impresora de caja configurada para este operador/caja."_s,
                                      Avisos::kLargoMs);
        co_return;
    }
    const QString negocio = nombreNegocio();
    int exitos = 0;
    QStringList fallidas;
    for (const PrinterConfig& printer : impresoras) {
        try {
            CorteCajaTicketInput in;
            // The station shown on the paper is the printer's own name, so copies from different
            // printers carry different stations.
            in.nombreEstacion = printer.name;
            in.nombreCajero = nombreCajero;
            in.numeroVentas = numeroVentas;
            in.corte = corte;
            in.movimientos = movimientos;
            in.diferencia = diferencia;
            in.efectivoEsperado = efectivoEsperado;
            in.efectivoContado = efectivoContado;
            in.entradasEfectivo = entradasEfectivo;
            in.reembolsosEfectivo = reembolsosEfectivo;
            in.salidasEfectivo = salidasEfectivo;
            in.nombreNegocio = negocio;
            in.paperWidth = printer.paperWidth;
            in.ventasBilletera = ventasBilletera;
            in.ventasEfectivo = ventasEfectivo;
            in.ventasTarjeta = ventasTarjeta;
            in.ventasTransferencia = ventasTransferencia;
            QByteArray bytes = PrintService::instance().generateCorteCajaReceiptBytes(in);
            co_await _sendBytes(printer, std::move(bytes));
            Registro::advertencia(u"[PrintersProvider] Ticket de corte de caja enviado exitosamente a "_s + printer.name);
            ++exitos;
        } catch (const std::exception& e) {
            Registro::advertencia(u"[PrintersProvider] Error al imprimir ticket de corte de caja ("_s + printer.name + u"): "_s +
                    errorText(e));
            fallidas << conDireccion(printer);
        }
        if (!self) co_return;
    }
    if (!sigueVisible(pantalla)) co_return;
    if (!fallidas.isEmpty())
        avisos_->error(u"No se pudo conectar con la impresora de caja para el corte: "_s +
                                fallidas.join(u", "_s) + u". Verifica la conexión de red."_s,
                                Avisos::kNormalMs);
    else if (exitos == 1)
        avisos_->exito(u"Ticket de corte de caja impreso correctamente en "_s + impresoras.first().name +
                                  u"."_s);
    else if (exitos > 1)
        avisos_->exito(u"Ticket de corte de caja impreso en "_s + QString::number(exitos) +
                                  u" impresoras."_s);
}

// Prints two numbered copies of the tip receipt on each resolved printer.
QCoro::Task<> PrintersProvider::printTipSettlementTicket(QWidget* screen, QString nombreCajero, QString nombreEmpleado,
                                                         QString referencia, double monto) {
    QPointer<QWidget> pantalla(screen);
    QPointer<PrintersProvider> self(this);
    const QList<PrinterConfig> impresoras = resolveCashierPrinters(screen);
    // Without a printer this ends with a log entry alone; no message is shown, unlike the receipt
    // and the cash cut.
    if (impresoras.isEmpty()) {
        Registro::advertencia(u"[PrintersProvider] No hay impresoras de caja configuradas para comprobante de propinas."_s);
        co_return;
    }
    const QString negocio = nombreNegocio();
    int exitos = 0;
    QStringList fallidas;
    for (const PrinterConfig& printer : impresoras) {
        try {
            // Both copies share one try block: an error in copy 1 skips copy 2, and an error in
            // copy 2 lists the printer as failed although one paper may already be out.
            for (int copia = 1; copia <= 2; ++copia) {
                QByteArray bytes = PrintService::instance().generateTipSettlementTicketBytes(
                    nombreCajero, nombreEmpleado, referencia, negocio, copia, monto, printer.paperWidth);
                co_await _sendBytes(printer, std::move(bytes));
                // Tested between copies as well, because the next pass calls _sendBytes on this
                // object.
                if (!self) co_return;
            }
            Registro::advertencia(u"[PrintersProvider] 2 Copias de comprobante de propinas enviadas a "_s + printer.name);
            ++exitos;
        } catch (const std::exception& e) {
            Registro::advertencia(u"[PrintersProvider] Error al imprimir comprobante de propinas ("_s + printer.name + u"): "_s +
                    errorText(e));
            fallidas << conDireccion(printer);
        }
        if (!self) co_return;
    }
    if (!sigueVisible(pantalla)) co_return;
    if (!fallidas.isEmpty())
        avisos_->error(u"Error al imprimir comprobante en: "_s + fallidas.join(u", "_s) +
                                u". Verifica la conexión."_s);
    else if (exitos == 1)
        avisos_->exito(u"Comprobante de propina (2 copias) impreso en "_s + impresoras.first().name + u"."_s);
    else if (exitos > 1)
        avisos_->exito(u"Comprobante de propina impreso en "_s + QString::number(exitos) +
                                  u" impresoras."_s);
}

// Sends bytes the caller has already built, so they are the same for each printer whatever its
// paper width. The result tells the caller whether at least one printer took them.
QCoro::Task<bool> PrintersProvider::imprimirBytesCustom(QWidget* screen, QByteArray bytes, QString label) {
    QPointer<QWidget> pantalla(screen);
    QPointer<PrintersProvider> self(this);
    const QList<PrinterConfig> impresoras = resolveCashierPrinters(screen);
    if (impresoras.isEmpty()) {
        if (sigueVisible(pantalla))
            avisos_->advertencia(u"No hay impresoras de caja activas configuradas."_s, Avisos::kLargoMs);
        co_return false;
    }
    int exitos = 0;
    QStringList fallidas;
    for (const PrinterConfig& printer : impresoras) {
        try {
            // The bytes are passed as a copy and not moved, because the next printer in the loop
            // needs them too. QByteArray shares its data, so the copy is cheap.
            co_await _sendBytes(printer, bytes);
            ++exitos;
        } catch (const std::exception& e) {
            Registro::advertencia(u"[PrintersProvider] Error al imprimir "_s + label + u" en "_s + printer.name + u": "_s + errorText(e));
            fallidas << conDireccion(printer);
        }
        // If the provider is gone, the remaining printers are skipped and the result reflects
        // those that had already succeeded.
        if (!self) co_return exitos > 0;
    }
    if (sigueVisible(pantalla)) {
        // Here one success is enough for the success message: with two of three printers done it
        // reports 2, and the failed one is found only in the log. The error message appears when
        // none worked.
        if (exitos > 0)
            avisos_->exito(label + u" impreso con éxito ("_s + QString::number(exitos) + u" impresora(s))."_s,
                                      Avisos::kLargoMs);
        else
            avisos_->error(u"Error al imprimir "_s + label + u" en: "_s + fallidas.join(u", "_s) +
                                        u". Verifica la conexión."_s,
                                    Avisos::kLargoMs);
    }
    co_return exitos > 0;
}
