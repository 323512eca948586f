#pragma once
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

// Hands files to the desktop. Answers "success" or "unavailable".
class ShareService {
public:
    static QCoro::Task<QString> shareFiles(QStringList paths);
};
