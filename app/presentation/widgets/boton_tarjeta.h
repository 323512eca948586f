#pragma once
// A card-shaped button whose content is a layout of its own (icon, wrapping
// title and description): its height follows the width its text needs.

#include <QtWidgets/QPushButton>

class BotonTarjeta : public QPushButton {
    Q_OBJECT
public:
    explicit BotonTarjeta(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
