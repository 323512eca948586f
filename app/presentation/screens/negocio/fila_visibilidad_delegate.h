#pragma once
// Paints the consumer-catalogue rows (phone cards with their product rows, wide
// tiles and product cards) and turns a tap into a switch, hours or row event.

#include <QtWidgets/QStyledItemDelegate>

struct FilaVisibilidad;

class FilaVisibilidadDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // ancho: the wide layout's tiles and product cards; else the phone's cards.
    explicit FilaVisibilidadDelegate(bool ancho, QObject* parent = nullptr);

    struct Zonas {
        QRect tarjeta;
        QRect interruptor;  // empty without a switch
        QRect horas;        // empty without an hours button
    };
    static Zonas zonas(const QRect& fila, const FilaVisibilidad& f, bool ancho);
    static int alto(const FilaVisibilidad& f, bool ancho);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void interruptor(int fila, bool publicado);
    void horario(int fila);
    void tocada(int fila);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    bool ancho_;
};
