/*
 * Decides which printers an employee gets, working only on the lists and records passed in.
 * inicial loads the stored choice, reconciliar fits it to the printers that exist now, the switch
 * functions follow the user, and resolver turns the result into records to save or an error. A
 * switch and its printer id are separate state, so an id may be set while its switch is off. Cooks
 * follow their own path throughout, since the kitchen printer is their main one.
 */
#include "presentation/screens/empleados/empleado_impresoras_form.h"

using namespace Qt::StringLiterals;

namespace {

// The pointer leads into the list passed in, so it must not outlive that list or a change to it.
// No id and an unknown id both give null.
const PrinterConfig* conId(const QList<PrinterConfig>& lista, const std::optional<QString>& id) {
    if (!id) return nullptr;
    for (const PrinterConfig& p : lista)
        if (p.id == *id) return &p;
    return nullptr;
}

// Finds the same printer under a different id by comparing addresses. The first match wins.
const PrinterConfig* conDireccion(const QList<PrinterConfig>& lista, const std::optional<PrinterConfig>& guardada) {
    if (!guardada) return nullptr;
    for (const PrinterConfig& p : lista)
        if (p.address == guardada->address) return &p;
    return nullptr;
}

std::optional<QString> idDe(const PrinterConfig* p) { return p ? std::optional(p->id) : std::nullopt; }

// Searches from the other side: the printer that carries the employee's id, as cook or as cashier.
std::optional<QString> sellada(const QList<PrinterConfig>& lista, const QString& idEmpleado, bool cocina) {
    for (const PrinterConfig& p : lista)
        if ((cocina ? p.idEmpleadoCocina : p.idEmpleadoCajero) == idEmpleado) return p.id;
    return std::nullopt;
}

std::optional<QString> primera(const QList<PrinterConfig>& lista) {
    return lista.isEmpty() ? std::nullopt : std::optional(lista.first().id);
}

}  // namespace

// A cook with only a caja printer stored has it counted as the kitchen one. With caja "P1" and no
// cocina, this returns none and guardadaCocina returns "P1".
std::optional<PrinterConfig> EmpleadoImpresorasForm::guardadaCaja(const std::optional<Empleado>& e) {
    if (!e || (e->rol == UserRole::cocinero && !e->impresoraCocina)) return std::nullopt;
    return e->impresoraCaja;
}

std::optional<PrinterConfig> EmpleadoImpresorasForm::guardadaCocina(const std::optional<Empleado>& e) {
    if (!e) return std::nullopt;
    if (e->rol == UserRole::cocinero && !e->impresoraCocina) return e->impresoraCaja;
    return e->impresoraCocina;
}

// Each switch starts on exactly when a printer is stored for it. With no employee the form's own
// defaults stay.
EmpleadoImpresorasForm EmpleadoImpresorasForm::inicial(const std::optional<Empleado>& e) {
    EmpleadoImpresorasForm f;
    if (!e) return f;
    const auto caja = guardadaCaja(e);
    const auto cocina = guardadaCocina(e);
    f.cajaOn = caja.has_value();
    f.idCaja = caja ? std::optional(caja->id) : std::nullopt;
    f.cocinaOn = cocina.has_value();
    f.idCocina = cocina ? std::optional(cocina->id) : std::nullopt;
    f.enviarComanda = e->enviarComanda;
    f.modoGeneral = e->modoGeneral;
    return f;
}

// Only a network printer can be the default. A list without one has no default, even when it holds
// other printers.
std::optional<PrinterConfig> EmpleadoImpresorasForm::porDefecto(const QList<PrinterConfig>& impresoras) {
    for (const PrinterConfig& p : impresoras)
        if (p.type == PrinterType::network) return p;
    return std::nullopt;
}

// Adds the stored printer when neither its id nor its address is in the list, so that it can still
// be shown. If the address is there, the listed entry stands for it.
QList<PrinterConfig> EmpleadoImpresorasForm::opciones(const QList<PrinterConfig>& impresoras,
                                                      const std::optional<PrinterConfig>& guardada) {
    QList<PrinterConfig> out = impresoras;
    if (guardada && !conId(impresoras, guardada->id) && !conDireccion(impresoras, guardada)) out << *guardada;
    return out;
}

