#pragma once
// One line of a tablet kitchen card: a check box kept on this device, the
// title, "EXTRA", options and note; a tap toggles it (the card decides).

#include <QtWidgets/QFrame>

#include "domain/entities/item_kds.h"

class QLabel;

class TabletItemRow : public QFrame {
    Q_OBJECT
public:
    TabletItemRow(ItemKds item, QRgb tono, bool soloLectura, QWidget* parent = nullptr);
    void set(const ItemKds& item, bool marcada);
    const ItemKds& item() const { return item_; }
    bool marcada() const { return marcada_; }
    QString titulo() const;

signals:
    void tocada();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void render();
    ItemKds item_;
    QRgb tono_;
    bool soloLectura_;
    bool marcada_ = false;
    QLabel* caja_;
    QLabel* titulo_;
    QLabel* extra_;
    QLabel* opciones_;
    QLabel* nota_;
};
