#pragma once
// Anything that reads bar codes (a camera decoder, a keyboard-wedge reader):
// every read is one detected(code).

#include <QtCore/QObject>
#include <QtCore/QString>

class BarcodeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void detected(const QString& code);
};
