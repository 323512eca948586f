#pragma once
// Opens a cash-register session: for whom, the float (presets, keypad or the
// physical keyboard) and the open button; administrators can pick another
// person or step into a session already open. Shown by the home screen as its
// whole content, or pushed (then it closes itself with true and offers "Salir").

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/corte_caja.h"
#include "presentation/screens/caja/destinatario_caja.h"

class ActiveEmpleadoProvider;
class AperturaCajeroSelector;
class AperturaFondoDisplay;
class AperturaTecladoGrid;
class AppContainer;
class CortesCajaProvider;
class EmpleadosProvider;
class ProfileProvider;
class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

// The screen's arguments.
struct OpcionesAperturaCaja {
    std::optional<QString> idUsuarioPreseleccionado{};
    std::optional<QString> nombreUsuarioPreseleccionado{};
    bool cerrable = false;  // pushed: closes itself and shows "Salir"
    static OpcionesAperturaCaja empujada() {
        OpcionesAperturaCaja o;
        o.cerrable = true;
        return o;
    }
};

class AperturaCajaScreen : public QWidget {
    Q_OBJECT
public:
    using Opciones = OpcionesAperturaCaja;

    static constexpr int kMaxLargo = 7;

    AperturaCajaScreen(AppContainer& container, Opciones opciones = {}, QWidget* parent = nullptr);

    // One key: "0"–"9", "." or "back".
    void tap(const QString& tecla);
    void setPreset(double monto);
    QCoro::Task<> abrirCaja();
    void inicializarDestinatario();
    // Key-down only; true when the key was taken.
    bool handleKeyEvent(const QKeyEvent* event, bool abriendo);

    const QString& monto() const { return monto_; }
    double montoVal() const;
    bool puedeAbrir() const { return montoVal() >= 0; }
    bool abriendo() const;
    const std::optional<DestinatarioCaja>& destinatario() const { return destinatario_; }
    AperturaCajeroSelector* selector() const { return selector_; }
    AperturaTecladoGrid* teclado() const { return teclado_; }

    // The keypad rule alone.
    static QString aplicarTecla(const QString& monto, const QString& tecla);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void construir();
    void render();
    void acomodar();
    DestinatarioCaja provisional() const;
    DestinatarioCaja paraAbrir() const;
    std::optional<CorteCaja> sesionDe(const QString& idUsuario) const;
    void operar(const CorteCaja& corte, const QString& nombre, bool conMensaje);
    void cerrarCon(bool resultado);

    AppContainer& container_;
    Opciones opciones_;
    QPointer<CortesCajaProvider> cortes_;
    ProfileProvider& profile_;
    ActiveEmpleadoProvider& activo_;
    EmpleadosProvider* empleados_ = nullptr;
    QString monto_;
    std::optional<DestinatarioCaja> destinatario_;
    bool enviando_ = false;

    QFrame* card_ = nullptr;
    AperturaCajeroSelector* selector_ = nullptr;
    QWidget* cuerpo_ = nullptr;
    QBoxLayout* cuerpoLayout_ = nullptr;
    AperturaFondoDisplay* display_ = nullptr;
    AperturaTecladoGrid* teclado_ = nullptr;
    QFrame* yaAbierta_ = nullptr;
    QLabel* yaAbiertaTitulo_ = nullptr;
    QLabel* yaAbiertaTexto_ = nullptr;
    QPushButton* ingresar_ = nullptr;
};
