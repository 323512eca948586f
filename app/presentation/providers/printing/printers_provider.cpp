/*
 * Keeps the printers and ticket settings of one business on this device, in step with a shared
 * node of the realtime database. Local printers are stored in the device preferences; network
 * printers come from the shared node and are cached in the same preference entry. initPrintServer
 * loads that cache and then subscribes, after which each snapshot replaces the network list and
 * rewrites the cache. Adding, updating and removing change memory first, then the shared node,
 * then the preferences. Coroutines keep a copy of vivo_ and test it after a wait before they touch
 * the object again.
 */
#include "presentation/providers/printing/printers_provider.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

#include "engine/event_channel.h"

#include "core/platform/identity/database_value_listener.h"
#include "data/services/printer_transport.h"
#include "data/services/raw_printer_backend.h"
#include "data/services/spooler_maintenance.h"
#include "core/platform/identity/realtime_database.h"
#include "core/storage/device_preferences.h"
#include "data/models/printer_config_model.h"
#include "data/models/printer_settings_model.h"
#include "domain/errors/error_text.h"
#include "core/utils/registro.h"

using namespace Qt::StringLiterals;

namespace {


bool isNetwork(const PrinterConfig& p) { return p.type == PrinterType::network; }

// One entry per id: the first position, the last record given for it.
QList<PrinterConfig> unaPorId(const QList<PrinterConfig>& lista) {
    QList<PrinterConfig> out;
    QHash<QString, qsizetype> posicion;
    for (const PrinterConfig& p : lista) {
        const auto it = posicion.constFind(p.id);
        if (it != posicion.constEnd()) {
            // Overwrites in place, so A1, B, A2 with A1 and A2 sharing an id comes out as A2, B.
            out[*it] = p;
        } else {
            posicion.insert(p.id, out.size());
            out.append(p);
        }
    }
    return out;
}

void quitarId(QList<PrinterConfig>& lista, const QString& id) {
    lista.removeIf([&id](const PrinterConfig& p) { return p.id == id; });
}

// Keeps the position of a printer that is already listed, so editing one does not move it.
void reemplazarOAgregar(QList<PrinterConfig>& lista, const PrinterConfig& printer) {
    for (PrinterConfig& p : lista)
        if (p.id == printer.id) {
            p = printer;
            return;
        }
    lista.append(printer);
}

}  // namespace

PrintersProvider::PrintersProvider(DevicePreferences& prefs, RealtimeDatabase* db, NegocioSolicitado negocioSolicitado,
                                   QObject* parent, Avisos* avisos)
    : QObject(parent), prefs_(prefs), db_(db), negocioSolicitado_(std::move(negocioSolicitado)), avisos_(avisos) {
    const std::optional<QString> stored = prefs_.getString(QString::fromLatin1(kDeviceIdKey));
    if (stored && !stored->isEmpty()) {
        deviceId_ = *stored;
    } else {
        // The new id is usable at once and written in the background. If that write fails, this
        // run keeps the id and the next start, finding none stored, creates another.
        deviceId_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The coroutine takes parameters instead of captures: the lambda object dies at the end of
        // this statement, while parameters are copied into the coroutine's own frame and survive
        // its waits.
        [](DevicePreferences& p, QString id) -> QCoro::Task<> {
            try {
                co_await p.setString(QString::fromLatin1(kDeviceIdKey), std::move(id));
            } catch (const std::exception& e) {
                Registro::advertencia(u"[PrintersProvider] No se pudo guardar el id del dispositivo: "_s + errorText(e));
            }
        }(prefs_, deviceId_);
    }
    // The old list is dropped without being read; nothing from it is carried into the current
    // entries.
    if (prefs_.containsKey(QString::fromLatin1(kLegacyConfigsKey))) {
        [](DevicePreferences& p) -> QCoro::Task<> {
            try {
                co_await p.remove(QString::fromLatin1(kLegacyConfigsKey));
            } catch (const std::exception& e) {
                Registro::advertencia(u"[PrintersProvider] No se pudo quitar la lista antigua de impresoras: "_s + errorText(e));
            }
        }(prefs_);
    }
    _loadTicketsImpresos();
    // Fills the lists from the preferences when the business is already known. It does not
    // subscribe, which is left to initPrintServer.
    if (const std::optional<QString> id = resolveIdNegocio()) {
        PrintersState s = state_;
        s.idNegocio = *id;
        loadFromPrefs(*id, s);
        state_ = std::move(s);
    }
}

