#pragma once
// The title of the dashboard, charts and waste screens: the group context (one
// group or "Total") with its balance; a tap opens the group picker.

#include <QtWidgets/QAbstractButton>

class ErpProvider;
class QLabel;

class ErpGroupSelectorTitle : public QAbstractButton {
    Q_OBJECT
public:
    explicit ErpGroupSelectorTitle(ErpProvider& erp, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QString nombreMostrado() const;
    QString balanceMostrado() const;

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    void refrescar();

    ErpProvider& erp_;
    QLabel* icono_ = nullptr;
    QLabel* nombre_ = nullptr;
    QLabel* balance_ = nullptr;
};
