#pragma once
// "ÚLTIMOS <n> TERMINADOS" over the finished tickets of a station.

#include <QtWidgets/QWidget>

class QLabel;

class KdsHistorialHeader : public QWidget {
    Q_OBJECT
public:
    explicit KdsHistorialHeader(QWidget* parent = nullptr);
    void setConteo(int n);
    static QString texto(int n) { return QStringLiteral("ÚLTIMOS %1 TERMINADOS").arg(n); }

private:
    QLabel* texto_;
};
