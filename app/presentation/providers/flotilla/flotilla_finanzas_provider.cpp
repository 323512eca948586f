/*
 * Loads a fleet's row, its delivered sales and its payment reports into one state object, and
 * files new payment reports with an uploaded receipt. The fleet is read first because the other
 * two queries filter by its id, and a report can't be sent until a load has found one. State is
 * replaced whole through setState, which emits changed, and a stored report starts a fresh load.
 * Both coroutines copy vivo_ before waiting and test it on resuming, since the provider may be
 * destroyed meanwhile.
 */
#include "presentation/providers/flotilla/flotilla_finanzas_provider.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QUuid>

#include <cmath>

#include "backendkit/backend_client.h"
#include "core/utils/formato.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

// Numbers and numeric strings share one parse: a double is written with 17 significant digits,
// enough to read back the same value. " 12.50 " gives 12.5, while null, an object or "abc" gives
// 0.
double FlotillaFinanzasProvider::numero(const QJsonValue& v) {
    const QString t = v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : v.toString();
    bool ok = false;
    const double d = t.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

QString FlotillaFinanzasProvider::recortarMonto(const QString& texto) {
    // "12.345" becomes "12.34", and "12." stays as it is so that typing can go on. ".5" gives an
    // empty string because at least one digit must come first.
    static const QRegularExpression re(u"^\\d+\\.?\\d{0,2}"_s);
    const QRegularExpressionMatch m = re.match(texto);
    return m.hasMatch() ? m.captured(0) : QString();
}

bool FlotillaFinanzasProvider::comprobanteAbrible(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && (u.scheme() == u"http"_s || u.scheme() == u"https"_s) && !u.host().isEmpty();
}

// The client is held by reference and must outlive this provider.
FlotillaFinanzasProvider::FlotillaFinanzasProvider(backendkit::BackendClient& client, QString idUsuario, Subir subir,
                                                   Avisar avisar, QObject* parent)
    : QObject(parent), client_(client), idUsuario_(std::move(idUsuario)), subir_(std::move(subir)), avisar_(std::move(avisar)) {}

// Waiting coroutines hold their own pointer to this flag, so it can still be read after the object
// is gone.
FlotillaFinanzasProvider::~FlotillaFinanzasProvider() { *vivo_ = false; }

void FlotillaFinanzasProvider::setState(FlotillaFinanzasState s) {
    state_ = std::move(s);
    emit changed();
}

QCoro::Task<> FlotillaFinanzasProvider::cargar() {
    // The copy lives in the coroutine frame. Reading the member vivo_ after a wait would touch a
    // destroyed object.
    const std::shared_ptr<bool> vivo = vivo_;
    {
        FlotillaFinanzasState s = state_;
        s.cargando = true;
        setState(std::move(s));
    }
    try {
        // Starts from the fleet already held, so a query that finds no row keeps it and still
        // reloads its sales and reports.
        std::optional<FlotillaFinanzas> flotilla = state_.flotilla;
        if (!idUsuario_.isEmpty()) {
            const std::optional<QJsonObject> f =
                co_await client_.from(u"flotillas"_s)
                    .select(u"id, nombre, deuda_plataforma, comision_cobalu_monto, comision_flotilla_porcentaje"_s)
                    .eq(u"id_administrador"_s, idUsuario_)
                    .limit(1)
                    .maybeSingle();
            if (!*vivo) co_return;
            if (f) {
                FlotillaFinanzas x;
                x.id = f->value(u"id"_s).toString();
                x.nombre = f->value(u"nombre"_s).toString();
                x.deudaPlataforma = numero(f->value(u"deuda_plataforma"_s));
                x.comisionCobaluMonto = numero(f->value(u"comision_cobalu_monto"_s));
                x.comisionFlotillaPorcentaje = numero(f->value(u"comision_flotilla_porcentaje"_s));
                flotilla = x;
            }
        }
        // With no fleet there is no id to filter by: the lists stay as they were and only cargando
        // is cleared below.
        if (flotilla) {
            const QJsonArray ventas =
                (co_await client_.from(u"ventas"_s)
                     .select(u"id_venta, folio, folio_mandado, total, costo_envio, ganancia_flotilla, pago_repartidor, "
                             u"metodo_pago, creado_en, id_repartidor, profiles(display_name)"_s)
                     .eq(u"id_flotilla"_s, flotilla->id)
                     .eq(u"estado_pedido"_s, u"entregado"_s)
                     .order(u"creado_en"_s, false)
                     .execute());
            if (!*vivo) co_return;
            const QJsonArray liqs = (co_await client_.from(u"liquidaciones_flotilla"_s)
                                         .select(u"*"_s)
                                         .eq(u"id_flotilla"_s, flotilla->id)
                                         .order(u"creado_en"_s, false)
                                         .execute());
            if (!*vivo) co_return;
            // The state is copied after the waits, not before them, so a change made meanwhile,
            // such as enviando set by reportarPago, isn't overwritten.
            FlotillaFinanzasState s = state_;
            s.flotilla = flotilla;
            s.mandados.clear();
            s.ganancias = 0;
            for (const QJsonValue& v : ventas) {
                const QJsonObject o = v.toObject();
                MandadoEntregado m;
                m.idVenta = o.value(u"id_venta"_s).toString();
                // An errand's folio is kept in folio_mandado.
                m.folio = o.value(u"folio_mandado"_s).toString();
                // folio may arrive as a number, for which QJsonValue::toString gives an empty
                // string. Going through QVariant turns 1042 into "1042".
                if (m.folio.isEmpty()) m.folio = o.value(u"folio"_s).toVariant().toString();
                // A sale without a joined profile yields an empty object here, and so an empty
                // name.
                m.repartidor = o.value(u"profiles"_s).toObject().value(u"display_name"_s).toString();
                m.metodoPago = o.value(u"metodo_pago"_s).toString();
                m.creadoEn = QDateTime::fromString(o.value(u"creado_en"_s).toString(), Qt::ISODateWithMs);
                m.costoEnvio = numero(o.value(u"costo_envio"_s));
                m.gananciaFlotilla = numero(o.value(u"ganancia_flotilla"_s));
                // The total is rebuilt from 0 on each load: shares of 10.5 and 7 give 17.5.
                s.ganancias += m.gananciaFlotilla;
                s.mandados << m;
            }
            s.liquidaciones.clear();
            for (const QJsonValue& v : liqs) {
                const QJsonObject o = v.toObject();
                LiquidacionFlotilla l;
                l.monto = numero(o.value(u"monto"_s));
                l.urlComprobante = o.value(u"url_comprobante"_s).toString();
                const QString e = o.value(u"estado"_s).toString();
                // An empty or missing value leaves the struct's default, "pendiente".
                if (!e.isEmpty()) l.estado = e;
                l.creadoEn = QDateTime::fromString(o.value(u"creado_en"_s).toString(), Qt::ISODateWithMs);
                s.liquidaciones << l;
            }
            setState(std::move(s));
        }
    } catch (const std::exception& e) {
        if (!*vivo) co_return;
        avisar_(u"Error al cargar datos financieros: "_s + errorText(e), u"error"_s);
    }
    // Reached after a success, a failure or a load without a fleet, so cargando is cleared in all
    // three cases.
    if (!*vivo) co_return;
    FlotillaFinanzasState s = state_;
    s.cargando = false;
    setState(std::move(s));
}

QCoro::Task<bool> FlotillaFinanzasProvider::reportarPago(QString montoTexto, std::optional<QString> ruta) {
    // A call without a loaded fleet, or during another send, ends with false and no notice.
    if (!state_.flotilla || state_.enviando) co_return false;
    bool ok = false;
    double monto = montoTexto.trimmed().toDouble(&ok);
    // Unreadable text becomes 0, so the one check below refuses "", "abc", "nan", "0" and "-5"
    // alike.
    if (!ok || !std::isfinite(monto)) monto = 0;
    if (monto <= 0) {
        avisar_(u"Ingresa un monto válido para el reporte."_s, u"error"_s);
        co_return false;
    }
    if (!ruta) {
        avisar_(u"El comprobante es obligatorio para verificar la transferencia."_s, u"error"_s);
        co_return false;
    }
    const std::shared_ptr<bool> vivo = vivo_;
    {
        // enviando is set before the first wait, so a second call made during the upload is turned
        // away.
        FlotillaFinanzasState s = state_;
        s.enviando = true;
        setState(std::move(s));
    }
    // The id is copied because a load running during the upload may replace state_.flotilla.
    const QString idFlotilla = state_.flotilla->id;
    // The error text is kept until enviando has been cleared, and is shown only if the provider
    // still exists.
    QString fallo;
    try {
        QFile f(*ruta);
        // Throwing here leads to the same catch as a failed upload or insert, so enviando is
        // cleared for an unreadable file too.
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no se pudo leer el comprobante");
        const QByteArray bytes = f.readAll();
        // The picker always writes JPEG: the key and type say so, whatever the file was called.
        const QString clave = u"comprobantes_liquidaciones_flotilla/liq_"_s + idFlotilla + u"_"_s +
                              QUuid::createUuid().toString(QUuid::WithoutBraces) + u".jpg"_s;
        // The upload goes first because the row stores the address it returns.
        const QString url = co_await subir_(bytes, u"image/jpeg"_s, clave);
        if (!*vivo) co_return false;
        QJsonObject fila;
        fila.insert(u"id_flotilla"_s, idFlotilla);
        fila.insert(u"monto"_s, monto);
        fila.insert(u"url_comprobante"_s, url);
        // "estado" is the back end's: a report is always stored "pendiente".
        const backendkit::FilterBuilder alta = client_.from(u"liquidaciones_flotilla"_s).insert(fila);
        co_await alta.execute();
    } catch (const std::exception& e) {
        fallo = u"Error al reportar depósito: "_s + errorText(e);
    }
    if (!*vivo) co_return false;
    FlotillaFinanzasState s = state_;
    s.enviando = false;
    setState(std::move(s));
    if (!fallo.isEmpty()) {
        avisar_(fallo, u"error"_s);
        co_return false;
    }
    avisar_(u"Reporte enviado por $"_s + Formato::decimalSimple(monto) + u" MXN. Pendiente de aprobación."_s, u"exito"_s);
    // The reload isn't awaited, so the caller gets its true without waiting for the new lists.
    // cargar reports its own errors.
    cargar();
    co_return true;
}
