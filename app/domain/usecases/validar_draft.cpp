/*
 * Throws on the first failed check, so an empty draft for delivery reports the empty cart before
 * customer or address is looked at.
 */
#include "domain/usecases/validar_draft.h"

#include "domain/entities/venta_draft.h"
#include "domain/errors/carrito_vacio_exception.h"
#include "domain/errors/cliente_requerido_exception.h"
#include "domain/errors/fecha_agenda_requerida_exception.h"

void validarDraft(const VentaDraft& draft) {
    if (draft.detalles.isEmpty()) throw CarritoVacioException();
    if (draft.tipoEntrega == TipoEntrega::domicilio && (!draft.idCliente || !draft.idDireccion))
        throw ClienteRequeridoException();
    if (draft.tipoEntrega == TipoEntrega::agendar && !draft.agendadoPara) throw FechaAgendaRequeridaException();
}
