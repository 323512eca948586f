/*
 * Declares static coroutines that each show one dialog and answer with the chosen path or paths;
 * there is no state to create or keep.
 */
#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include <optional>

// Open, save and folder dialogs of the desktop.
class FileSelector {
public:
    struct TypeGroup {
        QString label;
        QStringList extensions;  // without the dot
    };
    // Arguments are taken by value so that they live in the coroutine while the dialog is open.
    static QCoro::Task<std::optional<QString>> openFile(QList<TypeGroup> groups = {}, QString initialDirectory = {});
    static QCoro::Task<QStringList> openFiles(QList<TypeGroup> groups = {}, QString initialDirectory = {});
    static QCoro::Task<std::optional<QString>> getSavePath(QString suggestedName = {}, QList<TypeGroup> groups = {});
    static QCoro::Task<std::optional<QString>> getDirectoryPath(QString initialDirectory = {});
};
