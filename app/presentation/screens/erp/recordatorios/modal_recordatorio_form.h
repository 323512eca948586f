#pragma once
// Creates or edits a financial reminder: title, type, priority, due day and an
// optional hour (24-hour clock), amount, group, supplier and notes. Links the form
// does not show (customer, recurring payment, local notice) are carried over.

#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/erp_recordatorio.h"

class AppContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

class ModalRecordatorioForm : public QDialog {
    Q_OBJECT
public:
    ModalRecordatorioForm(AppContainer& c, QString idNegocio, std::optional<ErpRecordatorio> recordatorio,
                          QWidget* parent = nullptr);

    static QCoro::Task<> show(QWidget* context, AppContainer& c, QString idNegocio,
                              std::optional<ErpRecordatorio> recordatorio = std::nullopt);

    // "HH:mm" read back: hour 12 when the first piece is not a number, minute 0 when
    // the second is not; none without ":".
    static std::optional<QTime> leerHora(const std::optional<QString>& texto);
    // Keeps the leading digits, one point and two decimals.
    static QString filtrarMonto(const QString& texto);

    QLineEdit* titulo() const { return titulo_; }
    QLabel* errorTitulo() const { return errorTitulo_; }
    QLineEdit* monto() const { return monto_; }
    QPushButton* botonFecha() const { return fecha_; }
    QPushButton* botonHora() const { return horaVacia_; }
    QTimeEdit* hora() const { return horaEdit_; }
    QPushButton* borrarHora() const { return borrarHora_; }
    QComboBox* grupos() const { return grupos_; }
    QComboBox* proveedores() const { return proveedores_; }
    QPlainTextEdit* notas() const { return notas_; }
    QPushButton* botonGuardar() const { return guardar_; }
    void elegirTipo(const QString& tipo);
    void elegirPrioridad(const QString& prioridad);
    void setFechaLimite(const QDateTime& fecha);
    void setHora(std::optional<QTime> hora);
    const QDateTime& fechaLimite() const { return fechaLimite_; }

    QCoro::Task<> seleccionarFecha();
    QCoro::Task<> guardar();
    QCoro::Task<> abrirCalculadora();

private:
    void llenarListas();
    void pintar();

    AppContainer& c_;
    QString idNegocio_;
    std::optional<ErpRecordatorio> original_;
    QString tipo_ = QStringLiteral("servicio");
    QString prioridad_ = QStringLiteral("media");
    QDateTime fechaLimite_;
    std::optional<QTime> hora_;
    std::optional<QString> idGrupo_, idProveedor_;
    bool guardando_ = false;

    QLineEdit* titulo_;
    QLabel* errorTitulo_;
    QList<QPair<QString, QPushButton*>> tipos_;
    QList<QPair<QString, QPushButton*>> prioridades_;
    QPushButton* fecha_;
    QPushButton* horaVacia_;
    QTimeEdit* horaEdit_;
    QPushButton* borrarHora_;
    QLineEdit* monto_;
    QComboBox* grupos_;
    QComboBox* proveedores_;
    QPlainTextEdit* notas_;
    QPushButton* cancelar_;
    QPushButton* guardar_;
};
