#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QObject>

// Turns a reply callback into a signal a coroutine can await.
class ReplyWaiter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void replied(const QByteArray& bytes);
};
