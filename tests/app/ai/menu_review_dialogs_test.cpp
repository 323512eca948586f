/*
 * Scripts one AI reply into a menu, opens the product and category dialogs on it and checks what
 * reaches the provider. A dialog gets the provider and the indexes of what it edits; changes stay
 * in the dialog until guardar(), and the tests then read the provider again. Number reading and
 * printing are tested apart, with no menu.
 */
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

#include "ai_fake_support.h"
#include "presentation/providers/auth/menu_onboarding_provider.h"
#include "presentation/screens/auth/dialogo_editar_categoria_menu.h"
#include "presentation/screens/auth/dialogo_editar_producto_menu.h"
#include "test_support.h"

using namespace Qt::StringLiterals;

namespace {

// A holder with one category holding one product with a variant and a group.
struct ConMenu {
    // The reply must be queued before the menu is processed. The picture holds one byte, since the
    // answer comes from the script. Waiting for the processing to finish leaves menuExtraido
    // filled when the constructor returns.
    ConMenu() {
        auto guion = std::make_shared<ai_test::Guion>();
        guion->responderTexto(uR"({"categorias":[{"nombre":"Tacos","productos":[{"nombre":"Pastor","descripcion":"Con piña",
            "precio_base":120,"variantes":[{"nombre":"Orden","precio":90}],
            "modificadores":[{"nombre_grupo":"Salsas","min_selecciones":1,"max_selecciones":2,"es_requerido":true,
                              "opciones":[{"nombre":"Verde","precio_extra":0}]}]}]}]})"_s);
        menu = std::make_unique<MenuOnboardingProvider>(MenuAiService(ai_test::transporte(guion)));
        QFile f(dir.filePath(u"m.png"_s));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        menu->agregarImagenes({ImagenMenu{u"m.png"_s, f.fileName()}});
        testing_support::await(menu->procesarMenuConIA());
    }
    // Needs menuExtraido to be set. Looked up afresh on each call, so it shows what the last
    // guardar() wrote.
    const ProductoExtraido& producto() const { return menu->state().menuExtraido->categorias[0].productos[0]; }
    // Declared before menu, so destroyed after it: the picture's file is there as long as the
    // provider.
    QTemporaryDir dir;
    std::unique_ptr<MenuOnboardingProvider> menu;
};

// QLineEdit::setText() emits textChanged but not textEdited, the signal of typing, so that one is
// sent by hand for whoever listens to it.
void escribir(QLineEdit* e, const QString& t) {
    e->setText(t);
    emit e->textEdited(t);
}

}  // namespace

TEST(MenuReviewDialogs, TheProductDialogWorksOnACopyUntilGuardar) {
    ConMenu m;
    const ProductoExtraido antes = m.producto();
    {
        DialogoEditarProductoMenu d(*m.menu, 0, 0, antes);
        EXPECT_EQ(d.campoPrecio()->text(), u"120.0"_s);
        escribir(d.findChild<QLineEdit*>(u"nombreVariante"_s), u"Media"_s);
        escribir(d.findChild<QLineEdit*>(u"precioVariante"_s), u"95"_s);
        EXPECT_EQ(d.variantes()[0], (VarianteExtraida{u"Media"_s, 95}));
        d.reject();  // "Cancelar"
    }
    EXPECT_EQ(m.producto(), antes);

    DialogoEditarProductoMenu d(*m.menu, 0, 0, antes);
    d.campoPrecio()->setText(u"150"_s);
    d.agregarVariante();  // priced at the base price the product had on opening
    EXPECT_DOUBLE_EQ(d.variantes().last().precio, 120);
    // A comma makes the number unreadable: a variant's price then falls to 0, while the base price
    // below stays at the saved 120.
    escribir(d.findChildren<QLineEdit*>(u"precioVariante"_s).last(), u"12,50"_s);
    EXPECT_DOUBLE_EQ(d.variantes().last().precio, 0.0);
    d.campoPrecio()->setText(u"12,50"_s);
    d.campoDescripcion()->setPlainText(u"   "_s);
    d.guardar();
    EXPECT_DOUBLE_EQ(m.producto().precioBase, 120);  // an unreadable price keeps the old one
    EXPECT_FALSE(m.producto().descripcion.has_value());
    // Orden and the variant added here; the rename to Media went away with the rejected dialog.
    EXPECT_EQ(m.producto().variantes.size(), 2);
}

TEST(MenuReviewDialogs, RemovingEverythingLeavesEmptyListsAndABlankNameIsNotSaved) {
    ConMenu m;
    DialogoEditarProductoMenu d(*m.menu, 0, 0, m.producto());
    d.findChild<QToolButton*>(u"quitarVariante"_s)->click();
    d.findChild<QToolButton*>(u"quitarGrupo"_s)->click();
    EXPECT_TRUE(d.variantes().isEmpty());
    EXPECT_TRUE(d.grupos().isEmpty());
    d.agregarGrupo();
    EXPECT_EQ(d.grupos()[0], (GrupoModificadoresExtraido{u"Nuevo Grupo"_s, 0, 1, false, {}}));
    d.agregarOpcion(0);
    EXPECT_EQ(d.grupos()[0].opciones, (QList<OpcionModificadorExtraida>{{u"Nueva opción"_s, 0.0}}));
    // Searched again, because the button clicked before belonged to the group already removed.
    d.findChild<QToolButton*>(u"quitarGrupo"_s)->click();
    d.campoNombre()->setText(u"   "_s);
    d.guardar();
    EXPECT_EQ(m.producto().nombre, u"Pastor"_s);  // kept open, nothing written
    d.campoNombre()->setText(u" Pastor especial "_s);
    d.guardar();
    EXPECT_EQ(m.producto().nombre, u"Pastor especial"_s);
    EXPECT_TRUE(m.producto().variantes.isEmpty());
    EXPECT_TRUE(m.producto().modificadores.isEmpty());

    DialogoEditarCategoriaMenu c(*m.menu, 0, u"Tacos"_s);
    c.campoNombre()->setText(u"   "_s);
    c.guardar();
    EXPECT_EQ(m.menu->state().menuExtraido->categorias[0].nombre, u"Tacos"_s);
    c.campoNombre()->setText(u"  Tacos de la casa "_s);
    c.guardar();
    EXPECT_EQ(m.menu->state().menuExtraido->categorias[0].nombre, u"Tacos de la casa"_s);
}

TEST(MenuReviewDialogs, NumbersReadWithAPointOnly) {
    // Blanks around the number are dropped and a leading point is accepted; a comma, an exponent,
    // an empty text and words give no value.
    for (const auto& [texto, valor] : {std::pair{u" 12.5 "_s, std::optional<double>(12.5)}, std::pair{u"12"_s, std::optional<double>(12)},
                                       std::pair{u".5"_s, std::optional<double>(0.5)}, std::pair{u"12,50"_s, std::optional<double>()},
                                       std::pair{u""_s, std::optional<double>()}, std::pair{u"1e3"_s, std::optional<double>()},
                                       std::pair{u"doce"_s, std::optional<double>()}})
        EXPECT_EQ(DialogoEditarProductoMenu::leerNumero(texto), valor) << texto.toStdString();
    EXPECT_EQ(DialogoEditarProductoMenu::mostrarNumero(120), u"120.0"_s);
    EXPECT_EQ(DialogoEditarProductoMenu::mostrarNumero(12.5), u"12.5"_s);
}
