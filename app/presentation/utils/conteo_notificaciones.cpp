#include "presentation/utils/conteo_notificaciones.h"

ConteoNotificaciones& ConteoNotificaciones::compartido() {
    static ConteoNotificaciones c;
    return c;
}

void ConteoNotificaciones::publicar(int conteo) {
    if (conteo == valor_) return;
    valor_ = conteo;
    emit changed();
}
