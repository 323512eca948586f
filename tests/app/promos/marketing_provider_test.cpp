// Coupons through the real data source, repository, use cases and holder,
// against the local back end.

#include "promos_fixture.h"

#include "data/datasources/marketing_remote_data_source.h"
#include "data/repositories/marketing_repository_impl.h"
#include "domain/errors/argument_exception.h"
#include "domain/errors/error_text.h"
#include "domain/errors/state_exception.h"
#include "domain/usecases/crear_cupon_use_case.h"
#include "domain/usecases/editar_cupon_use_case.h"
#include "domain/usecases/eliminar_cupon_use_case.h"
#include "domain/usecases/get_cupon_por_codigo_use_case.h"
#include "domain/usecases/get_cupones_use_case.h"
#include "presentation/providers/marketing/marketing_provider.h"

using namespace Qt::StringLiterals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

// Each test gets its own chain of data source, repository, use cases and provider over the
// fixture's client. Rows go into the tables through be, while the provider reads and writes
// through the client, so spoiling the client's token does not stop a test from preparing or
// checking data.
class Marketing : public PromosFixture {
protected:
    void SetUp() override {
        // Must come first: it makes the client dereferenced on the next line and the business the
        // tests start with.
        PromosFixture::SetUp();
        remote = std::make_unique<MarketingRemoteDataSource>(*client);
        repo = std::make_unique<MarketingRepositoryImpl>(*remote);
        getCupones = std::make_unique<GetCuponesUseCase>(*repo);
        crear = std::make_unique<CrearCuponUseCase>(*repo);
        editar = std::make_unique<EditarCuponUseCase>(*repo);
        eliminar = std::make_unique<EliminarCuponUseCase>(*repo);
        porCodigo = std::make_unique<GetCuponPorCodigoUseCase>(*repo);
        provider = std::make_unique<MarketingProvider>(*getCupones, *crear, *editar, *eliminar, *porCodigo);
    }

    // start() is not awaited, so the helper polls the loading flag. That flag also drops when a
    // load fails, which lets a test use this helper with a bad token.
    void startAndWait(const QString& id) {
        provider->start(id);
        ASSERT_TRUE(waitUntil([&] { return !provider->isLoading(); }));
    }

    // A coupon straight into the back end, created `minutos` ago.
    QString insertCupon(const QString& codigo, int minutos, int stockUsado = 0, const QString& idNegocio = {}) {
        const QString id = testing_support::BackendFixture::newUuid();
        // $3 fills both nombre and codigo, and the maximum is fixed at 5 uses. Back-dating
        // creado_en gives rows a known order: minutos 30 and 1 make the second one newer,
        // whichever was inserted first.
        be->exec(u"insert into cupones (id_cupon, id_negocio, nombre, codigo, valor, stock_maximo, stock_usado, creado_en) "
                 "values ($1::uuid, $2::uuid, $3, $3, 10, 5, $4, now() - make_interval(mins => $5::int))"_s,
                 {id, idNegocio.isEmpty() ? negocio : idNegocio, codigo, stockUsado, minutos});
        return id;
    }

    // A valid 50 % coupon with 100 uses. Tests that need another value change it on the returned
    // struct.
    static MarketingProvider::DatosCupon datos(const QString& codigo) {
        return {.codigo = codigo, .nombre = u"Descuento de Apertura"_s, .tipoDescuento = u"porcentaje"_s,
                .valor = 50, .compraMinima = 0, .stockMaximo = 100};
    }

    // Declared in building order. Members are destroyed in reverse, so the provider goes first and
    // the data source last, and the base's client outlives them all.
    std::unique_ptr<MarketingRemoteDataSource> remote;
    std::unique_ptr<MarketingRepositoryImpl> repo;
    std::unique_ptr<GetCuponesUseCase> getCupones;
    std::unique_ptr<CrearCuponUseCase> crear;
    std::unique_ptr<EditarCuponUseCase> editar;
    std::unique_ptr<EliminarCuponUseCase> eliminar;
    std::unique_ptr<GetCuponPorCodigoUseCase> porCodigo;
    std::unique_ptr<MarketingProvider> provider;
};

