#pragma once
// The modifier groups of the business in the catalogue list: one card per
// group, the group sheet to create or edit one, and the delete confirmation.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include "domain/entities/grupo_personalizacion.h"

class ModificadoresProvider;
class QVBoxLayout;

class ModificadoresTab : public QWidget {
    Q_OBJECT
public:
    explicit ModificadoresTab(ModificadoresProvider& modificadores, QWidget* parent = nullptr);

    // index -1: a new group. Waits for the sheet and the save; a failure shows its reason.
    QCoro::Task<> abrirGrupo(QString idNegocio, int index);
    QCoro::Task<> confirmarEliminarGrupo(GrupoPersonalizacion grupo);

signals:
    void editar(int index);

private:
    void render();

    ModificadoresProvider& modificadores_;
    QVBoxLayout* lista_ = nullptr;
};
