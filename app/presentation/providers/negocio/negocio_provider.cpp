/*
 * Loads a business record and its demand statistics, and edits the record held. Loyalty, transfer,
 * deposit and fee edits pass through editar, which shows the new values, writes them and copies
 * the old ones back when the write fails; the demand level does the same in its own method, and
 * the profile changes only once it is written. Before touching the state after an await, the code
 * tests vivo and the generation noted at the start, since a load or clear in between makes the
 * reply stale.
 */
#include "presentation/providers/negocio/negocio_provider.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>

#include <stdexcept>

#include "core/services/r2_storage_service.h"
#include "core/services/test_mode_beacon.h"
#include "presentation/providers/catalogo/producto_form_provider.h"

#include "domain/errors/error_text.h"
#include "domain/repositories/negocio_repository.h"

using namespace Qt::StringLiterals;

NegocioProvider::NegocioProvider(NegocioRepository& repository, R2StorageService* storage, QObject* parent)
    : QObject(parent), repository_(repository), storage_(storage) {}

// Suspended coroutines hold their own copy of the pointer, so the flag outlives the provider and
// tells them not to touch its members.
NegocioProvider::~NegocioProvider() { *vivo_ = false; }

void NegocioProvider::setState(NegocioState s) {
    state_ = std::move(s);
    emit changed();
}

// Publishes loading, then the record or an error, then the statistics if they differ from those
// held. The previous record stays visible while loading.
QCoro::Task<> NegocioProvider::cargarNegocio(QString idNegocio) {
    const std::shared_ptr<bool> vivo = vivo_;
    // A later load or clear raises the counter, and the older reply is dropped: load A takes 1,
    // load B takes 2, and when A's answer arrives 1 no longer equals 2.
    const quint64 generation = ++generation_;
    {
        NegocioState s = state_;
        s.status = NegocioStatus::loading;
        s.error.reset();
        setState(std::move(s));
    }
    std::optional<Negocio> negocio;
    try {
        negocio = co_await repository_.getNegocio(idNegocio);
    } catch (const std::exception& e) {
        // vivo has to be tested first: generation_ is a member and cannot be read once the
        // provider is gone.
        if (!*vivo || generation != generation_) co_return;
        NegocioState s = state_;
        s.status = NegocioStatus::error;
        s.error = errorText(e);
        s.negocio.reset();
        setState(std::move(s));
        co_return;
    }
    if (!*vivo || generation != generation_) co_return;
    // Placed after the stale check, so a superseded load cannot switch the beacon back to its own
    // business.
    TestModeBeacon::instance().setActiveBusiness(idNegocio);
    {
        NegocioState s = state_;
        s.negocio = negocio;
        if (negocio) {
            s.status = NegocioStatus::loaded;
        } else {
            s.status = NegocioStatus::error;
            s.error = QStringLiteral("Negocio no encontrado");
        }
        if (!negocio || negocio->id != idNegocio) s.estadisticasDemanda.clear();
        setState(std::move(s));
    }
    if (!negocio) co_return;
    // Never fails: an empty list when the read failed.
    QList<QJsonObject> estadisticas = co_await repository_.getEstadisticasDemandaHistorica(idNegocio);
    if (!*vivo || generation != generation_) co_return;
    if (estadisticas == state_.estadisticasDemanda) co_return;
    NegocioState s = state_;
    s.estadisticasDemanda = std::move(estadisticas);
    setState(std::move(s));
}

void NegocioProvider::clear() {
    // Makes loads and edits still waiting drop their results; otherwise a late reply would bring
    // the cleared business back.
    ++generation_;
    TestModeBeacon::instance().stop();
    setState(NegocioState{});
}

// Keeps only the old level for the rollback and leaves status alone: a failure shows up in error,
// not as NegocioStatus::error.
QCoro::Task<> NegocioProvider::cambiarDemandaActual(QString nivel) {
    if (!state_.negocio) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    // Read, not raised: an edit must not make a load already under way discard its reply.
    const quint64 generation = generation_;
    const QString idNegocio = state_.negocio->id;
    const QString anterior = state_.negocio->demandaActual;
    {
        NegocioState s = state_;
        s.negocio = s.negocio->copyWith({.demandaActual = nivel});
        setState(std::move(s));
    }
    try {
        co_await repository_.actualizarDemandaActual(idNegocio, nivel);
    } catch (const std::exception& e) {
        if (!*vivo || generation != generation_ || !state_.negocio) co_return;
        NegocioState s = state_;
        s.negocio = s.negocio->copyWith({.demandaActual = anterior});
        s.error = errorText(e);
        setState(std::move(s));
    }
}

