#pragma once
// One visible modifier group in the configurator's sheet: its name in
// capitals and its subtitle (red while in error), "obligatorio" for a
// required group (red with an alert mark in error, green with a check mark
// otherwise), and one row per option, unavailable ones included.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

#include "domain/entities/grupo_personalizacion.h"

class ModificadorOpcionTile;
class ConfiguradorState;
class QLabel;
class UiPildora;

class GrupoInteractivo : public QWidget {
    Q_OBJECT
public:
    using Accion = std::function<void(const OpcionPersonalizacion&)>;
    struct Acciones {
        Accion toggle, incrementar, decrementar;
    };

    // `grupo` must outlive the block (it is the configurator's product's).
    GrupoInteractivo(const GrupoPersonalizacion& grupo, Acciones acciones, QWidget* parent = nullptr);

    void actualizar(const ConfiguradorState& state, bool enError);
    const GrupoPersonalizacion& grupo() const { return grupo_; }
    const QList<ModificadorOpcionTile*>& tiles() const { return tiles_; }
    QString badgeText() const;
    bool enError() const { return enError_; }

    // The sheet's subtitle of a group (the dialog puts "· " in front).
    static QString subtitulo(const GrupoPersonalizacion& grupo);

private:
    void pintarCabeza();

    const GrupoPersonalizacion& grupo_;
    QLabel* nombre_;
    QLabel* subtitulo_;
    UiPildora* badge_;
    QList<ModificadorOpcionTile*> tiles_;
    bool enError_ = false;
    bool pintado_ = false;
};
