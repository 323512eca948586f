// Which tickets each station shows and how the cards word and colour them.

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

#include "core/theme/app_palette.h"
#include "presentation/screens/kds/kds_seleccion.h"
#include "presentation/screens/kds/kds_ticket_formato.h"

using namespace Qt::StringLiterals;

namespace {

// The selection and wording functions take their dates as arguments, so the tests pass these fixed
// values and do not depend on the day they run.
const QDate kHoy(2025, 3, 4);
const QDateTime kBase(kHoy, QTime(9, 0));

// The id doubles as the name, so a failed comparison reads clearly. Without a product or category
// the line cannot match a cook's filter by either.
ItemKds linea(const QString& id, bool listo, std::optional<QString> producto = std::nullopt,
              std::optional<QString> categoria = std::nullopt) {
    ItemKds i;
    i.id = id;
    i.nombre = id;
    i.preparado = listo;
    i.idProducto = producto;
    i.idCategoria = categoria;
    return i;
}

// minuto sets the creation time counted from 9:00, so 13 means 9:13. The tests use it to decide
// which tickets are newest.
TicketKds ticket(const QString& id, TipoEntrega tipo, QList<ItemKds> items, int minuto = 0, bool entregado = false) {
    TicketKds t;
    t.id = id;
    t.folio = id;
    t.tipoEntrega = tipo;
    t.items = std::move(items);
    t.createdAt = kBase.addSecs(minuto * 60);
    t.entregado = entregado;
    return t;
}

QStringList ids(const QList<TicketKds>& l) {
    QStringList out;
    for (const TicketKds& t : l) out.append(t.id);
    return out;
}

// Both keys are present even when their lists are empty. A filter without the keys is a separate
// case and is passed as a bare QJsonObject.
QJsonObject filtro(QStringList productos, QStringList categorias) {
    return {{u"productos"_s, QJsonArray::fromStringList(productos)}, {u"categorias"_s, QJsonArray::fromStringList(categorias)}};
}

TEST(KdsSeleccion, StationsHistoryAndCounts) {
    QList<TicketKds> lista;
    // Seven finished eat-in tickets: the history keeps the five created last.
    for (int i = 0; i < 7; ++i) lista.append(ticket(u"hecho%1"_s.arg(i), TipoEntrega::local, {linea(u"a"_s, true)}, i));
    // Not prepared yet, so this take-away ticket is work for the kitchen and already visible to
    // packing.
    lista.append(ticket(u"llevar"_s, TipoEntrega::llevar, {linea(u"a"_s, false)}, 10));
    lista.append(ticket(u"entregado"_s, TipoEntrega::domicilio, {linea(u"a"_s, true)}, 11, true));
    TicketKds manana = ticket(u"manana"_s, TipoEntrega::local, {linea(u"a"_s, false)}, 12);
    manana.agendadoPara = QDateTime(kHoy.addDays(1), QTime(9, 0));
    // Scheduled for 7:00 but created at 9:13. It must still show, because a scheduled ticket is
    // hidden by its day and not by its hour.
    TicketKds hoyTemprano = ticket(u"hoy"_s, TipoEntrega::agendar, {linea(u"a"_s, false)}, 13);
    hoyTemprano.agendadoPara = QDateTime(kHoy, QTime(7, 0));
    lista << manana << hoyTemprano;

    // The day decides which scheduled tickets are hidden. With the cook flag off and no filter,
    // every line stays.
    const KdsSeleccion s = KdsSeleccion::calcular(lista, kHoy, false, std::nullopt);
    EXPECT_EQ(ids(s.activosCocina), (QStringList{u"llevar"_s, u"hoy"_s}));
    // Eight tickets are finished, the seven hecho ones and the delivered one. Keeping the five
    // newest drops hecho0 to hecho2, and the rest are listed oldest first.
    EXPECT_EQ(ids(s.historialCocina),
              (QStringList{u"hecho3"_s, u"hecho4"_s, u"hecho5"_s, u"hecho6"_s, u"entregado"_s}));
    // Take-away is at both stations before the kitchen finishes; eat-in never at packing.
    EXPECT_EQ(ids(s.activosEmpaque), QStringList{u"llevar"_s});
    // The delivered ticket is in the history of both stations, whereas finished eat-in tickets are
    // in the kitchen's alone.
    EXPECT_EQ(ids(s.historialEmpaque), QStringList{u"entregado"_s});
    // Counts are over the whole list: tomorrow's ticket is counted though hidden.
    EXPECT_EQ(KdsSeleccion::contarActivos(lista, KdsStation::cocina), 3);
    // Packing counts just llevar, since the delivered ticket is done and the others do not pass
    // through it. The kitchen's three are llevar, manana and hoy.
    EXPECT_EQ(KdsSeleccion::contarActivos(lista, KdsStation::empaque), 1);
}

TEST(KdsSeleccion, CookFilter) {
    // The third line has neither product nor category and is expected to survive every filter, so
    // a cook still sees lines that nobody can be matched to.
    const TicketKds t = ticket(u"t"_s, TipoEntrega::local,
                               {linea(u"taco"_s, false, u"p1"_s, u"c1"_s), linea(u"refresco"_s, false, u"p2"_s, u"c2"_s),
                                linea(u"libre"_s, false)});
    const TicketKds soloRefresco = ticket(u"r"_s, TipoEntrega::local, {linea(u"refresco"_s, false, u"p2"_s, u"c2"_s)}, 1);
    // lineas is what should remain of t, and segundoVisible tells whether soloRefresco still has a
    // line to show. With p1 and c2, the refresco is p2 and is dropped, so the second ticket
    // disappears too.
    struct Case {
        const char* nombre;
        QJsonObject filtro;
        QStringList lineas;
        bool segundoVisible;
    };
    const Case casos[] = {
        // Products beat categories: c2 is listed but p2 is not.
        {"productos", filtro({u"p1"_s}, {u"c2"_s}), {u"taco"_s, u"libre"_s}, false},
        {"categorias", filtro({}, {u"c2"_s}), {u"refresco"_s, u"libre"_s}, true},
        {"vacío", filtro({}, {}), {u"taco"_s, u"refresco"_s, u"libre"_s}, true},
        {"sin claves", QJsonObject(), {u"taco"_s, u"refresco"_s, u"libre"_s}, true},
    };
    for (const Case& c : casos) {
        const KdsSeleccion s = KdsSeleccion::calcular({t, soloRefresco}, kHoy, true, c.filtro);
        // Guards the [0] below. That entry is t, created a minute before soloRefresco.
        ASSERT_FALSE(s.activosCocina.isEmpty()) << c.nombre;
        QStringList lineas;
        for (const ItemKds& i : s.activosCocina[0].items) lineas.append(i.id);
        EXPECT_EQ(lineas, c.lineas) << c.nombre;
        // A ticket left without lines is dropped from every list.
        EXPECT_EQ(s.activosCocina.size() == 2, c.segundoVisible) << c.nombre;
    }
    // Not a cook: the filter is not applied.
    EXPECT_EQ(KdsSeleccion::calcular({t}, kHoy, false, filtro({u"p1"_s}, {})).activosCocina[0].items.size(), 3);
}

TEST(KdsTicketFormato, LatenessByDemand) {
    // aTiempo is the last minute still on time and tarde the first late one, so each pair pins the
    // exact limit.
    struct Case {
        const char* demanda;
        int aTiempo, tarde;
    };
    // An unknown or empty demand gets the same 15-minute limit as "baja".
    for (const Case& c : {Case{"baja", 14, 15}, Case{"media", 29, 30}, Case{"alta", 49, 50}, Case{"otra", 14, 15},
                          Case{"", 14, 15}}) {
        const QString d = QString::fromUtf8(c.demanda);
        EXPECT_FALSE(KdsTicketFormato::demorado(c.aTiempo, d)) << c.demanda;
        EXPECT_TRUE(KdsTicketFormato::demorado(c.tarde, d)) << c.demanda;
    }
    // Truncated toward zero: 59 s is 0 min, a createdAt just after the clock too.
    EXPECT_EQ(KdsTicketFormato::minutos(kBase, kBase.addSecs(59)), 0);
    // Here the ticket is 30 seconds ahead of the clock. Rounding down would give -1, while
    // truncating gives 0.
    EXPECT_EQ(KdsTicketFormato::minutos(kBase.addSecs(30), kBase), 0);
    EXPECT_EQ(KdsTicketFormato::minutos(kBase, kBase.addSecs(15 * 60 + 1)), 15);
}

TEST(KdsTicketFormato, LabelsAndTimes) {
    TicketKds t = ticket(u"t"_s, TipoEntrega::llevar, {});
    // The flag changes the wording of a plain take-away ticket, "Llevar" or "Para llevar". Once
    // there is a subtype, the label comes from that instead.
    EXPECT_EQ(KdsTicketFormato::etiquetaModalidad(t, false), u"Llevar"_s);
    EXPECT_EQ(KdsTicketFormato::etiquetaModalidad(t, true), u"Para llevar"_s);
    t.subTipoEntrega = u"domicilio"_s;
    EXPECT_EQ(KdsTicketFormato::etiquetaModalidad(t, true), u"Llevar (Domicilio)"_s);
    t.subTipoEntrega = u"pasa"_s;
    EXPECT_EQ(KdsTicketFormato::etiquetaModalidad(t, false), u"Llevar (Pasa)"_s);
    EXPECT_EQ(KdsTicketFormato::colorModalidad(TipoEntrega::llevar), AppPalette::kOrange500);

    t.mesa = u"4"_s;
    t.nombreCliente = u"Ana"_s;
    // The phone label writes "Mesa 4" and adds the customer. The tablet label shows the bare 4 and
    // leaves the customer out when there is a table.
    EXPECT_EQ(KdsTicketFormato::subEtiquetaTelefono(t), u"Llevar (Pasa) · Mesa 4 · Ana"_s);
    EXPECT_EQ(KdsTicketFormato::subEtiquetaTablet(t), u"Llevar (Pasa) · 4"_s);

    // Tuesday 4 March 2025 is "MAR 4".
    EXPECT_EQ(KdsTicketFormato::formatAgendadoPara(QDateTime(kHoy, QTime(9, 5))), u"MAR 4 · 9:05 AM"_s);
    // On the 12-hour clock the hour 0 is written as 12 AM, and 12 stays 12 but becomes PM.
    EXPECT_EQ(KdsTicketFormato::formatAgendadoPara(QDateTime(kHoy, QTime(0, 30))), u"MAR 4 · 12:30 AM"_s);
    EXPECT_EQ(KdsTicketFormato::formatAgendadoPara(QDateTime(kHoy, QTime(12, 0))), u"MAR 4 · 12:00 PM"_s);
    // The phone banner uses the 24-hour clock with a leading zero, unlike the "9:05 AM" of the
    // other labels.
    EXPECT_EQ(KdsTicketFormato::bannerAgendadoTelefono(QDateTime(kHoy, QTime(9, 5))),
              u"RESERVA AGENDADA PARA: 09:05 HRS"_s);
    TicketKds agendado = ticket(u"a"_s, TipoEntrega::domicilio, {});
    agendado.agendadoPara = QDateTime(kHoy, QTime(18, 30));
    agendado.nombreCliente = u"Luis"_s;
    // A delivery is also worded "Llevar". With no table set, the customer's name takes the last
    // place in the tablet label.
    EXPECT_EQ(KdsTicketFormato::subEtiquetaTablet(agendado), u"Llevar · MAR 4 · 6:30 PM · Luis"_s);
    // The same ticket without the customer, who is left out of this label.
    EXPECT_EQ(KdsTicketFormato::etiquetaBuffer(agendado), u"Llevar · MAR 4 · 6:30 PM"_s);

    ItemKds i = linea(u"x"_s, false);
    i.nombre = u"Tacos"_s;
    // With the default quantity and no variant the title is the bare name. The "3×" prefix and the
    // variant in brackets appear once those are set.
    EXPECT_EQ(KdsTicketFormato::tituloLinea(i), u"Tacos"_s);
    i.qty = 3;
    i.variante = u"Grande"_s;
    EXPECT_EQ(KdsTicketFormato::tituloLinea(i), u"3× Tacos (Grande)"_s);
}

}  // namespace
