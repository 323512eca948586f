/*
 * Declares the sheet together with the selection it edits. The setters and the read accessors work
 * on the same two id lists, so the choice can be driven and inspected without clicking any switch.
 */
#pragma once
// Links a finance group to part of the sales catalogue: the whole catalogue,
// whole categories or single products. Nothing is stored until saved.

#include <QtCore/QStringList>

#include <QCoro/QCoroTask>

#include "domain/entities/grupo_negocio.h"
#include "presentation/widgets/adaptive_content.h"

class AppContainer;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class GrupoCatalogoFilterSheet : public AdaptiveContent {
    Q_OBJECT
public:
    static QCoro::Task<> show(QWidget* context, AppContainer& c, GrupoNegocio grupo);

    GrupoCatalogoFilterSheet(AppContainer& c, GrupoNegocio grupo, QWidget* parent = nullptr);

    const QStringList& categoriasSeleccionadas() const { return categorias_; }
    const QStringList& productosSeleccionados() const { return productos_; }
    bool todoElCatalogo() const;
    void setTodo(bool on);
    void setCategoria(const QString& idCategoria, bool on);
    void setProducto(const QString& idProducto, const QString& idCategoria, bool on);
    QCoro::Task<> guardarFiltro();

private:
    void asegurarTodoPorDefecto();
    void render();

    // Held by reference for the whole life of the sheet, so the container must outlive it.
    AppContainer& c_;
    GrupoNegocio grupo_;
    QStringList categorias_;
    QStringList productos_;
    bool guardando_ = false;
    // Set on the first render() so that the default selection is not applied again over the user's
    // changes.
    bool porDefectoAplicado_ = false;
    // Ids of the unfolded categories; they affect the display only and are not saved.
    QStringList abiertas_;
    QCheckBox* todo_ = nullptr;
    QLabel* resumen_ = nullptr;
    QWidget* tarjetaTodo_ = nullptr;
    QVBoxLayout* lista_ = nullptr;
    QPushButton* guardar_ = nullptr;
};
