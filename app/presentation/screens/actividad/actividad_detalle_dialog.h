#pragma once
// The whole of one activity entry: state, amount, who authorised it and how, who
// asked, the folio, the reason and the removed products.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include "domain/entities/registro_actividad.h"

class QLabel;
class QVBoxLayout;

class ActividadDetalleDialog : public QDialog {
    Q_OBJECT
public:
    // Opens it on the navigator and completes when it closes.
    static QCoro::Task<> mostrar(QWidget* context, RegistroActividad registro);

    explicit ActividadDetalleDialog(RegistroActividad registro, QWidget* parent = nullptr);

    static QString textoEstado(const RegistroActividad& registro);
    static QString textoSolicitante(const RegistroActividad& registro);

private:
    static QLabel* encabezadoSeccion(const QString& texto, QWidget* parent);
    void fila(QVBoxLayout* caja, const QString& icono, const QString& rotulo, const QString& valor, bool resaltar = false);

    RegistroActividad registro_;
};
