#pragma once
#include <QtCore/QUrl>

#include <QCoro/QCoroTask>

// Opens addresses (web, mail, chat links) with the desktop's handler.
class UrlLauncher {
public:
    static QCoro::Task<bool> canLaunch(QUrl url);
    static QCoro::Task<bool> launch(QUrl url);
};
