// The ledger holder keeps only the ledger of the business asked for last: an answer for
// another business, or one overtaken by a newer load, is dropped, as is one that arrives
// after sign-out.
#include <gtest/gtest.h>

#include <QtCore/QTimer>

#include <QCoro/QCoroSignal>

#include <memory>

#include "domain/entities/erp_categoria.h"
#include "domain/repositories/erp_repository.h"
#include "presentation/providers/erp/erp_provider.h"
#include "test_support.h"

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

// Each group read waits until the test lets it answer; the answer names its business.
class RepositorioConPuertas : public ErpRepository {
public:
    // Lets the n-th read (from 0) answer.
    void abrir(int n) { puertas_.at(n)->start(0); }
    int lecturas() const { return static_cast<int>(puertas_.size()); }

    QCoro::Task<QList<GrupoNegocio>> getGrupos(QString idNegocio, bool) override {
        const int n = lecturas();
        auto puerta = std::make_shared<QTimer>();
        puerta->setSingleShot(true);
        puertas_.push_back(puerta);
        co_await qCoro(puerta.get(), &QTimer::timeout);
        GrupoNegocio g;
        g.idGrupo = u"g"_s + QString::number(n);
        g.idNegocio = idNegocio;
        g.nombre = idNegocio + u" lectura "_s + QString::number(n);
        co_return QList<GrupoNegocio>{g};
    }
    QCoro::Task<QList<ErpTransaccion>> procesarCorteCaja(QString, QString idNegocio, QString) override {
        ErpTransaccion t;
        t.idNegocio = idNegocio;
        co_return QList<ErpTransaccion>{t};
    }

    QCoro::Task<QList<ErpTransaccion>> getTransacciones(QString, bool) override { co_return {}; }
    QCoro::Task<ErpTransaccion> registrarTransaccion(ErpTransaccion t, QString) override { co_return t; }
    QCoro::Task<> realizarTransferencia(QString, QString, QString, QString, QString, double, QString) override { co_return; }
    QCoro::Task<GrupoNegocio> guardarGrupo(GrupoNegocio g) override { co_return g; }
    QCoro::Task<> eliminarGrupo(QString, QString) override { co_return; }
    QCoro::Task<QList<ErpCategoria>> getCategorias(QString, bool) override { co_return {}; }
    QCoro::Task<ErpCategoria> guardarCategoria(ErpCategoria c) override { co_return c; }
    QCoro::Task<> eliminarCategoria(QString, QString) override { co_return; }
    QCoro::Task<ErpCategoria> garantizarCategoriaIngresoPorDefecto(QString) override { co_return {}; }
    QCoro::Task<> inicializarDefaults(QString) override { co_return; }

private:
    std::vector<std::shared_ptr<QTimer>> puertas_;
};

QString nombreCargado(const ErpProvider& p) { return p.grupos().isEmpty() ? QString() : p.grupos()[0].nombre; }

}  // namespace

TEST(ErpProviderF8, SoloQuedaLaUltimaCargaPedida) {
    struct Caso {
        const char* nombre;
        std::function<void(ErpProvider&)> pedir;  // the loads (and sign-out) in order
        std::vector<int> ordenDeRespuesta;        // which read answers when
        ErpStatus estado;
        QString negocio;
        QString grupo;
    };
    const std::vector<Caso> casos = {
        {"the first business answers after the second",
         [](ErpProvider& p) { p.cargarDatos(u"A"_s); p.cargarDatos(u"B"_s); }, {1, 0}, ErpStatus::loaded, u"B"_s,
         u"B lectura 1"_s},
        {"the first business answers before the second",
         [](ErpProvider& p) { p.cargarDatos(u"A"_s); p.cargarDatos(u"B"_s); }, {0, 1}, ErpStatus::loaded, u"B"_s,
         u"B lectura 1"_s},
        {"a refresh of the same business overtakes the first read",
         [](ErpProvider& p) { p.cargarDatos(u"A"_s); p.cargarDatos(u"A"_s, true); }, {1, 0}, ErpStatus::loaded,
         u"A"_s, u"A lectura 1"_s},
        {"sign-out while the read is on its way",
         [](ErpProvider& p) { p.cargarDatos(u"A"_s); p.limpiar(); }, {0}, ErpStatus::initial, QString(), QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        RepositorioConPuertas repo;
        ErpProvider erp(repo);
        caso.pedir(erp);
        ASSERT_EQ(repo.lecturas(), static_cast<int>(caso.ordenDeRespuesta.size()));
        for (int n : caso.ordenDeRespuesta) {
            repo.abrir(n);
            testing_support::waitUntil([] { return false; }, std::chrono::milliseconds(20));
        }
        EXPECT_EQ(erp.state().status, caso.estado);
        EXPECT_EQ(erp.idNegocio(), caso.negocio);
        EXPECT_EQ(nombreCargado(erp), caso.grupo);
    }
}

TEST(ErpProviderF8, ElIngresoDeOtroNegocioNoCambiaElLibroActivo) {
    RepositorioConPuertas repo;
    ErpProvider erp(repo);
    erp.cargarDatos(u"B"_s);
    repo.abrir(0);
    ASSERT_TRUE(waitUntil([&] { return erp.state().status == ErpStatus::loaded; }));

    // A session of A closes after the user moved to B: it posts, and B stays loaded.
    const QList<ErpTransaccion> creadas = testing_support::await(erp.alimentarIngresoPorCorteCaja(u"c1"_s, u"A"_s, u"u1"_s));
    ASSERT_EQ(creadas.size(), 1);
    EXPECT_EQ(repo.lecturas(), 1) << "no reload for a business that is not active";
    EXPECT_EQ(erp.idNegocio(), u"B"_s);
    EXPECT_EQ(nombreCargado(erp), u"B lectura 0"_s);
}

// A load without forcing reads a held business again (the repository answers from the
// device and refreshes it behind), so the next one shows what the back end had; a load
// already on its way is not doubled.
TEST(ErpProviderF8, UnaCargaSinForzarVuelveALeerElNegocioQueTiene) {
    RepositorioConPuertas repo;
    ErpProvider erp(repo);
    erp.cargarDatos(u"A"_s);
    erp.cargarDatos(u"A"_s);
    EXPECT_EQ(repo.lecturas(), 1) << "the first load is still on its way";
    repo.abrir(0);
    ASSERT_TRUE(waitUntil([&] { return erp.state().status == ErpStatus::loaded; }));

    erp.cargarDatos(u"A"_s);
    ASSERT_EQ(repo.lecturas(), 2);
    EXPECT_EQ(erp.state().status, ErpStatus::loading);
    EXPECT_EQ(nombreCargado(erp), u"A lectura 0"_s) << "the held lists stay while it reads";
    repo.abrir(1);
    ASSERT_TRUE(waitUntil([&] { return erp.state().status == ErpStatus::loaded; }));
    EXPECT_EQ(nombreCargado(erp), u"A lectura 1"_s);
}
