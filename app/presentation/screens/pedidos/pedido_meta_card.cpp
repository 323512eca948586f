/*
 * Lays out the facts of an order as rows and runs the actions behind their buttons. The
 * constructor goes through p_.venta once and decides row by row what applies; the text rows end in
 * agregarFila(), which also collects their labels so that alinearEtiquetas() can give them one
 * width at the end. The actions are coroutines that copy what they need out of p_ before they
 * suspend, because the owner may replace the card while a dialog is open. A successful change ends
 * in the onRecargar callback, and the new values appear with the next card.
 */
#include "presentation/screens/pedidos/pedido_meta_card.h"

#include <QtCore/QDebug>
#include <QtCore/QHash>

#include <algorithm>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/config/env_config.h"
#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/platform/url_launcher.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "core/theme/pedidos_palette.h"
#include "core/utils/clock.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/providers/repartidores/repartidores_locales_provider.h"
#include "presentation/screens/pedidos/dialogo_cambiar_cita.h"
#include "presentation/screens/pedidos/dialogo_metodo_pago_pedido.h"
#include "presentation/screens/pedidos/pedido_meta_reglas.h"
#include "presentation/screens/pedidos/pedidos_fila_botones.h"
#include "presentation/screens/pedidos/pedidos_card.h"
#include "presentation/screens/pedidos/pedidos_card_reglas.h"
#include "presentation/screens/pedidos/pedidos_card_vehiculo_section.h"
#include "presentation/screens/pedidos/selector_repartidor_entrega.h"
#include "presentation/screens/pos/widgets/mesas/modal_propina_mesa.h"
#include "presentation/utils/whatsapp_contexto.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;
using MetaReglas = PedidoMetaReglas;

namespace {
// Absent and blank text both come out as an empty string, so callers cover the two cases with one
// isEmpty(). A non-empty result also proves that the optional is set, which is why the constructor
// can dereference it afterwards.
QString recortado(const std::optional<QString>& t) { return t.value_or(QString()).trimmed(); }
QString textoWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The 14-pixel icon of a row, by its label (a courier's phone row goes by the courier's name).
QString iconoDeFila(const QString& etiqueta) {
    // The key is the label as shown, so renaming a row means changing its key here as well; a
    // label that is not in the table gets the bike.
    static const QHash<QString, QString> iconos{
        {u"Tipo"_s, AppGlyphs::package()},          {u"Origen"_s, AppGlyphs::mapPin()},
        {u"Destino"_s, AppGlyphs::mapPin()},        {u"Cita"_s, AppGlyphs::calendar()},
        {u"Agendado el"_s, AppGlyphs::calendar()},  {u"Mesa"_s, AppGlyphs::table()},
        {u"Cliente"_s, AppGlyphs::user()},          {u"Teléfono"_s, AppGlyphs::phone()},
        {u"Atendido por"_s, AppGlyphs::user()},     {u"Mesero"_s, AppGlyphs::user()},
        {u"Propina"_s, AppGlyphs::handCoins()},     {u"Vehículo"_s, AppGlyphs::car()},
        {u"Tiempo de lavado"_s, AppGlyphs::hourglass()}, {u"Lavado en curso"_s, AppGlyphs::hourglass()},
        {u"Repartidor"_s, AppGlyphs::bike()},       {u"Creador"_s, AppGlyphs::users()},
        {u"Hora"_s, AppGlyphs::clock()},            {u"Ticket Venta"_s, AppGlyphs::printer()},
        {u"Estado"_s, AppGlyphs::info()},           {u"Cobro"_s, AppGlyphs::wallet()},
    };
    return iconos.value(etiqueta, AppGlyphs::bike());
}

QLabel* etiquetaGris(const QString& t, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setProperty("role", u"muted"_s);
    // A starting width only: alinearEtiquetas() sets the final one when the rows are complete.
    l->setFixedWidth(80);
    return l;
}

// A small text button; in a colour of its own (the chat's green) it is outlined in it.
UiBoton* botonChico(const QString& t, const QColor& color, QWidget* parent) {
    auto* b = new UiBoton(t, UiEstilo::Variante::text, parent);
    b->setTamano(UiEstilo::Tamano::small);
    UiEstilo::compacto(b);
    // The palette's blue stands for the plain look of the button, so only another colour is
    // applied.
    if (color != PedidosPalette::azul()) UiEstilo::colorContorno(b, color);
    return b;
}

// A value of a row: semibold, in its colour.
QLabel* valor(const QString& t, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    UiEstilo::colorTexto(l, color);
    UiEstilo::fuente(l, AppTokens::kTextBody, QFont::DemiBold);
    return l;
}
}  // namespace

