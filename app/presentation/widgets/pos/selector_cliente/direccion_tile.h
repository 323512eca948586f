#pragma once
// One saved address of the customer: its type with an icon, the default badge,
// the summary and references; a tap selects it, the pencil edits it.

#include <QtWidgets/QFrame>

#include "domain/entities/direccion_cliente.h"

class DireccionTile : public QFrame {
    Q_OBJECT
public:
    explicit DireccionTile(DireccionCliente direccion, QWidget* parent = nullptr);

    // The subtitle as shown (summary and references, or what stands in for them).
    static QString subtitulo(const DireccionCliente& d);
    static QString icono(const QString& tipo);

signals:
    void seleccionada();
    void editar();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};
