#pragma once
// The form that records a waste: a catalogue product (and variant), the quantity in
// its unit, the unit cost, the reason, the group, whether the units leave the stock
// and notes, with the loss shown live. One operation id per open dialog, so a save
// repeated after a lost answer is not recorded twice.

#include <QtCore/QList>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/producto.h"
#include "domain/enums/erp_motivo_merma.h"
#include "presentation/widgets/adaptive_content.h"
#include "core/utils/id_operacion.h"

class AppContainer;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class ModalRegistrarMerma : public AdaptiveContent {
    Q_OBJECT
public:
    explicit ModalRegistrarMerma(AppContainer& c, QWidget* parent = nullptr);

    static QCoro::Task<> show(QWidget* context, AppContainer& c);
    QSize sizeHint() const override { return {520, 760}; }

    // Products that a search text lists: the first 10 for an empty text.
    static QList<Producto> sugerencias(const QList<Producto>& productos, const QString& texto);
    QCoro::Task<> cargarProductos();
    void elegirProducto(const Producto& producto);
    QCoro::Task<> guardarMerma();
    QCoro::Task<> abrirCalculadora();

    QLineEdit* campoProducto() const { return producto_; }
    QListWidget* listaSugerencias() const { return lista_; }
    QComboBox* variantes() const { return variantes_; }
    QLineEdit* campoCantidad() const { return cantidad_; }
    QLineEdit* campoCosto() const { return costo_; }
    QComboBox* grupos() const { return grupos_; }
    QCheckBox* descontar() const { return descontar_; }
    QPlainTextEdit* notas() const { return notas_; }
    QPushButton* botonGuardar() const { return guardar_; }
    QLabel* total() const { return total_; }
    QLabel* errorCantidad() const { return errorCantidad_; }
    QLabel* errorCosto() const { return errorCosto_; }
    void elegirMotivo(ErpMotivoMerma motivo);
    const std::optional<Producto>& productoElegido() const { return elegido_; }

private:
    void mostrarSugerencias();
    void actualizarTotal();

    AppContainer& c_;
    IdOperacion idOperacion_;  // one per input: kept by a retry, new after an edit
    QList<Producto> productos_;
    std::optional<Producto> elegido_;
    ErpMotivoMerma motivo_ = ErpMotivoMerma::caducidad;
    bool guardando_ = false;

    QProgressBar* cargando_;
    QLineEdit* producto_;
    QListWidget* lista_;
    QLabel* infoStock_;
    QLabel* etiquetaVariante_;
    QComboBox* variantes_;
    QLineEdit* cantidad_;
    QLabel* unidad_;
    QLineEdit* costo_;
    QLabel* errorCantidad_;
    QLabel* errorCosto_;
    QList<QPushButton*> motivos_;
    QComboBox* grupos_;
    QCheckBox* descontar_;
    QPlainTextEdit* notas_;
    QLabel* total_;
    QPushButton* guardar_;
};
