#pragma once
// Moves a scheduled order's appointment to another day and time: the agenda
// entry, the order and its kitchen ticket, with an entry in the activity log.
// A full slot is said in plain words and the dialog stays open.

#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/venta.h"

class AppContainer;
class QLabel;
class UiAviso;
class QPushButton;
class UiTarjetaOpcion;

class DialogoCambiarCita : public QDialog {
    Q_OBJECT
public:
    DialogoCambiarCita(AppContainer& c, Venta venta, QWidget* parent = nullptr);

    // True when saved, false on "Cancelar", none when dismissed.
    static QCoro::Task<std::optional<bool>> mostrar(AppContainer& c, QWidget* context, Venta venta);

    // "Viernes, 7 de marzo de 2025"; "02:30 PM".
    static QString formatearFecha(QDate d);
    static QString formatearHora(QTime t);
    // The error box's text for a failed save.
    static QString textoError(const QString& error);

    void setFecha(QDate d);
    void setHora(QTime t);
    QDate fecha() const { return fecha_; }
    QTime hora() const { return hora_; }
    std::optional<QString> error() const { return error_; }
    QPushButton* guardar() const { return guardar_; }
    QCoro::Task<> guardarCambio();

private:
    QCoro::Task<> elegirFecha();
    QCoro::Task<> elegirHora();
    void render();

    AppContainer& c_;
    Venta venta_;
    QDate fecha_;
    QTime hora_;
    bool guardando_ = false;
    std::optional<QString> error_;
    UiTarjetaOpcion* tileFecha_ = nullptr;
    UiTarjetaOpcion* tileHora_ = nullptr;
    UiAviso* errorBox_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* guardar_ = nullptr;
};
