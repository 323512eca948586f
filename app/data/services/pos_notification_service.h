#pragma once
// The device's push-notification topics. This machine has no push service: the
// call only keeps the last topics it was asked for, which tests read.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

class PosNotificationService {
public:
    struct Topics {
        std::optional<QString> idEmpleado;
        std::optional<QString> idNegocio;
        bool notificaciones = true;
        std::optional<QString> rol;  // stored text of the role
    };
    QCoro::Task<> sincronizarTopics(std::optional<QString> idEmpleado, std::optional<QString> idNegocio,
                                    bool notificaciones, std::optional<QString> rol);
    const std::optional<Topics>& ultimos() const { return ultimos_; }
    int llamadas() const { return llamadas_; }

private:
    std::optional<Topics> ultimos_;
    int llamadas_ = 0;
};