void EmpleadoImpresorasForm::reconciliar(const QList<PrinterConfig>& p, const std::optional<Empleado>& e, UserRole rol) {
    const std::optional<PrinterConfig> d = porDefecto(p);
    const std::optional<QString> idD = d ? std::optional(d->id) : std::nullopt;
    const bool cocinero = rol == UserRole::cocinero;
    if (!e) {
        if (!d) return;
        if (cocinero) {
            cocinaOn = true;
            idCocina = idD;
        } else {
            // The kitchen id is prepared as well, but cocinaOn is not touched.
            cajaOn = true;
            idCaja = idD;
            idCocina = idD;
        }
        return;
    }
    // The stored id is no longer listed. If "A" is gone and "B" has its address, "B" is taken;
    // otherwise the default, and with no default the switch goes off.
    if (idCaja && !conId(p, idCaja)) {
        const PrinterConfig* igual = conDireccion(p, guardadaCaja(e));
        idCaja = igual ? idDe(igual) : idD;
        cajaOn = idCaja.has_value();
    } else if (!idCaja && !cocinero) {
        const std::optional<QString> s = sellada(p, e->id, false);
        if (s || d) {
            // A printer already stamped with this employee goes before the default.
            idCaja = s ? s : idD;
            cajaOn = true;
        }
    }
    if (idCocina && !conId(p, idCocina)) {
        const PrinterConfig* igual = conDireccion(p, guardadaCocina(e));
        idCocina = igual ? idDe(igual) : idD;
        // cocinaOn matters only for cooks; for the other roles resolver looks at enviarComanda and
        // modoGeneral.
        if (cocinero) cocinaOn = idCocina.has_value();
    } else if (!idCocina && cocinero) {
        const std::optional<QString> s = sellada(p, e->id, true);
        if (s || d) {
            idCocina = s ? s : idD;
            cocinaOn = true;
        }
    } else if (!idCocina && d) {
        // Only a suggestion for the other roles: nothing is switched on.
        idCocina = idD;
    }
}

// Switching off keeps the id, so switching on again restores the choice. With an empty list the id
// stays empty, and resolver reports it.
void EmpleadoImpresorasForm::encenderCaja(bool on, const QList<PrinterConfig>& impresoras) {
    cajaOn = on;
    if (on && !idCaja) idCaja = primera(impresoras);
}

void EmpleadoImpresorasForm::encenderCocina(bool on, const QList<PrinterConfig>& impresoras) {
    cocinaOn = on;
    if (on && !idCocina) idCocina = primera(impresoras);
}

void EmpleadoImpresorasForm::elegirGeneral(bool general, const QList<PrinterConfig>& impresoras) {
    modoGeneral = general;
    if (general && !idCocina) idCocina = primera(impresoras);
}

EmpleadoImpresorasForm::Registros EmpleadoImpresorasForm::resolver(const QList<PrinterConfig>& p,
                                                                   const std::optional<Empleado>& e,
                                                                   UserRole rol) const {
    const std::optional<PrinterConfig> d = porDefecto(p);
    auto registro = [&](const std::optional<QString>& id, const std::optional<PrinterConfig>& guardada,
                        PrinterRole papel) -> std::optional<PrinterConfig> {
        // Tries the chosen id, then the stored printer's address, then the default. With none of
        // them the record stays empty without an error. The copy takes the role it is used for and
        // leaves the list unchanged.
        const PrinterConfig* hallada = conId(p, id);
        if (!hallada) hallada = conDireccion(p, guardada);
        if (!hallada && d) hallada = &*d;
        if (!hallada) return std::nullopt;
        return hallada->copyWith({.role = papel});
    };
    Registros r;
    // A cook's r.caja stays empty, so a printer stored under caja is saved under cocina from then
    // on.
    if (rol == UserRole::cocinero) {
        if (cocinaOn && !idCocina) {
            r.error = u"Por favor selecciona una impresora para cocina."_s;
            return r;
        }
        if (cocinaOn) r.cocina = registro(idCocina, guardadaCocina(e), PrinterRole::cocina);
        return r;
    }
    if (cajaOn && !idCaja) {
        r.error = u"Por favor selecciona una impresora para "_s +
                  (rol == UserRole::mesero ? u"precuenta"_s : u"caja"_s) + u"."_s;
        return r;
    }
    if (cajaOn) r.caja = registro(idCaja, guardadaCaja(e), PrinterRole::cajero);
    // Both flags are needed for a kitchen record. On the error below r.caja may already be filled,
    // so callers must look at error first.
    if (enviarComanda && modoGeneral) {
        if (!idCocina) {
            r.error = u"Por favor selecciona la impresora para Cocina General."_s;
            return r;
        }
        r.cocina = registro(idCocina, guardadaCocina(e), PrinterRole::cocina);
    }
    return r;
}