// The employee list is optional: if its provider is not registered, the rule works with an empty
// list and still has the order, the active employee and the profile to go by.
std::optional<QString> PedidoMetaCard::atendidoPor(AppContainer& c, const Venta& v) {
    const EmpleadosProvider* e = c.find<EmpleadosProvider>();
    return MetaReglas::atendidoPor(v, e ? e->empleados() : QList<Empleado>(), c.get<ActiveEmpleadoProvider>().empleadoActivo(),
                          c.get<ProfileProvider>().profile());
}

// Rows appear in the order of the calls below, because each one appends to filas_. The button
// lambdas capture this and read p_ at click time; they do not capture the local reference v.
PedidoMetaCard::PedidoMetaCard(AppContainer& c, Params params, QWidget* context, QWidget* parent)
    : QFrame(parent), c_(c), p_(std::move(params)), contexto_(context) {
    setObjectName(u"pedidoMeta"_s);
    setProperty("card", true);
    filas_ = new QVBoxLayout(this);
    filas_->setSpacing(6);
    const Venta& v = p_.venta;
    const QColor texto = PedidosPalette::texto();
    const QColor azul = PedidosPalette::azul();
    // A cancelled or delivered order counts as closed: its appointment is shown without a button,
    // and a missing table is no longer offered for assignment.
    const bool cerrado = v.estadoPedido == EstadoPedido::cancelado || v.estadoPedido == EstadoPedido::entregado;
    const bool mandado = MetaReglas::esMandado(v);
    const bool entrega = MetaReglas::esEntrega(v);

    // Only "parcial" gives the text about changed products; another tipo is announced as a total
    // cancellation.
    if (p_.tipoSolicitudPendiente) {
        auto* banner = new UiAviso(UiEstilo::Tono::warning, this);
        banner->setIcono(QString());  // the text carries its own mark
        banner->setText(u"🟡 Pendiente de autorización del Administrador ("_s +
                        (*p_.tipoSolicitudPendiente == u"parcial"_s ? u"Modificación de productos"_s
                                                                     : u"Cancelación total"_s) +
                        u")"_s);
        filas_->addWidget(banner);
    }
    row(u"Tipo"_s, MetaReglas::tipoLabel(v), texto);
    // An errand shows both of its ends even when their names are blank: without nombreOrigen the
    // first row reads "Establecimiento Origen".
    if (mandado) {
        linkMapsRow(u"Origen"_s, recortado(v.nombreOrigen).isEmpty() ? u"Establecimiento Origen"_s : *v.nombreOrigen,
                    recortado(v.linkOrigen), true);
        linkMapsRow(u"Destino"_s, recortado(v.nombreDestino).isEmpty() ? u"Domicilio Cliente"_s : *v.nombreDestino,
                    recortado(v.linkDestino), false);
    }
    if (v.agendadoPara) {
        const QString cita = MetaReglas::fechaLarga(*v.agendadoPara);
        if (cerrado) row(u"Cita"_s, cita, texto);
        else rowConBoton(u"Cita"_s, cita, u"Cambiar"_s, [this] { cambiarFechaHoraCita(); }, texto);
        row(u"Agendado el"_s, MetaReglas::fechaLarga(v.creadoEn), texto);
    }
    // An errand gets no table row. For the others a set idMesa wins, with the id itself as the
    // text when the table has no name; without a table, only an open order of type local offers
    // the assignment.
    if (!mandado && v.idMesa) {
        row(u"Mesa"_s, v.nombreMesa.value_or(*v.idMesa), texto);
    } else if (!mandado && v.tipoEntrega == TipoEntrega::local && !cerrado) {
        rowConBoton(u"Mesa"_s, u"Sin asignar"_s, u"Asignar"_s, [this] {
            if (p_.onAsignarMesa) p_.onAsignarMesa();
        }, texto);
    }
    if (!recortado(v.nombreClienteMostrador).isEmpty()) row(u"Cliente"_s, *v.nombreClienteMostrador, texto);
    if (!recortado(v.telefonoCliente).isEmpty()) phoneRow(u"Teléfono"_s, *v.telefonoCliente);
    const std::optional<QString> atendio = atendidoPor(c_, v);
    if (atendio) row(v.idMesa ? u"Mesero"_s : u"Atendido por"_s, *atendio, texto);
    const bool pendiente = v.estadoVenta == EstadoVenta::pendientePago;
    // A tip above zero is shown in either payment state but can be changed only while payment is
    // pending. With no tip, a row appears only for a pending order that has a table, to offer
    // adding one; a paid order without a tip shows nothing.
    if (v.propina > 0) {
        const QString t = u"+"_s + PedidosCard::money(v.propina) + (atendio ? u" ("_s + *atendio + u")"_s : QString());
        if (pendiente) rowConBoton(u"Propina"_s, t, u"Cambiar"_s, [this] { cambiarPropina(); }, azul);
        else row(u"Propina"_s, t, azul);
    } else if (pendiente && v.idMesa) {
        rowConBoton(u"Propina"_s, u"Sin propina"_s, u"Agregar"_s, [this] { cambiarPropina(); }, texto);
    }
    // A snapshot or a vehicle id is enough to enter this block. The description may still be
    // missing, and then only the washing times are shown.
    const bool vehiculo = v.vehiculoSnapshot.has_value() || v.idVehiculoCliente.has_value();
    if (vehiculo) {
        if (const auto d = v.vehiculoDescripcion()) row(u"Vehículo"_s, *d, texto);
        // With both times the row gives the finished duration. With only the start it counts up to
        // now, worked out once while the card is built, so the figure moves on only with a new
        // card.
        if (v.inicioLavadoEn && v.finLavadoEn)
            row(u"Tiempo de lavado"_s, PedidosCardVehiculoSection::formatearDuracion(*v.inicioLavadoEn, *v.finLavadoEn),
                texto);
        else if (v.inicioLavadoEn)
            row(u"Lavado en curso"_s, PedidosCardVehiculoSection::formatearDuracion(*v.inicioLavadoEn, Clock::now()),
                texto);
    }
    if (entrega && !mandado) direccionRow();
    const QString repartidor = recortado(v.nombreRepartidor);
    // With an idRepartidor the courier is shown without a button to change it. Without one, the
    // order of the tests matters: a typed name can be changed, then a delivery or an order of type
    // llevar or domicilio offers the assignment, and only an errand that matched none of these
    // reads "Buscando repartidor...".
    if (!v.idRepartidor) {
        if (!repartidor.isEmpty())
            rowConBoton(u"Repartidor"_s, repartidor, u"Cambiar"_s, [this] { asignarRepartidorLocal(); }, texto);
        else if (entrega || v.tipoEntrega == TipoEntrega::llevar || v.tipoEntrega == TipoEntrega::domicilio)
            rowConBoton(u"Repartidor"_s, u"Sin asignar"_s, u"Asignar"_s, [this] { asignarRepartidorLocal(); }, texto);
        else if (mandado)
            row(u"Repartidor"_s, u"Buscando repartidor..."_s, texto);
    } else if (!recortado(v.telefonoRepartidor).isEmpty()) {
        phoneRow(repartidor.isEmpty() ? u"Repartidor"_s : repartidor, *v.telefonoRepartidor);
    } else {
        row(u"Repartidor"_s, repartidor.isEmpty() ? u"Asignado"_s : repartidor, texto);
    }
    if (!recortado(v.nombreOperador).isEmpty()) row(u"Creador"_s, *v.nombreOperador, texto);
    if (!MetaReglas::esAgendado(v)) row(u"Hora"_s, PedidosCardReglas::hora(v.creadoEn), texto);
    // The printers provider is optional; without it the ticket is shown as not printed.
    const PrintersProvider* printers = c_.find<PrintersProvider>();
    const bool impreso = printers && printers->esTicketImpreso(v.idVenta);
    row(u"Ticket Venta"_s, impreso ? u"Impreso"_s : u"Sin imprimir"_s,
        impreso ? PedidosPalette::verde() : PedidosPalette::textoSuave());
    row(u"Estado"_s, MetaReglas::estadoLabel(v), texto);
    // The method can be changed only on a paid order, since a pending one has none to show. A paid
    // order without a stored method reads "- (pagada)".
    if (v.estadoVenta == EstadoVenta::pagada)
        rowConBoton(u"Cobro"_s, (v.metodoPago ? MetaReglas::metodoMayusculas(*v.metodoPago) : u"-"_s) + u" (pagada)"_s,
                    u"Cambiar"_s, [this] { cambiarMetodoPago(); }, texto);
    else
        row(u"Cobro"_s, u"Pendiente"_s, texto);
    // Has to follow the last row, because it measures the labels the rows have collected; a row
    // added after it would keep its width of 80.
    alinearEtiquetas();
}

