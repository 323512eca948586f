#pragma once
// The back-end mapping of a release row of `versiones_app`.

#include <QtCore/QJsonObject>

#include "domain/entities/app_version_info.h"

class AppVersionModel {
public:
    // Throws FormatException for a column of the wrong kind.
    static AppVersionInfo fromMap(const QJsonObject& row);
};
