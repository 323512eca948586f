#pragma once
// Payment by bank transfer and the booking deposit: a working copy of the seven
// fields of the business record, checked and saved together by its button.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class NegocioProvider;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ToggleSwitch;
class BotonConProgreso;

class ConfigurarTransferenciaScreen : public QWidget {
    Q_OBJECT
public:
    // telefonoPerfil: the signed-in profile's phone (ProfileProvider), if any.
    ConfigurarTransferenciaScreen(NegocioProvider& negocio, std::optional<QString> telefonoPerfil,
                                  QWidget* parent = nullptr);

    QCoro::Task<> guardar();
    bool guardando() const { return guardando_; }

    struct Rechazo {
        QString campo;  // "banco", "cuenta", "beneficiario"
        QString texto;
    };
    // The first refusal of the bank fields with transfers on, or none.
    static std::optional<Rechazo> validar(const QString& banco, const QString& cuenta, const QString& beneficiario);
    static QString notaAnticipo(int porcentaje);

private:
    void render();
    void pedirObligatorio(bool quiere);

    NegocioProvider& negocio_;
    bool activa_ = false;
    int porcentaje_ = 50;
    bool obligatorio_ = false;
    bool guardando_ = false;

    ToggleSwitch* interruptor_;
    QLabel* estado_;
    QLineEdit* banco_;
    QList<QPushButton*> bancos_;
    QLineEdit* cuenta_;
    QLineEdit* beneficiario_;
    QPlainTextEdit* instrucciones_;
    QLabel* errorBanco_;
    QLabel* errorCuenta_;
    QLabel* errorBeneficiario_;
    QList<QPushButton*> porcentajes_;
    QLabel* nota_;
    ToggleSwitch* obligatorioSwitch_;
    QLabel* estadoObligatorio_;
    BotonConProgreso* guardarBtn_;
};
