#pragma once
// One line of a tablet kitchen card, painted by hand (a board holds hundreds):
// a check box kept on this device, the title, "EXTRA", options and note; a
// tap toggles it (the card decides).

#include <QtWidgets/QWidget>

#include "domain/entities/item_kds.h"

class TabletItemRow : public QWidget {
    Q_OBJECT
public:
    TabletItemRow(ItemKds item, QRgb tono, bool soloLectura, QWidget* parent = nullptr);
    void set(const ItemKds& item, bool marcada);
    const ItemKds& item() const { return item_; }
    bool marcada() const { return marcada_; }
    QString titulo() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

signals:
    void tocada();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Partes {
        QRect caja, titulo, extra, opciones, nota;
        int alto = 0;
    };
    Partes medir(int width) const;
    QFont fuente(int px, bool negrita = false, bool italica = false) const;
    bool conExtra() const { return item_.esAgregado && !marcada_; }

    ItemKds item_;
    QRgb tono_;
    bool soloLectura_;
    bool marcada_ = false;
};
