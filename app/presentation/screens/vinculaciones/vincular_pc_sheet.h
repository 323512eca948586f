#pragma once
// Authorises the sign-in of a desktop terminal that shows a 6-digit link code.

#include <QCoro/QCoroTask>

#include "presentation/widgets/bottom_sheet.h"

class CloudFunctions;
class QLabel;
class QLineEdit;
class QPushButton;

class VincularPcSheet : public BottomSheet {
    Q_OBJECT
public:
    VincularPcSheet(CloudFunctions* functions, QWidget* parent = nullptr);

    static QCoro::Task<> show(CloudFunctions* functions);

    QCoro::Task<> autorizar(QString codigo);

    QLineEdit* campoCodigo() const { return codigo_; }
    QPushButton* botonAutorizar() const { return autorizarBtn_; }
    QString error() const;
    QString exito() const;

private:
    void render();

    CloudFunctions* functions_;
    bool autorizando_ = false;
    QString error_, exito_;
    QLineEdit* codigo_ = nullptr;
    QPushButton* escanearBtn_ = nullptr;
    QPushButton* autorizarBtn_ = nullptr;
    QLabel* errorBox_ = nullptr;
    QLabel* exitoBox_ = nullptr;
};
