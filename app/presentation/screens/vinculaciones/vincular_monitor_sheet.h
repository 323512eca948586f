#pragma once
// Links a web monitor (a browser page on a wall screen) that shows a 6-digit
// code: first the code, then the screen's role and options. Writes the link
// record under the code and the screen's configuration under the business.
// The screen creates its record, pending with an expiry, before it shows the
// code; only such a code, or one already linked to this business, goes on.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/widgets/bottom_sheet.h"

class EmpleadosProvider;
class EscanerCodigoVinculo;
class NegocioProvider;
class ProfileProvider;
class QComboBox;
class QLabel;
class UiAviso;
class QLineEdit;
class QPushButton;
class QWidget;
class RealtimeDatabase;

class VincularMonitorSheet : public BottomSheet {
    Q_OBJECT
public:
    struct Fuentes {
        RealtimeDatabase* db = nullptr;
        const ProfileProvider* profile = nullptr;
        const NegocioProvider* negocio = nullptr;
        EmpleadosProvider* empleados = nullptr;
    };
    // The sheet's result when the back arrow asks for the hub again.
    static constexpr int kVolver = 2;

    explicit VincularMonitorSheet(Fuentes fuentes, QWidget* parent = nullptr);

    // True when the user went back to the hub.
    static QCoro::Task<bool> show(Fuentes fuentes);

    // The code's format, then its record: pending and unexpired, or linked to this business.
    QCoro::Task<> prevalidar(QString codigo);
    void elegirRol(const QString& rol);
    void elegirCocina(const std::optional<QString>& idEmpleado);
    void elegirTema(const QString& tema);
    QCoro::Task<> vincular();

    // "cocina_<id>" for one kitchen, else the role.
    static QString claveMonitor(const QString& rol, const std::optional<QString>& idEmpleadoCocina);

    QLineEdit* campoCodigo() const { return codigo_; }
    // "Escanear Código QR" / "Cancelar Escáner".
    void escanear();
    bool escaneando() const { return escaneando_; }
    EscanerCodigoVinculo* escaner() const { return escaner_; }
    QPushButton* botonEscanear() const { return escanearBtn_; }
    QPushButton* botonContinuar() const { return continuarBtn_; }
    QPushButton* botonVincular() const { return vincularBtn_; }
    QComboBox* selectorCocina() const { return cocina_; }
    const std::optional<QString>& codigoValidado() const { return codigoValidado_; }
    const std::optional<QString>& rol() const { return rol_; }
    const QString& tema() const { return tema_; }
    const std::optional<QString>& idEmpleadoCocina() const { return idEmpleadoCocina_; }
    QString error() const { return error_.value_or(QString()); }
    QString exito() const { return exito_.value_or(QString()); }

private:
    void render();
    void llenarCocinas();

    Fuentes fuentes_;
    bool vinculando_ = false;
    bool verificando_ = false;
    std::optional<QString> error_, exito_, codigoValidado_, rol_, idEmpleadoCocina_, nombreEmpleadoCocina_;
    QString tema_ = QStringLiteral("oscuro");

    QWidget* paso1_ = nullptr;
    QWidget* entrada_ = nullptr;
    EscanerCodigoVinculo* escaner_ = nullptr;
    QPushButton* escanearBtn_ = nullptr;
    bool escaneando_ = false;
    QWidget* paso2_ = nullptr;
    QLineEdit* codigo_ = nullptr;
    QPushButton* continuarBtn_ = nullptr;
    QPushButton* cocinaCard_ = nullptr;
    QPushButton* clientesCard_ = nullptr;
    QWidget* opcionesCocina_ = nullptr;
    QWidget* opcionesClientes_ = nullptr;
    QComboBox* cocina_ = nullptr;
    QPushButton* oscuroChip_ = nullptr;
    QPushButton* claroChip_ = nullptr;
    QPushButton* vincularBtn_ = nullptr;
    UiAviso* errorBox_ = nullptr;
    UiAviso* exitoBox_ = nullptr;
};