TEST_F(Marketing, CrearRecargaLaListaYElCodigoSeEncuentraExacto) {
    startAndWait(negocio);
    // The list is checked with no further wait, so the awaited call must finish only after the
    // reload.
    await(provider->crearCupon(datos(u"APERTURA50"_s)));
    ASSERT_EQ(provider->cupones().size(), 1);
    const Cupon c = provider->cupones().first();
    // datos() sets no id, business, state or use count, so these checks cover what is filled in on
    // the way to the stored row.
    EXPECT_FALSE(c.idCupon.isEmpty());
    EXPECT_EQ(c.idNegocio, negocio);
    EXPECT_TRUE(c.activo);
    EXPECT_EQ(c.stockUsado, 0);
    EXPECT_FALSE(provider->isLoading());

    // Without a second argument the code is looked up in the back end; passing false, as other
    // tests do, uses only the held list.
    const auto online = await(provider->validarCupon(u"APERTURA50"_s));
    ASSERT_TRUE(online);
    EXPECT_EQ(online->idCupon, c.idCupon);
}

TEST_F(Marketing, OnlineUnaFallaNoBuscaEnLaLista) {
    insertCupon(u"PROMO10"_s, 5);
    startAndWait(negocio);
    ASSERT_EQ(provider->cupones().size(), 1);
    // The held list has it ignoring case, but the back end answers the exact code.
    EXPECT_FALSE(await(provider->validarCupon(u"promo10"_s)));
    // The same lower-case text now finds PROMO10, because the offline path compares without regard
    // to case.
    EXPECT_TRUE(await(provider->validarCupon(u"promo10"_s, false)));
}

TEST_F(Marketing, OfflineIgnoraMayusculasYDaElMasNuevo) {
    const QString viejo = insertCupon(u"promo10"_s, 30);
    // Both codes match PROMO10 once case is ignored, so only the creation time can choose between
    // them: 1 minute old wins over 30.
    const QString nuevo = insertCupon(u"Promo10"_s, 1);
    startAndWait(negocio);
    const auto c = await(provider->validarCupon(u"PROMO10"_s, false));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->idCupon, nuevo);
    EXPECT_NE(c->idCupon, viejo);
    EXPECT_FALSE(await(provider->validarCupon(u"OTRO"_s, false)));
}

TEST_F(Marketing, UnaBusquedaOnlineFallidaContestaConLaLista) {
    const QString id = insertCupon(u"VERANO"_s, 3);
    // The list has to be loaded while the token still works, since it is what answers later.
    startAndWait(negocio);
    *tokenActual = u"token-invalido"_s;
    // The client asks for the token through the shared string, so the swap applies to this
    // request. The lower-case code adds a second proof: the back end matches exactly, so a hit on
    // VERANO can only come from the list.
    const auto c = await(provider->validarCupon(u"verano"_s));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->idCupon, id);
}

TEST_F(Marketing, OtroNegocioVaciaLaListaAunqueSuCargaFalle) {
    insertCupon(u"VERANO"_s, 3);
    startAndWait(negocio);
    ASSERT_EQ(provider->cupones().size(), 1);
    *tokenActual = u"token-invalido"_s;
    // nuevoNegocio writes through be and is not touched by the bad token; only the provider's load
    // for the new business fails.
    startAndWait(nuevoNegocio(u"Sucursal Norte"_s));
    // The old business's coupons must be gone even with nothing to replace them, or one business's
    // coupon could be accepted in another.
    EXPECT_TRUE(provider->cupones().isEmpty());
    EXPECT_FALSE(await(provider->validarCupon(u"VERANO"_s, false)));
}

TEST_F(Marketing, SinNegocioNadaSePide) {
    // start() was not called, so there is no business to ask for. The search gives an empty result
    // and the creation below ends without throwing.
    EXPECT_FALSE(await(provider->validarCupon(u"VERANO"_s)));
    await(provider->crearCupon(datos(u"VERANO"_s)));
    // Counted in the table itself, since an empty provider list would not prove that nothing was
    // written.
    EXPECT_EQ(be->queryOne(u"select count(*) as n from cupones where id_negocio = $1::uuid"_s, {negocio})
                  .value("n"_L1).toInt(), 0);
}

