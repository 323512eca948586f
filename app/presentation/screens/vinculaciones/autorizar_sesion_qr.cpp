/*
 * Sends a six-character code to the authorizeQrSession function and turns failures into text to
 * display, so callers test the returned string instead of catching exceptions.
 */
#include "presentation/screens/vinculaciones/autorizar_sesion_qr.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QVariantMap>

#include <chrono>
#include <exception>

#include "core/platform/identity/cloud_functions.h"
#include "core/platform/identity/identity_exception.h"

using namespace Qt::StringLiterals;

QCoro::Task<QString> autorizarSesionQr(CloudFunctions* functions, QString codigo) {
    // Blanks go before the length test, so "123 456" counts as six.
    codigo.remove(QRegularExpression(u"\\s"_s));
    if (codigo.size() != 6) co_return u"El código debe tener 6 dígitos."_s;
    try {
        // Thrown inside the try, so a null functions is reported through the same handler as a
        // failed call.
        if (!functions) throw IdentityException(u"no-app"_s, u"La plataforma de identidad no está disponible."_s);
        const QVariantMap datos{{u"sessionId"_s, codigo}};
        co_await functions->call(u"authorizeQrSession"_s, datos, std::chrono::seconds(60));
    } catch (const IdentityException& e) {
        co_return e.message.isEmpty() ? e.code : e.message;
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}
