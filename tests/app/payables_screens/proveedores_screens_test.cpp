// The supplier directory, its form and the detail screen through the whole program:
// a supplier created from the form reaches its card by the stream with its mirrored
// category, the search narrows the cards, an emptied phone is cleared.
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "backend_fixture.h"
#include "cash_cut_support.h"
#include "core/di/app_container.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/screens/erp/proveedores/erp_proveedor_detalle_screen.h"
#include "presentation/screens/erp/proveedores/erp_proveedores_screen.h"
#include "presentation/screens/erp/proveedores/modal_proveedor_form.h"
#include "presentation/screens/erp/proveedores/proveedor_card.h"
#include "presentation/widgets/adaptive_dialog.h"

using namespace Qt::StringLiterals;
using cash_cut::Programa;
using testing_support::BackendFixture;
using testing_support::waitUntil;

namespace {

using testing_support::be;

// Mirrored categories are recognised by their id_proveedor, so they go while that link still
// exists. All suppliers of the business are removed, which the empty message and the exact card
// counts below rely on.
void limpiar() {
    be().exec(u"delete from erp_categorias where id_negocio = $1::uuid and id_proveedor is not null"_s, {cash_cut::negocio().id});
    be().exec(u"delete from proveedores where id_negocio = $1::uuid"_s, {cash_cut::negocio().id});
}

// Waits for the supplier form and returns nullptr if it never shows, so callers assert on it
// before use. It serves both the new supplier and the later edit.
ModalProveedorForm* formulario() {
    ModalProveedorForm* form = nullptr;
    waitUntil([&] {
        // First the content of a visible AdaptiveDialog. The cast gives null when the dialog holds
        // something else, and the scan below then looks for the form among all widgets, wherever
        // it is hosted.
        if (auto* d = ui_test::visibleTopLevel<AdaptiveDialog>()) form = qobject_cast<ModalProveedorForm*>(d->content());
        if (!form)
            for (QWidget* w : QApplication::allWidgets())
                if (auto* f = qobject_cast<ModalProveedorForm*>(w); f && f->isVisible()) form = f;
        return form != nullptr;
    });
    return form;
}

// Matches the exact name among the cards on show, so a supplier hidden by the search gives nullptr
// just like one that does not exist.
ProveedorCard* tarjeta(ErpProveedoresScreen* s, const QString& nombre) {
    for (ProveedorCard* c : s->tarjetas())
        if (c->proveedor().nombre == nombre) return c;
    return nullptr;
}

// The visible label with this text shows every word whole at its width.
bool tituloEntero(QWidget* pantalla, const QString& texto) {
    // Only the first visible label with this text decides. Without word wrap the whole text has to
    // fit on one line; with it, each single word must fit the width, or it would be cut or broken.
    for (QLabel* l : pantalla->findChildren<QLabel*>()) {
        if (l->text() != texto || !l->isVisible()) continue;
        const QFontMetrics fm(l->font());
        if (!l->wordWrap() && fm.horizontalAdvance(texto) > l->contentsRect().width()) return false;
        for (const QString& palabra : texto.split(u' '))
            if (fm.horizontalAdvance(palabra) > l->contentsRect().width()) return false;
        // Wrapped lines also need room below each other: the label must be at least as high as its
        // text needs at this width.
        return l->height() >= l->heightForWidth(l->width());
    }
    // A title that is missing or hidden counts as a failure, not as one that fits.
    return false;
}

}  // namespace