void PedidoMetaCard::alinearEtiquetas() {
    // One column at least 80 wide, as wide as the longest label ("Tiempo de lavado")
    // so none wraps; past a third of the card a label wraps instead.
    int ancho = 80;
    for (QLabel* l : std::as_const(etiquetas_)) {
        // Applies the style sheet first, so that the text is measured in the font it will be drawn
        // with.
        l->ensurePolished();
        ancho = std::max(ancho, l->fontMetrics().horizontalAdvance(l->text()) + 2);
    }
    // The cap is needed because a courier's name can serve as a label and be of any length. If the
    // longest text measures 118 pixels, ancho is 120 and each label gets 120 without wrapping. If
    // it measures 150, ancho is 152, so each label is held at 130 and wrapping is switched on.
    const int tope = 130;
    for (QLabel* l : std::as_const(etiquetas_)) {
        l->setWordWrap(ancho > tope);
        l->setFixedWidth(std::min(ancho, tope));
    }
}

void PedidoMetaCard::row(const QString& etiqueta, const QString& valor, const QColor& color) {
    // The leading :: reaches the helper function, whose name is hidden here by the parameter
    // valor.
    agregarFila(etiqueta, {::valor(valor, color, this)}, color);
}

// Common end of the text rows: icon, label, then the widgets of resto, of which the first takes
// the free width and the others keep their own. A single widget is also searched for buttons
// inside it, because linkMapsRow() passes one container that holds its buttons.
void PedidoMetaCard::agregarFila(const QString& etiqueta, const QList<QWidget*>& resto, const QColor& color) {
    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    // With a button the row is as tall as it: icon, label and value sit on its middle line.
    const bool conBoton = resto.size() > 1 || (!resto.isEmpty() && resto.first()->findChild<QPushButton*>());
    const Qt::Alignment alto = conBoton ? Qt::AlignVCenter : Qt::AlignTop;
    auto* icono = new UiIcono(iconoDeFila(etiqueta), 14, this);
    icono->setObjectName(u"iconoFila"_s);
    // Ordinary text gets a softer icon, while a special colour carries over to it, such as the
    // blue of a tip or the green of a printed ticket.
    icono->setColor(color == PedidosPalette::texto() ? PedidosPalette::textoSuave() : color);
    // One text line high, so that top alignment places the icon beside the first line of a value
    // that wraps.
    icono->setFixedHeight(fontMetrics().height());
    fila->addWidget(icono, 0, alto);
    QLabel* gris = etiquetaGris(etiqueta, this);
    etiquetas_.append(gris);
    fila->addWidget(gris, 0, alto);
    for (int i = 0; i < resto.size(); ++i) fila->addWidget(resto[i], i == 0 ? 1 : 0, i == 0 ? alto : Qt::Alignment());
    filas_->addLayout(fila);
}

