#pragma once
// A decision on an authorisation request another device already decided.

#include "domain/errors/app_exception.h"

class SolicitudYaResueltaException : public AppException {
public:
    SolicitudYaResueltaException() : AppException(QStringLiteral("La solicitud ya fue resuelta en otro dispositivo.")) {}
};
