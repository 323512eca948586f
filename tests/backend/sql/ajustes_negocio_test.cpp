// Business settings: who may write them, feature switches merged by key, a day's
// shifts replaced whole, the transfer data rules, the platform balance and its
// receipts, and catalogue publishing.
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include <functional>

using namespace sqltest;
using namespace Qt::StringLiterals;

namespace {

using testing_support::be;

// Reads through the fixture's own connection and not through a user's token, so a check sees what
// is stored whatever that user may read.
QJsonObject fila(const QString& sql, const QVariantList& params) { return be().queryOne(sql, params); }

// The refusal's own text, without the server's prefix and context lines.
std::string texto(const BackendError& e) {
    std::string s = e.what();
    // The prefix is eight characters long because two spaces follow the colon.
    if (s.rfind("ERROR:  ", 0) == 0) s = s.substr(8);
    // Without a line break find returns npos, and substr then keeps the whole text.
    return s.substr(0, s.find('\n'));
}

// A business with one category holding one hidden product.
struct Escena {
    // Members are initialised in the order declared, before the constructor body, so the ids exist
    // when the inserts run. The category goes in first because the product refers to it.
    NegocioPrueba n = crearNegocio();
    QString categoria = BackendFixture::newUuid();
    QString producto = BackendFixture::newUuid();
    Escena() {
        be().exec(u"insert into categorias (id_categoria, id_negocio, nombre) values ($1, $2, 'Bebidas')"_s,
                  {categoria, n.id});
        be().exec(u"insert into productos (id, id_negocio, id_categoria, nombre, publicado_b2c) "
                  "values ($1, $2, $3, 'Agua', false)"_s, {producto, n.id, categoria});
    }
    // Each call gives a new file name inside this business's receipts folder. Nothing is uploaded:
    // the tests need just an address of the form that fn_registrar_comprobante_pago accepts.
    QString urlComprobante() const {
        return u"http://127.0.0.1/storage/v1/object/public/cobalu/comprobantes_negocios/%1/%2.png"_s.arg(
            n.id, BackendFixture::newUuid());
    }
};

// Sends only the keys to change and returns what the function answers, which is the merged object
// and not just those keys.
QJsonObject modulos(const ComoToken& t, const QString& id, const QJsonObject& cambios) {
    return t.queryOne(u"select fn_guardar_modulos($1, $2) as r"_s, {id, cambios}).value("r").toObject();
}

// Times stay as text and are not checked here, so malformed ones such as "9:00" reach the database
// and are refused there.
QJsonArray turnos(std::initializer_list<std::pair<const char*, const char*>> lista) {
    QJsonArray out;
    for (const auto& [abre, cierra] : lista)
        out.append(QJsonObject{{"hora_apertura", abre}, {"hora_cierre", cierra}});
    return out;
}

// The list stands for the whole day: shifts missing from it are removed, and an empty list clears
// the day.
void guardarDia(const ComoToken& t, const QString& id, int dia, const QJsonArray& lista) {
    t.query(u"select fn_guardar_horarios_dia($1, $2, $3)"_s, {id, dia, lista});
}

QString dia(const QString& id, int d) {
    // Renders a day as one string, such as "09:00:00-13:00:00,16:00:00-20:00:00", sorted by
    // opening time so it can be compared directly. string_agg gives null when there are no rows,
    // and coalesce turns that into an empty string.
    return fila(u"select coalesce(string_agg(hora_apertura || '-' || hora_cierre, ',' order by hora_apertura), '') as v "
                "from horarios where id_negocio = $1 and dia_semana = $2"_s, {id, d}).value("v").toString();
}

// ------------------------------------------------------------------ who writes

struct Escritura {
    // Becomes the end of the test's name, so it must be unique and hold nothing but letters,
    // digits or underscores.
    const char* nombre;
    // Performs one write under the given token. It must throw when the write is refused: a
    // statement that quietly changed no rows would not satisfy errorDe.
    std::function<void(const ComoToken&, const Escena&)> escribir;
};

// Direct statements on the tables stand beside calls to functions, so the permission rule has to
// hold by both routes. A new setting is covered by adding a row here, and it then runs as owner,
// as cashier and against a blocked business.
const Escritura kEscrituras[] = {
    {"NombreDelNegocio",
     [](const ComoToken& t, const Escena& e) {
         t.exec(u"update negocios set nombre = 'Otro' where id = $1"_s, {e.n.id});
     }},
    {"Demanda",
     [](const ComoToken& t, const Escena& e) {
         t.exec(u"update negocios set demanda_actual = 'alta' where id = $1"_s, {e.n.id});
     }},
    {"Modulos", [](const ComoToken& t, const Escena& e) { modulos(t, e.n.id, QJsonObject{{"mesas", false}}); }},
    {"HorariosDelDia",
     [](const ComoToken& t, const Escena& e) { guardarDia(t, e.n.id, 5, turnos({{"09:00:00", "18:00:00"}})); }},
    {"TurnoDirecto",
     [](const ComoToken& t, const Escena& e) {
         t.exec(u"insert into horarios (id_negocio, dia_semana, hora_apertura, hora_cierre) "
                "values ($1, 2, '09:00:00', '10:00:00')"_s, {e.n.id});
     }},
    {"Excepcion",
     [](const ComoToken& t, const Escena& e) {
         t.exec(u"insert into excepciones_horario (id_negocio, fecha_inicio, fecha_fin) "
                "values ($1, '2026-12-24', '2026-12-25')"_s, {e.n.id});
     }},
    {"ProductoVisible",
     [](const ComoToken& t, const Escena& e) {
         // Escena creates this product hidden, so the statement really changes the value.
         t.exec(u"update productos set publicado_b2c = true where id = $1"_s, {e.producto});
     }},
    {"HorarioDeCategoria",
     [](const ComoToken& t, const Escena& e) {
         t.exec(u"update categorias set dias_disponible = '{5,1}' where id_categoria = $1"_s, {e.categoria});
     }},
    {"PublicarCategoria",
     [](const ComoToken& t, const Escena& e) {
         t.query(u"select fn_publicar_categoria_b2c($1, true)"_s, {e.categoria});
     }},
    {"PublicarCatalogo",
     [](const ComoToken& t, const Escena& e) {
         t.query(u"select fn_publicar_catalogo_b2c($1, false)"_s, {e.n.id});
     }},
    {"Comprobante",
     [](const ComoToken& t, const Escena& e) {
         // A new receipt id on each call keeps this from being taken as a repeat of an earlier
         // submission.
         t.query(u"select fn_registrar_comprobante_pago($1, $2, 750, $3)"_s,
                 {BackendFixture::newUuid(), e.n.id, e.urlComprobante()});
     }},
};

class SoloAdministradores : public ::testing::TestWithParam<Escritura> {};

TEST_P(SoloAdministradores, DuenoEscribeCajeroYNegocioBloqueadoNo) {
    const Escritura& w = GetParam();
    {
        // Each block builds its own scene, so a write that succeeded for the owner can't influence
        // the refusals that follow.
        Escena e;
        w.escribir(e.n.token(), e);  // the owner of an active business may
    }
    {
        Escena e;
        // The cashier belongs to the same business as the scene, so the refusal is about the role
        // and not about reaching into another business.
        const ComoToken cajero(crearEmpleado(e.n, u"cajero"_s, {}, u"Ana"_s), e.n.id);
        const BackendError err = errorDe([&] { w.escribir(cajero, e); });
        EXPECT_EQ(texto(err), "Solo un administrador del negocio puede cambiar sus ajustes.");
        // 42501 is PostgreSQL's code for insufficient privilege.
        EXPECT_EQ(err.code, "42501");
    }
    {
        Escena e;
        // The block is set through the fixture's connection after the scene is built. The same
        // owner who could write in the first block is now refused, with a text of its own.
        be().exec(u"update negocios set bloqueado = true where id = $1"_s, {e.n.id});
        const BackendError err = errorDe([&] { w.escribir(e.n.token(), e); });
        EXPECT_EQ(texto(err), "El negocio está en revisión por la plataforma: todavía no acepta cambios.");
    }
}

INSTANTIATE_TEST_SUITE_P(Ajustes, SoloAdministradores, ::testing::ValuesIn(kEscrituras),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ------------------------------------------------------------------ modules

TEST(Modulos, DosDispositivosSeCombinanPorClaveYLosEnterosSeReflejan) {
    const auto n = crearNegocio();
    // Stands for the first device. The second call below doesn't mention mesas, so finding it in
    // the result shows that keys are merged and the object is not replaced.
    modulos(n.token(), n.id, QJsonObject{{"mesas", false}});
    const QJsonObject r = modulos(n.token(), n.id, QJsonObject{{"codigo_barras", false}, {"intervalo_reserva_minutos", 45}});
    EXPECT_EQ(r, (QJsonObject{{"mesas", false}, {"codigo_barras", false}, {"intervalo_reserva_minutos", 45}}));
    const QJsonObject row = fila(u"select configuracion_modulos as c, intervalo_reserva_minutos as i from negocios "
                                 "where id = $1"_s, {n.id});
    // The stored object must equal the returned one, and the interval must also appear in its own
    // integer column. Code that reads either place then sees 45.
    EXPECT_EQ(row.value("c").toObject(), r);
    EXPECT_EQ(row.value("i").toInt(), 45);
}

TEST(Modulos, UnObjetoGuardadoComoTextoSeCombinaIgual) {
    const auto n = crearNegocio();
    // to_jsonb on a text value stores a JSON string that contains an object, not an object. The
    // merge has to unwrap it first, or the existing mesas setting would be lost.
    be().exec(u"update negocios set configuracion_modulos = to_jsonb('{\"mesas\": false}'::text) where id = $1"_s, {n.id});
    EXPECT_EQ(modulos(n.token(), n.id, QJsonObject{{"impresoras", false}}),
              (QJsonObject{{"mesas", false}, {"impresoras", false}}));
}

TEST(Modulos, ClavesYTiposDesconocidosSeRechazanSinGuardarNada) {
    const auto n = crearNegocio();
    modulos(n.token(), n.id, QJsonObject{{"mesas", false}});
    // Each case names the key the error must report: null or text for a switch, a fraction or zero
    // for a whole number, a number for modo_kds, and a key that doesn't exist.
    const struct {
        QJsonObject cambios;
        const char* clave;
    } casos[] = {
        {QJsonObject{{"mesas", QJsonValue::Null}}, "mesas"},
        {QJsonObject{{"mesas", "false"}}, "mesas"},
        {QJsonObject{{"intervalo_reserva_minutos", 30.5}}, "intervalo_reserva_minutos"},
        {QJsonObject{{"capacidad_simultanea_reserva", 0}}, "capacidad_simultanea_reserva"},
        {QJsonObject{{"modo_kds", 1}}, "modo_kds"},
        {QJsonObject{{"impresoras", true}, {"color_tema", "azul"}}, "color_tema"},
    };
    for (const auto& c : casos) {
        const BackendError err = errorDe([&] { modulos(n.token(), n.id, c.cambios); });
        EXPECT_EQ(texto(err), "Ajuste de módulo no válido: " + std::string(c.clave) + ".");
    }
    // The last case pairs a valid impresoras with an unknown key. Its absence here shows that one
    // bad key discards the whole call, and mesas keeps the value saved at the start.
    EXPECT_EQ(fila(u"select configuracion_modulos as c from negocios where id = $1"_s, {n.id}).value("c").toObject(),
              (QJsonObject{{"mesas", false}}));
}

// ------------------------------------------------------------------ hours

TEST(Horarios, UnDiaSeReemplazaEnteroYUnTurnoMaloNoLoBorra) {
    const auto n = crearNegocio();
    // Day 1 is a control: the later saves touch day 5, and this one has to stay the same to the
    // end.
    guardarDia(n.token(), n.id, 1, turnos({{"08:00:00", "12:00:00"}}));
    guardarDia(n.token(), n.id, 5, turnos({{"09:00:00", "13:00:00"}, {"16:00:00", "20:00:00"}}));
    // One shift takes the place of two. If saving merely added rows, the check below would find
    // three shifts.
    guardarDia(n.token(), n.id, 5, turnos({{"10:00:00", "18:00:00"}}));
    EXPECT_EQ(dia(n.id, 5), u"10:00:00-18:00:00"_s);
    EXPECT_EQ(dia(n.id, 1), u"08:00:00-12:00:00"_s);

    // The first list opens with a valid shift, so a save that stored shifts one by one would leave
    // traces. Its second shift runs from 20:00 to 02:00, and closing past midnight is refused.
    // Equal times are refused too, as are an hour without its leading zero and a number in place
    // of text.
    const struct {
        QJsonArray lista;
        const char* error;
    } casos[] = {
        {turnos({{"09:00:00", "12:00:00"}, {"20:00:00", "02:00:00"}}), "La hora de cierre debe ser posterior a la de apertura."},
        {turnos({{"09:00", "09:00"}}), "La hora de cierre debe ser posterior a la de apertura."},
        {turnos({{"9:00", "12:00"}}), "Hora no válida: usa HH:MM o HH:MM:SS."},
        {QJsonArray{QJsonObject{{"hora_apertura", 9}, {"hora_cierre", "12:00"}}}, "Hora no válida: usa HH:MM o HH:MM:SS."},
    };
    for (const auto& c : casos) {
        const BackendError err = errorDe([&] { guardarDia(n.token(), n.id, 5, c.lista); });
        EXPECT_EQ(texto(err), c.error);
        EXPECT_EQ(dia(n.id, 5), u"10:00:00-18:00:00"_s);  // the failed save left the day as it was
    }
    // The list is empty, so the day number is the one thing left to refuse, and the message
    // repeats it.
    EXPECT_EQ(texto(errorDe([&] { guardarDia(n.token(), n.id, 8, {}); })), "Día de la semana no válido: 8.");

    // An empty list is a valid save that leaves the day without shifts. It must not be mistaken
    // for missing input.
    guardarDia(n.token(), n.id, 5, {});
    EXPECT_EQ(dia(n.id, 5), QString());
    EXPECT_EQ(dia(n.id, 1), u"08:00:00-12:00:00"_s);
}

TEST(Horarios, UnCierreTerminaElDiaQueEmpiezaODespues) {
    const auto n = crearNegocio();
    const ComoToken t = n.token();
    // A closure of a single day has equal start and end dates and must be accepted.
    t.exec(u"insert into excepciones_horario (id_negocio, fecha_inicio, fecha_fin) values ($1, '2026-03-01', '2026-03-01')"_s,
           {n.id});
    // The end lies two days before the start. 23514 is PostgreSQL's code for a violated check
    // constraint.
    EXPECT_EQ(errorDe([&] {
        t.exec(u"insert into excepciones_horario (id_negocio, fecha_inicio, fecha_fin) values ($1, '2026-03-03', '2026-03-01')"_s,
               {n.id});
    }).code, "23514");
    // The valid closure is still there and the refused one left no row of its own.
    EXPECT_EQ(fila(u"select fecha_inicio::text as f from excepciones_horario where id_negocio = $1"_s, {n.id})
                  .value("f").toString(), u"2026-03-01"_s);
}

// ------------------------------------------------------------------ transfer data

TEST(Transferencia, ElNegocioRechazaLoQueLaPantallaRechaza) {
    const auto n = crearNegocio();
    const ComoToken t = n.token();
    // Parameter $1 is the business, and $2 to $7 follow the order of valores in the cases below.
    // Moving a column means moving the values in each case.
    const QString sql = u"update negocios set transferencia_activa = $2, transferencia_banco = $3, "
                        "transferencia_cuenta_clabe = $4, transferencia_beneficiario = $5, "
                        "porcentaje_anticipo_reserva = $6, anticipo_reserva_obligatorio = $7 where id = $1"_s;
    // Eighteen digits, the longest number accepted. The DiecinueveDigitos case adds one more to
    // step over the limit, while NueveDigitos and DiezDigitos sit on both sides of the lower one.
    const QString clabe = u"012180001234567891"_s;
    // The cases share one business and run in order, but each writes the same six columns, so
    // nothing saved by an earlier case decides a later one. With transfers off, empty bank fields
    // are accepted unless a deposit is mandatory.
    const struct {
        const char* nombre;
        QVariantList valores;  // activa, banco, cuenta, titular, porcentaje, obligatorio
        const char* error;     // null: saved
    } casos[] = {
        {"NueveDigitos", {true, "BBVA", "123456789", "Lucía", 30, false}, "Debe tener al menos 10 dígitos (o 18 para CLABE)"},
        {"DiezDigitos", {true, "BBVA", "1234567890", "Lucía", 30, false}, nullptr},
        {"Clabe", {true, "BBVA", clabe, "Lucía", 30, true}, nullptr},
        {"DiecinueveDigitos", {true, "BBVA", clabe + u"1"_s, "Lucía", 30, false},
         "La CLABE o número de cuenta lleva solo dígitos, como máximo 18."},
        {"Letras", {true, "BBVA", "12345abcde", "Lucía", 30, false},
         "La CLABE o número de cuenta lleva solo dígitos, como máximo 18."},
        {"SinBanco", {true, "  ", clabe, "Lucía", 30, false}, "Ingresa el nombre del banco"},
        {"SinCuenta", {true, "BBVA", "", "Lucía", 30, false}, "Ingresa la CLABE o número de cuenta"},
        {"SinTitular", {true, "BBVA", clabe, "", 30, false}, "Ingresa el nombre del titular"},
        {"AnticipoCero", {true, "BBVA", clabe, "Lucía", 0, false}, "El anticipo debe estar entre 1 y 100 %."},
        {"AnticipoDeMas", {true, "BBVA", clabe, "Lucía", 101, false}, "El anticipo debe estar entre 1 y 100 %."},
        {"ObligatorioSinTransferencias", {false, "", "", "", 40, true},
         "Activa primero los pagos por transferencia para requerir anticipos obligatorios."},
        {"ApagadasConCamposVacios", {false, "", "", "", 40, false}, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QVariantList params{n.id};
        // Appending a list adds its elements one by one, which gives seven parameters in total
        // with the id in front.
        params.append(c.valores);
        if (!c.error) {
            t.exec(sql, params);
            // For an accepted case the account number is read back and compared with the third
            // value. This catches a save that reports success but stores something else.
            EXPECT_EQ(fila(u"select transferencia_cuenta_clabe as c from negocios where id = $1"_s, {n.id})
                          .value("c").toString(), c.valores[2].toString());
            continue;
        }
        // The whole row is captured as JSON, so the comparison after the refusal notices a change
        // in columns the statement doesn't name as well.
        const QJsonObject antes = fila(u"select to_jsonb(n) as r from negocios n where id = $1"_s, {n.id});
        const BackendError err = errorDe([&] { t.exec(sql, params); });
        EXPECT_EQ(texto(err), c.error);
        // Own texts only: the row's bank data never reaches the error.
        EXPECT_FALSE(QString::fromUtf8(err.what()).contains(u"1234"_s));
        EXPECT_EQ(fila(u"select to_jsonb(n) as r from negocios n where id = $1"_s, {n.id}), antes);
    }
    // Another setting saves even though the stored deposit data were written before the rule.
    be().exec(u"update negocios set anticipo_reserva_obligatorio = true, transferencia_activa = false where id = $1"_s, {n.id});
    t.exec(u"update negocios set nombre = 'Fonda' where id = $1"_s, {n.id});
}

// ------------------------------------------------------------------ platform balance

TEST(DeudaPlataforma, SoloLaPlataformaCambiaDeudaYLimite) {
    const auto n = crearNegocio();
    // A debt is set first, so that the attempt to clear it would make a visible difference.
    be().exec(u"update negocios set deuda_plataforma = 750 where id = $1"_s, {n.id});
    for (const char* sql : {"update negocios set deuda_plataforma = 0 where id = $1",
                            "update negocios set limite_deuda = 100000 where id = $1"}) {
        EXPECT_EQ(texto(errorDe([&] { n.token().exec(QString::fromLatin1(sql), {n.id}); })),
                  "La deuda con la plataforma y su límite solo los cambia la plataforma.");
    }
    // Read with the owner's token, which shows that the owner may see both figures. They still
    // hold 750 and 1000, so neither refused statement left a mark.
    const QJsonObject row = n.token().queryOne(
        u"select deuda_plataforma::float8 as d, limite_deuda::float8 as l from negocios where id = $1"_s, {n.id});
    EXPECT_DOUBLE_EQ(row.value("d").toDouble(), 750);
    EXPECT_DOUBLE_EQ(row.value("l").toDouble(), 1000);
    // A new business starts with no debt whatever the client proposes.
    const QString uid = u"u-"_s + BackendFixture::newUuid();
    const QString otro = BackendFixture::newUuid();
    // The person has no business yet, so the token carries none. Unlike the updates above, this
    // insert is not refused: the proposed -5000 and 999999 are replaced by 0 and 1000.
    ComoToken(uid, {}).exec(u"insert into negocios (id, nombre, id_profile, deuda_plataforma, limite_deuda) "
                            "values ($1, 'Nuevo', $2, -5000, 999999)"_s, {otro, uid});
    const QJsonObject nuevo = fila(u"select deuda_plataforma::float8 as d, limite_deuda::float8 as l from negocios "
                                   "where id = $1"_s, {otro});
    EXPECT_DOUBLE_EQ(nuevo.value("d").toDouble(), 0);
    EXPECT_DOUBLE_EQ(nuevo.value("l").toDouble(), 1000);
}

TEST(DeudaPlataforma, LosClientesLeenSoloLaCuentaDeDeposito) {
    const auto n = crearNegocio();
    // Makes sure there is at least one row that clients must not see. The conflict clause lets the
    // test run again on a database that already has it.
    be().exec(u"insert into configuraciones_globales (clave, valor) values ('comision_secreta', '7') "
              "on conflict (clave) do nothing"_s);
    // The query has no filter, so whatever is left out was held back by the database. The list is
    // compared exactly, and a further key becoming visible to clients would fail the test.
    const QJsonArray filas = n.token().query(u"select clave from configuraciones_globales order by clave"_s);
    QStringList claves;
    for (const QJsonValue& v : filas) claves << v.toObject().value("clave").toString();
    EXPECT_EQ(claves, (QStringList{u"cuenta_deposito_banco"_s, u"cuenta_deposito_numero"_s, u"cuenta_deposito_titular"_s}));
    // The row chosen is one the owner can read, so the refusal concerns writing and not
    // visibility.
    EXPECT_EQ(errorDe([&] {
        n.token().exec(u"update configuraciones_globales set valor = 'x' where clave = 'cuenta_deposito_numero'"_s);
    }).code, "42501");
}

TEST(Comprobantes, UnEnvioRepetidoGuardaUnaFilaPendiente) {
    const Escena e;
    const ComoToken t = e.n.token();
    // The caller chooses the receipt's id, and that id is what makes a repeated submission
    // recognisable.
    const QString id = BackendFixture::newUuid();
    const QString url = e.urlComprobante();
    const QString sql = u"select fn_registrar_comprobante_pago($1, $2, $3, $4) as r"_s;
    const QJsonObject primera = t.queryOne(sql, {id, e.n.id, 750.0, url}).value("r").toObject();
    EXPECT_EQ(primera.value("estado").toString(), u"pendiente"_s);
    EXPECT_DOUBLE_EQ(primera.value("monto").toDouble(), 750);
    // Same id and same values, as when a client retries after losing the answer. The call succeeds
    // and returns the same object, and the count below shows that no second row was added.
    const QJsonObject segunda = t.queryOne(sql, {id, e.n.id, 750.0, url}).value("r").toObject();
    EXPECT_EQ(segunda, primera);
    EXPECT_EQ(fila(u"select count(*)::int as n from liquidaciones_negocio where id_negocio = $1"_s, {e.n.id})
                  .value("n").toInt(), 1);

    // A second business, needed for the address of a receipts folder that belongs to someone else.
    const Escena otra;
    // Zero and negative amounts come with a valid address, so the amount is at fault. The last two
    // have a valid amount: one address lies in the other business's folder, and one starts in the
    // right folder but leaves it through "..".
    const struct {
        QVariant monto;
        QString url;
        const char* error;
    } casos[] = {
        {0.0, url, "Ingresa un monto válido mayor a 0."},
        {-50.0, url, "Ingresa un monto válido mayor a 0."},
        {100.0, otra.urlComprobante(), "El comprobante debe estar guardado en la carpeta de comprobantes del negocio."},
        {100.0, u"http://x/comprobantes_negocios/%1/../otro.png"_s.arg(e.n.id),
         "El comprobante debe estar guardado en la carpeta de comprobantes del negocio."},
    };
    // A new id per case keeps the call from being answered as a repeat of the receipt already
    // stored.
    for (const auto& c : casos)
        EXPECT_EQ(texto(errorDe([&] { t.query(sql, {BackendFixture::newUuid(), e.n.id, c.monto, c.url}); })), c.error);
    // Clients never file a receipt themselves, nor approve one.
    EXPECT_EQ(errorDe([&] {
        // The row proposes itself as already authorised. 42501 shows that the table refuses the
        // insert for lack of privilege, so the function is the way in.
        t.exec(u"insert into liquidaciones_negocio (id, id_negocio, monto, estado, url_comprobante) "
               "values ($1, $2, 10, 'autorizado', $3)"_s, {BackendFixture::newUuid(), e.n.id, url});
    }).code, "42501");
    EXPECT_EQ(errorDe([&] {
        // The id is that of the pending receipt stored above, so there is a real row the update
        // could have changed.
        t.exec(u"update liquidaciones_negocio set estado = 'autorizado' where id = $1"_s, {id});
    }).code, "42501");
}

// ------------------------------------------------------------------ catalogue

TEST(Catalogo, OcultarLaCategoriaConservaSusProductosYPublicarlaLosMuestra) {
    const Escena e;
    const ComoToken t = e.n.token();
    const QString visible = BackendFixture::newUuid();
    // Leaves publicado_b2c out, so this product takes the column's default, which is visible. The
    // category then holds a hidden Agua and a visible Jugo.
    be().exec(u"insert into productos (id, id_negocio, id_categoria, nombre) values ($1, $2, $3, 'Jugo')"_s,
              {visible, e.n.id, e.categoria});
    // Gives the category's own flag, a slash, and then the flags of its products by name, so Agua
    // comes before Jugo: "false/false,true" means category hidden, Agua hidden, Jugo visible.
    const QString sql = u"select p.publicado_b2c::text || '/' || string_agg(x.publicado_b2c::text, ',' order by x.nombre) as v "
                        "from categorias p join productos x on x.id_categoria = p.id_categoria "
                        "where p.id_categoria = $1 group by p.publicado_b2c"_s;
    t.query(u"select fn_publicar_categoria_b2c($1, false)"_s, {e.categoria});
    EXPECT_EQ(fila(sql, {e.categoria}).value("v").toString(), u"false/false,true"_s);  // Agua hidden, Jugo kept
    // Publishing goes further than hiding did: it also switches on the products, including Agua,
    // which was hidden from the start.
    const QJsonObject r = t.queryOne(u"select fn_publicar_categoria_b2c($1, true) as r"_s, {e.categoria}).value("r").toObject();
    // The count covers both products, although Jugo was already visible, so it is not the number
    // of rows whose value changed.
    EXPECT_EQ(r.value("productos").toInt(), 2);
    EXPECT_EQ(fila(sql, {e.categoria}).value("v").toString(), u"true/true,true"_s);
    // Hiding the whole catalogue does switch the products off, unlike hiding one category, so the
    // earlier visibility of Jugo is not kept here.
    t.query(u"select fn_publicar_catalogo_b2c($1, false)"_s, {e.n.id});
    EXPECT_EQ(fila(sql, {e.categoria}).value("v").toString(), u"false/false,false"_s);
}

}  // namespace
