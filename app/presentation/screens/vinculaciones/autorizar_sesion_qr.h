#pragma once
// Authorises a device-link code for the signed-in identity (authorizeQrSession).

#include <QtCore/QString>

#include <QCoro/QCoroTask>

class CloudFunctions;

// The failure's text, empty when the code was authorised. Blanks in the code are dropped.
QCoro::Task<QString> autorizarSesionQr(CloudFunctions* functions, QString codigo);
