#pragma once
// Settles one employee's payroll: the proposal for the period (base, tips owed,
// bonuses, the loan deduction within the cap), the paying group and method; stores it
// in one back-end call, reloads the portfolios and the console, prints the receipt.
// One operation id per input, kept across retries.

#include <QtCore/QDateTime>
#include <QtCore/QMap>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/empleado.h"
#include "domain/entities/empleado_cartera.h"
#include "presentation/widgets/adaptive_content.h"
#include "core/utils/id_operacion.h"

class CreditosProvider;
class ErpProvider;
class NegocioProvider;
class NominasProvider;
class PrintersProvider;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class UiChip;

class ModalLiquidarNomina : public AdaptiveContent {
    Q_OBJECT
public:
    struct Servicios {
        NominasProvider& nominas;
        CreditosProvider& creditos;
        ErpProvider& erp;
        NegocioProvider& negocio;
        PrintersProvider& impresoras;
    };
    ModalLiquidarNomina(Servicios servicios, std::optional<EmpleadoCartera> cartera, Empleado empleado,
                        QString idNegocio, QString idUsuario, QWidget* parent = nullptr);
    static QCoro::Task<> show(QWidget* context, Servicios servicios, std::optional<EmpleadoCartera> cartera,
                              Empleado empleado, QString idNegocio, QString idUsuario);

    // The default period ending on `hoy`: 7, 15 or 30 calendar days by the pay period.
    static QDate inicioPorDefecto(const QString& periodoPago, const QDate& hoy);
    const QDate& fechaInicio() const { return fechaInicio_; }
    const QDate& fechaFin() const { return fechaFin_; }
    QPushButton* botonPeriodo() const { return periodo_; }
    // The console's range picker, 1 January 2025 to today; a confirmed range becomes the period.
    QCoro::Task<> seleccionarRangoFechas();
    QMap<QString, double> propuesta() const;
    bool propinasCargadas() const { return !cargandoPropinas_; }
    QCoro::Task<> confirmar();
    // The operation id a confirmation now would carry.
    QString idOperacionActual();
    QSize sizeHint() const override;

private:
    void rellenarGrupos(const std::optional<QString>& elegido);
    // The amounts the user typed (bonuses, manual deduction or "auto"), as one text.
    QString entrada() const;
    QCoro::Task<> cargarPropinas();
    void render();
    void ponerPeriodo();

    Servicios s_;
    std::optional<EmpleadoCartera> cartera_;
    Empleado empleado_;
    QString idNegocio_;
    QString idUsuario_;
    IdOperacion idOperacion_;  // one per input: kept by a retry, new after an edit
    std::optional<QString> idGrupo_;
    double deuda_ = 0;
    double propinas_ = 0;
    bool cargandoPropinas_ = true;
    bool procesando_ = false;

    QDate fechaInicio_;
    QDate fechaFin_;
    QPushButton* periodo_;
    QLabel* base_;
    QLabel* lblPropinas_;
    QLineEdit* bonos_;
    QLabel* totalPercepciones_;
    UiChip* insigniaDeuda_;
    QWidget* filaDeduccion_;
    QLabel* sinDeuda_;
    QLabel* maximo_;
    QLineEdit* deduccion_;
    QLabel* totalDeducciones_;
    QLabel* neto_;
    QComboBox* grupo_;
    QComboBox* metodo_;
    QCheckBox* imprimir_;
    QPushButton* cerrar_;
    QPushButton* cancelar_;
    QPushButton* confirmar_;
};
