#pragma once
// One modifier group as a card: name, limits and options, with edit and delete.

#include <QtWidgets/QFrame>

#include "domain/entities/grupo_personalizacion.h"

class GrupoModificadorTile : public QFrame {
    Q_OBJECT
public:
    explicit GrupoModificadorTile(const GrupoPersonalizacion& grupo, QWidget* parent = nullptr);

    static QString lineaLimites(const GrupoPersonalizacion& grupo);
    static QString textoChip(const OpcionPersonalizacion& opcion);

signals:
    void editar();
    void eliminar();
};