void PedidoMetaCard::rowConBoton(const QString& etiqueta, const QString& valor, const QString& boton,
                                 std::function<void()> accion, const QColor& color) {
    // A long value wraps rather than pushing its button out of the card.
    QLabel* val = ::valor(valor, color, this);
    val->setToolTip(valor);
    auto* b = botonChico(boton, color == PedidosPalette::texto() ? PedidosPalette::azul() : color, this);
    // The name joins the row's label and the button's text, as in "meta_Propina_Cambiar". boton()
    // rebuilds it to find the button, so a change to either visible text changes the name too.
    b->setObjectName(u"meta_"_s + etiqueta + u"_"_s + boton);
    b->setEnabled(!p_.procesando);
    connect(b, &QPushButton::clicked, this, [accion = std::move(accion)] { accion(); });
    agregarFila(etiqueta, {val, b}, color);
}

void PedidoMetaCard::phoneRow(const QString& etiqueta, const QString& telefono) {
    // The chat button needs exactly ten digits after digitosTelefono(); with more or fewer the
    // number is still shown, as a plain row.
    if (MetaReglas::digitosTelefono(telefono).size() != 10) {
        row(etiqueta, telefono, PedidosPalette::texto());
        return;
    }
    // The phone in the row's dark type, the chat chip in green.
    QLabel* val = ::valor(telefono, PedidosPalette::texto(), this);
    UiBoton* chip = botonChico(u"WhatsApp"_s, PedidosPalette::verde(), this);
    chip->setObjectName(u"meta_"_s + etiqueta + u"_WhatsApp"_s);
    chip->setEnabled(!p_.procesando);
    connect(chip, &QPushButton::clicked, this, [this] {
        // listo is true only in the preparado state; the other states, entregado included, pass
        // false.
        const bool listo = p_.venta.estadoPedido == EstadoPedido::preparado;
        const std::optional<Negocio> negocio = c_.get<ProfileProvider>().negocioActual();
        WhatsAppHelper::enviarNotificacionPedido(whatsAppContexto(contexto_, &c_.get<VentasRepository>()), listo,
                                                 negocio, p_.venta, p_.drafts);
    });
    agregarFila(etiqueta, {val, chip}, PedidosPalette::texto());
}

