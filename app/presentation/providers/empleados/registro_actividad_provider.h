#pragma once
// The business's activity log: the latest 100 entries, kept current by the
// row stream, and the writes of the sale screens ("descuento_aplicado",
// "pin_cajero", …).

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "core/utils/stream_subscription.h"
#include "domain/entities/registro_actividad.h"

class RegistroActividadRepository;

enum class RegistroActividadStatus { initial, loading, loaded, error };

struct RegistroActividadState {
    RegistroActividadStatus status = RegistroActividadStatus::initial;
    std::optional<QString> idNegocio;  // the business whose log is shown
    QList<RegistroActividad> registros;  // newest first
    std::optional<QString> error;
    QString filtroTipo = QStringLiteral("todos");  // "todos", "cancelaciones" or a tipo_evento
    QString searchQuery;                           // trimmed
    std::optional<QDate> fechaFiltro;              // a local day
};

class RegistroActividadProvider : public QObject {
    Q_OBJECT
public:
    explicit RegistroActividadProvider(RegistroActividadRepository& repository, QObject* parent = nullptr);
    ~RegistroActividadProvider() override;

    const RegistroActividadState& state() const { return state_; }
    RegistroActividadStatus status() const { return state_.status; }
    const QList<RegistroActividad>& registros() const { return state_.registros; }

    // Never fails; then follows the business's rows.
    QCoro::Task<> cargarRegistros(QString idNegocio);
    // Back to initial: the stream stops and a load in flight is dropped.
    void clear();
    // Stores the entry as "aprobado" at the clock's now (its idRegistro, estado
    // and creadoEn are replaced), then reloads when it is the shown business.
    // A failure is only logged, never raised.
    QCoro::Task<> registrarEvento(RegistroActividad evento);

    // Filters of the log screen; they outlive reloads and business changes.
    void setFiltroTipo(const QString& filtroTipo);    // no notice when unchanged
    void setFechaFiltro(std::optional<QDate> fecha);  // always notifies
    void setSearchQuery(const QString& query);
    // The entries passing type, local day and search (folio, names, title,
    // description; case folded, accents kept), in list order.
    QList<RegistroActividad> registrosFiltrados() const;
    // Sums of monto over the filtered approved entries of each kind.
    double totalSalidasFiltradas() const;
    double totalCancelacionesFiltradas() const;
    double totalDevolucionesFiltradas() const;

signals:
    void changed();

private:
    void setState(RegistroActividadState s);
    void escuchar(const QString& idNegocio);
    QCoro::Task<> recargar(QString idNegocio);

    RegistroActividadRepository& repository_;
    RegistroActividadState state_;
    StreamSubscription subscription_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
