#pragma once
// The whole of one activity entry: state, amount, who authorised it and how, who
// asked, the folio, the reason and the removed products.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include "domain/entities/registro_actividad.h"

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
    void fila(QVBoxLayout* caja, const QString& icono, const QString& rotulo, const QString& valor, bool resaltar = false);

    RegistroActividad registro_;
};
