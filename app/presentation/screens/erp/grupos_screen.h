#pragma once
// The business's finance groups (accounts, cost centres): balances, catalogue
// links and category counts, with creation, editing, deletion, the preset
// template and transfers between groups. Reads and writes the console's ledger.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/grupo_negocio.h"

class AppContainer;
class QPushButton;
class UiColumnaDesplazable;

class GruposScreen : public QWidget {
    Q_OBJECT
public:
    // abrirMenu opens the console's side menu; without it no menu button shows.
    explicit GruposScreen(AppContainer& c, std::function<void()> abrirMenu = {}, QWidget* parent = nullptr);

    QCoro::Task<> abrirModalGrupo(std::optional<GrupoNegocio> grupo = std::nullopt);
    QCoro::Task<> confirmarEliminarGrupo(GrupoNegocio grupo);
    QCoro::Task<> crearPlantilla();
    QCoro::Task<> abrirTransferencia(std::optional<QString> origen = std::nullopt);
    QCoro::Task<> abrirFiltro(GrupoNegocio grupo);
    void abrirCategorias(const QString& idGrupo);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QWidget* vistaVacia(QWidget* parent);
    QWidget* tarjetaGrupo(const GrupoNegocio& g, bool variosGrupos, QWidget* parent);

    AppContainer& c_;
    std::function<void()> abrirMenu_;
    UiColumnaDesplazable* columna_ = nullptr;
    QPushButton* transferir_ = nullptr;
};