// Clears the flag before the members go, so a coroutine that resumes later stops instead of using
// them.
PrintersProvider::~PrintersProvider() {
    *vivo_ = false;
    subscription_.reset();
}

// The business id is part of each key, so several businesses used on one device keep separate
// printers and settings.
QString PrintersProvider::configsKey(const QString& idNegocio) { return u"cobalu_printer_configs_"_s + idNegocio; }
QString PrintersProvider::settingsKey(const QString& idNegocio) { return u"cobalu_printer_settings_"_s + idNegocio; }
QString PrintersProvider::sharedPath(const QString& idNegocio) { return u"negocios/"_s + idNegocio + u"/impresoras_red"_s; }

void PrintersProvider::setState(PrintersState s) {
    state_ = std::move(s);
    emit changed();
}

// The business already in the state wins over the one the callback gives. An id from the callback
// is written into state_ without a signal, so call this before copying state_ for an edit;
// otherwise putting the copy back would lose the id.
std::optional<QString> PrintersProvider::resolveIdNegocio() {
    if (state_.idNegocio && !state_.idNegocio->isEmpty()) return state_.idNegocio;
    std::optional<QString> pedido = negocioSolicitado_ ? negocioSolicitado_() : std::nullopt;
    if (!pedido || pedido->isEmpty()) return std::nullopt;
    state_.idNegocio = pedido;
    return pedido;
}

// Joins both lists, network printers first, and filters each by type so a misplaced record does
// not show. If an id is in both, unaPorId gives the local record at the network one's position.
QList<PrinterConfig> PrintersProvider::printers() const {
    QList<PrinterConfig> todas;
    for (const PrinterConfig& p : state_.networkPrinters)
        if (isNetwork(p)) todas.append(p);
    for (const PrinterConfig& p : state_.localPrinters)
        if (!isNetwork(p)) todas.append(p);
    return unaPorId(todas);
}

// Fills the caller's copy of the state and emits nothing. The printer list is taken whole or not
// at all, while unreadable settings fall back to the defaults.
void PrintersProvider::loadFromPrefs(const QString& idNegocio, PrintersState& s) const {
    s.localPrinters.clear();
    s.networkPrinters.clear();
    if (const std::optional<QString> texto = prefs_.getString(configsKey(idNegocio))) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(texto->toUtf8(), &error);
        QString fallo;
        if (error.error != QJsonParseError::NoError) fallo = error.errorString();
        else if (!doc.isArray()) fallo = u"no es una lista"_s;
        QList<PrinterConfig> locales, red;
        if (fallo.isEmpty()) {
            for (const QJsonValue& v : doc.array()) {
                if (!v.isObject()) {
                    // One bad entry rejects the whole list: if the third of five is not an object,
                    // both lists stay empty and the fault is logged.
                    fallo = u"una entrada no es un mapa"_s;
                    break;
                }
                const PrinterConfig p = PrinterConfigModel::fromJson(v.toObject());
                (isNetwork(p) ? red : locales).append(p);
            }
        }
        if (fallo.isEmpty()) {
            // Assigned after the whole array has been read, so a partly read list never reaches
            // the state.
            s.localPrinters = locales;
            s.networkPrinters = red;
        } else {
            Registro::advertencia(u"[PrintersProvider] Error al cargar impresoras de "_s + idNegocio + u": "_s + fallo);
        }
    }
    // Defaults go in first, so the settings of the previous business do not remain when this one
    // has none stored.
    s.settings = PrinterSettings();
    if (const std::optional<QString> texto = prefs_.getString(settingsKey(idNegocio))) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(texto->toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && doc.isObject())
            s.settings = PrinterSettingsModel::fromJson(doc.object());
        else
            Registro::advertencia(u"[PrintersProvider] Error al cargar personalización de ticket para "_s + idNegocio + u": "_s +
                    (error.error != QJsonParseError::NoError ? error.errorString() : u"no es un objeto"_s));
    }
}

