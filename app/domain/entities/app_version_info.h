#pragma once
// One published release of the program (a row of `versiones_app`).

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

struct AppVersionInfo {
    QString id;
    std::optional<QString> plataforma;
    QString version;
    int buildNumber = 0;
    QString downloadUrl;
    std::optional<QString> notasVersion;
    bool esObligatoria = true;
    std::optional<qint64> tamanoBytes;
    std::optional<QString> hashSha256;
    std::optional<QString> versionMinimaUpdater;
    QDateTime creadoEn;
    std::optional<bool> activo;
};