// With a link the row offers opening and editing it; without one, a single Maps button leads to
// the same editor. esOrigen tells agregarLink() which end to change and completes the object
// names, as in "metaAbrir_origen" or "metaMaps_destino".
void PedidoMetaCard::linkMapsRow(const QString& etiqueta, const QString& lugar, const QString& enlace, bool esOrigen) {
    auto* cont = new QWidget(this);
    auto* h = new QHBoxLayout(cont);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(valor(lugar, PedidosPalette::texto(), cont), 1);
    const QString sufijo = esOrigen ? u"origen"_s : u"destino"_s;
    // An empty t asks for the icon-only edit button. Capturing by reference works because add runs
    // only within this function, while f is moved into the connection and lives on with the
    // button.
    auto add = [&](const QString& t, const QString& nombre, std::function<void()> f) {
        UiBoton* b = botonChico(t, PedidosPalette::azul(), cont);
        if (t.isEmpty()) {
            b->setIcono(AppGlyphs::edit());
            b->setToolTip(u"Editar enlace"_s);
        }
        b->setObjectName(nombre + sufijo);
        b->setEnabled(!p_.procesando);
        connect(b, &QPushButton::clicked, this, [f = std::move(f)] { f(); });
        h->addWidget(b);
    };
    if (!enlace.isEmpty()) {
        add(u"Abrir"_s, u"metaAbrir_"_s, [this, enlace] { abrirEnlace(enlace); });
        add(QString(), u"metaEditarLink_"_s, [this, esOrigen] { agregarLink(esOrigen); });
    } else {
        add(u"Maps"_s, u"metaMaps_"_s, [this, esOrigen] { agregarLink(esOrigen); });
    }
    agregarFila(etiqueta, {cont}, PedidosPalette::texto());
}

