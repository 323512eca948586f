#pragma once
// Full-screen address search: predictions of the place search for what is typed
// (after a pause), and the coordinates of the chosen place.

#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class BuscadorDireccionesProvider;
class GeocodingService;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class UiEstadoVacio;

class BuscadorDireccionesModal : public QWidget {
    Q_OBJECT
public:
    explicit BuscadorDireccionesModal(GeocodingService& geocoding, QWidget* parent = nullptr);

    BuscadorDireccionesProvider& provider() const { return *provider_; }
    QLineEdit* campo() const { return campo_; }
    // The rows of the places found.
    QWidget* lista() const { return lista_; }
    QLabel* vacio() const { return vacioTexto_; }
    QCoro::Task<> seleccionarLugar(int fila);

signals:
    void terminado(std::optional<QJsonObject> resultado);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void render();

    BuscadorDireccionesProvider* provider_;
    QWidget* columna_;
    QLineEdit* campo_;
    QPushButton* limpiar_;
    QStackedWidget* cuerpo_;
    QWidget* lista_;
    QVBoxLayout* filas_;
    UiEstadoVacio* vacio_;
    QLabel* vacioTexto_;
    bool cerrando_ = false;
};
