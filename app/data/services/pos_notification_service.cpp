/*
 * Overwrites the remembered topics with the latest arguments and counts the call, without ever
 * suspending; absent values are stored as absent.
 */
#include "data/services/pos_notification_service.h"

QCoro::Task<> PosNotificationService::sincronizarTopics(std::optional<QString> idEmpleado,
                                                        std::optional<QString> idNegocio, bool notificaciones,
                                                        std::optional<QString> rol) {
    ultimos_ = Topics{std::move(idEmpleado), std::move(idNegocio), notificaciones, std::move(rol)};
    ++llamadas_;
    co_return;
}
