/*
 * Builds a separate business in the database by copying the demo one, whose rows stay as they
 * were. The owner and the business go in first, then the catalogue and floor plan through
 * copiar(), then the staff. Copied ids are computed, not looked up: the SQL and delDemo() both
 * take the MD5 of the new business id followed by the demo id, so the two formulas must stay the
 * same for a test to find the copy of a demo row.
 */
#include "negocio_propio.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QStringList>

#include "backend_fixture.h"
#include "ui_test_support.h"

using namespace Qt::StringLiterals;
using testing_support::BackendFixture;

namespace ui_test {

namespace {

// A random Mexican mobile number for a copied person.
const QString kTelefonoPropio = u"'+52' || lpad((floor(random() * 1e10))::bigint::text, 10, '0')"_s;

// Copies the demo business's seeded rows of `tabla` (those whose `clave` has the
// seed's form) into the business $1 = `idNegocio`: each column of `ids` takes the
// copy's id, md5($1 || demo id) as NegocioPropio::delDemo gives it, and `fijos`
// (jsonb pairs) override the rest.
void copiar(const QString& idNegocio, const QString& tabla, const QString& clave, const QStringList& ids,
            const QString& donde, const QString& fijos = {}) {
    QStringList pares;
    // The right side of || wins in the SQL below, so these pairs replace the copied columns. A
    // null reference stays null, because joining text with null gives null and so does md5 of it.
    for (const QString& c : ids) pares << u"'%1', md5($1::text || x.%1::text)::uuid"_s.arg(c);
    if (!fijos.isEmpty()) pares << fijos;
    // jsonb_populate_record turns the merged object back into a row, so columns that no pair names
    // are copied as they are.
    BackendFixture::instance().exec(
        u"insert into public.%1 select (jsonb_populate_record(null::public.%1, to_jsonb(x) || jsonb_build_object(%2))).* "
        "from public.%1 x where x.%3::text like 'd0000000-0000-4000-8000-%' and %4"_s.arg(tabla, pares.join(u", "_s),
                                                                                          clave, donde),
        {idNegocio});
}

}  // namespace

QString NegocioPropio::delDemo(const QString& idDemo) const {
    const QString h =
        QString::fromLatin1(QCryptographicHash::hash((id + idDemo).toUtf8(), QCryptographicHash::Md5).toHex());
    // Cuts the 32 hex digits into 8-4-4-4-12, the way PostgreSQL prints a uuid. idDemo must be in
    // that same lowercase form, or the hash differs from the one in copiar().
    return h.mid(0, 8) + u'-' + h.mid(8, 4) + u'-' + h.mid(12, 4) + u'-' + h.mid(16, 4) + u'-' + h.mid(20);
}

NegocioPropio crearNegocioPropio() {
    auto& be = BackendFixture::instance();
    NegocioPropio n;
    n.id = BackendFixture::newUuid();
    // Sets this business's accounts apart from another's: an id starting with 1a2b3c4d gives
    // cajero-1a2b3c4d.
    const QString sufijo = n.id.left(8);
    n.duena = u"duena-"_s + sufijo;
    n.admin = u"admin-"_s + sufijo;
    n.cajero = u"cajero-"_s + sufijo;
    n.mesero = u"mesero-"_s + sufijo;
    n.cocinero = u"cocinero-"_s + sufijo;

    // Phones of their own: the back end refuses a phone another account already has.
    be.exec(u"insert into public.profiles (id, display_name, telefono, rol) "
            "select $1, display_name, "_s + kTelefonoPropio + u", rol from public.profiles where id = $2"_s,
            {n.duena, kDemoDuena});
    // Every setting of the demo business; a folio series of its own.
    be.exec(u"insert into public.negocios select (jsonb_populate_record(null::public.negocios, to_jsonb(d) || "
            "jsonb_build_object('id', $1::text, 'id_profile', $2::text, 'ultimo_folio', 0, 'created_at', now()))).* "
            "from public.negocios d where d.id = $3::uuid"_s,
            {n.id, n.duena, kDemoNegocio});
    // The owner and the business refer to each other, so the owner goes in first without
    // id_negocio and gets it here, once the business exists.
    be.exec(u"update public.profiles set id_negocio = $1::uuid where id = $2"_s, {n.id, n.duena});
    be.exec(u"insert into public.horarios (id_negocio, dia_semana, hora_apertura, hora_cierre) "
            "select $1::uuid, dia_semana, hora_apertura, hora_cierre from public.horarios where id_negocio = $2::uuid"_s,
            {n.id, kDemoNegocio});

    // The seeded catalogue and floor plan, parents first; rows other tests added to the demo stay behind.
    const QString delDemo = u"x.id_negocio = '"_s + kDemoNegocio + u"'::uuid"_s;
    const QString negocio = u"'id_negocio', $1::uuid"_s;
    const QString productoDelDemo =
        u"x.id_producto in (select id from public.productos where id_negocio = '"_s + kDemoNegocio + u"'::uuid)"_s;
    // Each call lists the row's key and its references to other copied rows. Both go through the
    // same formula, so a copied product points at its copied category without a lookup.
    copiar(n.id, u"categorias"_s, u"id_categoria"_s, {u"id_categoria"_s}, delDemo, negocio);
    copiar(n.id, u"productos"_s, u"id"_s, {u"id"_s, u"id_categoria"_s}, delDemo, negocio);
    copiar(n.id, u"producto_variantes"_s, u"id_variante"_s, {u"id_variante"_s, u"id_producto"_s}, productoDelDemo);
    copiar(n.id, u"grupos_modificadores"_s, u"id"_s, {u"id"_s}, delDemo, negocio);
    copiar(n.id, u"opciones_modificadores"_s, u"id"_s, {u"id"_s, u"id_grupo"_s},
           u"x.id_grupo in (select id from public.grupos_modificadores where id_negocio = '"_s + kDemoNegocio +
               u"'::uuid)"_s);
    // Selected by id_grupo, so a link to a group without the seed's id form is left out.
    copiar(n.id, u"producto_grupos_modificadores"_s, u"id_grupo"_s,
           {u"id_producto"_s, u"id_grupo"_s, u"id_variante_condicion"_s, u"id_opcion_condicion"_s}, productoDelDemo);
    copiar(n.id, u"areas_mesas"_s, u"id_area"_s, {u"id_area"_s}, delDemo, negocio);
    copiar(n.id, u"secciones_areas"_s, u"id_seccion"_s, {u"id_seccion"_s, u"id_area"_s}, delDemo, negocio);
    // Every copied table starts free, whatever state the demo's is in.
    copiar(n.id, u"mesas"_s, u"id_mesa"_s, {u"id_mesa"_s, u"id_area"_s}, delDemo, negocio + u", 'estatus', 'libre'"_s);

    struct Persona {
        QString id, demo, pin, pinErp;
    };
    // An empty pinErp becomes null through nullif in the insert below.
    const Persona personas[] = {{n.duena, kDemoDuena, u"111111"_s, u"999111"_s},
                                {n.admin, kDemoAdmin, u"222222"_s, u"999222"_s},
                                {n.cajero, kDemoCajero, u"333333"_s, {}},
                                {n.mesero, kDemoMesero, u"444444"_s, {}},
                                {n.cocinero, kDemoCocinero, u"555555"_s, {}}};
    // The ids in filtro_kds are rehashed with the same formula as the copies. A null filter stays
    // null, while an empty or absent list becomes [], since jsonb_agg over no rows gives null.
    for (const Persona& p : personas) {
        // The owner's profile was already inserted above.
        if (p.id != n.duena)
            be.exec(u"insert into public.profiles (id, display_name, telefono, rol, id_negocio) "
                    "select $1, display_name, "_s + kTelefonoPropio + u", rol, $3::uuid from public.profiles where id = $2"_s,
                    {p.id, p.demo, n.id});
        // Clear PINs: the PIN trigger stores their hashes. The cook's kitchen filter names the copy's categories.
        be.exec(u"insert into public.empleados_negocio (id, id_negocio, pin_acceso, pin_erp, acceso_erp, rol, nombre_pos, "
                "estado_acceso, filtro_kds) select $1, $2::uuid, $3, nullif($4, ''), acceso_erp, rol, nombre_pos, "
                "estado_acceso, case when filtro_kds is null then null else jsonb_build_object('categorias', "
                "(select coalesce(jsonb_agg(md5($2::text || c)::uuid), '[]'::jsonb) "
                "from jsonb_array_elements_text(filtro_kds->'categorias') c), 'productos', "
                "(select coalesce(jsonb_agg(md5($2::text || c)::uuid), '[]'::jsonb) "
                "from jsonb_array_elements_text(filtro_kds->'productos') c)) end "
                "from public.empleados_negocio where id = $5 and id_negocio = $6::uuid"_s,
                {p.id, n.id, p.pin, p.pinErp, p.demo, kDemoNegocio});
    }
    return n;
}

const NegocioPropio& negocioDelProceso() {
    // Built on the first call and shared by later ones in the process; if building throws, the
    // next call tries again.
    static const NegocioPropio propio = crearNegocioPropio();
    return propio;
}

}  // namespace ui_test
