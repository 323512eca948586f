// The kitchen side of PrintersProvider: whether paper is wanted, the kitchen
// stations, what changed in an edited order, each cook's filter, and the
// kitchen and cancellation papers of every station.

#include "presentation/providers/printing/printers_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QMap>

#include <algorithm>
#include <stdexcept>

#include "core/printing/print_service.h"
#include "domain/errors/error_text.h"
#include "core/utils/registro.h"

using namespace Qt::StringLiterals;

namespace {


// Turns a sale into kitchen papers, one set for each station that has something to prepare or
// cancel. printKitchenTickets loads the modules and employees, decides whether paper is wanted,
// and pairs cooks or a general kitchen with printers through resolverImpresoraViva. For an edited
// order it compares the two carts by the text signatures from firmaLinea, giving added lines and
// cancelled ones. A map of drafts keyed by line id then serves both filtrarParaEstacion, which
// cuts the lines to a station's filter, and the ticket builders, so each cancelled line gets a
// draft there too. Stations are served one after another, and the outcome is shown as a single
// message on a visible screen.
bool mostrada(const QPointer<QWidget>& w) { return w && w->isVisible(); }

// Ids in JSON may be text or numbers; 12 becomes "12", so both forms compare equal. A missing or
// null value gives an empty string.
QString texto(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isUndefined() || v.isNull()) return {};
    return v.toVariant().toString();
}

// A filter's id list; absent counts as empty, anything but a list is malformed.
QStringList listaFiltro(const QJsonObject& filtro, const QString& clave) {
    const QJsonValue v = filtro.value(clave);
    if (v.isUndefined() || v.isNull()) return {};
    if (!v.isArray()) throw std::runtime_error(("filtro_kds." + clave + " no es una lista").toStdString());
    QStringList out;
    for (const QJsonValue& e : v.toArray()) out << texto(e);
    return out;
}

// The signature decides whether two lines are the same dish. Options are taken by value and
// sorted, so the order of choosing them does not matter: product p1, no variant, options b and a,
// note "sin sal" gives "p1||a,b|sin sal". Price and names are not part of it.
QString firma(const QString& producto, const QString& variante, QStringList opciones, const QString& notas) {
    std::sort(opciones.begin(), opciones.end());
    return producto + u"|"_s + variante + u"|"_s + opciones.join(u","_s) + u"|"_s + notas;
}

Empleado estacionGeneral(const QString& id, const QString& nombre, UserRole rol) {
    Empleado e;
    e.id = id;
    e.nombre = nombre;
    e.rol = rol;
    e.estadoAcceso = true;
    e.enviarComanda = true;
    e.modoGeneral = false;
    return e;
}

// The kitchen printer wins over the till printer. With neither set the result is empty, which the
// station loop reads as a cook whose printer switch is off.
std::optional<PrinterConfig> impresoraGuardada(const Empleado& e) {
    if (e.impresoraCocina) return e.impresoraCocina;
    return e.impresoraCaja;
}

}  // namespace

// Both overloads must feed firma the same fields in the same order, because printKitchenTickets
// looks up signatures of drafts among those of cart items. A missing variant or note becomes empty
// text, matching a draft that lacks it.
QString PrintersProvider::firmaLinea(const CartItem& item) {
    QStringList opciones;
    for (const OpcionPersonalizacion& o : item.opciones) opciones << o.id;
    return firma(item.producto.id, item.variante ? item.variante->idVariante : QString(), opciones,
                 item.notas.value_or(QString()));
}

QString PrintersProvider::firmaLinea(const DetalleVentaDraft& draft) {
    QStringList opciones;
    // Draft options are JSON objects, so the id goes through texto to give the same text as a cart
    // option's id.
    for (const QJsonObject& o : draft.opciones) opciones << texto(o.value(u"id"_s));
    return firma(draft.idProducto, draft.idVariante.value_or(QString()), opciones, draft.notas.value_or(QString()));
}

