#pragma once
// The scheduled price rules of the business: one card per rule (switch,
// delete after confirming, tap to edit) and the doors to the rule editor.

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/regla_precio_programado.h"

class AppContainer;
class CatalogoProvider;
class ListaTarjetasView;
class PreciosProgramadosProvider;
class QPushButton;
class QToolButton;
class ReglaPrecioCard;

class PreciosProgramadosScreen : public QWidget {
    Q_OBJECT
public:
    // idNegocio: the signed-in profile's business ("" when none: nothing is loaded).
    PreciosProgramadosScreen(PreciosProgramadosProvider& precios, CatalogoProvider& catalogo, QString idNegocio,
                             QWidget* parent = nullptr);
    // The screen over the registered holders, its menu and back buttons wired to the shell.
    static PreciosProgramadosScreen* crear(AppContainer& container, QWidget* parent = nullptr);

    QCoro::Task<> abrirCrearEditarDialog(std::optional<ReglaPrecioProgramado> regla = std::nullopt);
    QCoro::Task<> confirmarEliminar(QString idRegla, QString nombre);

    QList<ReglaPrecioCard*> tarjetas() const { return tarjetas_; }

signals:
    void abrirMenu();
    void volver();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void acomodar();

    PreciosProgramadosProvider& precios_;
    CatalogoProvider& catalogo_;
    QString idNegocio_;
    bool abierta_ = false;

    QToolButton* primerBoton_;
    ListaTarjetasView* cuerpo_;
    QPushButton* flotante_;
    QList<ReglaPrecioCard*> tarjetas_;
};
