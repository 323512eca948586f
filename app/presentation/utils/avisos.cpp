#include "presentation/utils/avisos.h"

Avisos& Avisos::compartido() {
    static Avisos avisos;
    return avisos;
}
