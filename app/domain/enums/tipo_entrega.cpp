/*
 * Maps an order's modality to its texts and reads stored text back, raising an exception for
 * unknown text instead of choosing a default.
 */
#include "domain/enums/tipo_entrega.h"

#include "domain/errors/argument_exception.h"

QString TipoEntrega::name() const {
    switch (v_) {
    case local: return QStringLiteral("local");
    case llevar: return QStringLiteral("llevar");
    case domicilio: return QStringLiteral("domicilio");
    case agendar: return QStringLiteral("agendar");
    }
    return {};
}

QString TipoEntrega::toString() const { return QStringLiteral("TipoEntrega.") + name(); }

QString TipoEntrega::toDb() const {
    switch (v_) {
    case local: return QStringLiteral("local");
    case llevar: return QStringLiteral("llevar");
    case domicilio: return QStringLiteral("domicilio");
    case agendar: return QStringLiteral("agendar");
    }
    return {};
}

TipoEntrega TipoEntrega::fromDb(const QString& text) {
    if (text == QStringLiteral("local")) return local;
    if (text == QStringLiteral("llevar")) return llevar;
    if (text == QStringLiteral("domicilio")) return domicilio;
    if (text == QStringLiteral("agendar")) return agendar;
    // An alias: "servicio" is read as agendar, and toDb then writes "agendar", so the original
    // word is not kept.
    if (text == QStringLiteral("servicio")) return agendar;
    // Empty text ends here too, so a caller with an optional column must check it before
    // converting.
    throw ArgumentException(QStringLiteral("TipoEntrega desconocido: ") + text);
}