// The address is a box of its own, added straight to filas_. It has no entry in etiquetas_, so the
// common label width does not reach it.
void PedidoMetaCard::direccionRow() {
    const Venta& v = p_.venta;
    auto* caja = new UiSuperficie(PedidosPalette::fondoPagina(), {}, 10, this);
    caja->setObjectName(u"metaDireccion"_s);
    auto* col = new QVBoxLayout(caja);
    auto* cab = new QHBoxLayout;
    auto* pin = new UiIcono(AppGlyphs::mapPin(), 14, caja);
    pin->setColor(PedidosPalette::rojo());
    cab->addWidget(pin);
    auto* titulo = new QLabel(u"Dirección de entrega"_s, caja);
    UiEstilo::rol(titulo, UiEstilo::Rol::caption);
    cab->addWidget(titulo, 1);
    // The button is there only when the rules can make a link from the order. The link is worked
    // out now and copied into the click handler.
    if (const std::optional<QString> enlace = MetaReglas::enlaceUbicacion(v, mapsBase())) {
        auto* ver = botonChico(u"Ver Maps"_s, PedidosPalette::azul(), caja);
        const QString e = *enlace;
        connect(ver, &QPushButton::clicked, this, [this, e] { abrirEnlace(e); });
        cab->addWidget(ver);
    }
    col->addLayout(cab);
    const QString dir = recortado(v.direccionEntregaSnapshot);
    auto* d = new QLabel(dir.isEmpty() ? u"Sin dirección detallada"_s : dir, caja);
    d->setWordWrap(true);
    col->addWidget(d);
    // The phone goes in brackets after the recipient's name and is left out when blank. Without a
    // name the whole line is dropped, even if there is a phone.
    if (const QString recibe = recortado(v.nombreDestinatario); !recibe.isEmpty()) {
        const QString tel = recortado(v.telefonoDestinatario);
        auto* r = new QLabel(u"Recibe: "_s + recibe + (tel.isEmpty() ? QString() : u" ("_s + tel + u")"_s), caja);
        UiEstilo::colorTexto(r, PedidosPalette::azul());
        col->addWidget(r);
    }
    // Full width and dark.
    auto* copiar = new UiBoton(u"Copiar datos para repartidor"_s, UiEstilo::Variante::primary, caja);
    UiEstilo::colorRelleno(copiar, PedidosPalette::texto());
    copiar->setIcono(AppGlyphs::copy());
    copiar->setObjectName(u"metaCopiarRepartidor"_s);
    copiar->setEnabled(!p_.procesando);
    connect(copiar, &QPushButton::clicked, this, [this] { compartirDatosRepartidor(); });
    col->addWidget(copiar);
    filas_->addWidget(caja);
}

// A configured value wins if it is not blank. Otherwise the address comes from a freshly made
// WhatsAppContexto, so its default is not written a second time here.
QString PedidoMetaCard::mapsBase() const {
    if (const EnvConfig* env = EnvConfig::current())
        if (const auto v = env->nonBlank(u"MAPS_SEARCH_URL"_s)) return v->trimmed();
    return WhatsAppContexto{}.mapsBase;
}

// Gives null when this card has no such button; for example, "Mesa" with "Asignar" finds nothing
// on a closed order. The buttons of linkMapsRow() are named by another pattern and are not found
// this way.
QPushButton* PedidoMetaCard::boton(const QString& fila, const QString& texto) const {
    return findChild<QPushButton*>(u"meta_"_s + fila + u"_"_s + texto);
}

// The link comes by value so that it lives in the coroutine frame across both awaits, whatever
// happens to the handler that held it.
QCoro::Task<> PedidoMetaCard::abrirEnlace(QString enlace) {
    // Only web addresses: a typed link never starts another handler.
    if (!MetaReglas::esEnlaceWeb(enlace)) co_return;
    const QUrl url(enlace.trimmed());
    if (co_await UrlLauncher::canLaunch(url)) co_await UrlLauncher::launch(url);
}

QCoro::Task<> PedidoMetaCard::compartirDatosRepartidor() {
    Haptics::light();
    // The screen under the card: a card rebuilt meanwhile still lets the action finish.
    QPointer<QWidget> self(contexto_);
    const Venta v = p_.venta;
    // The customer's phone: the order's own, else its customer's (both joined when the order loads).
    const QString telefono = recortado(v.telefonoCliente);
    const QString texto = MetaReglas::mensajeRepartidor(v, p_.drafts, telefono, mapsBase());
    if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(texto);
    if (self)
        FloatingMessages::success(u"Datos del pedido #"_s + v.folio +
                                  u" copiados al portapapeles. Listo para WhatsApp Web."_s);
    // Nothing above awaits, so this statement is what makes the function a coroutine, as its
    // return type requires.
    co_return;
}