// Writes both lists as one JSON array and then emits changed. Without a business it returns with
// neither a write nor a signal. A failed write is thrown to the caller.
QCoro::Task<> PrintersProvider::savePrinters() {
    const std::optional<QString> id = resolveIdNegocio();
    if (!id) co_return;
    QJsonArray lista;
    for (const PrinterConfig& p : unaPorId(state_.localPrinters + state_.networkPrinters))
        lista.append(PrinterConfigModel::toJson(p));
    const std::shared_ptr<bool> vivo = vivo_;
    co_await prefs_.setString(configsKey(*id), QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact)));
    if (*vivo) emit changed();
}

// May be called repeatedly: for the same business with a live subscription it just emits changed.
// A null context keeps the one given earlier.
void PrintersProvider::initPrintServer(QWidget* context, const QString& idNegocio) {
    if (context) context_ = context;
    if (idNegocio.isEmpty()) {
        emit changed();
        return;
    }
    // The subscription is tested as well because the constructor may already have set this same
    // business without subscribing; comparing ids alone would then skip the subscription.
    if (state_.idNegocio != idNegocio || !subscription_) {
        // The old listener goes first, so a late snapshot of the former business cannot land in
        // the new state.
        subscription_.reset();
        PrintersState s = state_;
        s.suscrito = false;
        // Another business's printers never show under this one.
        if (s.idNegocio && *s.idNegocio != idNegocio) {
            s.localPrinters.clear();
            s.networkPrinters.clear();
        }
        s.idNegocio = idNegocio;
        loadFromPrefs(idNegocio, s);
        subscribe(idNegocio, s);
        state_ = std::move(s);
    }
    emit changed();
}

// Sets suscrito once the listener exists. On failure subscription_ stays null, so the next
// initPrintServer call loads and subscribes again.
void PrintersProvider::subscribe(const QString& idNegocio, PrintersState& s) {
    if (!db_) {
        Registro::advertencia(u"[PrintersProvider] Error al suscribirse a impresoras_red: sin base de datos en tiempo real"_s);
        return;
    }
    try {
        subscription_ = db_->ref(sharedPath(idNegocio)).onValue();
    } catch (const std::exception& e) {
        Registro::advertencia(u"[PrintersProvider] Error al suscribirse a impresoras_red: "_s + errorText(e));
        subscription_.reset();
        return;
    }
    s.suscrito = true;
    connect(subscription_.get(), &DatabaseValueListener::value, this, &PrintersProvider::applySnapshot);
    connect(subscription_.get(), &DatabaseValueListener::error, this, [](const QString& code, const QString& message) {
        Registro::advertencia(u"[PrintersProvider] Error en stream de impresoras_red: "_s + code + u" "_s + message);
    });
}

// Takes the snapshot as the full set of network printers, not as a change to merge. An empty node
// therefore clears the list, here and in the cache.
void PrintersProvider::applySnapshot(const QVariant& value) {
    QList<PrinterConfig> red;
    const auto tomar = [&red](const QVariant& v) {
        if (v.typeId() != QMetaType::QVariantMap) return;
        const PrinterConfig p = PrinterConfigModel::fromMap(v.toMap());
        if (isNetwork(p)) red.append(p);
    };
    // The realtime database delivers a node as a list when its keys look like consecutive
    // integers, so both shapes are read. Gaps in such a list arrive as nulls, which tomar skips.
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = value.toMap();
        for (auto it = m.constBegin(); it != m.constEnd(); ++it) tomar(it.value());
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& v : value.toList()) tomar(v);
    }
    PrintersState s = state_;
    s.networkPrinters = red;
    setState(std::move(s));
    // Starts the save without waiting for it. The object and its flag are passed as parameters so
    // they outlive the temporary lambda, and the flag is a copy that can be read after the object
    // is gone.
    [](PrintersProvider* self, std::shared_ptr<bool> vivo) -> QCoro::Task<> {
        try {
            co_await self->savePrinters();
        } catch (const std::exception& e) {
            if (*vivo) Registro::advertencia(u"[PrintersProvider] No se pudieron guardar las impresoras: "_s + errorText(e));
        }
    }(this, vivo_);
}

