#pragma once
// What the settings screen's sections share: the card headed by an icon, a title and
// a subtitle; the held settings they show; and one way to save a change and tell how
// it went.

#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

#include <functional>

#include "domain/entities/erp_configuracion.h"

class AppContainer;
class ErpConfiguracionProvider;
class QLabel;
class QVBoxLayout;

class SeccionAjustes : public QFrame {
    Q_OBJECT
public:
    SeccionAjustes(AppContainer& c, const QString& titulo, const QString& subtitulo, char32_t icono, QWidget* parent);

protected:
    // Shows the held values again; called on every change of the settings.
    virtual void pintar() = 0;

    // The held settings, or the defaults while none are held.
    ErpConfiguracion vista() const;
    QVBoxLayout* cuerpo() const { return cuerpo_; }
    QLabel* rotulo(const QString& texto);
    QLabel* nota(const QString& texto);

    // Starts `cambio` unless no settings are held; then a green `exito` (none when
    // empty) or the red prefix and the error, and the held values drawn again.
    QCoro::Task<> guardar(std::function<QCoro::Task<>()> cambio, QString exito, QString prefijoError);

    AppContainer& c_;
    ErpConfiguracionProvider& config_;

private:
    bool hayAjustes();

    QVBoxLayout* cuerpo_;
};
