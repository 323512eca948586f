#pragma once
// Mapping of an authorisation-request node of the realtime database.

#include <QtCore/QJsonObject>

#include "domain/entities/solicitud_cancelacion.h"

class SolicitudCancelacionModel {
public:
    // A key holding a value of the wrong type: FormatException.
    static SolicitudCancelacion fromJson(const QString& key, const QJsonObject& node);
};
