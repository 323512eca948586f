#pragma once
// The end of the tablet's completed row: a check mark over
// "Completados · últimos <n>" written upwards between two thin lines.

#include <QtWidgets/QWidget>

class TabletBufferDivider : public QWidget {
    Q_OBJECT
public:
    explicit TabletBufferDivider(QWidget* parent = nullptr);
    void setConteo(int n);
    QString texto() const { return QStringLiteral("Completados · últimos ") + QString::number(n_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int n_ = 0;
};
