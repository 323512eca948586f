#include "presentation/providers/erp/erp_provider.h"

#include <QtCore/QDebug>

#include "domain/repositories/erp_repository.h"
#include "domain/errors/error_text.h"

using namespace Qt::StringLiterals;

ErpProvider::ErpProvider(ErpRepository& repo, QObject* parent) : QObject(parent), repo_(repo) {}

ErpProvider::~ErpProvider() { *vivo_ = false; }

void ErpProvider::setState(ErpState s) {
    state_ = std::move(s);
    emit changed();
}

void ErpProvider::limpiar() {
    ++generation_;
    setState(ErpState{});
}

QCoro::Task<> ErpProvider::cargarDatos(QString idNegocio, bool forceRefresh) {
    if (idNegocio.isEmpty()) co_return;
    const bool mismo = idNegocio == state_.idNegocio;
    if (mismo && !forceRefresh && (state_.status == ErpStatus::loaded || state_.status == ErpStatus::loading)) co_return;
    const quint64 generation = ++generation_;
    const std::shared_ptr<bool> vivo = vivo_;
    ErpState s = mismo ? state_ : ErpState{};
    s.idNegocio = idNegocio;
    s.status = ErpStatus::loading;
    setState(std::move(s));
    try {
        QList<GrupoNegocio> grupos = co_await repo_.getGrupos(idNegocio, forceRefresh);
        if (!*vivo || generation != generation_) co_return;
        ErpState listo = state_;
        listo.grupos = std::move(grupos);
        listo.status = ErpStatus::loaded;
        listo.error.clear();
        setState(std::move(listo));
    } catch (const std::exception& e) {
        if (!*vivo || generation != generation_) co_return;
        qDebug().noquote() << u"[ErpProvider] Error al cargar los grupos: "_s + errorText(e);
        ErpState fallo = state_;
        fallo.status = ErpStatus::error;
        fallo.error = errorText(e);
        setState(std::move(fallo));
    }
}

QCoro::Task<QList<ErpTransaccion>> ErpProvider::alimentarIngresoPorCorteCaja(QString idCorte, QString idNegocio,
                                                                             QString idUsuario) {
    qDebug().noquote() << u"[ErpProvider] Procesando corte de caja "_s + idCorte + u" contablemente..."_s;
    const std::shared_ptr<bool> vivo = vivo_;
    try {
        QList<ErpTransaccion> creadas = co_await repo_.procesarCorteCaja(idCorte, idNegocio, idUsuario);
        if (!*vivo) co_return creadas;
        // Another business may have become active meanwhile: its ledger stays as it is.
        if (idNegocio == state_.idNegocio) co_await cargarDatos(idNegocio, true);
        qDebug().noquote() << u"[ErpProvider] Corte de caja procesado con éxito: "_s + QString::number(creadas.size()) +
                                  u" transacciones generadas."_s;
        co_return creadas;
    } catch (const std::exception& e) {
        qDebug().noquote() << u"[ErpProvider] Error al alimentar ingreso por corte de caja: "_s + errorText(e);
    }
    co_return QList<ErpTransaccion>{};
}