TEST_F(Marketing, UnCuponUsadoNoSeBorraYSuConteoSobreviveAEdiciones) {
    // One use out of five is enough to block deletion.
    const QString id = insertCupon(u"USADO"_s, 2, 1);
    startAndWait(negocio);
    const Cupon c = provider->cupones().first();
    try {
        await(provider->eliminarCupon(c));
        // Reached only if the deletion did not throw. FAIL records the failure and leaves the
        // test.
        FAIL() << "se borró un cupón usado";
    } catch (const StateException& e) {
        EXPECT_EQ(e.message(), u"No se puede eliminar un cupón que ya ha sido utilizado por clientes. Desactívalo para que nadie más lo use."_s);
    }
    // The loading flag has to come down on the error path too, or the screen would stay busy after
    // a refusal.
    EXPECT_FALSE(provider->isLoading());
    ASSERT_EQ(provider->cupones().size(), 1);

    // A charge elsewhere counts a use after the list was loaded; switching off keeps it.
    be->exec(u"update cupones set stock_usado = 2 where id_cupon = $1::uuid"_s, {id});
    // c was copied when the count was 1 and the row now says 2. Writing the whole stale coupon
    // back would lose a use, so the switch must leave stock_usado alone.
    await(provider->toggleActivo(c));
    const QJsonObject row = be->queryOne(u"select activo, stock_usado from cupones where id_cupon = $1::uuid"_s, {id});
    EXPECT_FALSE(row.value("activo"_L1).toBool());
    EXPECT_EQ(row.value("stock_usado"_L1).toInt(), 2);
    EXPECT_FALSE(provider->cupones().first().activo);
}

TEST_F(Marketing, EditarConservaClienteYEstadoYRechazaValoresInvalidos) {
    const QString cliente = testing_support::BackendFixture::newUuid();
    be->exec(u"insert into clientes (id, id_negocio, nombre_completo) values ($1::uuid, $2::uuid, 'Rosa')"_s, {cliente, negocio});
    const QString id = insertCupon(u"ROSA"_s, 2);
    // insertCupon has no parameters for the client or the state, so they are set afterwards,
    // before the provider loads the row.
    be->exec(u"update cupones set id_cliente = $1::uuid, activo = false where id_cupon = $2::uuid"_s, {cliente, id});
    startAndWait(negocio);
    const Cupon c = provider->cupones().first();
    ASSERT_EQ(c.idCliente, cliente);

    MarketingProvider::DatosCupon d = datos(u"ROSA"_s);
    d.valor = 25;
    // The form data carries no state, use count, creation date or client. The caller hands them
    // over from the loaded coupon so that the edit keeps them.
    await(provider->editarCupon(c.idCupon, d, c.activo, c.stockUsado, c.creadoEn, c.idCliente));
    const Cupon editado = provider->cupones().first();
    EXPECT_EQ(editado.valor, 25);
    EXPECT_EQ(editado.idCliente, cliente);
    EXPECT_FALSE(editado.activo);

    // A value of 0 is refused with an exception. The checks below make sure that the flag is
    // released and that the list still holds the 25 saved before.
    d.valor = 0;
    EXPECT_THROW(await(provider->editarCupon(c.idCupon, d, c.activo, c.stockUsado, c.creadoEn, c.idCliente)),
                 ArgumentException);
    EXPECT_FALSE(provider->isLoading());
    EXPECT_EQ(provider->cupones().first().valor, 25);
}

TEST_F(Marketing, UnCodigoRepetidoEnElNegocioSeRechaza) {
    insertCupon(u"APERTURA50"_s, 2);
    startAndWait(negocio);
    try {
        await(provider->crearCupon(datos(u"APERTURA50"_s)));
        FAIL() << "se creó un código repetido";
    } catch (const std::exception& e) {
        // Compared through errorText, so what is tested is the wording with the repeated code in
        // it, not the exception's type.
        EXPECT_TRUE(errorText(e).contains(u"Ya existe un cupón con el código APERTURA50."_s)) << errorText(e).toStdString();
    }
    EXPECT_EQ(provider->cupones().size(), 1);
    // Another business may use the same code.
    const QString otro = nuevoNegocio(u"Sucursal Sur"_s);
    // This insert goes past the provider, so it tests the table's own rule: a code may repeat
    // across businesses.
    EXPECT_NO_THROW(insertCupon(u"APERTURA50"_s, 1, 0, otro));
}

}  // namespace