// Marks a USB or Bluetooth printer as belonging to this device. An id already present is kept, so
// editing a printer does not change its owner; network printers are left unmarked because they are
// shared.
PrinterConfig PrintersProvider::stamped(PrinterConfig printer) const {
    if (!isNetwork(printer) && (!printer.deviceId || printer.deviceId->isEmpty())) {
        PrinterConfig::Patch patch{.deviceId = deviceId_};
        printer = printer.copyWith(patch);
    }
    return printer;
}

QCoro::Task<> PrintersProvider::addPrinter(PrinterConfig printer) {
    printer = stamped(std::move(printer));
    const std::optional<QString> id = resolveIdNegocio();
    const std::shared_ptr<bool> vivo = vivo_;
    if (isNetwork(printer)) {
        PrintersState s = state_;
        // Removed and then appended, so adding an id that is already listed replaces the record
        // and moves it to the end.
        quitarId(s.networkPrinters, printer.id);
        s.networkPrinters.append(printer);
        state_ = std::move(s);
        if (id && db_) {
            try {
                const QVariantMap valor = PrinterConfigModel::toJson(printer).toVariantMap();
                co_await db_->ref(sharedPath(*id) + u"/"_s + printer.id).set(valor);
            } catch (const std::exception& e) {
                // Stays on this device until the next shared snapshot.
                Registro::advertencia(u"[PrintersProvider] No se pudo compartir la impresora: "_s + errorText(e));
            }
            // savePrinters reads members, so it must not be called if the object went away during
            // the request.
            if (!*vivo) co_return;
        }
    } else {
        PrintersState s = state_;
        quitarId(s.localPrinters, printer.id);
        s.localPrinters.append(printer);
        state_ = std::move(s);
    }
    co_await savePrinters();
    // Needed although savePrinters also emits: without a business that one returns early, and the
    // new printer would not be announced.
    if (*vivo) emit changed();
}

// Also handles a change of type, by moving the printer from one list to the other. Unlike in
// addPrinter, a database failure is not caught here: it reaches the caller with memory already
// changed and the preferences not yet written.
QCoro::Task<> PrintersProvider::updatePrinter(PrinterConfig printer) {
    printer = stamped(std::move(printer));
    const std::optional<QString> id = resolveIdNegocio();
    const std::shared_ptr<bool> vivo = vivo_;
    PrintersState s = state_;
    if (isNetwork(printer)) {
        reemplazarOAgregar(s.networkPrinters, printer);
        // Without this, a printer switched from USB to network would be held twice under one id.
        quitarId(s.localPrinters, printer.id);
    } else {
        reemplazarOAgregar(s.localPrinters, printer);
        quitarId(s.networkPrinters, printer.id);
    }
    state_ = std::move(s);
    if (id && db_) {
        const DatabaseReference nodo = db_->ref(sharedPath(*id) + u"/"_s + printer.id);
        // A printer turned into USB or Bluetooth leaves the shared node.
        if (isNetwork(printer)) co_await nodo.set(PrinterConfigModel::toJson(printer).toVariantMap());
        else co_await nodo.remove();
        if (!*vivo) co_return;
    }
    co_await savePrinters();
    if (*vivo) emit changed();
}

QCoro::Task<> PrintersProvider::removePrinter(QString idImpresora) {
    // Asked before the removal, because afterwards the lists can no longer tell whether the shared
    // node holds this printer.
    const bool eraDeRed = std::any_of(state_.networkPrinters.begin(), state_.networkPrinters.end(),
                                      [&idImpresora](const PrinterConfig& p) { return p.id == idImpresora; });
    PrintersState s = state_;
    quitarId(s.networkPrinters, idImpresora);
    quitarId(s.localPrinters, idImpresora);
    state_ = std::move(s);
    const std::optional<QString> id = resolveIdNegocio();
    const std::shared_ptr<bool> vivo = vivo_;
    if (eraDeRed && id && db_) {
        try {
            co_await db_->ref(sharedPath(*id) + u"/"_s + idImpresora).remove();
        } catch (const std::exception& e) {
            Registro::advertencia(u"[PrintersProvider] No se pudo quitar la impresora compartida: "_s + errorText(e));
        }
        if (!*vivo) co_return;
    }
    co_await savePrinters();
    if (*vivo) emit changed();
}