// Runs in this order: apply with status saving, write, then saved or rollback. With no record it
// ends quietly, before anything is shown or sent, even when lanzar is set.
QCoro::Task<> NegocioProvider::editar(const Edicion& edicion) {
    if (!state_.negocio) co_return;
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    const Negocio anterior = *state_.negocio;
    {
        NegocioState s = state_;
        s.negocio = edicion.aplicar(anterior);
        s.status = NegocioStatus::saving;
        s.error.reset();
        setState(std::move(s));
    }
    try {
        co_await edicion.escribir(anterior.id);
    } catch (const std::exception& e) {
        if (*vivo && generation == generation_ && state_.negocio) {
            NegocioState s = state_;
            // Works on the record held now, not on the old copy. If a fee edit from 30 to 45 fails
            // and the demand level went to "alta" in the meantime, the fee returns to 30 and the
            // level stays "alta".
            s.negocio = edicion.restaurar(*state_.negocio, anterior);
            s.error = errorText(e);
            s.status = NegocioStatus::error;
            setState(std::move(s));
        }
        // Outside the check above, so a caller that asked for the failure gets it even when the
        // state was left alone because a newer load took over.
        if (edicion.lanzar) throw;
        co_return;
    }
    if (!*vivo || generation != generation_) co_return;
    NegocioState s = state_;
    s.status = NegocioStatus::saved;
    setState(std::move(s));
}

QCoro::Task<> NegocioProvider::actualizarConfiguracionFidelidad(bool activa, int minimoPuntosCanje,
                                                                 int vencimientoMeses, double porcentajeAcumulacion,
                                                                 double valorPunto) {
    const Edicion edicion{
        [=](const Negocio& n) {
            return n.copyWith({.fidelidadActiva = activa,
                               .fidelidadMinimoPuntosCanje = minimoPuntosCanje,
                               .fidelidadPorcentajeAcumulacion = porcentajeAcumulacion,
                               .fidelidadValorPunto = valorPunto,
                               .fidelidadVencimientoMeses = vencimientoMeses});
        },
        [](const Negocio& n, const Negocio& a) {
            return n.copyWith({.fidelidadActiva = a.fidelidadActiva,
                               .fidelidadMinimoPuntosCanje = a.fidelidadMinimoPuntosCanje,
                               .fidelidadPorcentajeAcumulacion = a.fidelidadPorcentajeAcumulacion,
                               .fidelidadValorPunto = a.fidelidadValorPunto,
                               .fidelidadVencimientoMeses = a.fidelidadVencimientoMeses});
        },
        [=, this](QString id) {
            // The order differs from this method's own parameters, and swapped values of one type
            // would still compile. With a minimum of 100 points and 12 months, the last two
            // arguments are 12 and 100.
            return repository_.updateConfiguracionFidelidad(id, activa, porcentajeAcumulacion, valorPunto,
                                                            vencimientoMeses, minimoPuntosCanje);
        },
        true};
    co_await editar(edicion);
}

namespace {
// Copies the seven fields from de onto n by plain assignment, so empty instructions also replace
// those held. Serves both ways: with the new values to apply, with the old record to restore.
Negocio conTransferencia(const Negocio& n, const Negocio& de) {
    Negocio r = n;
    r.transferenciaActiva = de.transferenciaActiva;
    r.transferenciaBanco = de.transferenciaBanco;
    r.transferenciaCuentaClabe = de.transferenciaCuentaClabe;
    r.transferenciaBeneficiario = de.transferenciaBeneficiario;
    r.transferenciaInstrucciones = de.transferenciaInstrucciones;
    r.porcentajeAnticipoReserva = de.porcentajeAnticipoReserva;
    r.anticipoReservaObligatorio = de.anticipoReservaObligatorio;
    return r;
}
}  // namespace

QCoro::Task<> NegocioProvider::actualizarDatosTransferencia(bool activa, bool anticipoObligatorio, QString banco,
                                                             QString beneficiario, QString cuentaClabe,
                                                             std::optional<QString> instrucciones,
                                                             int porcentajeAnticipo) {
    Negocio nuevo;
    nuevo.transferenciaActiva = activa;
    nuevo.transferenciaBanco = banco;
    nuevo.transferenciaCuentaClabe = cuentaClabe;
    nuevo.transferenciaBeneficiario = beneficiario;
    nuevo.transferenciaInstrucciones = instrucciones;
    nuevo.porcentajeAnticipoReserva = porcentajeAnticipo;
    nuevo.anticipoReservaObligatorio = anticipoObligatorio;
    // Filled by position: the deposit switch comes last here but second in this method's
    // parameters, and the account precedes the beneficiary.
    NegocioRepository::DatosTransferencia datos{activa, banco, cuentaClabe, beneficiario, instrucciones,
                                                porcentajeAnticipo, anticipoObligatorio};
    const Edicion edicion{[nuevo](const Negocio& n) { return conTransferencia(n, nuevo); }, conTransferencia,
                    [datos, this](QString id) { return repository_.updateDatosTransferencia(id, datos); }, true};
    co_await editar(edicion);
}

QCoro::Task<> NegocioProvider::actualizarPorcentajeAnticipoReserva(int porcentaje) {
    const Edicion edicion{[=](const Negocio& n) { return n.copyWith({.porcentajeAnticipoReserva = porcentaje}); },
                    [](const Negocio& n, const Negocio& a) {
                        return n.copyWith({.porcentajeAnticipoReserva = a.porcentajeAnticipoReserva});
                    },
                    [=, this](QString id) { return repository_.updatePorcentajeAnticipoReserva(id, porcentaje); }, true};
    co_await editar(edicion);
}

