/*
 * Declares a touchable frame that keeps its own copy of one ticket line, beside the ids and the
 * repository pointer handed over at construction. KdsTicketCard creates one per line, finds it
 * again by item().id on the next refresh and feeds it setItem instead of building a new widget.
 */
#pragma once
// One line of a phone kitchen ticket; a tap marks it ready (unless read-only).

#include <QtCore/QString>
#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include "domain/entities/item_kds.h"

class QLabel;
class UiIcono;
class UiPildora;
class VentasRepository;

class KdsItemRow : public QFrame {
    Q_OBJECT
public:
    KdsItemRow(ItemKds item, QString idVenta, QString idNegocio, VentasRepository* ventas, bool soloLectura,
               QWidget* parent = nullptr);
    void setItem(const ItemKds& item);
    const ItemKds& item() const { return item_; }
    QString titulo() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void render();
    QCoro::Task<> toggleItem();

    ItemKds item_;
    QString idVenta_, idNegocio_;
    VentasRepository* ventas_;
    bool soloLectura_;
    UiIcono* check_ = nullptr;
    QLabel* titulo_;
    UiPildora* extra_;
    QLabel* opciones_;
    QLabel* nota_;
};
