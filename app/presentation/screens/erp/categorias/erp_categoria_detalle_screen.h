#pragma once
// One principal category of the finance console: its movements of the period and
// group, by day, narrowed by sub-category or search, with the period and account
// of the whole console, the export of the category and a new movement.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"

class AppContainer;
class ErpProvider;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class QPushButton;
class QHBoxLayout;

class ErpCategoriaDetalleScreen : public QWidget {
    Q_OBJECT
public:
    ErpCategoriaDetalleScreen(AppContainer& c, ErpCategoria categoria, QWidget* parent = nullptr);

    void alternarBusqueda();
    void buscar(const QString& texto);
    void elegirSubcategoria(const std::optional<QString>& id);
    QCoro::Task<> abrirSelectorPeriodo();
    // "Filtrar por Cuenta / Centro": all accounts or one group, for the whole console.
    QCoro::Task<> abrirFiltroCuenta();
    const QList<ErpTransaccion>& listados() const { return listados_; }
    QString totalMostrado() const;
    QScrollArea* lista() const { return lista_; }
    // The day headers and the movement cards, top to bottom.
    QList<QLabel*> cabecerasDia() const;
    QList<QPushButton*> tarjetas() const;
    QList<QPushButton*> chips() const { return chips_; }
    QLineEdit* campoBusqueda() const { return busqueda_; }
    QLabel* vacio() const { return vacio_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refrescar();
    QPushButton* tarjeta(const ErpTransaccion& t, QWidget* parent);

    AppContainer& c_;
    ErpProvider& erp_;
    ErpCategoria categoria_;
    QString texto_;
    bool mostrarBusqueda_ = false;
    std::optional<QString> idSub_;
    QList<ErpTransaccion> listados_;
    QLabel* total_ = nullptr;
    QPushButton* cuenta_ = nullptr;
    QLabel* cuentaTexto_ = nullptr;
    QPushButton* lupa_ = nullptr;
    QWidget* filaChips_ = nullptr;
    QHBoxLayout* chipsLayout_ = nullptr;
    QList<QPushButton*> chips_;
    QLineEdit* busqueda_ = nullptr;
    QScrollArea* lista_ = nullptr;
    QWidget* filas_ = nullptr;
    QVBoxLayout* filasLayout_ = nullptr;
    QLabel* vacio_ = nullptr;
    QWidget* columna_ = nullptr;
    QPushButton* anadir_ = nullptr;
};
