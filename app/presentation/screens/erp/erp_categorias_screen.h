#pragma once
// The finance categories of each kind, filtered by group, with adding, editing
// (a tap) and deleting (a long press). Reads and writes the console's ledger.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/erp_categoria.h"

class AppContainer;
class QComboBox;
class QStackedWidget;
class QTabBar;
class QWidget;
class UiColumnaDesplazable;

class ErpCategoriasScreen : public QWidget {
    Q_OBJECT
public:
    ErpCategoriasScreen(AppContainer& c, std::optional<QString> idGrupo = std::nullopt, std::function<void()> abrirMenu = {},
                        QWidget* parent = nullptr);

    // The categories of a tab under the filter: "gasto" or "ingreso".
    QList<ErpCategoria> visibles(const QString& tipo) const;
    void setFiltroGrupo(std::optional<QString> idGrupo);
    void setPestana(int indice);
    QCoro::Task<> abrirModalCategoria(std::optional<ErpCategoria> categoria = std::nullopt);
    QCoro::Task<> confirmarEliminarCategoria(ErpCategoria categoria);
    QTabBar* pestanas() const { return tabs_; }
    QComboBox* filtro() const { return filtro_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void render();
    QWidget* grid(const QList<ErpCategoria>& categorias, const QString& tipo, QWidget* parent);

    AppContainer& c_;
    std::optional<QString> idGrupo_;
    std::function<void()> abrirMenu_;
    UiColumnaDesplazable* columna_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QWidget* filaFiltro_ = nullptr;
    QComboBox* filtro_ = nullptr;
    QWidget* cuerpo_ = nullptr;
};
