#include "presentation/screens/caja/servicios_movimiento_caja.h"

ServiciosMovimientoCaja& ServiciosMovimientoCaja::instancia() {
    static ServiciosMovimientoCaja servicios;
    return servicios;
}
