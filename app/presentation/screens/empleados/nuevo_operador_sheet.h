#pragma once
// "Nuevo Operador de Flotilla": the name and the 6-digit PIN of a counter
// operator, written as a new row of the fleet.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class BotonConProgreso;
class QLineEdit;
namespace backendkit {
class BackendClient;
}

class NuevoOperadorSheet : public QWidget {
    Q_OBJECT
public:
    NuevoOperadorSheet(backendkit::BackendClient& client, QString idFlotilla, QWidget* parent = nullptr);

    // Checks and inserts; true when the operator was created.
    QCoro::Task<bool> crear();

    QLineEdit* campoNombre() const { return nombre_; }
    QLineEdit* campoPin() const { return pin_; }
    BotonConProgreso* botonCrear() const { return crear_; }

signals:
    void cerrar();
    void creado(const QString& nombre);

private:
    backendkit::BackendClient& client_;
    QString idFlotilla_;
    QLineEdit* nombre_;
    QLineEdit* pin_;
    BotonConProgreso* crear_;
    bool ocupado_ = false;
};
