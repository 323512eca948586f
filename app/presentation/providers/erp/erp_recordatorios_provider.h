#pragma once
// The financial reminders of the active business, their filters and counters.
// Counters cover the whole list; the filters narrow only the view. A business
// change drops the list, sign-out clears it.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/erp_recordatorio.h"

class ErpRecordatoriosRepository;

class ErpRecordatoriosProvider : public QObject {
    Q_OBJECT
public:
    explicit ErpRecordatoriosProvider(ErpRecordatoriosRepository& repo, QObject* parent = nullptr);
    ~ErpRecordatoriosProvider() override;

    const QList<ErpRecordatorio>& recordatorios() const { return recordatorios_; }
    bool cargando() const { return cargando_ > 0; }
    const QString& filtroEstado() const { return filtroEstado_; }
    const std::optional<QString>& filtroTipo() const { return filtroTipo_; }
    const QString& busqueda() const { return busqueda_; }
    const std::optional<QString>& filtroGrupo() const { return filtroGrupo_; }
    const QString& idNegocio() const { return idNegocio_; }

    QList<ErpRecordatorio> recordatoriosFiltrados() const;
    int countPendientes() const;
    int countVencidos() const;
    int countVenceHoy() const;
    int countAltaPrioridad() const;
    int countCompletados() const;
    double totalMontoPendiente() const;

    // Never fails: a failure keeps the list.
    QCoro::Task<> cargarRecordatorios(QString idNegocio);
    // New: placed by due date; an edit replaces the entry in place. Raises.
    QCoro::Task<> guardarRecordatorio(ErpRecordatorio recordatorio);
    QCoro::Task<> posponerRecordatorio(QString idRecordatorio, QDateTime nuevaFecha, QString idNegocio);
    QCoro::Task<> marcarCompletado(QString idRecordatorio, QString idNegocio);
    QCoro::Task<> eliminarRecordatorio(QString idRecordatorio, QString idNegocio);

    // "pendientes", "urgentes", "hoy", "completados" or "todos".
    void setFiltroEstado(const QString& estado);
    void setFiltroTipo(std::optional<QString> tipo);
    void setBusqueda(const QString& texto);
    // Notifies only when the group changes (the screen sets it while drawing).
    void setFiltroGrupo(std::optional<QString> idGrupo);
    void limpiar();

signals:
    void changed();

private:
    void ordenar();
    int contar(bool (*regla)(const ErpRecordatorio&)) const;

    ErpRecordatoriosRepository& repo_;
    QList<ErpRecordatorio> recordatorios_;
    QString idNegocio_;
    QString filtroEstado_ = QStringLiteral("pendientes");
    std::optional<QString> filtroTipo_;
    QString busqueda_;
    std::optional<QString> filtroGrupo_;
    int cargando_ = 0;
    quint64 generacion_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
