#pragma once
// Mapping of an authorisation-request node of the realtime database.

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QVariant>

#include "domain/entities/solicitud_cancelacion.h"

class SolicitudCancelacionModel {
public:
    // A key holding a value of the wrong type: FormatException.
    static SolicitudCancelacion fromJson(const QString& key, const QJsonObject& node);
    // Every child of the requests node, newest first; a malformed child is logged and skipped.
    static QList<SolicitudCancelacion> listFromNode(const QVariant& value);
};
