/*
 * Declares a screen that borrows its container and credit provider by reference, so both must
 * outlive it. The child widgets are kept as plain pointers because Qt's parent tree owns and
 * deletes them. The constructor fills them all before its first render(), which is why the methods
 * use them without null tests.
 */
#pragma once
// Accounts receivable: a customer found by phone, the account's cards, payments and
// (administrators) the debtors list. Everything shown but the phone field and the
// searching flag belongs to the credit holder.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class AppContainer;
class CreditosProvider;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class IconBtn;

class CuentasPorCobrarScreen : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString telefonoInicial READ telefonoInicial WRITE setTelefonoInicial)
public:
    explicit CuentasPorCobrarScreen(AppContainer& c, QString telefonoInicial = {}, QWidget* parent = nullptr);

    QString telefonoInicial() const { return telefonoInicial_; }
    void setTelefonoInicial(const QString& telefono);

    QLineEdit* telefono() const { return telefono_; }
    bool buscando() const { return buscando_; }
    QCoro::Task<> buscarPorTelefono();
    void actualizarCartera();
    QCoro::Task<> abrirDeudores();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void construirCuenta();
    QCoro::Task<> alAbrir();
    QCoro::Task<> cobrarDeudaTotal();

    AppContainer& c_;
    CreditosProvider& creditos_;
    // The number asked for by the caller, not what the field holds now; typing does not update it.
    QString telefonoInicial_;
    bool buscando_ = false;
    // Set by the first show event and not reset; it also stops setTelefonoInicial() from changing
    // the field.
    bool abierto_ = false;
    // Last known width class, compared in resizeEvent() to notice a crossing.
    bool ancho_ = false;
    QLabel* subtitulo_ = nullptr;
    IconBtn* deudores_ = nullptr;
    QWidget* barraBusqueda_ = nullptr;
    QLineEdit* telefono_ = nullptr;
    IconBtn* limpiar_ = nullptr;
    QStackedWidget* contenido_ = nullptr;
    QPushButton* explorar_ = nullptr;
    QScrollArea* cuenta_ = nullptr;
    QWidget* barraLiquidar_ = nullptr;
    QLabel* totalLiquidar_ = nullptr;
    QPushButton* cobrarTotal_ = nullptr;
    QBoxLayout* filaLiquidar_ = nullptr;
};
