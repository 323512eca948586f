#include "domain/errors/error_text.h"

#include "domain/errors/app_exception.h"
#include "domain/errors/format_exception.h"
#include "domain/errors/venta_exception.h"

QString errorText(const std::exception& error) {
    // A sale error reads as its message: its class name is for the code, not for the user.
    if (const auto* venta = dynamic_cast<const VentaException*>(&error)) return venta->message();
    if (const auto* app = dynamic_cast<const AppException*>(&error)) return app->toString();
    if (const auto* format = dynamic_cast<const FormatException*>(&error)) return format->message();
    return QString::fromUtf8(error.what());
}

QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("error desconocido");
    }
}
