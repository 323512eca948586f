#pragma once
// One counter operator of the fleet: name, the hidden PIN line and the switch
// that lets the operator sign in.

#include <QtCore/QJsonObject>
#include <QtWidgets/QFrame>

#include <functional>

class ToggleSwitch;

class OperadorFlotillaCard : public QFrame {
    Q_OBJECT
public:
    OperadorFlotillaCard(QJsonObject operador, std::function<void(const QString& id, bool activo)> alternar,
                         QWidget* parent = nullptr);
    ToggleSwitch* interruptor() const { return interruptor_; }

private:
    ToggleSwitch* interruptor_;
};
