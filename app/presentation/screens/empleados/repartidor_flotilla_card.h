#pragma once
// One courier of the fleet: name, e-mail and phone, approval pill, the cash the
// courier holds for the platform and "Hacer Corte" (only while that is above 0).

#include <QtCore/QJsonObject>
#include <QtWidgets/QFrame>

#include <functional>

class QPushButton;

class RepartidorFlotillaCard : public QFrame {
    Q_OBJECT
public:
    RepartidorFlotillaCard(QJsonObject repartidor, std::function<void(const QJsonObject&)> hacerCorte,
                           QWidget* parent = nullptr);

    // "deuda_plataforma" as a number or numeric text; anything else is 0.
    static double efectivo(const QJsonObject& repartidor);
    // The joined profile's field, empty when missing.
    static QString perfil(const QJsonObject& repartidor, const QString& campo);

    QPushButton* botonCorte() const { return corte_; }

private:
    QPushButton* corte_;
};
