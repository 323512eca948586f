// Credit records and the portfolio's grouping of rows into accounts, without a back end.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <QtCore/QUrlQuery>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "data/datasources/creditos_remote_data_source.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/cliente_info_header_card.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/modal_ajustar_limite_credito.h"
#include "presentation/screens/erp/creditos/widgets/modal_abono_cliente.h"

using namespace Qt::StringLiterals;

namespace {

// A fixed present for all ages in these tests. It has no milliseconds, so a date written as ISO
// text and read back is still equal to kAhora.addDays(...).
const QDateTime kAhora(QDate(2026, 3, 10), QTime(12, 0));

// Text that does not parse, or is not an object, gives an empty object instead of an error, so a
// typo in a literal shows up as missing fields.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

QString fecha(int diasAtras) { return kAhora.addDays(-diasAtras).toString(Qt::ISODate); }

// A sale row as the portfolio receives it. The id joins total and age, as in "100-8", so two sales
// in one test need to differ in one of them.
QJsonObject venta(double total, double pagado, int diasAtras, const QJsonObject& extra = {}) {
    QJsonObject o{{"id_venta", QString::number(total) + u'-' + QString::number(diasAtras)},
                  {"total", total},
                  {"monto_pagado", pagado},
                  {"creado_en", fecha(diasAtras)}};
    // Inserted last, so an extra key replaces a default of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it) o.insert(it.key(), it.value());
    return o;
}

// A voucher row, pending unless extra says otherwise. Its id comes from the age alone, so vouchers
// in one test need different ages.
QJsonObject vale(double monto, double pagado, int diasAtras, const QJsonObject& extra = {}) {
    QJsonObject o{{"id_vale", u"v"_s + QString::number(diasAtras)},
                  {"monto", monto},
                  {"monto_pagado", pagado},
                  {"estado", "pendiente"},
                  {"fecha", fecha(diasAtras)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) o.insert(it.key(), it.value());
    return o;
}

// Keeps the order of the accounts, so comparing keys also checks the sorting.
QStringList claves(const QList<CreditoCliente>& cuentas) {
    QStringList out;
    for (const CreditoCliente& c : cuentas) out.append(c.clave);
    return out;
}

}  // namespace

TEST(CreditoRegistros, UmbralesDeValesLimitesYAntiguedad) {
    // The traffic light takes no date argument and works from the app's clock, so that clock is
    // held at kAhora for the length of the test.
    const ScopedClock reloj(kAhora);
    // The state is compared exactly: with a capital P the voucher is not pending, although its 100
    // are unpaid.
    EXPECT_FALSE(ValeCliente::fromMap(json(R"({"monto":100,"monto_pagado":0,"estado":"Pendiente"})")).esPendiente());
    // Only 0.0005 is left to pay. That counts as settled, and the balance becomes exactly 0 rather
    // than a tiny remainder.
    const ValeCliente casi = ValeCliente::fromMap(json(R"({"monto":100,"monto_pagado":99.9995})"));
    EXPECT_FALSE(casi.esPendiente());
    EXPECT_EQ(casi.saldoPendiente(), 0);

    struct Caso {
        int dias;
        SemaforoCredito esperado;
    };
    // The limits belong to the lower level: 7 days is still recent and 30 still moderate, while 31
    // is overdue. A date two days ahead counts as recent.
    for (const Caso c : {Caso{7, SemaforoCredito::reciente}, Caso{30, SemaforoCredito::moderada},
                         Caso{31, SemaforoCredito::vencida}, Caso{-2, SemaforoCredito::reciente}}) {
        CreditoCliente cuenta;
        cuenta.fechaReferencia = kAhora.addDays(-c.dias);
        EXPECT_EQ(cuenta.semaforo(), c.esperado) << c.dias;
    }

    CreditoCliente cuenta;
    cuenta.saldo = 1500;
    // No limit, a limit of 0 and one of 0.001 are all treated as having no credit line. Otherwise
    // 1500 / 0.001 would give an absurd usage.
    for (const std::optional<double> limite : {std::optional<double>(), std::optional<double>(0), std::optional<double>(0.001)}) {
        cuenta.limiteCredito = limite;
        EXPECT_EQ(cuenta.porcentajeUtilizado(), 0);
        EXPECT_EQ(cuenta.disponibleCredito(), 0);
    }
    // 1500 / 1000 is 1.5 but is capped at 1, and the available credit stops at 0 instead of going
    // to −500.
    cuenta.limiteCredito = 1000;
    EXPECT_EQ(cuenta.porcentajeUtilizado(), 1);
    EXPECT_EQ(cuenta.disponibleCredito(), 0);
}

TEST(CarteraClientes, SaldoAlCentavoYCuentasPorTelefonoComoTexto) {
    const ScopedClock reloj(kAhora);
    // The first sale owes 0.005, less than a centavo, and opens no account. The second owes 0.02
    // and counts. The third matches its phone once the outer spaces are trimmed; the fourth has
    // inner spaces and stays a separate account.
    const QJsonArray ventas{
        venta(100, 99.995, 9),
        venta(100, 99.98, 8, {{"telefono_cliente", "5512345678"}}),
        venta(50, 0, 7, {{"telefono_cliente", " 5512345678 "}}),
        venta(60, 0, 6, {{"telefono_cliente", "55 1234 5678"}}),
    };
    const QList<CreditoCliente> cuentas = CreditosRemoteDataSource::construirCartera(ventas, {}, {});
    EXPECT_EQ(claves(cuentas), (QStringList{u"tel_5512345678"_s, u"tel_55 1234 5678"_s}));
    // 0.02 + 50 = 50.02, compared with a tolerance because 100 − 99.98 is not exact in binary.
    EXPECT_NEAR(cuentas[0].saldo, 50.02, 1e-9);
    EXPECT_EQ(cuentas[0].numeroDeudas, 2);
    // With neither a name nor a client id, the account is named after its phone.
    EXPECT_EQ(cuentas[0].clienteNombre, u"Cliente 5512345678"_s);
}

TEST(CarteraClientes, NombresGenericosVanADeudaGeneral) {
    const ScopedClock reloj(kAhora);
    // The first four rows fall into the general debt: a counter name, an unregistered name with a
    // suffix, the general name in capitals, and a phone of just five digits. A client id gives the
    // last two rows accounts of their own.
    const QJsonArray ventas{
        venta(10, 0, 9, {{"nombre_cliente_mostrador", "Cliente Mostrador"}}),
        venta(10, 0, 8, {{"nombre_cliente_mostrador", "Cliente sin registrar (Juan)"}}),
        venta(10, 0, 7, {{"nombre_cliente_mostrador", "DEUDA GENERAL"}}),
        venta(10, 0, 6, {{"telefono_cliente", "12345"}}),
        venta(10, 0, 5, {{"nombre_cliente_mostrador", "Juan"}, {"id_cliente", "c1"}}),
        venta(10, 0, 4, {{"id_cliente", "c2"}}),
    };
    // Vouchers follow another rule than sales: the same counter name does not go to the general
    // debt but makes an account keyed by the name in small letters.
    const QJsonArray vales{vale(20, 0, 3, {{"nombre_cliente", "Cliente Mostrador"}}),
                           vale(30, 0, 2, {{"nombre_cliente", "Carla"}, {"id_cliente", "c3"}})};
    QHash<QString, CreditosRemoteDataSource::ClienteRegistrado> registrados;
    // A limit of 0 is stored as a value, unlike the missing limit of c1, and the two must stay
    // distinguishable in the account.
    registrados.insert(u"c2"_s, {u"Rosa Pérez"_s, u"5599999999"_s, 0});
    registrados.insert(u"c3"_s, {u"Carla Registrada"_s, std::nullopt, 1000});
    const QList<CreditoCliente> cuentas = CreditosRemoteDataSource::construirCartera(ventas, vales, registrados);
    // Accounts come with the oldest debt first: 9, 5, 4, 3 and 2 days here.
    EXPECT_EQ(claves(cuentas), (QStringList{u"deuda_general"_s, u"cli_c1"_s, u"cli_c2"_s, u"nom_cliente mostrador"_s,
                                            u"cli_c3"_s}));
    EXPECT_EQ(cuentas[0].clienteNombre, u"Deuda General"_s);
    EXPECT_EQ(cuentas[0].numeroDeudas, 4);
    EXPECT_EQ(cuentas[1].clienteNombre, u"Juan"_s);
    EXPECT_FALSE(cuentas[1].limiteCredito.has_value());  // c1 was not returned by the lookup
    // This sale carries no name or phone, so both come from the registered client. For c1 the
    // sale's own name is used.
    EXPECT_EQ(cuentas[2].clienteNombre, u"Rosa Pérez"_s);
    EXPECT_EQ(cuentas[2].clienteTelefono, u"5599999999"_s);
    EXPECT_EQ(cuentas[2].limiteCredito, 0);
    EXPECT_EQ(cuentas[4].clienteNombre, u"Carla"_s);  // a voucher-only account takes the voucher's name
    EXPECT_EQ(cuentas[4].limiteCredito, 1000);
    EXPECT_DOUBLE_EQ(cuentas[4].totalDeudaConsolidada(), 30);
    // Collects the ids from sales first and then vouchers, leaving out rows without one.
    EXPECT_EQ(CreditosRemoteDataSource::idsClientes(ventas, vales), (QStringList{u"c1"_s, u"c2"_s, u"c3"_s}));
}

TEST(CarteraClientes, LaFechaDeReferenciaEsLaDeudaMasVieja) {
    const ScopedClock reloj(kAhora);
    const QJsonArray ventas{venta(10, 0, 3, {{"id_cliente", "c1"}})};
    // The 40-day voucher joins the 3-day sale in c1 and sets the reference date, so the account is
    // overdue although the sale alone would be recent. The 50-day voucher puts c9 in front.
    const QJsonArray vales{vale(20, 0, 40, {{"id_cliente", "c1"}}), vale(5, 0, 50, {{"id_cliente", "c9"}})};
    const QList<CreditoCliente> cuentas = CreditosRemoteDataSource::construirCartera(ventas, vales, {});
    // An ASSERT, since the lines below index the second account and must not run on a shorter
    // list.
    ASSERT_EQ(claves(cuentas), (QStringList{u"cli_c9"_s, u"cli_c1"_s}));
    EXPECT_EQ(cuentas[1].fechaReferencia, kAhora.addDays(-40));
    EXPECT_EQ(cuentas[1].semaforo(), SemaforoCredito::vencida);
}

TEST(CarteraClientes, DigitosDelTelefono) {
    struct Caso {
        const char* texto;
        const char* digitos;
    };
    // Punctuation goes, and a leading 52 is dropped from the twelve-digit number, leaving ten.
    // Short numbers are kept as they are, and text without digits gives an empty string.
    for (const Caso c : {Caso{"+52 (55) 1234-5678", "5512345678"}, Caso{"55 1234 5678", "5512345678"},
                         Caso{"1234", "1234"}, Caso{"sin número", ""}})
        EXPECT_EQ(CreditosRemoteDataSource::digitosTelefono(QString::fromUtf8(c.texto)), QString::fromUtf8(c.digitos))
            << c.texto;
}

TEST(CuentasReglas, InsigniaMontoYLimiteDeLosModales) {
    const ScopedClock reloj(kAhora);
    auto conDeudas = [](int tickets, int vales) {
        CreditoCliente c;
        for (int i = 0; i < tickets; ++i) c.deudas.append(DeudaItem{});
        for (int i = 0; i < vales; ++i) {
            ValeCliente v;
            // The voucher gets an amount, while the notes can stay blank because just their number
            // matters to the badge.
            v.monto = 10;
            c.vales.append(v);
        }
        return c;
    };
    struct Caso {
        int tickets, vales;
        const char* texto;
    };
    // Singular and plural follow each count separately. "pendientes" appears with notes alone and
    // "en efectivo" with vouchers alone; with neither, the notes wording is used with 0.
    for (const Caso c : {Caso{2, 1, "2 notas y 1 vale"}, Caso{1, 2, "1 nota y 2 vales"}, Caso{2, 0, "2 notas pendientes"},
                         Caso{1, 0, "1 nota pendiente"}, Caso{0, 0, "0 notas pendientes"}, Caso{0, 1, "1 vale en efectivo"},
                         Caso{0, 3, "3 vales en efectivo"}})
        EXPECT_EQ(ModalAbonoCliente::insignia(conDeudas(c.tickets, c.vales), std::nullopt), QString::fromUtf8(c.texto));
    // When one voucher is being paid, the badge names it and ignores the account's 2 notes and 1
    // voucher.
    EXPECT_EQ(ModalAbonoCliente::insignia(conDeudas(2, 1), ValeCliente{}), u"Vale en efectivo"_s);

    EXPECT_EQ(ModalAbonoCliente::validar(0, 100), u"Ingresa un monto válido mayor a 0."_s);
    // No value means the amount is accepted. One centavo over the balance is tolerated, two are
    // not.
    EXPECT_EQ(ModalAbonoCliente::validar(100.01, 100), std::nullopt);
    EXPECT_EQ(ModalAbonoCliente::validar(100.02, 100), u"El monto no puede superar el saldo pendiente."_s);

    // The field starts with whole pesos, so 999.6 is rounded to 1000. A limit of 0 and no limit
    // both leave it empty.
    EXPECT_EQ(ModalAjustarLimiteCredito::textoInicial(999.6), u"1000"_s);
    EXPECT_EQ(ModalAjustarLimiteCredito::textoInicial(0), QString());
    EXPECT_EQ(ModalAjustarLimiteCredito::textoInicial(std::nullopt), QString());
}

TEST(CuentasReglas, TarjetaDelCliente) {
    // Each bound belongs to the lower colour: blue up to and including 0.65, amber up to and
    // including 0.85, red above that.
    EXPECT_EQ(ClienteInfoHeaderCard::colorUso(0.85), AppPalette::kAmber500);
    EXPECT_EQ(ClienteInfoHeaderCard::colorUso(0.851), AppTheme::kDanger);
    EXPECT_EQ(ClienteInfoHeaderCard::colorUso(0.65), AppTheme::kPrimaryBlue);
    EXPECT_EQ(ClienteInfoHeaderCard::colorUso(0.66), AppPalette::kAmber500);
    struct Caso {
        const char* nombre;
        const char* iniciales;
    };
    // Takes the first letters of the first two words in capitals. Repeated and outer spaces do not
    // create empty words, and an empty name falls back to "C".
    for (const Caso c : {Caso{"carla maría pérez", "CM"}, Caso{"carla", "C"}, Caso{"  ana    luz ", "AL"}, Caso{"", "C"}})
        EXPECT_EQ(ClienteInfoHeaderCard::iniciales(QString::fromUtf8(c.nombre)), QString::fromUtf8(c.iniciales)) << c.nombre;

    CreditoCliente cuenta;
    cuenta.clienteNombre = u"Carla"_s;
    cuenta.clienteTelefono = u"55-1234 5678"_s;
    cuenta.saldo = 100;
    const QUrl enlace = ClienteInfoHeaderCard::enlaceEstadoCuenta(cuenta);
    EXPECT_EQ(enlace.host(), u"wa.me"_s);
    // The hyphen and space are removed and 52 is put in front of the ten digits.
    EXPECT_EQ(enlace.path(), u"/525512345678"_s);
    // The text is percent-encoded inside the link, so it is fully decoded before being compared
    // with plain words.
    EXPECT_TRUE(QUrlQuery(enlace).queryItemValue(u"text"_s, QUrl::FullyDecoded).contains(u"Saldo total pendiente: $100.00 MXN"_s));
    // A phone without digits gives an empty URL rather than a link that has just the country code.
    cuenta.clienteTelefono = u"sin número"_s;
    EXPECT_TRUE(ClienteInfoHeaderCard::enlaceEstadoCuenta(cuenta).isEmpty());
}