// Makes the given printers the employee's only ones, for each role separately; an absent id means
// no printer for that role. If E is cashier on P1 and the call names P2 as cashier and no kitchen
// printer, P1 loses E, P2 gets E in place of whoever it had, and every kitchen assignment of E is
// cleared.
QCoro::Task<> PrintersProvider::asociarImpresorasAEmpleado(QString idEmpleado, std::optional<QString> idImpresoraCajero,
                                                           std::optional<QString> idImpresoraCocina) {
    const std::optional<QString> id = resolveIdNegocio();
    bool cambio = false;
    PrintersState s = state_;
    const auto recorrer = [&](QList<PrinterConfig>& lista) {
        for (PrinterConfig& p : lista) {
            std::optional<QString> cajero = p.idEmpleadoCajero;
            std::optional<QString> cocina = p.idEmpleadoCocina;
            if (idImpresoraCajero && p.id == *idImpresoraCajero) cajero = idEmpleado;
            else if (cajero == idEmpleado) cajero.reset();
            if (idImpresoraCocina && p.id == *idImpresoraCocina) cocina = idEmpleado;
            else if (cocina == idEmpleado) cocina.reset();
            // Unchanged printers are skipped, so just the ones that gained or lost the employee
            // are sent to the shared node.
            if (cajero == p.idEmpleadoCajero && cocina == p.idEmpleadoCocina) continue;
            // A new record with every field given: a cleared field stays cleared.
            PrinterConfig nuevo = p;
            nuevo.idEmpleadoCajero = cajero;
            nuevo.idEmpleadoCocina = cocina;
            p = nuevo;
            cambio = true;
            if (isNetwork(p) && id && !id->isEmpty() && db_) {
                // Each send runs on its own with copied values and is not awaited, so a slow or
                // failed one delays neither the loop nor the local save; a failure is logged.
                [](DatabaseReference nodo, QVariantMap valor) -> QCoro::Task<> {
                    try {
                        co_await nodo.set(std::move(valor));
                    } catch (const std::exception& e) {
                        Registro::advertencia(u"[PrintersProvider] No se pudo compartir la asignación: "_s + errorText(e));
                    }
                }(db_->ref(sharedPath(*id) + u"/"_s + p.id), PrinterConfigModel::toJson(p).toVariantMap());
            }
        }
    };
    recorrer(s.networkPrinters);
    recorrer(s.localPrinters);
    // With no assignment changed, nothing is saved and no signal is emitted.
    if (!cambio) co_return;
    state_ = std::move(s);
    const std::shared_ptr<bool> vivo = vivo_;
    co_await savePrinters();
    if (*vivo) emit changed();
}

// Shows the new settings at once, even without a business, but stores them just when one is known.
// They stay in this device's preferences and are not sent to the shared node.
QCoro::Task<> PrintersProvider::saveSettings(PrinterSettings settings) {
    const std::optional<QString> id = resolveIdNegocio();
    PrintersState s = state_;
    s.settings = settings;
    setState(std::move(s));
    if (!id) co_return;
    const QByteArray json = QJsonDocument(PrinterSettingsModel::toJson(settings)).toJson(QJsonDocument::Compact);
    co_await prefs_.setString(settingsKey(*id), QString::fromUtf8(json));
}

// Empties memory and leaves the preferences, so the same business finds its printers again at the
// next sign-in. The listener is dropped first so no snapshot refills the state, and with idNegocio
// cleared the callback is asked again.
void PrintersProvider::limpiarPorCierreSesion() {
    subscription_.reset();
    PrintersState s;
    setState(std::move(s));
}

// Stops the listener and any scan but keeps the state and emits nothing. vivo_ stays true, so
// saves already under way still finish and signal.
void PrintersProvider::dispose() {
    subscription_.reset();
    scanSubscription_.reset();
    scanTimer_.reset();
    isScanning_ = false;
}