QCoro::Task<> PedidoMetaCard::agregarLink(bool esOrigen) {
    // The screen under the card: a card rebuilt meanwhile still lets the action finish.
    QPointer<QWidget> self(contexto_);
    const Venta v = p_.venta;
    const auto recargarDespues = p_.onRecargar;
    // c_ is reached through the card, which may be gone after the dialog, so the container's
    // address is taken beforehand.
    AppContainer* c = &c_;
    const QString extremo = esOrigen ? u"Origen"_s : u"Destino"_s;
    auto* dlg = new QDialog(contexto_);
    dlg->setObjectName(u"dialogoLinkMaps"_s);
    auto* col = new QVBoxLayout(dlg);
    auto* titulo = new QLabel(u"Ingresar enlace de Maps de "_s + extremo, dlg);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    auto* texto = new QLabel(u"Pega el enlace de Google Maps para que el repartidor pueda navegar."_s, dlg);
    texto->setWordWrap(true);
    texto->setProperty("role", u"muted"_s);
    col->addWidget(texto);
    auto* campo = new QPlainTextEdit(recortado(esOrigen ? v.linkOrigen : v.linkDestino), dlg);
    campo->setObjectName(u"campoLinkMaps"_s);
    campo->setPlaceholderText(mapsBase() + u"/..."_s);
    campo->setFixedHeight(campo->fontMetrics().lineSpacing() * 2 + 16);
    col->addWidget(campo);
    QPushButton* guardar = PedidosFilaBotones::agregar(dlg, col, u"Guardar"_s);
    connect(guardar, &QPushButton::clicked, dlg, &QDialog::accept);
    const int r = co_await Navigator::navigatorKey()->showDialog(dlg);
    const QString valor = campo->toPlainText().trimmed();
    if (r != QDialog::Accepted) co_return;
    try {
        const QString id = v.idVenta;
        // Only the edited end carries a value, and nullopt marks the other. Editing the origin
        // sends the typed text as origen and nullopt as destino; a cleared field sends an empty
        // string, which is not the same as nullopt.
        const std::optional<QString> origen = esOrigen ? std::optional<QString>(valor) : std::nullopt;
        const std::optional<QString> destino = esOrigen ? std::nullopt : std::optional<QString>(valor);
        co_await c->get<VentasRepository>().actualizarLinksMandado(id, origen, destino);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al guardar enlace: "_s + textoWhat(e));
        co_return;
    }
    if (!self) co_return;
    FloatingMessages::success(u"Enlace de Maps de "_s + extremo + u" guardado exitosamente."_s);
    if (recargarDespues) recargarDespues();
}

QCoro::Task<> PedidoMetaCard::cambiarMetodoPago() {
    // The screen under the card: a card rebuilt meanwhile still lets the action finish.
    QPointer<QWidget> self(contexto_);
    const auto recargarDespues = p_.onRecargar;
    const Venta v = p_.venta;
    // No repository call follows: the result already says how the change went. cambiado brings a
    // message and a reload, fallo an error message, and another result ends here quietly.
    const auto [resultado, metodo] = co_await DialogoMetodoPagoPedido::mostrar(c_, contexto_, v);
    if (!self) co_return;
    if (resultado == DialogoMetodoPagoPedido::Resultado::cambiado) {
        FloatingMessages::success(u"Método de pago actualizado a "_s + MetaReglas::metodoMayusculas(metodo));
        if (recargarDespues) recargarDespues();
    } else if (resultado == DialogoMetodoPagoPedido::Resultado::fallo) {
        FloatingMessages::error(u"Error al cambiar el método de pago"_s, 4000);
    }
}

