#pragma once
// The coupon form: creates a coupon or edits the one given, through the coupon
// holder, and closes itself after a successful save.

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/cupon.h"

class MarketingProvider;
class BotonConProgreso;
class FormularioScrollView;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ToggleSwitch;

class CrearCuponScreen : public QWidget {
    Q_OBJECT
public:
    CrearCuponScreen(MarketingProvider& marketing, std::optional<Cupon> cupon = std::nullopt, QWidget* parent = nullptr);

    QCoro::Task<> guardar();
    // Picks the limit: the date, then the time (23:59 when the time is cancelled).
    QCoro::Task<> elegirLimite();
    void setLimite(std::optional<QDateTime> limite);
    const std::optional<QDateTime>& limite() const { return limite_; }
    bool guardando() const { return guardando_; }

    // The text a stored amount is shown with: 15, 12.50.
    static QString textoCantidad(double valor);

signals:
    // After a successful save (the form has asked the navigator to close it).
    void guardado();

private:
    bool validar();
    void refrescar();
    QLineEdit* campo(const QString& nombre, const QString& etiqueta, const QString& hint, QLabel** error,
                     QWidget* tarjeta, QLabel** rotulo = nullptr);

    MarketingProvider& marketing_;
    std::optional<Cupon> cupon_;
    QString tipo_ = QStringLiteral("porcentaje");
    std::optional<QDateTime> limite_;
    bool guardando_ = false;

    QLineEdit* nombre_;
    QLineEdit* codigo_;
    QLineEdit* valor_;
    QLineEdit* minimo_;
    QLineEdit* usos_;
    QLabel* nombreError_;
    QLabel* codigoError_;
    QLabel* valorError_;
    QLabel* minimoError_;
    QLabel* usosError_;
    QLabel* valorRotulo_;
    QLabel* valorIcono_;
    QPushButton* porcentaje_;
    QPushButton* monto_;
    QLabel* limiteTexto_;
    QToolButton* quitarLimite_;
    QLabel* limiteIcono_;
    ToggleSwitch* publicado_;
    BotonConProgreso* guardarBtn_;
    FormularioScrollView* scroll_ = nullptr;
};
