#pragma once
// Creates a scheduled price rule or changes one: a name field and the three
// editor cards over a working copy of the rule's settings, saved through the
// rules holder.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/regla_precio_programado.h"

class ArbolSeleccionProductos;
class CatalogoProvider;
class DiasHorariosCard;
class ModificadorPrecioCard;
class PreciosProgramadosProvider;
class BotonConProgreso;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CrearEditarReglaDialog : public QDialog {
    Q_OBJECT
public:
    CrearEditarReglaDialog(PreciosProgramadosProvider& precios, CatalogoProvider& catalogo,
                           std::optional<ReglaPrecioProgramado> regla, QWidget* parent = nullptr);

    using QDialog::show;
    // Opens the editor over `context`; true when the rule was saved, none when
    // it was closed any other way.
    static QCoro::Task<std::optional<bool>> show(QWidget* context, PreciosProgramadosProvider& precios,
                                                 CatalogoProvider& catalogo,
                                                 std::optional<ReglaPrecioProgramado> regla = std::nullopt);

    QCoro::Task<> guardar();
    bool guardando() const { return guardando_; }
    bool guardado() const { return guardado_; }

    // The working copy (tests read it).
    QList<int> diasSemana() const { return diasSemana_; }
    QStringList idsCategorias() const { return idsCategorias_; }
    QStringList idsProductos() const { return idsProductos_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refrescar();
    void refrescarArbol();

    PreciosProgramadosProvider& precios_;
    CatalogoProvider& catalogo_;
    std::optional<ReglaPrecioProgramado> regla_;

    TipoAjustePrecio tipoAjuste_ = TipoAjustePrecio::aumento;
    UnidadCalculoPrecio unidadCalculo_ = UnidadCalculoPrecio::porcentaje;
    double valor_ = 15;
    QList<int> diasSemana_{4, 5, 6};
    QString horaInicio_ = QStringLiteral("22:00");
    QString horaFin_ = QStringLiteral("02:00");
    MomentoAplicacionPrecio momento_ = MomentoAplicacionPrecio::alCobrar;
    bool aplicaPos_ = true;
    bool aplicaB2c_ = true;
    QStringList idsCategorias_, idsProductos_;
    bool guardando_ = false;
    bool guardado_ = false;

    QLineEdit* nombre_;
    QLabel* nombreError_;
    ModificadorPrecioCard* modificador_;
    DiasHorariosCard* dias_;
    ArbolSeleccionProductos* arbol_;
    QPushButton* cancelar_;
    BotonConProgreso* guardarBtn_;
    QBoxLayout* filaPie_ = nullptr;
};
