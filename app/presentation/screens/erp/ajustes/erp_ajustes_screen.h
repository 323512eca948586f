#pragma once
// The console's settings: the PIN switch and the acting employee's PIN card, the
// currency and default group, the pro-rata template, the reminder lead time and the
// notifications switch. Each change saves at once; the template has its own button.

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class AppContainer;
class ErpConfiguracionProvider;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

class ErpAjustesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ErpAjustesScreen(AppContainer& c, QWidget* parent = nullptr);

    // The template's fields added up (each "," read as "."; 0 when unreadable).
    static double sumaPlantilla(const QStringList& campos);
    // Valid when the sum as shown (one decimal) is 99.9 to 100.1, or nothing at all.
    static bool plantillaValida(double suma);
    // What "Equitativo" writes into each of n fields.
    static QString partesIguales(int n);

    void cargarConfiguracion();
    QCoro::Task<> consultarPin();

    QCheckBox* exigirPin() const { return exigirPin_; }
    QLabel* tarjetaPin() const { return tituloPin_; }
    QPushButton* botonPin() const { return botonPin_; }
    QComboBox* moneda() const { return moneda_; }
    QComboBox* grupo() const { return grupo_; }
    QLineEdit* campoPlantilla(const QString& idGrupo) const { return campos_.value(idGrupo); }
    QPushButton* equitativo() const { return equitativo_; }
    QPushButton* guardarPlantilla() const { return guardarPlantilla_; }
    QLabel* suma() const { return suma_; }
    QSlider* dias() const { return dias_; }
    QLabel* diasBadge() const { return diasBadge_; }
    QCheckBox* notificaciones() const { return notificaciones_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void renderPlantilla();
    bool hayAjustes();
    QCoro::Task<> cambiarMoneda(int indice);
    QCoro::Task<> cambiarGrupo(int indice);
    QCoro::Task<> cambiarExigirPin(bool valor);
    QCoro::Task<> cambiarNotificaciones(bool valor);
    QCoro::Task<> cambiarDias(int valor);
    QCoro::Task<> guardarProrrateo();
    QCoro::Task<> configurarPin();

    AppContainer& c_;
    ErpConfiguracionProvider& config_;
    bool abierto_ = false;
    bool pintando_ = false;
    std::optional<bool> tienePin_;

    QPushButton* recargar_;
    QCheckBox* exigirPin_;
    QLabel* tituloPin_;
    QLabel* textoPin_;
    QWidget* cajaPin_;
    QPushButton* botonPin_;
    QComboBox* moneda_;
    QComboBox* grupo_;
    QWidget* plantilla_;
    QVBoxLayout* filas_;
    QLabel* sinGrupos_;
    QHash<QString, QLineEdit*> campos_;
    QStringList orden_;
    bool camposLlenos_ = false;
    QLabel* suma_;
    QPushButton* equitativo_;
    QPushButton* guardarPlantilla_;
    QSlider* dias_;
    QLabel* diasBadge_;
    QCheckBox* notificaciones_;
};
