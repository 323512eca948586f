#pragma once
// The waste records of the active business, their filters and totals. Records are
// replaced, never edited; a business change drops the list, sign-out clears it.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/erp_merma.h"

class ErpMermasRepository;

class ErpMermasProvider : public QObject {
    Q_OBJECT
public:
    explicit ErpMermasProvider(ErpMermasRepository& repo, QObject* parent = nullptr);
    ~ErpMermasProvider() override;

    const QList<ErpMerma>& mermas() const { return mermas_; }
    bool isLoading() const { return ocupados_ > 0; }
    const std::optional<QString>& idGrupoActual() const { return idGrupoActual_; }
    const std::optional<ErpMotivoMerma>& filtroMotivo() const { return filtroMotivo_; }
    const QString& searchQuery() const { return searchQuery_; }
    const QString& idNegocio() const { return idNegocio_; }

    // By the reason filter and the search text (as typed: no trimming), in list order.
    QList<ErpMerma> mermasFiltradas() const;
    // Over the whole loaded list.
    double totalPerdidaMermas() const;
    double totalUnidadesMermadas() const;
    // The reason with the largest loss; a tie goes to the one met first (newest).
    std::optional<ErpMotivoMerma> motivoPrevalente() const;

    // Never fails: a failure keeps the list. An answer overtaken by a later load or
    // for a business no longer held is dropped.
    QCoro::Task<> cargarMermas(QString idNegocio, std::optional<QString> idGrupo = std::nullopt);
    // The stored record goes first. Raises the back end's error.
    QCoro::Task<> registrarMerma(ErpMerma merma, bool descontarStock);
    QCoro::Task<> eliminarMerma(QString idMerma, bool devolverStock);
    void setFiltroMotivo(std::optional<ErpMotivoMerma> motivo);
    void setSearchQuery(const QString& texto);
    void limpiar();

signals:
    void changed();

private:
    void ocupar();
    void liberar();

    ErpMermasRepository& repo_;
    QList<ErpMerma> mermas_;
    QString idNegocio_;
    std::optional<QString> idGrupoActual_;
    std::optional<ErpMotivoMerma> filtroMotivo_;
    QString searchQuery_;
    int ocupados_ = 0;
    quint64 generacion_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