// Swaps a saved printer for its current entry in printers(), so that later changes to it take
// effect. The match is tried by id, then by address, then by name without regard to case; empty
// addresses and names are skipped, as two blanks would otherwise count as a match. The result is
// empty only if nothing was saved and no printer is assigned to the employee.
std::optional<PrinterConfig> PrintersProvider::resolverImpresoraViva(const std::optional<PrinterConfig>& guardada,
                                                                     const std::optional<QString>& idEmpleado) const {
    const QList<PrinterConfig> todas = printers();
    if (guardada) {
        for (const PrinterConfig& p : todas)
            if (p.id == guardada->id) return p;
        if (!guardada->address.isEmpty())
            for (const PrinterConfig& p : todas)
                if (!p.address.isEmpty() && p.address == guardada->address) return p;
        if (!guardada->name.isEmpty())
            for (const PrinterConfig& p : todas)
                if (!p.name.isEmpty() && p.name.compare(guardada->name, Qt::CaseInsensitive) == 0) return p;
        // With no current entry, the saved copy is used as it stands, except for a Bluetooth
        // printer carrying the id of another device. For that one the printer assigned to the
        // employee is tried first, and the saved copy is the last resort.
        if (guardada->type != PrinterType::bluetooth || !guardada->deviceId || guardada->deviceId->isEmpty() ||
            *guardada->deviceId == deviceId_)
            return guardada;
    }
    if (!idEmpleado) return guardada;
    for (const PrinterConfig& p : todas)
        if (p.idEmpleadoCocina == *idEmpleado) return p;
    return guardada;
}

// A product list takes precedence over a category list. With products [p1] and categories [c1], a
// line of p2 in category c1 is left out, because categories count only while the product list is
// empty. No filter, or one with both lists empty, lets every line through.
QList<DetalleVenta> PrintersProvider::filtrarParaEstacion(const QList<DetalleVenta>& lineas,
                                                          const std::optional<QJsonObject>& filtro,
                                                          const DraftsPorDetalle& drafts) {
    if (!filtro) return lineas;
    const QStringList categorias = listaFiltro(*filtro, u"categorias"_s);
    const QStringList productos = listaFiltro(*filtro, u"productos"_s);
    if (categorias.isEmpty() && productos.isEmpty()) return lineas;
    QList<DetalleVenta> out;
    for (const DetalleVenta& l : lineas) {
        const auto draft = drafts.constFind(l.idDetalle);
        // The product id comes from the line and falls back to its draft. The category is read
        // from the draft alone, so a category filter drops a line that has no draft or whose draft
        // has no category.
        QString producto = l.idProducto.value_or(QString());
        if (producto.isEmpty() && draft != drafts.constEnd()) producto = draft->idProducto;
        const QString categoria =
            draft != drafts.constEnd() ? draft->idCategoria.value_or(QString()) : QString();
        const bool entra = !productos.isEmpty() ? (!producto.isEmpty() && productos.contains(producto))
                                                : (!categoria.isEmpty() && categorias.contains(categoria));
        if (entra) out.append(l);
    }
    return out;
}

