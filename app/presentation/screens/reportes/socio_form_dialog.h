#pragma once
// "Nuevo / Editar Socio / Concesionario": name, commission and phone, and the
// categories and product exceptions the partner is settled on. Completes with
// the stored partner, or with nothing when closed, cancelled or deleted.

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/categoria.h"
#include "domain/entities/producto.h"
#include "domain/entities/socio_negocio.h"

class QLabel;
class QLineEdit;
class QPushButton;
class UiBoton;
class SelectorFiltroProductosWidget;
class SociosProvider;

class SocioFormDialog : public QDialog {
    Q_OBJECT
public:
    SocioFormDialog(SociosProvider& socios, QString idNegocio, std::optional<SocioNegocio> socio,
                    QList<Categoria> categorias, QList<Producto> productos, QWidget* parent = nullptr);

    static QCoro::Task<std::optional<SocioNegocio>> show(QWidget* context, SociosProvider& socios, QString idNegocio,
                                                          std::optional<SocioNegocio> socio, QList<Categoria> categorias,
                                                          QList<Producto> productos);

    // The stored percentage as the field shows it: whole numbers bare, else two decimals.
    static QString textoPorcentaje(double porcentaje);
    // The field's message, empty when it passes.
    static QString validarNombre(const QString& texto);
    static QString validarPorcentaje(const QString& texto);

    QCoro::Task<> guardar();
    QCoro::Task<> eliminar();

    QLineEdit* campoNombre() const { return nombre_; }
    QLineEdit* campoPorcentaje() const { return porcentaje_; }
    QLineEdit* campoTelefono() const { return telefono_; }
    SelectorFiltroProductosWidget* selector() const { return selector_; }
    bool ocupado() const { return ocupado_; }
    const std::optional<SocioNegocio>& guardado() const { return guardado_; }

private:
    void refrescar();

    SociosProvider& socios_;
    QString idNegocio_;
    std::optional<SocioNegocio> socio_;
    QStringList categorias_, excluidos_;
    QString porcentajeInicial_;
    bool ocupado_ = false;
    std::optional<SocioNegocio> guardado_;
    QLineEdit* nombre_ = nullptr;
    QLineEdit* porcentaje_ = nullptr;
    QLineEdit* telefono_ = nullptr;
    QLabel* errorNombre_ = nullptr;
    QLabel* errorPorcentaje_ = nullptr;
    SelectorFiltroProductosWidget* selector_ = nullptr;
    QPushButton* eliminar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    UiBoton* principal_ = nullptr;
};
