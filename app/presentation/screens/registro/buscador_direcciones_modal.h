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
class QListWidget;
class QStackedWidget;
class QToolButton;

class BuscadorDireccionesModal : public QWidget {
    Q_OBJECT
public:
    explicit BuscadorDireccionesModal(GeocodingService& geocoding, QWidget* parent = nullptr);

    BuscadorDireccionesProvider& provider() const { return *provider_; }
    QLineEdit* campo() const { return campo_; }
    QListWidget* lista() const { return lista_; }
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
    QToolButton* limpiar_;
    QStackedWidget* cuerpo_;
    QListWidget* lista_;
    QLabel* vacioIcono_;
    QLabel* vacioTexto_;
    bool cerrando_ = false;
};