// Failures are reported by message and log instead of being thrown to the caller. The sale, carts
// and drafts are taken by value because the coroutine reads them after its waits, when the
// caller's own copies may be gone. With onlyExtras set but either cart missing, no comparison is
// made and all the sale's lines are printed.
QCoro::Task<> PrintersProvider::printKitchenTickets(QWidget* screen, Venta venta, bool onlyExtras,
                                                    std::optional<QList<CartItem>> originalCartItems,
                                                    std::optional<QList<CartItem>> currentCartItems,
                                                    std::optional<DraftsPorDetalle> drafts) {
    QPointer<PrintersProvider> self(this);
    // 1–2: the screen whose messages report this order; printing goes on without it.
    QPointer<QWidget> pantalla(screen);
    // The caller's screen is preferred, then the provider's stored one. One of them must be
    // visible now, or nothing is printed; a screen that is hidden or closed later only loses the
    // messages.
    if (!mostrada(pantalla)) pantalla = context_;
    if (!mostrada(pantalla)) {
        Registro::advertencia(u"[PrintersProvider] No hay BuildContext montado disponible para printKitchenTickets."_s);
        co_return;
    }
    // Captures copies instead of this, and tests the screen at the moment of publishing, since it
    // may have closed during a wait.
    const auto avisar = [avisos = avisos_, pantalla](Avisos::Tipo tipo, const QString& text, int ms) {
        if (mostrada(pantalla)) avisos->publicar(tipo, text, ms);
    };

    try {
        Registro::advertencia(u"[PrintersProvider] === INICIO DE IMPRESIÓN DE COMANDA DE COCINA (onlyExtras: "_s +
                (onlyExtras ? u"true"_s : u"false"_s) + u") ==="_s);
        Registro::advertencia(u"[PrintersProvider] Venta Folio: #"_s + venta.folio + u", ID: "_s + venta.idVenta);
        // These two sources are required, and their absence ends in the outer handler with an
        // error message. The other neighbours are optional and have a fallback where they are
        // read.
        if (!neighbours_.modulos) throw std::runtime_error("El estado de módulos no está disponible");
        if (!neighbours_.empleados) throw std::runtime_error("El estado de empleados no está disponible");
        const std::optional<Negocio> negocio = neighbours_.negocio ? neighbours_.negocio() : std::nullopt;
        const std::optional<QString> telefono = negocio ? negocio->telefono : std::nullopt;

        // 4: preload what the routing reads.
        if (const std::optional<QString> idNegocio = resolveIdNegocio(); idNegocio && !idNegocio->isEmpty()) {
            const QString id = *idNegocio;
            // Without a way to ask, the modules count as not loaded and are requested.
            const bool cargados = neighbours_.modulosCargados && neighbours_.modulosCargados(id);
            if (!cargados && neighbours_.cargarModulos) {
                // A failed preload is only logged; the run goes on with whatever the neighbours
                // hold.
                try {
                    co_await neighbours_.cargarModulos(id);
                } catch (const std::exception& e) {
                    Registro::advertencia(u"[PrintersProvider] No se pudo precargar configuración de módulos: "_s + errorText(e));
                }
                // The provider may be destroyed while a co_await is pending. Each wait here is
                // followed by this test before a member is used again.
                if (!self) co_return;
            }
            if (neighbours_.empleados().isEmpty() && neighbours_.cargarEmpleados) {
                try {
                    co_await neighbours_.cargarEmpleados(id);
                } catch (const std::exception& e) {
                    Registro::advertencia(u"[PrintersProvider] No se pudieron precargar empleados para cocina: "_s + errorText(e));
                }
                if (!self) co_return;
            }
        }

        // 5: paper only in the printed and mixed kitchen modes.
        const ConfiguracionModulos modulos = neighbours_.modulos();
        if (!modulos.permiteImprimirComandas()) {
            Registro::advertencia(u"[PrintersProvider] Modalidad KDS es \""_s + modulos.modoKds +
                    u"\". Envío de comanda de cocina en papel omitido."_s);
            co_return;
        }

        // 6: the acting employee.
        const QList<Empleado> empleados = neighbours_.empleados();
        const std::optional<Empleado> activo = neighbours_.empleadoActivo ? neighbours_.empleadoActivo() : std::nullopt;
        const std::optional<UserProfile> perfil = neighbours_.perfil ? neighbours_.perfil() : std::nullopt;
        // The active employee identifies who is acting, and the signed-in profile is used only
        // when there is none.
        std::optional<QString> idActuante = activo ? std::optional<QString>(activo->id) : std::nullopt;
        if (!idActuante && perfil) idActuante = perfil->id;
        std::optional<Empleado> registro;
        if (idActuante)
            for (const Empleado& e : empleados)
                if (e.id == *idActuante) {
                    registro = e;
                    break;
                }
        // The entry in the employee list is preferred, and the active employee is used if the list
        // lacks it. If only a profile id is known and it matches nobody, registro stays empty and
        // the check below does not stop the printing.
        if (!registro) registro = activo;
        if (registro && !registro->enviarComanda) {
            Registro::advertencia(u"[PrintersProvider] Envío de comanda omitido: el empleado "_s + registro->nombre +
                    u" tiene desactivada la opción de mandar a cocina."_s);
            co_return;
        }

        // 7: the stations.
        const QList<PrinterConfig> todas = printers();
        // Fallback for a general kitchen without a printer of its own: the first network printer,
        // else the first printer of any type, else none.
        const auto respaldo = [&todas]() -> std::optional<PrinterConfig> {
            for (const PrinterConfig& p : todas)
                if (p.type == PrinterType::network) return p;
            if (!todas.isEmpty()) return todas.first();
            return std::nullopt;
        };
        QList<EstacionCocina> estaciones;
        // In general mode the whole order goes to a single station and the cooks are not looked
        // at.
        if (registro && registro->modoGeneral) {
            std::optional<PrinterConfig> p = resolverImpresoraViva(impresoraGuardada(*registro), registro->id);
            if (!p) p = respaldo();
            if (p)
                estaciones.append({estacionGeneral(registro->id, u"Cocina General ("_s + registro->nombre + u")"_s,
                                                   registro->rol),
                                   *p});
        } else {
            int cocineros = 0;
            for (const Empleado& e : empleados) {
                if (e.rol != UserRole::cocinero || !e.estadoAcceso) continue;
                // Counted before the printer is checked, so that having cooks with their printers
                // switched off can be told apart from having no active cooks.
                ++cocineros;
                const std::optional<PrinterConfig> guardada = impresoraGuardada(e);
                if (!guardada) {
                    Registro::advertencia(u"[PrintersProvider] Cocinero "_s + e.nombre +
                            u" tiene el switch de impresora apagado; estación omitida."_s);
                    continue;
                }
                const std::optional<PrinterConfig> p = resolverImpresoraViva(guardada, e.id);
                if (p) estaciones.append({e, *p});
            }
            // Active cooks without a single station end the run with a log entry only. The general
            // kitchen is not used in their place, because switching the printers off is taken as a
            // choice.
            if (cocineros > 0 && estaciones.isEmpty()) {
                Registro::advertencia(u"[PrintersProvider] Todos los cocineros activos tienen su switch de impresora apagado. "
                        u"Envío de comanda omitido."_s);
                co_return;
            }
            // With no active cook, one general station is built from the acting employee's saved
            // printer, the one assigned to that employee, or the fallback. An unknown employee
            // gives a station with an empty id and the admin role.
            if (cocineros == 0) {
                const std::optional<PrinterConfig> guardada =
                    registro ? impresoraGuardada(*registro) : std::optional<PrinterConfig>();
                const std::optional<QString> idRegistro = registro ? std::optional<QString>(registro->id) : std::nullopt;
                std::optional<PrinterConfig> p = resolverImpresoraViva(guardada, idRegistro);
                if (!p) p = respaldo();
                if (p)
                    estaciones.append({estacionGeneral(idRegistro.value_or(QString()), u"Cocina General"_s,
                                                       registro ? registro->rol : UserRole(UserRole::admin)),
                                       *p});
            }
        }

        // 8
        if (estaciones.isEmpty()) {
            Registro::advertencia(u"[PrintersProvider] No hay impresoras de cocina configuradas (ni remotas ni locales)."_s);
            avisar(Avisos::Tipo::advertencia, u"No hay impresoras de cocina configuradas en el negocio."_s,
                   Avisos::kLargoMs);
            co_return;
        }
        QStringList nombres;
        for (const EstacionCocina& s : estaciones) nombres << s.empleado.nombre + u" ("_s + s.printer.name + u")"_s;
        Registro::advertencia(u"[PrintersProvider] Estaciones de cocina a procesar: "_s + nombres.join(u", "_s));

        // 9: working drafts, the given ones over the catalogue's, with categories filled.
        const QList<Producto> catalogo = neighbours_.productos ? neighbours_.productos() : QList<Producto>{};
        const DraftsPorDetalle delCatalogo = _resolveDraftsFromCatalogo(catalogo, venta);
        DraftsPorDetalle trabajo = delCatalogo;
        // A given draft replaces the whole catalogue draft with the same line id, including its
        // category, which is why the next loop may have to put the category back.
        if (drafts)
            for (auto it = drafts->constBegin(); it != drafts->constEnd(); ++it) trabajo.insert(it.key(), it.value());
        for (auto it = trabajo.begin(); it != trabajo.end(); ++it) {
            if (it->idCategoria && !it->idCategoria->isEmpty()) continue;
            std::optional<QString> categoria;
            // The catalogue draft for the same line is asked first, then the product itself by id.
            // If neither has a category the draft stays without one, and category filters will
            // leave its line out.
            if (const auto c = delCatalogo.constFind(it.key()); c != delCatalogo.constEnd()) categoria = c->idCategoria;
            if (!categoria || categoria->isEmpty())
                for (const Producto& p : catalogo)
                    if (p.id == it->idProducto) {
                        categoria = p.idCategoria;
                        break;
                    }
            if (categoria && !categoria->isEmpty()) {
                DetalleVentaDraft d = it.value();
                d.idCategoria = categoria;
                it.value() = d;
            }
        }
        // Only for the log: ids in the order of the sale's lines, then drafts that belong to no
        // line.
        QStringList idsDrafts;
        for (const DetalleVenta& l : venta.detalles)
            if (trabajo.contains(l.idDetalle)) idsDrafts << l.idDetalle;
        for (auto it = trabajo.constBegin(); it != trabajo.constEnd(); ++it)
            if (!idsDrafts.contains(it.key())) idsDrafts << it.key();
        Registro::advertencia(u"[PrintersProvider] Drafts resueltos: "_s + idsDrafts.join(u", "_s));

        // 10: the lines, or with an edited order only what changed.
        QList<DetalleVenta> lineas = venta.detalles;
        QList<DetalleVenta> cancelaciones;
        Registro::advertencia(u"[PrintersProvider] Detalles en venta a imprimir inicialmente: "_s + QString::number(lineas.size()));
        if (onlyExtras && originalCartItems && currentCartItems) {
            // Quantities are summed per signature: cargado for the original cart, actual for the
            // current one, and tomado for what has already been given to a line of the sale.
            // Summing first means that a dish split over several cart lines compares by its total.
            // A changed note makes a new signature, so the old dish is cancelled and the new one
            // printed.
            QHash<QString, int> cargado, actual, tomado;
            // QHash keeps no order, so this list remembers first appearance and the cancellations
            // come out in the order of the original cart. primera keeps one item per signature to
            // supply product, price and notes.
            QList<QString> orden;
            QHash<QString, CartItem> primera;
            for (const CartItem& c : *originalCartItems) {
                const QString f = firmaLinea(c);
                if (!cargado.contains(f)) {
                    orden.append(f);
                    primera.insert(f, c);
                }
                cargado[f] += c.qty;
            }
            for (const CartItem& c : *currentCartItems) actual[firmaLinea(c)] += c.qty;

            QList<DetalleVenta> nuevas;
            for (const DetalleVenta& l : venta.detalles) {
                const auto d = trabajo.constFind(l.idDetalle);
                // Without a draft the line has no signature to compare, so it is left out of the
                // extras.
                if (d == trabajo.constEnd()) {
                    Registro::advertencia(u"[PrintersProvider] Advertencia: d es null para detalle ID: "_s + l.idDetalle);
                    continue;
                }
                const QString f = firmaLinea(*d);
                // A signature missing from either cart counts as 0, so a dish new to the order is
                // printed in full.
                const int agregado = actual.value(f) - cargado.value(f);
                if (agregado < 1) continue;
                // Shares the added amount among sale lines with the same signature. If a dish went
                // from 2 to 5, 3 were added; with sale lines of 2 and 3, the first takes min(2, 3)
                // = 2 and the second min(3, 1) = 1.
                const int pendiente = agregado - tomado.value(f);
                if (pendiente < 1) continue;
                const int cantidad = std::min(l.cantidad, pendiente);
                if (cantidad < 1) continue;
                tomado[f] += cantidad;
                // A copy is reduced so that the sale keeps its own quantities. The subtotal
                // follows the printed amount: 2 at 40 gives 80, whatever the full line was worth.
                DetalleVenta copia = l;
                copia.cantidad = cantidad;
                copia.subtotal = cantidad * l.precioUnitario;
                copia.pagado = false;
                nuevas.append(copia);
            }
            Registro::advertencia(u"[PrintersProvider] (Extras) Detalles filtrados a imprimir: "_s + QString::number(nuevas.size()));

            for (const QString& f : orden) {
                // The reverse difference: 3 in the original cart and 1 now cancels 2. Signatures
                // that stayed equal or grew are skipped.
                const int quitado = cargado.value(f) - actual.value(f);
                if (quitado < 1) continue;
                // The entry exists, because orden and primera are filled together.
                const CartItem& c = primera[f];
                // The prefix keeps a cancelled line's draft apart from those of the sale's lines
                // in trabajo.
                const QString id = u"canc_"_s + c.id;
                const double unitario = c.precioUnitario();
                QList<QJsonObject> opciones;
                for (const OpcionPersonalizacion& o : c.opciones)
                    opciones.append(QJsonObject{{u"id"_s, o.id}, {u"nombre"_s, o.nombre}});
                DetalleVentaDraft d;
                d.idDetalle = id;
                d.idProducto = c.producto.id;
                // Copied from the cart item because the loop that fills in categories has already
                // run.
                d.idCategoria = c.producto.idCategoria;
                d.idVariante = c.variante ? std::optional<QString>(c.variante->idVariante) : std::nullopt;
                d.opciones = opciones;
                d.cantidad = quitado;
                d.precioUnitario = unitario;
                d.subtotal = unitario * quitado;
                d.notas = c.notas;
                d.nombreProducto = c.producto.nombre;
                d.nombreVariante = c.variante ? std::optional<QString>(c.variante->nombre) : std::nullopt;
                // The draft has to be in the map before the station loop, where
                // filtrarParaEstacion finds the category by this id and the cancellation ticket is
                // built from the same map.
                trabajo.insert(id, d);
                DetalleVenta l;
                l.idDetalle = id;
                l.idVenta = venta.idVenta;
                l.idProducto = c.producto.id;
                l.idVariante = d.idVariante;
                l.opciones = opciones;
                l.cantidad = quitado;
                l.precioUnitario = unitario;
                l.subtotal = d.subtotal;
                l.notasCocina = c.notas;
                l.preparado = false;
                l.pagado = false;
                cancelaciones.append(l);
            }
            Registro::advertencia(u"[PrintersProvider] (Cancelados) Detalles a anular en cocina: "_s +
                    QString::number(cancelaciones.size()));
            // From here only the added amounts count as lines to prepare. It may be empty while
            // there are still cancellations to print.
            lineas = nuevas;
        }

        // 11
        if (lineas.isEmpty() && cancelaciones.isEmpty()) {
            Registro::advertencia(u"[PrintersProvider] No hay items que imprimir en cocina."_s);
            avisar(Avisos::Tipo::advertencia, u"No hay modificaciones para imprimir en cocina."_s,
                   Avisos::kLargoMs);
            co_return;
        }

        // 12: every station in order, each under its own guard.
        int enviadas = 0, omitidas = 0;
        QStringList fallidas;
        const PrintService& documentos = PrintService::instance();
        for (const EstacionCocina& estacion : estaciones) {
            const std::optional<QJsonObject> filtro = estacion.empleado.filtroKds;
            const QList<DetalleVenta> susCancelaciones = filtrarParaEstacion(cancelaciones, filtro, trabajo);
            const QList<DetalleVenta> susLineas = filtrarParaEstacion(lineas, filtro, trabajo);
            const PrinterConfig& printer = estacion.printer;
            // Having nothing for a station is counted apart from a failure, because the closing
            // message differs.
            if (susCancelaciones.isEmpty() && susLineas.isEmpty()) {
                Registro::advertencia(u"[PrintersProvider] Impresora "_s + printer.name +
                        u" omitida: sin items para preparar ni cancelar en la cocina de "_s + estacion.empleado.nombre +
                        u"."_s);
                ++omitidas;
                continue;
            }
            try {
                // The cancellation goes out before the new lines, as a separate paper. If sending
                // it throws, the second paper is not tried for this station and the loop moves on
                // to the next.
                if (!susCancelaciones.isEmpty()) {
                    Registro::advertencia(u"[PrintersProvider] Generando comanda de anulación para "_s + printer.name + u" ("_s +
                            QString::number(susCancelaciones.size()) + u" items)"_s);
                    QByteArray bytes = documentos.generateKitchenCancellationTicketBytes(
                        trabajo, susCancelaciones, telefono, printer.paperWidth, venta);
                    co_await _sendBytes(printer, std::move(bytes));
                    if (!self) co_return;
                }
                if (!susLineas.isEmpty()) {
                    Registro::advertencia(u"[PrintersProvider] Generando bytes de cocina para impresora: "_s + printer.name +
                            u" con "_s + QString::number(susLineas.size()) + u" items."_s);
                    QByteArray bytes = documentos.generateKitchenTicketBytes(trabajo, onlyExtras, susLineas, telefono,
                                                                            printer.paperWidth, venta);
                    co_await _sendBytes(printer, std::move(bytes));
                    if (!self) co_return;
                }
                Registro::advertencia(u"[PrintersProvider] Comanda enviada exitosamente a "_s + printer.name);
                // Counts stations, not papers: one that received both a cancellation and a ticket
                // adds 1.
                ++enviadas;
            } catch (const std::exception& e) {
                if (!self) co_return;
                Registro::advertencia(u"[PrintersProvider] Error al imprimir comanda en cocina ("_s + printer.name + u"): "_s +
                        errorText(e));
                fallidas << printer.name + u" ("_s + printer.address + u")"_s;
            }
        }

        // 13
        Registro::advertencia(u"[PrintersProvider] === FIN DE IMPRESIÓN DE COMANDA DE COCINA ==="_s);
        // One message sums up the run, and a failure takes precedence: with 2 stations served and
        // 1 failed, only the failed printer is named. Skipped stations are mentioned only if none
        // was served, so 1 sent and 2 skipped reads as a plain success.
        if (!fallidas.isEmpty())
            avisar(Avisos::Tipo::error,
                   u"No se pudo conectar a la(s) impresora(s): "_s + fallidas.join(u", "_s) +
                       u". Verifica la red local y que estén encendidas."_s,
                   Avisos::kNormalMs);
        else if (enviadas == 0 && omitidas > 0)
            avisar(Avisos::Tipo::advertencia,
                   u"Este pedido no contiene productos para las estaciones de cocina configuradas."_s,
                   Avisos::kLargoMs);
        else if (enviadas == 1)
            avisar(Avisos::Tipo::exito, u"Comanda de cocina enviada correctamente."_s,
                   Avisos::kNormalMs);
        else if (enviadas > 1)
            avisar(Avisos::Tipo::exito,
                   u"Comandas enviadas exitosamente a "_s + QString::number(enviadas) + u" estaciones."_s,
                   Avisos::kNormalMs);
    } catch (const std::exception& e) {
        // Reached by errors outside the sending guard, such as a required neighbour that is
        // absent. With the provider gone, the run ends without a message.
        if (!self) co_return;
        Registro::advertencia(u"[PrintersProvider] ERROR CRÍTICO EN printKitchenTickets: "_s + errorText(e));
        Registro::advertencia(u"[PrintersProvider] StackTrace: (no disponible)"_s);
        avisar(Avisos::Tipo::error, u"Error al procesar impresión de cocina: "_s + errorText(e),
               Avisos::kNormalMs);
    }
}