// Follows one supplier from the form to the card, its category, the search and the detail. A
// second one exists so that the search has something to leave out.
TEST(ProveedoresPantallas, AltaBusquedaDetalleYTelefonoBorrado) {
    limpiar();
    {
        Programa p;
        ASSERT_TRUE(p.entrar(cash_cut::negocio().admin, u"222222"_s));
        auto& proveedores = p.container().get<ProveedoresProvider>();
        auto& erp = p.container().get<ErpProvider>();
        erp.cargarDatos(cash_cut::negocio().id, true);
        p.root->resize(1280, 800);
        auto* pantalla = ErpProveedoresScreen::crear(p.container());
        Navigator::navigatorKey()->push(pantalla);
        // Loading is awaited before the text, because an empty list that has not loaded yet could
        // show the same message.
        ASSERT_TRUE(waitUntil([&] { return proveedores.status() == ProveedoresStatus::loaded; }));
        ASSERT_TRUE(waitUntil([&] { return ui_test::showsText(pantalla, u"No hay proveedores registrados"_s); }));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_proveedores_vacio_1280"_s);

        // A name of blanks is refused before anything is sent.
        ui_test::click(ui_test::find<QWidget>(pantalla, u"nuevoProveedor"_s));
        ModalProveedorForm* form = formulario();
        ASSERT_NE(form, nullptr);
        // Spaces rather than an empty field, so the name has to be trimmed before it is checked.
        // The form stays open and is filled in properly below.
        ui_test::find<QLineEdit>(form, u"nombre"_s)->setText(u"   "_s);
        ui_test::click(ui_test::find<QPushButton>(form, u"guardar"_s));
        EXPECT_TRUE(ui_test::find<QLabel>(form, u"errorNombre"_s)->isVisible());

        ui_test::find<QLineEdit>(form, u"nombre"_s)->setText(u"Carnes Selectas"_s);
        ui_test::find<QLineEdit>(form, u"telefono"_s)->setText(u"(55) 1234-5678"_s);
        ui_test::find<QLineEdit>(form, u"diasCredito"_s)->setText(u"15"_s);
        ui_test::find<QLineEdit>(form, u"rfc"_s)->setText(u"CSE010101AB1"_s);
        // Given in lower case here and compared in upper case later, so the checks do not depend
        // on how the colour is stored.
        form->elegirColor(u"#ef4444"_s);
        form->elegirIcono(u"utensils"_s);
        ui_test::screenshotWithDialogs(p.root.get(), {form->window()}, u"erp_proveedor_form_1280"_s);
        ui_test::click(ui_test::find<QPushButton>(form, u"guardar"_s));
        // Nothing is reloaded by hand: the card has to arrive through the stream after the save.
        ASSERT_TRUE(waitUntil([&] { return tarjeta(pantalla, u"Carnes Selectas"_s) != nullptr; }));
        ProveedorCard* card = tarjeta(pantalla, u"Carnes Selectas"_s);
        EXPECT_EQ(ui_test::find<QLabel>(card, u"credito"_s)->text(), u"Crédito 15d"_s);
        QJsonObject cat;
        // The category may be written after the supplier, so the row is polled. Joining on
        // id_proveedor proves it belongs to this supplier and does not merely share the name.
        EXPECT_TRUE(waitUntil([&] {  // the mirrored category follows the supplier row
            cat = be().queryOne(u"select c.nombre, c.color, c.icono from erp_categorias c join proveedores p "
                                "using (id_proveedor) where p.id_negocio = $1::uuid and p.nombre = 'Carnes Selectas'"_s,
                                {cash_cut::negocio().id});
            return !cat.isEmpty();
        }));
        EXPECT_EQ(cat.value("nombre").toString(), u"Carnes Selectas"_s);
        EXPECT_EQ(cat.value("color").toString().toUpper(), u"#EF4444"_s);
        EXPECT_EQ(cat.value("icono").toString(), u"utensils"_s);
        // Created through the provider with a name alone, without the form, to show that the
        // screen also follows changes made elsewhere.
        ASSERT_TRUE(testing_support::await(proveedores.crear(cash_cut::negocio().id, u"Gas del Valle"_s, std::nullopt)).has_value());
        ASSERT_TRUE(waitUntil([&] { return pantalla->tarjetas().size() == 2; }));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_proveedores_1280"_s);
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_proveedores_390"_s);
        // Measured right after the phone-width picture, where the title has the least room.
        EXPECT_TRUE(tituloEntero(pantalla, u"Directorio de Proveedores"_s));

        // The search over name, contact, phone and RFC, in lower case.
        auto* buscar = ui_test::find<QLineEdit>(pantalla, u"buscar"_s);
        // Part of the RFC CSE010101AB1 typed in lower case. Gas del Valle has no RFC, so one card
        // remains; the count is read at once, as the filter works within the text change.
        buscar->setText(u"cse0101"_s);
        EXPECT_EQ(pantalla->tarjetas().size(), 1);
        buscar->setText(u"nadie"_s);
        // A search without matches shows the same message as an empty directory.
        EXPECT_TRUE(pantalla->tarjetas().isEmpty());
        EXPECT_TRUE(ui_test::showsText(pantalla, u"No hay proveedores registrados"_s));
        // The search must be cleared before the next lookup: with "nadie" still in place tarjeta
        // would return nullptr, and its result is used directly.
        buscar->clear();

        // The detail, then the phone emptied from its form: stored as null.
        pantalla->abrirDetalle(tarjeta(pantalla, u"Carnes Selectas"_s)->proveedor());
        // The detail is a page of its own, so it is taken from the top of the navigator; the cast
        // gives null if another page is there.
        auto* detalle = qobject_cast<ErpProveedorDetalleScreen*>(Navigator::navigatorKey()->top());
        ASSERT_NE(detalle, nullptr);
        EXPECT_EQ(ui_test::find<QLabel>(detalle, u"condicion"_s)->text(), u"Condición: 15 días de crédito"_s);
        EXPECT_TRUE(ui_test::showsText(detalle, u"HISTORIAL DE GASTOS (0)"_s));
        ui_test::screenshot(p.root.get(), {1280, 800}, u"erp_proveedor_detalle_1280"_s);
        ui_test::screenshot(p.root.get(), {390, 844}, u"erp_proveedor_detalle_390"_s);
        // Back to the wide size after the phone picture, before the edit form opens.
        p.root->resize(1280, 800);
        detalle->editarProveedor();
        ModalProveedorForm* edicion = formulario();
        ASSERT_NE(edicion, nullptr);
        // The form must open with the supplier's stored colour, since saving it writes the fields
        // back.
        EXPECT_EQ(edicion->colorSeleccionado().toUpper(), u"#EF4444"_s);
        ui_test::find<QLineEdit>(edicion, u"telefono"_s)->clear();
        ui_test::click(ui_test::find<QPushButton>(edicion, u"guardar"_s));
        // The open detail has to take in the change itself; it is neither closed nor opened again.
        ASSERT_TRUE(waitUntil([&] { return !detalle->proveedor().telefono.has_value(); }));
        // isNull accepts only a real null. An empty string fails, and so does a missing row, whose
        // value would be undefined.
        EXPECT_TRUE(be().queryOne(u"select telefono from proveedores where id_negocio = $1::uuid and nombre = "
                                  "'Carnes Selectas'"_s, {cash_cut::negocio().id}).value("telefono").isNull());
        // The call button leaves with the redrawn detail (its old row goes at the next turn of the loop).
        EXPECT_TRUE(waitUntil([&] { return ui_test::find<QWidget>(detalle, u"llamar"_s) == nullptr; }));
    }
    limpiar();
}
