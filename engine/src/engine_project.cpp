/*
 * Derives the paths of the asset folder, the ICU data file and the application image from one
 * project folder.
 */
#include "engine/engine_project.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

EngineProject::EngineProject(const QString& projectFolder) {
    QString base = projectFolder;
    if (QDir::isRelativePath(base)) {
        // Relative folders start at the executable, or at the current directory while no
        // application object exists.
        const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        base = QDir(exeDir).filePath(projectFolder);
    }
    const QDir dir(base);
    assetFolder_ = dir.filePath(QStringLiteral("app_assets"));
    icuDataPath_ = dir.filePath(QStringLiteral("icudtl.dat"));
    applicationImagePath_ = dir.filePath(QStringLiteral("app.so"));
}
