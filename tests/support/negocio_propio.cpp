#include "negocio_propio.h"

#include "backend_fixture.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace ui_test {

NegocioPropio crearNegocioPropio() {
    auto& be = BackendFixture::instance();
    NegocioPropio n;
    n.id = BackendFixture::newUuid();
    const QString sufijo = n.id.left(8);
    n.duena = u"duena-"_s + sufijo;
    n.admin = u"admin-"_s + sufijo;
    n.cajero = u"cajero-"_s + sufijo;
    n.mesero = u"mesero-"_s + sufijo;
    n.cocinero = u"cocinero-"_s + sufijo;

    be.exec(u"insert into public.profiles (id, display_name, telefono, rol) "
            "select $1, display_name, telefono, rol from public.profiles where id = $2"_s,
            {n.duena, kDemoDuena});
    // Every setting of the demo business; a folio series of its own.
    be.exec(u"insert into public.negocios select (jsonb_populate_record(null::public.negocios, to_jsonb(d) || "
            "jsonb_build_object('id', $1::text, 'id_profile', $2::text, 'ultimo_folio', 0, 'created_at', now()))).* "
            "from public.negocios d where d.id = $3::uuid"_s,
            {n.id, n.duena, kDemoNegocio});
    be.exec(u"update public.profiles set id_negocio = $1::uuid where id = $2"_s, {n.id, n.duena});
    be.exec(u"insert into public.horarios (id_negocio, dia_semana, hora_apertura, hora_cierre) "
            "select $1::uuid, dia_semana, hora_apertura, hora_cierre from public.horarios where id_negocio = $2::uuid"_s,
            {n.id, kDemoNegocio});

    struct Persona {
        QString id, demo, pin, pinErp;
    };
    const Persona personas[] = {{n.duena, kDemoDuena, u"111111"_s, u"999111"_s},
                                {n.admin, kDemoAdmin, u"222222"_s, u"999222"_s},
                                {n.cajero, kDemoCajero, u"333333"_s, {}},
                                {n.mesero, kDemoMesero, u"444444"_s, {}},
                                {n.cocinero, kDemoCocinero, u"555555"_s, {}}};
    for (const Persona& p : personas) {
        if (p.id != n.duena)
            be.exec(u"insert into public.profiles (id, display_name, telefono, rol, id_negocio) "
                    "select $1, display_name, telefono, rol, $3::uuid from public.profiles where id = $2"_s,
                    {p.id, p.demo, n.id});
        // Clear PINs: the PIN trigger stores their hashes.
        be.exec(u"insert into public.empleados_negocio (id, id_negocio, pin_acceso, pin_erp, acceso_erp, rol, nombre_pos, "
                "estado_acceso) select $1, $2::uuid, $3, nullif($4, ''), acceso_erp, rol, nombre_pos, estado_acceso "
                "from public.empleados_negocio where id = $5 and id_negocio = $6::uuid"_s,
                {p.id, n.id, p.pin, p.pinErp, p.demo, kDemoNegocio});
    }
    return n;
}

const NegocioPropio& negocioDelProceso() {
    static const NegocioPropio propio = crearNegocioPropio();
    return propio;
}

}  // namespace ui_test
