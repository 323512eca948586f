#pragma once
// The console's settings, in four sections top to bottom: security and PIN,
// accounting preferences, the pro-rata template and alerts. Each change saves at
// once; the template has its own button. While the first settings are on their way
// only a busy bar shows, and the sections are built anew when they arrive.

#include <QtWidgets/QWidget>

#include "presentation/screens/erp/ajustes/seccion_alertas_notificaciones.h"
#include "presentation/screens/erp/ajustes/seccion_preferencias_contables.h"
#include "presentation/screens/erp/ajustes/seccion_prorrateo_predeterminado.h"
#include "presentation/screens/erp/ajustes/seccion_seguridad_pin.h"

class AppContainer;
class ErpConfiguracionProvider;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QVBoxLayout;

class ErpAjustesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ErpAjustesScreen(AppContainer& c, QWidget* parent = nullptr);

    static double sumaPlantilla(const QStringList& campos) { return SeccionProrrateoPredeterminado::sumaPlantilla(campos); }
    static bool plantillaValida(double suma) { return SeccionProrrateoPredeterminado::plantillaValida(suma); }
    static QString partesIguales(int n) { return SeccionProrrateoPredeterminado::partesIguales(n); }

    void cargarConfiguracion();

    // None while the busy bar stands in for them.
    SeccionSeguridadPin* seguridad() const { return seguridad_; }
    SeccionPreferenciasContables* preferencias() const { return preferencias_; }
    SeccionProrrateoPredeterminado* prorrateo() const { return prorrateo_; }
    SeccionAlertasNotificaciones* alertas() const { return alertas_; }

    QCheckBox* exigirPin() const { return seguridad_ ? seguridad_->exigirPin() : nullptr; }
    QLabel* tarjetaPin() const { return seguridad_ ? seguridad_->tarjetaPin() : nullptr; }
    QPushButton* botonPin() const { return seguridad_ ? seguridad_->botonPin() : nullptr; }
    QComboBox* moneda() const { return preferencias_ ? preferencias_->moneda() : nullptr; }
    QComboBox* grupo() const { return preferencias_ ? preferencias_->grupo() : nullptr; }
    QLineEdit* campoPlantilla(const QString& idGrupo) const { return prorrateo_ ? prorrateo_->campo(idGrupo) : nullptr; }
    QPushButton* equitativo() const { return prorrateo_ ? prorrateo_->equitativo() : nullptr; }
    QPushButton* guardarPlantilla() const { return prorrateo_ ? prorrateo_->guardarPlantilla() : nullptr; }
    QLabel* suma() const { return prorrateo_ ? prorrateo_->suma() : nullptr; }
    QWidget* avisoSuma() const { return prorrateo_ ? prorrateo_->avisoSuma() : nullptr; }
    QSlider* dias() const { return alertas_ ? alertas_->dias() : nullptr; }
    QLabel* diasBadge() const { return alertas_ ? alertas_->diasBadge() : nullptr; }
    QCheckBox* notificaciones() const { return alertas_ ? alertas_->notificaciones() : nullptr; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pintar();
    void construirSecciones();
    void quitarSecciones();
    QList<QWidget*> secciones() const;  // top to bottom

    AppContainer& c_;
    ErpConfiguracionProvider& config_;
    bool abierto_ = false;

    QHBoxLayout* barra_;
    QPushButton* recargar_;
    QWidget* anillo_ = nullptr;
    QStackedWidget* cuerpo_;
    QWidget* lista_;
    QVBoxLayout* columna_;
    SeccionSeguridadPin* seguridad_ = nullptr;
    SeccionPreferenciasContables* preferencias_ = nullptr;
    SeccionProrrateoPredeterminado* prorrateo_ = nullptr;
    SeccionAlertasNotificaciones* alertas_ = nullptr;
};
