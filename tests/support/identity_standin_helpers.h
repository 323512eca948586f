#pragma once
// The local identity stand-in as a person at this machine uses it: the SMS
// codes it writes to the gateway's log, and a browser that answers its Google
// account page (choose an account, or cancel) and follows the redirect to the
// program's loopback address.

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>

namespace testing_support {

// "+52" and ten digits no other test uses.
QString nuevoTelefono();
// The last code the gateway logged for the phone; throws when none appears.
QString ultimoCodigoSms(const QString& telefono);
// A new address for a Google account of the stand-in page.
QString nuevoCorreoGoogle(const char* prefijo);

struct NavegadorGoogle {
    enum class Respuesta { elegir, cancelar, otroState };
    QString correo;
    Respuesta respuesta = Respuesta::elegir;
    int abiertas = 0;         // pages opened
    bool terminado = false;   // the redirect reached the program
    QString error;            // what went wrong while playing the browser
    // The function to give GoogleSignIn::setBrowser (this object must outlive the flow).
    std::function<bool(const QUrl&)> abridor();
};

}  // namespace testing_support