QCoro::Task<> NegocioProvider::actualizarAnticipoReservaObligatorio(bool obligatorio) {
    const Edicion edicion{[=](const Negocio& n) { return n.copyWith({.anticipoReservaObligatorio = obligatorio}); },
                    [](const Negocio& n, const Negocio& a) {
                        return n.copyWith({.anticipoReservaObligatorio = a.anticipoReservaObligatorio});
                    },
                    [=, this](QString id) { return repository_.updateAnticipoReservaObligatorio(id, obligatorio); },
                    true};
    co_await editar(edicion);
}

// The final false keeps editar from rethrowing: the task ends normally after a failure, and the
// caller learns of it from status and error.
QCoro::Task<> NegocioProvider::actualizarTarifaEnvioLlevar(double tarifa) {
    const Edicion edicion{[=](const Negocio& n) { return n.copyWith({.tarifaEnvioLlevar = tarifa}); },
                    [](const Negocio& n, const Negocio& a) { return n.copyWith({.tarifaEnvioLlevar = a.tarifaEnvioLlevar}); },
                    [=, this](QString id) { return repository_.updateTarifaEnvioLlevar(id, tarifa); }, false};
    co_await editar(edicion);
}

// Nothing is shown ahead of the write, because the image URLs exist only after the uploads; so
// there is nothing to roll back, and on failure only status and error change.
QCoro::Task<> NegocioProvider::actualizarPerfil(std::optional<ArchivoImagen> logo, QString nombre,
                                                std::optional<ArchivoImagen> portada) {
    if (!state_.negocio) {
        NegocioState s = state_;
        s.status = NegocioStatus::error;
        s.error = QStringLiteral("El negocio no se ha cargado.");
        setState(std::move(s));
        co_return;
    }
    const std::shared_ptr<bool> vivo = vivo_;
    const quint64 generation = generation_;
    const QString idNegocio = state_.negocio->id;
    {
        NegocioState s = state_;
        s.status = NegocioStatus::saving;
        s.error.reset();
        setState(std::move(s));
    }
    // One instant for both keys.
    const QString ms = QString::number(QDateTime::currentMSecsSinceEpoch());
    // Local copies let the uploads and the write go on without reading members, in case the
    // provider is destroyed while they wait.
    R2StorageService* storage = storage_;
    NegocioRepository& repository = repository_;
    // Has to stay a named local: a coroutine lambda reaches its captures through the closure
    // object, which must outlive the call.
    auto subir = [storage, idNegocio, ms](ArchivoImagen archivo, QString prefijo) -> QCoro::Task<QString> {
        // Raised inside the try below when awaited, so it ends as status error. A change of name
        // alone works without storage.
        if (!storage) throw std::runtime_error("El almacenamiento de imágenes no está disponible.");
        const QString ext = ProductoFormProvider::extensionImagen(archivo.nombre);
        // Named arguments: no temporaries inside the awaited call.
        QString tipo = ProductoFormProvider::mimeParaExtension(ext);
        // For business "n1", prefix logo_, time 1700000000000 and extension "png" this gives
        // negocios/n1/logo_1700000000000.png. The time gives a later edit a different key.
        QString clave = u"negocios/"_s + idNegocio + u'/' + prefijo + ms + u'.' + ext;
        co_return co_await storage->uploadBytes(std::move(archivo.bytes), std::move(tipo), std::move(clave));
    };
    std::optional<QString> urlLogo;
    std::optional<QString> urlPortada;
    std::optional<QString> fallo;
    try {
        const QString prefijoLogo = u"logo_"_s, prefijoPortada = u"portada_"_s;
        // One after the other, and both before the write: a failed upload skips the write, so the
        // stored record stays as it was.
        if (logo) urlLogo = co_await subir(std::move(*logo), prefijoLogo);
        if (portada) urlPortada = co_await subir(std::move(*portada), prefijoPortada);
        co_await repository.updatePerfilNegocio(idNegocio, nombre, urlLogo, urlPortada);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!*vivo || generation != generation_) co_return;
    NegocioState s = state_;
    if (fallo) {
        s.status = NegocioStatus::error;
        s.error = fallo;
    } else {
        s.status = NegocioStatus::saved;
        if (s.negocio && s.negocio->id == idNegocio) {
            Negocio n = *s.negocio;
            n.nombre = nombre;
            // Without a new image the URL stays unset, and the held one is kept.
            if (urlLogo) n.urlLogo = urlLogo;
            if (urlPortada) n.urlPortada = urlPortada;
            s.negocio = std::move(n);
        }
    }
    setState(std::move(s));
}

// Leaves loading and saving alone, so dismissing a message cannot hide work still in progress.
void NegocioProvider::clearStatus() {
    if (state_.status != NegocioStatus::saved && state_.status != NegocioStatus::error) return;
    NegocioState s = state_;
    s.status = NegocioStatus::loaded;
    s.error.reset();
    setState(std::move(s));
}
