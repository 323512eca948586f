#pragma once
// The finance console's export menu: the CSV of the movements in view (optionally
// one category's), the ticket preview with copy and print, and the summary copied.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "data/services/erp_reporte_service.h"
#include "presentation/widgets/adaptive_content.h"

class AppContainer;
class QPushButton;

class ModalExportarReporteErp : public AdaptiveContent {
    Q_OBJECT
public:
    enum Accion { kCsv = 1, kTicket = 2, kResumen = 3 };

    static QCoro::Task<> show(QWidget* context, AppContainer& c, std::optional<QString> idCategoriaFiltro = std::nullopt,
                              std::optional<QString> nombreCategoriaFiltro = std::nullopt);

    ModalExportarReporteErp(AppContainer& c, std::optional<QString> idCategoriaFiltro,
                            std::optional<QString> nombreCategoriaFiltro, QWidget* parent = nullptr);
    const QList<ErpTransaccion>& filas() const { return filas_; }
    const QString& cuenta() const { return cuenta_; }
    QString encabezado() const;
    ErpTicketDatos datosTicket() const;
    QPushButton* opcion(int accion) const;

    // The actions, run after the menu closed; messages on `pantalla`.
    static QCoro::Task<> exportarCsv(AppContainer& c, QList<ErpTransaccion> filas, QString cuenta);
    static QCoro::Task<> verTicket(QWidget* pantalla, AppContainer& c, QString ticket);
    static QCoro::Task<> copiarResumen(QString ticket);

private:
    AppContainer& c_;
    QList<ErpTransaccion> filas_;
    QString cuenta_;
    QString periodo_;
    QList<QPushButton*> opciones_;
};
