#pragma once
#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

// Hands files to the desktop. Answers "success" or "unavailable".
class ShareService {
public:
    // subject: the title a share target shows with the files (a mail subject), when given.
    static QCoro::Task<QString> shareFiles(QStringList paths, QString subject = {});
};
