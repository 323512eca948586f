// The printer choices and the kitchen filter of the employee sheet, without
// widgets: first values, the match with the device's printers, the records
// saved, and the filter's editing rules.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

#include "presentation/screens/empleados/empleado_impresoras_form.h"
#include "presentation/screens/empleados/filtro_kds_seleccion.h"

using namespace Qt::StringLiterals;

namespace {

// The address matters as much as the id here: the form falls back on it when a stored printer's id
// is no longer in the list.
PrinterConfig impresora(const QString& id, const QString& direccion, PrinterType tipo = PrinterType::network) {
    PrinterConfig p;
    p.id = id;
    p.name = u"Imp "_s + id;
    p.address = direccion;
    p.type = tipo;
    return p;
}

// The fixed id "e1" is the one stamped on the printers below, which is how an employee with no
// stored printer can still be matched to one.
Empleado empleado(UserRole rol, std::optional<PrinterConfig> caja = std::nullopt,
                  std::optional<PrinterConfig> cocina = std::nullopt) {
    Empleado e;
    e.id = u"e1"_s;
    e.nombre = u"Pedro"_s;
    e.rol = rol;
    e.impresoraCaja = std::move(caja);
    e.impresoraCocina = std::move(cocina);
    return e;
}

// Each row runs the form's two opening steps, reading the employee and then matching with the
// device's printers, and checks both switches and both ids.
TEST(EmpleadoImpresorasForm, ReconciliaConLasImpresorasDelEquipo) {
    // Listed ahead of the network printer in several rows, so that taking the first of the list
    // would give the wrong answer; a USB printer alone is not chosen by default.
    const PrinterConfig usb = impresora(u"usb"_s, u"/dev/usb/lp0"_s, PrinterType::usb);
    const PrinterConfig red = impresora(u"red"_s, u"10.0.0.5"_s);
    const PrinterConfig otra = impresora(u"otra"_s, u"10.0.0.9"_s);
    // A copy of "otra", id included, so the rows that should find the stamped printer expect the
    // id "otra".
    PrinterConfig sellada = otra;
    sellada.idEmpleadoCajero = u"e1"_s;
    sellada.idEmpleadoCocina = u"e1"_s;
    const PrinterConfig vieja = impresora(u"vieja"_s, u"10.0.0.9"_s);  // gone; same address as "otra"
    const PrinterConfig perdida = impresora(u"perdida"_s, u"10.0.0.77"_s);

    // No value in editado means a new employee; no value in idCaja or idCocina means that no
    // printer may be chosen.
    struct Caso {
        const char* nombre;
        std::optional<Empleado> editado;
        UserRole rol;
        QList<PrinterConfig> lista;
        bool cajaOn;
        std::optional<QString> idCaja;
        bool cocinaOn;
        std::optional<QString> idCocina;
    };
    const QList<Caso> casos{
        {"nuevo: la primera de red a caja y cocina", std::nullopt, UserRole::mesero, {usb, red}, true, u"red"_s, false, u"red"_s},
        {"nuevo cocinero: su cocina", std::nullopt, UserRole::cocinero, {usb, red}, false, std::nullopt, true, u"red"_s},
        {"nuevo sin red: nada", std::nullopt, UserRole::cajero, {usb}, false, std::nullopt, false, std::nullopt},
        {"cocinero con solo caja: esa es su cocina", empleado(UserRole::cocinero, red), UserRole::cocinero, {red}, false,
         std::nullopt, true, u"red"_s},
        {"la guardada ya no existe: la de su dirección", empleado(UserRole::cajero, vieja), UserRole::cajero, {red, otra},
         true, u"otra"_s, false, u"red"_s},
        {"ni su dirección: la de red", empleado(UserRole::cajero, perdida), UserRole::cajero, {usb, red}, true, u"red"_s,
         false, u"red"_s},
        {"sin guardada: la que lo tiene sellado", empleado(UserRole::cajero), UserRole::cajero, {red, sellada}, true,
         u"otra"_s, false, u"red"_s},
        {"cocinero sin nada: la sellada de cocina", empleado(UserRole::cocinero), UserRole::cocinero, {red, sellada},
         false, std::nullopt, true, u"otra"_s},
        {"cocinero, su cocina desaparece sin reemplazo", empleado(UserRole::cocinero, std::nullopt, perdida),
         UserRole::cocinero, {usb}, false, std::nullopt, false, std::nullopt},
    };
    for (const Caso& c : casos) {
        // inicial must come first: it takes the employee's stored choices, and reconciliar then
        // corrects them against the printers that exist now.
        EmpleadoImpresorasForm f = EmpleadoImpresorasForm::inicial(c.editado);
        f.reconciliar(c.lista, c.editado, c.rol);
        EXPECT_EQ(f.cajaOn, c.cajaOn) << c.nombre;
        EXPECT_EQ(f.idCaja, c.idCaja) << c.nombre;
        EXPECT_EQ(f.cocinaOn, c.cocinaOn) << c.nombre;
        EXPECT_EQ(f.idCocina, c.idCocina) << c.nombre;
    }
    // The stored printer that is gone still shows among the options, unless one has its address.
    EXPECT_EQ(EmpleadoImpresorasForm::opciones({red}, perdida).size(), 2);
    EXPECT_EQ(EmpleadoImpresorasForm::opciones({red, otra}, vieja).size(), 2);
}

// Covers what happens on saving: the ids chosen in the form become full printer records, or an
// error that names the missing choice.
TEST(EmpleadoImpresorasForm, ResuelveLosRegistrosAlGuardar) {
    const PrinterConfig red = impresora(u"red"_s, u"10.0.0.5"_s);
    const PrinterConfig otra = impresora(u"otra"_s, u"10.0.0.9"_s);
    const PrinterConfig vieja = impresora(u"vieja"_s, u"10.0.0.9"_s);

    // caja and cocina hold the ids expected in the result. An empty error means the form can be
    // saved, and the fields a row leaves out of form keep their defaults.
    struct Caso {
        const char* nombre;
        std::optional<Empleado> editado;
        UserRole rol;
        EmpleadoImpresorasForm form;
        QList<PrinterConfig> lista;
        std::optional<QString> caja, cocina;
        QString error;
    };
    // The same missing cash printer is named "caja" for a cashier and "precuenta" for a waiter. A
    // cashier's kitchen choice is kept in general mode: "otra" is returned there, but dropped in
    // the routed row although its id is set. A cook's cash choice is dropped even with its switch
    // on. A stored id that is gone is matched again by address, then by the first network printer.
    const QList<Caso> casos{
        {"sin impresoras, caja encendida (cajero)", std::nullopt, UserRole::cajero, {.cajaOn = true}, {}, std::nullopt,
         std::nullopt, u"Por favor selecciona una impresora para caja."_s},
        {"sin impresoras, precuenta encendida", std::nullopt, UserRole::mesero, {.cajaOn = true}, {}, std::nullopt,
         std::nullopt, u"Por favor selecciona una impresora para precuenta."_s},
        {"cocinero sin elegir", std::nullopt, UserRole::cocinero, {.cocinaOn = true}, {}, std::nullopt, std::nullopt,
         u"Por favor selecciona una impresora para cocina."_s},
        {"cocina general sin elegir", std::nullopt, UserRole::cajero, {.enviarComanda = true, .modoGeneral = true}, {red},
         std::nullopt, std::nullopt, u"Por favor selecciona la impresora para Cocina General."_s},
        {"cajero con general", std::nullopt, UserRole::cajero,
         {.cajaOn = true, .idCaja = u"red"_s, .idCocina = u"otra"_s, .enviarComanda = true, .modoGeneral = true},
         {red, otra}, u"red"_s, u"otra"_s, {}},
        {"enrutado: sin registro de cocina", std::nullopt, UserRole::cajero,
         {.cajaOn = true, .idCaja = u"red"_s, .idCocina = u"otra"_s}, {red, otra}, u"red"_s, std::nullopt, {}},
        {"cocinero: solo cocina", std::nullopt, UserRole::cocinero,
         {.cajaOn = true, .idCaja = u"red"_s, .cocinaOn = true, .idCocina = u"otra"_s}, {red, otra}, std::nullopt,
         u"otra"_s, {}},
        {"la guardada se vuelve a ligar por dirección", empleado(UserRole::cajero, vieja), UserRole::cajero,
         {.cajaOn = true, .idCaja = u"vieja"_s}, {red, otra}, u"otra"_s, std::nullopt, {}},
        {"sin su dirección: la de red", empleado(UserRole::cajero, impresora(u"x"_s, u"1.1.1.1"_s)), UserRole::cajero,
         {.cajaOn = true, .idCaja = u"x"_s}, {red, otra}, u"red"_s, std::nullopt, {}},
    };
    for (const Caso& c : casos) {
        const auto r = c.form.resolver(c.lista, c.editado, c.rol);
        // In the rows with an error both records must be empty too, so a refused form hands over
        // nothing half done.
        EXPECT_EQ(r.error, c.error) << c.nombre;
        EXPECT_EQ(r.caja ? std::optional(r.caja->id) : std::nullopt, c.caja) << c.nombre;
        EXPECT_EQ(r.cocina ? std::optional(r.cocina->id) : std::nullopt, c.cocina) << c.nombre;
        // The helper sets no role, so this value comes from resolver, which marks each record with
        // the use it was chosen for.
        if (r.caja) EXPECT_EQ(r.caja->role, PrinterRole::cajero) << c.nombre;
        if (r.cocina) EXPECT_EQ(r.cocina->role, PrinterRole::cocina) << c.nombre;
    }
}

// One selection is edited step by step, so each check rests on the edits before it.
TEST(FiltroKdsSeleccion, EditaPorMenuCategoriaYProducto) {
    Categoria tacos{.idCategoria = u"c1"_s, .nombre = u"Tacos"_s};
    Categoria bebidas{.idCategoria = u"c2"_s, .nombre = u"Bebidas"_s};
    auto producto = [](const QString& id, const QString& cat) {
        Producto p;
        p.id = id;
        p.nombre = u"P"_s + id;
        p.idCategoria = cat;
        return p;
    };
    const QList<Categoria> cs{tacos, bebidas};
    // Two products in c1 and one in c2: enough to remove one product and see its category stay,
    // then remove the other and see it go.
    const QList<Producto> ps{producto(u"p1"_s, u"c1"_s), producto(u"p2"_s, u"c1"_s), producto(u"p3"_s, u"c2"_s)};

    FiltroKdsSeleccion f;
    f.ponerTodoElMenu(true, cs, ps);
    EXPECT_TRUE(f.todoElMenu(ps));
    f.ponerTodoElMenu(false, cs, ps);
    // Nothing chosen is written as two empty arrays, not as missing keys.
    EXPECT_EQ(f.aJson(), (QJsonObject{{u"categorias"_s, QJsonArray()}, {u"productos"_s, QJsonArray()}}));

    f.ponerProducto(ps[0], true, ps);
    EXPECT_EQ(f.categorias, QStringList{u"c1"_s});
    // p1 was already chosen; turning on its category adds p2 and does not list p1 twice.
    f.ponerCategoria(u"c1"_s, true, ps);
    EXPECT_EQ(f.productos, (QStringList{u"p1"_s, u"p2"_s}));
    EXPECT_EQ(f.elegidosDe(u"c1"_s, ps), 2);
    f.ponerProducto(ps[0], false, ps);
    EXPECT_EQ(f.categorias, QStringList{u"c1"_s});  // p2 is still chosen
    // p2 was the last product chosen in c1, so the category leaves the list with it.
    f.ponerProducto(ps[1], false, ps);
    EXPECT_TRUE(f.categorias.isEmpty());
    EXPECT_FALSE(f.categoriaActiva(u"c1"_s, ps));
    // An empty catalogue does not count as fully chosen, although no product in it is left out.
    EXPECT_FALSE(f.todoElMenu({}));

    // An id the catalogue lacks stands for itself.
    FiltroKdsSeleccion n{{u"c2"_s, u"cx"_s}, {u"p3"_s}};
    EXPECT_EQ(n.nombresCategorias(cs), (QStringList{u"Bebidas"_s, u"cx"_s}));
    EXPECT_EQ(n.nombresProductos(ps), QStringList{u"Pp3"_s});

    // Other kitchens: no filter at all, the product named, or its category with no products listed.
    auto cocinero = [](const QString& id, std::optional<QJsonObject> filtro) {
        // Id and name are the same word, so the expected lists read alike whichever of the two
        // they hold.
        Empleado e;
        e.id = id;
        e.nombre = id;
        e.rol = UserRole::cocinero;
        e.filtroKds = std::move(filtro);
        return e;
    };
    // The last three must be left out for p1, each for its own reason: "otroProducto" lists p2 and
    // so narrows c1 to that product, "yo" is the cook being edited, and "caja" is not a cook.
    const QList<Empleado> empleados{
        cocinero(u"sinFiltro"_s, std::nullopt),
        cocinero(u"porProducto"_s, FiltroKdsSeleccion{{u"c1"_s}, {u"p1"_s}}.aJson()),
        cocinero(u"porCategoria"_s, FiltroKdsSeleccion{{u"c1"_s}, {}}.aJson()),
        cocinero(u"otroProducto"_s, FiltroKdsSeleccion{{u"c1"_s}, {u"p2"_s}}.aJson()),
        cocinero(u"yo"_s, std::nullopt),
        [] { Empleado e; e.id = u"caja"_s; e.nombre = u"caja"_s; e.rol = UserRole::cajero; return e; }(),
    };
    EXPECT_EQ(FiltroKdsSeleccion::otrasCocinas(ps[0], empleados, u"yo"_s),
              (QStringList{u"sinFiltro"_s, u"porProducto"_s, u"porCategoria"_s}));
    // p3 belongs to c2, which no filter here mentions, so only the cook without a filter is left.
    EXPECT_EQ(FiltroKdsSeleccion::otrasCocinas(ps[2], empleados, u"yo"_s), QStringList{u"sinFiltro"_s});
}

}  // namespace
