#pragma once
// The opening float as typed, its preset chips and the note under them.

#include <QtWidgets/QFrame>

class QLabel;

class AperturaFondoDisplay : public QFrame {
    Q_OBJECT
public:
    explicit AperturaFondoDisplay(QWidget* parent = nullptr);

    void setMonto(const QString& monto);
    // "$0" for an empty text; grouped whole part, two decimals only with cents.
    static QString fmt(const QString& monto);

signals:
    void onPreset(double monto);

private:
    QLabel* valor_ = nullptr;
};
