#pragma once
// Authorises the sign-in of a desktop terminal that shows a 6-digit link code.

#include <QCoro/QCoroTask>

#include "presentation/widgets/bottom_sheet.h"

class CloudFunctions;
class EscanerCodigoVinculo;
class QLabel;
class UiAviso;
class QLineEdit;
class QPushButton;

class VincularPcSheet : public BottomSheet {
    Q_OBJECT
public:
    VincularPcSheet(CloudFunctions* functions, QWidget* parent = nullptr);

    static QCoro::Task<> show(CloudFunctions* functions);

    QCoro::Task<> autorizar(QString codigo);
    // "Escanear Código QR": the camera view replaces the entry until a code is read.
    void escanear();
    bool escaneando() const { return escaneando_; }
    EscanerCodigoVinculo* escaner() const { return escaner_; }
    QPushButton* botonEscanear() const { return escanearBtn_; }

    QLineEdit* campoCodigo() const { return codigo_; }
    QPushButton* botonAutorizar() const { return autorizarBtn_; }
    QString error() const;
    QString exito() const;

private:
    void render();

    CloudFunctions* functions_;
    bool autorizando_ = false;
    bool escaneando_ = false;
    EscanerCodigoVinculo* escaner_ = nullptr;
    QWidget* entrada_ = nullptr;
    QString error_, exito_;
    QLineEdit* codigo_ = nullptr;
    QPushButton* escanearBtn_ = nullptr;
    QPushButton* autorizarBtn_ = nullptr;
    UiAviso* errorBox_ = nullptr;
    UiAviso* exitoBox_ = nullptr;
};