// Two coroutines work together. This one waits for the dialog, while the one started by the save
// button writes the courier and calls accept() only when that succeeded. An Accepted result
// therefore means the courier is already stored, and a cancelled dialog does not get as far as the
// refresh.
QCoro::Task<> PedidoMetaCard::asignarRepartidorLocal() {
    // The screen under the card: a card rebuilt meanwhile still lets the action finish.
    QPointer<QWidget> self(contexto_);
    const auto recargarDespues = p_.onRecargar;
    const Venta v = p_.venta;
    auto* repartidores = &c_.get<RepartidoresLocalesProvider>();
    // The order's own business comes first, then the active one. If both are empty the loading is
    // skipped, and the selector opens with what the provider already holds.
    const QString idNegocio =
        !v.idNegocio.isEmpty() ? v.idNegocio : c_.get<ProfileProvider>().idNegocioActivo().value_or(QString());
    if (repartidores && !idNegocio.isEmpty()) repartidores->cargarRepartidores(idNegocio);
    auto* dlg = new QDialog(contexto_);
    dlg->setObjectName(u"dialogoAsignarRepartidor"_s);
    dlg->setMaximumWidth(420);
    dlg->setMinimumWidth(360);
    auto* col = new QVBoxLayout(dlg);
    auto* cabecera = new QHBoxLayout;
    auto* moto = new UiIcono(AppGlyphs::bike(), 22, dlg);
    moto->setColor(PedidosPalette::azul());
    cabecera->addWidget(moto);
    auto* titulo = new QLabel(u"Asignar Repartidor"_s, dlg);
    titulo->setProperty("role", u"title"_s);
    cabecera->addWidget(titulo, 1);
    col->addLayout(cabecera);
    auto* selector = new SelectorRepartidorEntrega(repartidores, recortado(v.nombreRepartidor), dlg);
    col->addWidget(selector);
    QPushButton* guardar = PedidosFilaBotones::agregar(dlg, col, u"Guardar"_s);
    guardar->setObjectName(u"guardarRepartidor"_s);
    AppContainer* c = &c_;
    QPointer<QDialog> guardia(dlg);
    connect(guardar, &QPushButton::clicked, dlg, [c, guardia, selector, guardar, repartidores, v] {
        // The inner lambda captures nothing and takes its data as parameters. A coroutine keeps
        // its parameters in its own frame, but captures belong to the lambda object, which is gone
        // as soon as the click handler returns at the first await.
        [](AppContainer* c, QPointer<QDialog> d, SelectorRepartidorEntrega* sel, QPushButton* btn,
           RepartidoresLocalesProvider* reps, Venta venta) -> QCoro::Task<> {
            const QString nombre = sel->nombre();
            // The name joins the local list before the save, so it stays there even if the save
            // fails. An empty name is not added to the list.
            if (!nombre.isEmpty() && reps) reps->agregarRepartidor(nombre);
            // Stops a second click from starting another save. Only a failure enables the button
            // again, because success closes the dialog.
            btn->setEnabled(false);
            try {
                const QString id = venta.idVenta;
                co_await c->get<VentasRepository>().asignarRepartidorLocal(id, nombre);
            } catch (const std::exception& e) {
                // The dialog stays open so the user can try again or cancel.
                qWarning().noquote() << u"Error asignando repartidor: "_s + textoWhat(e);
                // btn is a plain pointer to a child of the dialog, so the guarded pointer to the
                // dialog tells whether the button still exists.
                if (d) btn->setEnabled(true);
                co_return;
            }
            if (d) d->accept();
        }(c, guardia, selector, guardar, repartidores, v);
    });
    const int r = co_await Navigator::navigatorKey()->showDialog(dlg);
    if (!self || r != QDialog::Accepted) co_return;
    c->get<PedidosProvider>().refresh();
    if (recargarDespues) recargarDespues();
}

QCoro::Task<> PedidoMetaCard::cambiarPropina() {
    const auto recargarDespues = p_.onRecargar;
    const Venta v = p_.venta;
    const std::optional<Venta> nueva = co_await ModalPropinaMesa::show(contexto_, c_, v);
    // The returned order serves only as a sign that the tip was changed; its values are not copied
    // into the card, which relies on the reload.
    if (nueva && recargarDespues) recargarDespues();
}

QCoro::Task<> PedidoMetaCard::cambiarFechaHoraCita() {
    // The screen under the card: a card rebuilt meanwhile still lets the action finish.
    QPointer<QWidget> self(contexto_);
    const auto recargarDespues = p_.onRecargar;
    const Venta v = p_.venta;
    AppContainer* c = &c_;
    const std::optional<bool> r = co_await DialogoCambiarCita::mostrar(c_, contexto_, v);
    // Both nullopt and false stop here; only an explicit true counts as a changed appointment.
    if (r != std::optional<bool>(true)) co_return;
    if (self) FloatingMessages::success(u"Cita actualizada correctamente."_s, 4000);
    // The refresh goes through the container and not the card, so the order list picks up the new
    // date even if the card has been replaced.
    c->get<PedidosProvider>().refresh();
    if (recargarDespues) recargarDespues();
}
