#pragma once
// The business's modifier groups for the administration screens.

#include <QtCore/QObject>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "domain/entities/grupo_personalizacion.h"

class CatalogoRepository;

enum class ModificadoresStatus { initial, loading, loaded, error };
QString toString(ModificadoresStatus status);  // "ModificadoresStatus.loaded"

struct ModificadoresState {
    ModificadoresStatus status = ModificadoresStatus::initial;
    std::optional<QString> idNegocio;  // business of the last load
    QList<GrupoPersonalizacion> grupos;
};

class ModificadoresProvider : public QObject {
    Q_OBJECT
public:
    explicit ModificadoresProvider(CatalogoRepository& repository, QObject* parent = nullptr);
    ~ModificadoresProvider() override;

    const ModificadoresState& state() const { return state_; }
    // A copy: changing it never changes the holder's list.
    QList<GrupoPersonalizacion> grupos() const { return state_.grupos; }
    ModificadoresStatus status() const { return state_.status; }

    // Never fails.
    QCoro::Task<> cargarGrupos(QString idNegocio);
    // These let a failure through and leave the list unchanged.
    QCoro::Task<> agregarGrupo(GrupoPersonalizacion grupo);
    QCoro::Task<> editarGrupo(int index, GrupoPersonalizacion grupo);
    QCoro::Task<> eliminarGrupo(QString idGrupo);
    // Sign-out: back to the initial state.
    void clear();

signals:
    void changed();

private:
    void setState(ModificadoresState s);

    CatalogoRepository& repository_;
    ModificadoresState state_;
    quint64 generation_ = 0;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};
