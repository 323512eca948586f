#pragma once
// A scrolling row or column of ticket cards, one per ticket id, kept and
// updated in place as the lists change; optional widgets before and after
// the cards. Pulling past either end is reported (the pagers turn on it).

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtWidgets/QScrollArea>

#include <functional>

#include "domain/entities/ticket_kds.h"

class QBoxLayout;

class KdsListaTarjetas : public QScrollArea {
    Q_OBJECT
public:
    using Crear = std::function<QWidget*(const TicketKds&, QWidget* parent)>;
    using Actualizar = std::function<void(QWidget*, const TicketKds&)>;
    // anchoTarjeta: fixed width of each card in a row (0: the column's width).
    KdsListaTarjetas(Qt::Orientation orientacion, int anchoTarjeta, int separacion, Crear crear, Actualizar actualizar,
                     QWidget* parent = nullptr);

    void setAntes(QWidget* w);
    void setDespues(QWidget* w);
    void setTickets(const QList<TicketKds>& tickets);
    const QList<QWidget*>& tarjetas() const { return orden_; }
    QWidget* tarjeta(const QString& id) const { return porId_.value(id); }
    // Scrolls by `px` (negative: towards the start) in `ms`, stopping at the ends.
    void desplazar(int px, int ms);

signals:
    void tiradoAlInicio();
    void tiradoAlFinal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollBar* barra() const;

    Qt::Orientation orientacion_;
    int anchoTarjeta_;
    Crear crear_;
    Actualizar actualizar_;
    QWidget* contenido_;
    QBoxLayout* caja_;
    QWidget* antes_ = nullptr;
    QWidget* despues_ = nullptr;
    QHash<QString, QWidget*> porId_;
    QList<QWidget*> orden_;
    bool presionado_ = false;
    QPoint inicio_;
};
