#pragma once
// The amber strip that heads the lines of a scheduled ticket on the tablet
// board: a calendar mark and its text, white.

#include "presentation/widgets/ui/ui_superficie.h"

class QLabel;

class KdsBannerAgendado : public UiSuperficie {
    Q_OBJECT
public:
    explicit KdsBannerAgendado(QWidget* parent = nullptr);
    void setTexto(const QString& texto);
    QString texto() const;

private:
    QLabel* texto_;
};
