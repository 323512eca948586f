#pragma once
// Records one income or expense of the finance console, or modifies one: amount
// (typed or by calculator), category and sub-category, where it belongs (a
// group, the head office or a split over groups), date, method, tags, receipts
// and a comment, saved through the console's ledger.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/erp_categoria.h"
#include "domain/entities/erp_transaccion.h"
#include "core/utils/id_operacion.h"
#include "presentation/widgets/ui/ui_chip_eleccion.h"
#include "presentation/widgets/ui/ui_icono.h"

class AppContainer;
class ErpComprobantesPicker;
class ErpEtiquetasSelector;
class FlowLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class UiColumnaDesplazable;
class UiIcono;

class ErpTransaccionScreen : public QWidget {
    Q_OBJECT
public:
    ErpTransaccionScreen(AppContainer& c, std::optional<QString> tipoInicial = std::nullopt,
                         std::optional<QString> idGrupoInicial = std::nullopt,
                         std::optional<QString> idCategoriaInicial = std::nullopt,
                         std::optional<ErpTransaccion> transaccionAEditar = std::nullopt, QWidget* parent = nullptr);

    // 150 -> "150.0", 99.5 -> "99.5".
    static QString montoMensaje(double monto);
    // What the save sends, as the text its operation id is kept for.
    static QString huella(const ErpTransaccion& transaccion);
    // What a save now would send, and the operation id it would carry.
    ErpTransaccion transaccionDeLaEntrada(double monto) const;
    QString idOperacionActual();

    QLineEdit* monto() const { return monto_; }
    QLineEdit* nota() const { return nota_; }
    QPushButton* botonGuardar() const { return guardar_; }
    QPushButton* chipCuenta() const { return cuenta_; }
    double montoActual() const;
    QString nombreCuentaSeleccionada() const;
    const std::optional<ErpCategoria>& categoriaPrincipal() const { return principal_; }
    const std::optional<ErpCategoria>& subcategoria() const { return sub_; }
    const QString& tipoAsignacion() const { return tipoAsignacion_; }
    const QList<ProrrateoItem>& distribucion() const { return distribucion_; }
    const QDateTime& fecha() const { return fecha_; }
    const QString& metodoPago() const { return metodoPago_; }
    bool guardando() const { return guardando_; }

    void elegirCategoria(const ErpCategoria& categoria);
    void elegirSubcategoria(const std::optional<ErpCategoria>& sub);
    void elegirMatriz();
    void elegirGrupo(const QString& idGrupo);
    QCoro::Task<> elegirReparto();
    void elegirFechaRelativa(int diasAtras);
    void elegirMetodo(const QString& metodo);
    QCoro::Task<> abrirSelectorCuenta();
    QCoro::Task<> abrirCalculadora();
    QCoro::Task<> seleccionarFechaCalendario();
    QCoro::Task<> guardarTransaccion();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void resolverDependencias();
    QList<ErpCategoria> categoriasOfrecidas() const;
    QString idNegocio() const;
    void render();
    void renderCategorias();
    void renderSubcategorias();
    QCoro::Task<> crearCategoria(bool subcategoria);

    AppContainer& c_;
    std::optional<QString> idCategoriaInicial_;
    std::optional<ErpTransaccion> editar_;
    QString tipo_;
    QDateTime fecha_;
    std::optional<QString> idGrupo_;
    QString tipoAsignacion_ = QStringLiteral("especifico");
    QList<ProrrateoItem> distribucion_;
    std::optional<QString> idProveedor_;
    QString metodoPago_ = QStringLiteral("efectivo");
    QStringList etiquetas_;
    QStringList comprobantes_;
    std::optional<ErpCategoria> principal_;
    std::optional<ErpCategoria> sub_;
    bool guardando_ = false;
    bool dependenciasListas_ = false;
    IdOperacion idOperacion_;  // one per input: kept by a retry, new after an edit

    UiColumnaDesplazable* columna_ = nullptr;
    QLabel* titulo_ = nullptr;
    UiChipEleccion* cuenta_ = nullptr;
    UiIcono* cuentaIcono_ = nullptr;
    QLabel* cuentaTexto_ = nullptr;
    QLineEdit* monto_ = nullptr;
    QWidget* categorias_ = nullptr;
    FlowLayout* flujoCategorias_ = nullptr;
    QWidget* subcategorias_ = nullptr;
    QList<std::pair<int, UiChipEleccion*>> chipsFecha_;
    QList<std::pair<QString, UiChipEleccion*>> chipsMetodo_;
    ErpEtiquetasSelector* etiquetasSel_ = nullptr;
    QLineEdit* nota_ = nullptr;
    ErpComprobantesPicker* comprobantesSel_ = nullptr;
    QPushButton* guardar_ = nullptr;
};
