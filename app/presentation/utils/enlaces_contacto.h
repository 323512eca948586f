#pragma once
// Call and chat links of a stored phone text, opened with the desktop's handler
// when it can (nothing happens when it cannot).

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <QCoro/QCoroTask>

namespace EnlacesContacto {

QString soloDigitos(const QString& telefono);
// "tel:" and the digits.
QUrl llamada(const QString& telefono);
// The click-to-chat address: ten digits get the country code 52 in front.
QUrl chat(const QString& telefono);

QCoro::Task<> abrirLlamada(QString telefono);
QCoro::Task<> abrirChat(QString telefono);

}  // namespace EnlacesContacto
