// The modifier-groups holder over the real repository: added groups stand at
// the end, failed saves leave the list (and the mirror) as they were, deleted
// groups do not come back, and a load of another business replaces the list.

#include "catalog_fixture.h"

#include "presentation/providers/catalogo/modificadores_provider.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::BackendFixture;

namespace {

GrupoPersonalizacion nuevo(const QString& negocio, const QString& nombre) {
    GrupoPersonalizacion g;
    g.id = BackendFixture::newUuid();
    g.idNegocio = negocio;
    g.nombre = nombre;
    return g;
}

QStringList nombresDeGrupos(const QList<GrupoPersonalizacion>& grupos) {
    QStringList out;
    for (const auto& g : grupos) out << g.nombre;
    return out;
}

class ModificadoresTest : public CatalogFixture {};

TEST_F(ModificadoresTest, AddEditDeleteAndFailures) {
    insertGrupo(u"Salsas"_s, {u"Verde"_s});
    insertGrupo(u"Aderezos"_s, {});
    ModificadoresProvider provider(*repo);
    await(provider.cargarGrupos(negocio));
    EXPECT_EQ(provider.status(), ModificadoresStatus::loaded);
    EXPECT_EQ(nombresDeGrupos(provider.grupos()), (QStringList{u"Salsas"_s, u"Aderezos"_s}));  // back end: name descending

    await(provider.agregarGrupo(nuevo(negocio, u"Bebida"_s)));
    EXPECT_EQ(nombresDeGrupos(provider.grupos()).last(), u"Bebida"_s);

    // A failed edit keeps the old group in place and in the mirror.
    ModificadoresProvider offline(*offlineRepo);
    await(offline.cargarGrupos(negocio));
    ASSERT_EQ(offline.grupos().size(), 3);
    GrupoPersonalizacion editado = offline.grupos().at(0);
    const QString antes = editado.nombre;
    editado.nombre = u"Salsas nuevas"_s;
    EXPECT_ANY_THROW(await(offline.editarGrupo(0, editado)));
    EXPECT_EQ(offline.grupos().at(0).nombre, antes);
    EXPECT_EQ(await(local->getGrupoModificador(editado.id))->nombre, antes);
    EXPECT_ANY_THROW(await(offline.agregarGrupo(nuevo(negocio, u"Nunca"_s))));
    EXPECT_EQ(offline.grupos().size(), 3);

    const QString idBebida = provider.grupos().last().id;
    await(provider.eliminarGrupo(idBebida));
    EXPECT_EQ(provider.grupos().size(), 2);
    waitRevalidaciones(*repo);
    await(provider.cargarGrupos(negocio));
    waitRevalidaciones(*repo);
    await(provider.cargarGrupos(negocio));
    EXPECT_FALSE(nombresDeGrupos(provider.grupos()).contains(u"Bebida"_s));

    // Another business: its own groups (none here) replace the list.
    await(provider.cargarGrupos(BackendFixture::newUuid()));
    EXPECT_TRUE(provider.grupos().isEmpty());
    provider.clear();
    EXPECT_EQ(provider.status(), ModificadoresStatus::initial);
}

}  // namespace
