/*
 * Shows one incoming order as a card that opens and closes on a press: a header always, then
 * either a one-line summary or the full detail with contact and decision buttons. The drawing is
 * rebuilt whole by render, never patched. Customer data comes from the inbox's expanded sale, with
 * the card's own sale as fallback, and the amounts prefer the inbox's total for the sale. To avoid
 * needless rebuilds, firma condenses the shown data into a string that actualizar compares with
 * the one last drawn. The static functions at the top take all they need as arguments.
 */
#include "presentation/screens/notificaciones/pos_incoming_order_card.h"

#include <QtCore/QUrlQuery>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/platform/url_launcher.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/notificaciones/notifications_provider.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/screens/notificaciones/notificaciones_estilo.h"
#include "core/theme/app_glyphs.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta_acento.h"

using namespace Qt::StringLiterals;
namespace E = NotificacionesEstilo;

namespace {

struct Modalidad {
    QString etiqueta;
    QString icono;
    QRgb color;
};

// A delivery mode without a case of its own is shown as local, so a new one needs a case here to
// get its own label, icon and colour.
Modalidad modalidad(TipoEntrega t) {
    switch (t) {
    case TipoEntrega::llevar: return {u"Para llevar"_s, AppGlyphs::package(), AppPalette::kOrange500};
    case TipoEntrega::domicilio: return {u"Domicilio"_s, AppGlyphs::bike(), AppPalette::kViolet500};
    case TipoEntrega::agendar: return {u"Agenda"_s, AppGlyphs::calendar(), AppPalette::kAmber500};
    default: return {u"Local"_s, AppGlyphs::utensils(), AppPalette::kCyan500};
    }
}

// An absent method reads as cash, as does one without a case.
QString etiquetaPago(const std::optional<MetodoPago>& m) {
    if (!m) return u"Efectivo"_s;
    switch (*m) {
    case MetodoPago::tarjeta: return u"Tarjeta"_s;
    case MetodoPago::transferencia: return u"Transferencia"_s;
    case MetodoPago::credito: return u"Crédito"_s;
    default: return u"Efectivo"_s;
    }
}

// The method is optional; an order without one is not a transfer.
bool porTransferencia(const Venta& v) { return v.metodoPago && *v.metodoPago == MetodoPago::transferencia; }

// Two units of a product with a variant read like "2x Pizza (Grande)"; an absent or empty variant
// adds no brackets.
QString textoLinea(const DetalleVentaDraft& d) {
    QString t = QString::number(d.cantidad) + u"x "_s + d.nombreProducto;
    if (d.nombreVariante && !d.nombreVariante->isEmpty()) t += u" ("_s + *d.nombreVariante + u")"_s;
    return t;
}

// The address is taken by value because the coroutine can outlive the click that started it: it
// may be suspended in canLaunch when the caller's copy is gone. When the address cannot be opened,
// or a standard exception is thrown, nothing happens on screen.
QCoro::Task<> abrir(QUrl url) {
    try {
        if (co_await UrlLauncher::canLaunch(url)) co_await UrlLauncher::launch(url);
    } catch (const std::exception&) {
    }
}

}  // namespace

// --- Pure rules ---------------------------------------------------------------

QString PosIncomingOrderCard::iniciales(const std::optional<QString>& nombre) {
    // A missing or blank name gives CL. A single word gives its first two letters, so "ana"
    // becomes AN; with more words the first two give one letter each, so "Ana María Ruiz" becomes
    // AM.
    if (!nombre || nombre->trimmed().isEmpty()) return u"CL"_s;
    const QStringList p = nombre->trimmed().toUpper().split(u' ');
    if (p.size() == 1) return p[0].left(2);
    return p[0].left(1) + p[1].left(1);
}

QString PosIncomingOrderCard::tiempoTranscurrido(const QDateTime& creado, const QDateTime& ahora) {
    // The divisions below drop the remainder: 119 seconds is 1 min, 3599 is 59 min and 90000 is 1
    // d. A creation time ahead of the given clock yields a negative number and falls into the
    // first case.
    const qint64 s = creado.secsTo(ahora);
    if (s < 60) return u"hace unos instantes"_s;
    if (s < 3600) return u"hace %1 min"_s.arg(s / 60);
    if (s < 86400) return u"hace %1 h"_s.arg(s / 3600);
    return u"hace %1 d"_s.arg(s / 86400);
}

std::pair<qint64, double> PosIncomingOrderCard::anticipo(int porcentaje, double total) {
    // The deposit is rounded to whole units and the balance takes the rest, so the two add up to
    // the total: 50 % of 125 is 62.5, giving a deposit of 63 and a balance of 62. The floor at
    // zero matters when rounding passes the total: 100 % of 99.5 gives 100 and a balance of 0, not
    // -0.5.
    const qint64 d = qint64(std::round(porcentaje / 100.0 * total));  // halves away from zero
    return {d, std::max(0.0, total - double(d))};
}

QString PosIncomingOrderCard::textoCita(const QDateTime& m) {
    // The month names are fixed, so the text doesn't depend on the system's language. The lookup
    // below uses value(), which gives an empty string for the month 0 of an invalid date instead
    // of reading out of range.
    static const QStringList meses{u"enero"_s, u"febrero"_s, u"marzo"_s, u"abril"_s, u"mayo"_s, u"junio"_s,
                                   u"julio"_s, u"agosto"_s, u"septiembre"_s, u"octubre"_s, u"noviembre"_s,
                                   u"diciembre"_s};
    const QTime t = m.time();
    // Hours 0 and 12 both show as 12, and the AM or PM tells them apart. 13:05 becomes 1:05 PM and
    // 00:30 becomes 12:30 AM; the minutes are padded to two digits.
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return u"Cita: %1 de %2 a las %3:%4 %5"_s.arg(m.date().day())
        .arg(meses.value(m.date().month() - 1))
        .arg(h12)
        .arg(t.minute(), 2, 10, QChar(u'0'))
        .arg(t.hour() < 12 ? u"AM"_s : u"PM"_s);
}

QString PosIncomingOrderCard::digitosTelefono(const QString& telefono) {
    QString d;
    for (QChar c : telefono)
        if (c >= u'0' && c <= u'9') d += c;
    // Keeping the last ten removes a prefix: of twelve digits the first two go. A shorter number
    // is returned as it is, without a check.
    return d.size() > 10 ? d.right(10) : d;
}

QUrl PosIncomingOrderCard::enlaceWhatsApp(const QString& telefono, const QString& mensaje) {
    // The prefix is fixed here, which is why digitosTelefono has to cut any prefix already in the
    // stored number; otherwise it would appear twice.
    QUrl url(u"https://wa.me/52"_s + digitosTelefono(telefono));
    if (!mensaje.isEmpty()) {
        QUrlQuery q;
        // The message is encoded before it enters the query so that an ampersand, a plus or a hash
        // sign in it stays text and doesn't split or end the query. QUrlQuery keeps sequences that
        // are already encoded.
        q.addQueryItem(u"text"_s, QString::fromUtf8(QUrl::toPercentEncoding(mensaje)));
        url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

// Only an appointment paid by transfer mentions the deposit, the same condition under which the
// detail shows the deposit box.
QString PosIncomingOrderCard::etiquetaAceptar(const Venta& v) {
    if (v.tipoEntrega == TipoEntrega::agendar)
        return porTransferencia(v) ? u"Aceptar cita con anticipo"_s : u"Aceptar cita"_s;
    return u"Aceptar pedido"_s;
}

// --- Widget -------------------------------------------------------------------

PosIncomingOrderCard::PosIncomingOrderCard(Variante variante, const NotificationsProvider& inbox,
                                           const NegocioProvider* negocio, Venta venta, Accion onAceptar,
                                           Accion onRechazar, QWidget* parent)
    : QFrame(parent), variante_(variante), inbox_(inbox), negocio_(negocio), venta_(std::move(venta)),
      onAceptar_(std::move(onAceptar)), onRechazar_(std::move(onRechazar)) {
    setObjectName(u"PosIncomingOrderCard"_s);
    setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The card with the delivery mode's strip on its left edge.
    marco_ = new UiTarjetaAcento(QColor::fromRgba(modalidad(venta_.tipoEntrega).color), this, 14);
    col->addWidget(marco_);
    render();
}

// The sale is always replaced, but the widgets are rebuilt only when the signature changes. An
// update that changes nothing shown leaves the buttons and labels in place.
void PosIncomingOrderCard::actualizar(Venta venta) {
    venta_ = std::move(venta);
    if (firma() != firma_) render();
}

// Lists what the card draws from the sale, the inbox and the business. Data newly shown by the
// header or the detail belongs here too, or actualizar won't notice when it changes. The open
// state is left out because setExpandida redraws by itself.
QString PosIncomingOrderCard::firma() const {
    const Venta e = inbox_.getVentaExpandida(venta_);
    // Amounts in centavos: what changes the picture, not a text anybody reads.
    QStringList partes{venta_.idVenta, venta_.folio, QString::number(qRound64(venta_.total * 100)),
                       venta_.metodoPago ? venta_.metodoPago->toDb() : QString(), QString::number(int(venta_.tipoEntrega)),
                       e.nombreClienteMostrador.value_or(venta_.nombreClienteMostrador.value_or(u"\x1"_s)),
                       e.telefonoCliente.value_or(venta_.telefonoCliente.value_or(QString())),
                       (e.agendadoPara ? e.agendadoPara : venta_.agendadoPara).value_or(QDateTime()).toString(Qt::ISODate),
                       e.direccionEntregaSnapshot.value_or(venta_.direccionEntregaSnapshot.value_or(QString())),
                       tiempoTranscurrido(venta_.creadoEn, QDateTime::currentDateTime())};
    // Added only when the inbox has a total, so its arrival changes the signature even when it
    // equals the sale's own.
    if (const auto t = inbox_.getPosTotalForVenta(venta_.idVenta)) partes << QString::number(qRound64(*t * 100));
    if (const auto d = inbox_.getDraftsForVenta(venta_.idVenta))
        for (const DetalleVentaDraft& l : *d)
            partes << textoLinea(l) + l.notas.value_or(QString()) + QString::number(l.opciones.size());
    // The percentage sets the deposit shown for an appointment, so the card must redraw when the
    // business data arrives or changes.
    if (negocio_ && negocio_->negocio()) partes << QString::number(negocio_->negocio()->porcentajeAnticipoReserva);
    // Joined with a control character unlikely in typed text, so that neighbouring values don't
    // run together into the same string.
    return partes.join(u'\x1f');
}

void PosIncomingOrderCard::setExpandida(bool expandida) {
    if (expandida_ == expandida) return;
    expandida_ = expandida;
    render();
}

void PosIncomingOrderCard::mousePressEvent(QMouseEvent* event) {
    // The compact card is one tap target; the expanded one collapses from its header.
    if (!expandida_ || (cabecera_ && cabecera_->geometry().contains(contenido_->mapFrom(this, event->pos()))))
        setExpandida(!expandida_);
    QFrame::mousePressEvent(event);
}

void PosIncomingOrderCard::render() {
    // Taken before drawing, so that actualizar compares later data with the data of this drawing.
    firma_ = firma();
    setProperty("idVenta", venta_.idVenta);
    const Modalidad mod = modalidad(venta_.tipoEntrega);
    marco_->setAcento(QColor::fromRgba(mod.color));
    // The old content is hidden and taken out of the layout at once, but deleted only when control
    // returns to the event loop. A rebuild can start from a press that one of its children passed
    // up, and deleting that child while its event is still being handled would crash.
    if (contenido_) {
        contenido_->hide();
        marco_->contenido()->removeWidget(contenido_);
        contenido_->deleteLater();
    }
    contenido_ = new QWidget(marco_);
    contenido_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* col = new QVBoxLayout(contenido_);
    const int m = variante_ == Variante::telefono ? AppTheme::kSpaceM + 2 : AppTheme::kSpaceM;
    col->setContentsMargins(m, m, m, m);
    col->setSpacing(variante_ == Variante::telefono ? 8 : 6);
    // Also sets the header pointer that mousePressEvent uses, so it runs on each rebuild and
    // before the detail, which goes below it.
    construirCabecera(col);
    if (expandida_) construirDetalle(col);
    marco_->contenido()->addWidget(contenido_);
    contenido_->show();
}

void PosIncomingOrderCard::construirCabecera(QVBoxLayout* col) {
    const bool tel = variante_ == Variante::telefono;
    const Venta e = inbox_.getVentaExpandida(venta_);
    // A field missing in the expanded sale falls back to the card's sale. The detail and the
    // signature choose the same way.
    const std::optional<QString> nombre = e.nombreClienteMostrador ? e.nombreClienteMostrador : venta_.nombreClienteMostrador;
    const QString telefono = (e.telefonoCliente ? e.telefonoCliente : venta_.telefonoCliente).value_or(QString());
    const Modalidad mod = modalidad(venta_.tipoEntrega);

    cabecera_ = new QWidget(contenido_);
    auto* fila = new QHBoxLayout(cabecera_);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(10);
    static const QRgb gradientes[3][2] = {{AppPalette::kAvatarNaranja, AppTheme::kDanger},
                                          {AppTheme::kBrightBlue, AppPalette::kViolet500},
                                          {AppPalette::kEmerald500, AppPalette::kTeal500}};
    // The hash of the sale's identifier picks one of the three gradients, so a card keeps its
    // colours through every rebuild.
    const auto& g = gradientes[qHash(venta_.idVenta) % 3];
    const int d = tel ? (expandida_ ? 42 : 38) : (expandida_ ? 38 : 36);
    // The initials on a round diagonal gradient.
    auto* avatar = new UiSuperficie({}, {}, d / 2, cabecera_);
    avatar->setObjectName(u"avatar"_s);
    avatar->setFixedSize(d, d);
    avatar->setDegradado(QColor::fromRgba(g[0]), QColor::fromRgba(g[1]));
    auto* enAvatar = new QHBoxLayout(avatar);
    enAvatar->setContentsMargins(0, 0, 0, 0);
    auto* inicialesL = new QLabel(iniciales(nombre), avatar);
    inicialesL->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(inicialesL, tel ? 14 : 13, QFont::ExtraBold);
    UiEstilo::colorTexto(inicialesL, QColor::fromRgba(AppPalette::kWhite));
    enAvatar->addWidget(inicialesL);
    fila->addWidget(avatar, 0, Qt::AlignTop);

    auto* medio = new QVBoxLayout;
    medio->setSpacing(2);
    auto* nombreL = E::texto(nombre.value_or(u"Cliente B2C"_s), cabecera_, tel ? 15 : 14, QFont::Bold, AppTheme::kInk);
    nombreL->setObjectName(u"nombreCliente"_s);
    nombreL->setWordWrap(expandida_ && tel);
    // A name that doesn't wrap would otherwise demand its full width and push the amount out; with
    // Ignored the label can shrink and the text is cut.
    if (!nombreL->wordWrap()) nombreL->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    medio->addWidget(nombreL);
    const int px = tel ? 12 : 11;
    const QString tiempo = tiempoTranscurrido(venta_.creadoEn, QDateTime::currentDateTime());
    // A phone icon and the phone, in grey.
    auto telefonoCon = [&](QWidget* padre) {
        auto* w = new QWidget(padre);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(AppTheme::kSpaceXs);
        auto* icono = new UiIcono(AppGlyphs::phone(), px + 1, w);
        icono->setColor(QColor::fromRgba(AppTheme::kMuted));
        h->addWidget(icono);
        h->addWidget(E::texto(telefono, w, px, QFont::Normal, AppTheme::kMuted));
        return w;
    };
    // One line that does not wrap: [phone ·] the mode's pill · the time, at their natural
    // widths from the left, clipped at the card's edge.
    auto* linea = new QWidget(cabecera_);
    linea->setObjectName(u"lineaCliente"_s);
    // The strip has a parent but sits in no layout, so it keeps its natural width and the line
    // around it clips what doesn't fit.
    auto* tira = new QWidget(linea);
    auto* enLinea = new QHBoxLayout(tira);
    enLinea->setContentsMargins(0, 0, 0, 0);
    enLinea->setSpacing(AppTheme::kSpaceXs);
    // Open, the phone gets a row of its own above the line; closed, it shares the line with the
    // pill and the time. Without a phone neither it nor the separating dot is drawn.
    if (expandida_) {
        if (!telefono.isEmpty()) medio->addWidget(telefonoCon(cabecera_));
    } else if (!telefono.isEmpty()) {
        enLinea->addWidget(telefonoCon(tira));
        enLinea->addWidget(E::texto(u"·"_s, tira, px, QFont::Normal, AppTheme::kMuted));
    }
    auto* pill = new UiPildora(mod.etiqueta.toUpper(), QColor::fromRgba(mod.color), tira);
    pill->setIcono(mod.icono);
    pill->setTamanoTexto(px - 1);
    enLinea->addWidget(pill);
    enLinea->addWidget(E::texto(u"· "_s + tiempo, tira, px, QFont::Normal, AppTheme::kMuted));
    // Wrapping must be off in all labels, nested ones such as the phone's included, before the
    // strip is measured; a wrapping label would report another size.
    for (QLabel* l : tira->findChildren<QLabel*>()) l->setWordWrap(false);
    tira->adjustSize();
    // With no layout inside, the line has no height of its own and would collapse, so it takes the
    // strip's measured height. The Ignored width lets it be narrower than the strip.
    linea->setMinimumHeight(tira->height());
    linea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    medio->addWidget(linea);
    fila->addLayout(medio, 1);

    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(0);
    // The inbox's total for this sale goes first; the sale's own total is shown until there is
    // one.
    const double monto = inbox_.getPosTotalForVenta(venta_.idVenta).value_or(venta_.total);
    auto* montoL = E::texto(Formato::pesosEnteros(monto), cabecera_, tel ? 17 : 16, QFont::Bold, AppTheme::kInk);
    montoL->setObjectName(u"montoPedido"_s);
    montoL->setAlignment(Qt::AlignRight);
    montoL->setWordWrap(false);
    derecha->addWidget(montoL);
    const bool transf = porTransferencia(venta_);
    auto* pago = E::texto(etiquetaPago(venta_.metodoPago), cabecera_, 11, transf ? QFont::Bold : QFont::Normal,
                          transf ? AppPalette::kIndigo600 : AppTheme::kMuted);
    pago->setAlignment(Qt::AlignRight);
    pago->setWordWrap(false);
    derecha->addWidget(pago);
    fila->addLayout(derecha);
    auto* flecha = new UiIcono(expandida_ ? AppGlyphs::chevronUp() : AppGlyphs::chevronDown(), 18, cabecera_);
    flecha->setColor(QColor::fromRgba(AppTheme::kMuted));
    fila->addWidget(flecha, 0, Qt::AlignTop);
    col->addWidget(cabecera_);

    if (!expandida_) {
        const std::optional<NotificationsProvider::Drafts> drafts = inbox_.getDraftsForVenta(venta_.idVenta);
        QString resumen = u"Cargando detalles…"_s;
        // Absent and empty lines are treated alike: both keep the loading text, here and in the
        // detail.
        if (drafts && !drafts->isEmpty()) {
            QStringList partes;
            for (const DetalleVentaDraft& l : *drafts) partes << textoLinea(l);
            resumen = partes.join(u" · "_s);
        }
        auto* r = E::texto(resumen, contenido_, 12, QFont::Normal, AppTheme::kMuted);
        r->setObjectName(u"resumenLineas"_s);
        r->setWordWrap(false);
        r->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The label was only just created and has no real width yet, so the text is shortened to a
        // fixed one. The Ignored width policy covers cards that are narrower still.
        r->setText(r->fontMetrics().elidedText(resumen, Qt::ElideRight, tel ? 320 : 300));
        col->addWidget(r);
    }
}

// Builds from top to bottom: lines, address, transfer box, appointment, contact buttons and
// decision. Each middle part appears only when its data exists; the decision buttons are always
// there, even while the lines are loading.
void PosIncomingOrderCard::construirDetalle(QVBoxLayout* col) {
    const bool tel = variante_ == Variante::telefono;
    const Venta e = inbox_.getVentaExpandida(venta_);
    const std::optional<QString> nombre = e.nombreClienteMostrador ? e.nombreClienteMostrador : venta_.nombreClienteMostrador;
    const QString telefono = (e.telefonoCliente ? e.telefonoCliente : venta_.telefonoCliente).value_or(QString());
    const std::optional<QDateTime> cita = e.agendadoPara ? e.agendadoPara : venta_.agendadoPara;
    const bool agenda = venta_.tipoEntrega == TipoEntrega::agendar;
    const bool transf = porTransferencia(venta_);

    col->addWidget(UiEstilo::divisor(contenido_));

    const std::optional<NotificationsProvider::Drafts> drafts = inbox_.getDraftsForVenta(venta_.idVenta);
    if (!drafts || drafts->isEmpty()) {
        auto* fila = new QHBoxLayout;
        fila->addWidget(AuthWidgets::spinner(contenido_, 14));
        auto* t = E::texto(u"Cargando detalles del pedido…"_s, contenido_, 12, QFont::Normal, AppTheme::kMuted);
        QFont f = t->font();
        f.setItalic(true);
        t->setFont(f);
        fila->addWidget(t, 1);
        col->addLayout(fila);
    } else {
        for (const DetalleVentaDraft& l : *drafts) {
            QString t = textoLinea(l);
            if (l.notas && !l.notas->isEmpty()) t += u" · \""_s + *l.notas + u"\""_s;
            col->addWidget(E::texto(t, contenido_, tel ? 13 : 12, QFont::DemiBold, AppTheme::kInk));
            if (!l.opciones.isEmpty()) {
                QStringList nombres;
                for (const QJsonObject& o : l.opciones) {
                    // An option without a text under this key is left out of the list.
                    const QString n = o.value(u"nombre"_s).toString();
                    if (!n.isEmpty()) nombres << n;
                }
                auto* op = E::texto(u"• "_s + nombres.join(u" · "_s), contenido_, 12, QFont::Normal, AppTheme::kMuted);
                op->setContentsMargins(14, 0, 0, 0);
                col->addWidget(op);
            }
        }
    }
    const QString direccion = (e.direccionEntregaSnapshot ? e.direccionEntregaSnapshot : venta_.direccionEntregaSnapshot).value_or(QString());
    if (!direccion.isEmpty()) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(AppTheme::kSpaceXs);
        auto* pin = new UiIcono(AppGlyphs::mapPin(), 14, contenido_);
        pin->setColor(QColor::fromRgba(AppTheme::kInk));
        fila->addWidget(pin, 0, Qt::AlignTop);
        auto* d = E::texto(direccion, contenido_, 12, QFont::Normal, AppTheme::kInk);
        d->setWordWrap(tel);
        fila->addWidget(d, 1);
        col->addLayout(fila);
    }
    if (transf) {
        auto* caja = new UiSuperficie({}, {}, 10, contenido_);
        caja->setObjectName(u"cajaTransferencia"_s);
        auto* c = new QVBoxLayout(caja);
        if (agenda) {
            // Until the business data is available the deposit is worked out at 50 %. For a total
            // of 300 the box then shows a deposit of 150 and a balance of 150.
            const int p = negocio_ && negocio_->negocio() ? negocio_->negocio()->porcentajeAnticipoReserva : 50;
            const double t = inbox_.getPosTotalForVenta(venta_.idVenta).value_or(venta_.total);
            const auto [dep, saldo] = anticipo(p, t);
            caja->setColores(AppTheme::withAlpha(AppPalette::kEmerald500, 0.10));
            auto* a = E::texto(u"Anticipo Requerido (%1%): %2 · Saldo: %3"_s.arg(p).arg(Formato::pesosEnteros(double(dep)),
                                                                                   Formato::pesosEnteros(saldo)),
                               caja, 13, QFont::Bold, AppPalette::kEmerald700);
            a->setObjectName(u"anticipo"_s);
            c->addWidget(a);
            c->addWidget(E::texto(tel ? u"Verifica el comprobante de transferencia en WhatsApp antes de confirmar la cita."_s
                                      : u"Verifica el comprobante del anticipo en WhatsApp."_s,
                                  caja, 11, QFont::Normal, AppPalette::kEmerald700));
        } else {
            caja->setColores(AppTheme::withAlpha(AppPalette::kIndigo600, 0.10));
            c->addWidget(E::texto(u"Pago por Transferencia · Revisa el comprobante del cliente antes de preparar."_s, caja,
                                  12, QFont::DemiBold, AppPalette::kIndigo600));
        }
        col->addWidget(caja);
    }
    // An appointment order without a date shows no line, and a date on an order of another kind is
    // not shown.
    if (agenda && cita) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(AppTheme::kSpaceXs);
        auto* icono = new UiIcono(modalidad(TipoEntrega::agendar).icono, 14, contenido_);
        icono->setColor(QColor::fromRgba(AppPalette::kAmber700));
        fila->addWidget(icono, 0, Qt::AlignTop);
        auto* c = E::texto(textoCita(*cita), contenido_, 12, QFont::DemiBold, AppPalette::kAmber700);
        c->setObjectName(u"textoCita"_s);
        c->setWordWrap(tel);
        fila->addWidget(c, 1);
        col->addLayout(fila);
    }
    // The contact buttons depend on payment and mode. A transfer gets one WhatsApp button with a
    // prepared message; an appointment paid otherwise gets a call button and a WhatsApp button
    // without a message. Other orders get none, even with a phone.
    if (!telefono.isEmpty()) {
        const QString n = nombre.value_or(QString());
        if (transf) {
            const QString mensaje = agenda ? u"Hola "_s + n + u", te contactamos sobre tu cita #"_s + venta_.folio +
                                                 u" y el comprobante del anticipo."_s
                                           : u"Hola "_s + n + u", te contactamos sobre tu pedido #"_s + venta_.folio +
                                                 u" pagado por transferencia."_s;
            auto* w = E::boton(u"WhatsApp: "_s + telefono + u"\n"_s +
                                   (agenda ? u"Confirmar anticipo de cita"_s : u"Confirmar comprobante de transferencia"_s),
                               AppPalette::kEmerald600, false, contenido_);
            w->setIcono(AppGlyphs::message());
            w->setObjectName(u"botonWhatsApp"_s);
            w->setEncogible();
            const QUrl url = enlaceWhatsApp(telefono, mensaje);
            // The link is copied into the connection, so it doesn't depend on later changes to the
            // sale. The task is dropped on purpose: it starts at once and runs on without anyone
            // awaiting it.
            connect(w, &QPushButton::clicked, w, [url] { (void)abrir(url); });
            col->addWidget(w);
        } else if (agenda) {
            auto* fila = new QHBoxLayout;
            auto* llamar = E::boton(u"Llamar"_s, AppTheme::kPrimaryBlue, true, contenido_);
            llamar->setIcono(AppGlyphs::phone());
            llamar->setObjectName(u"botonLlamar"_s);
            // In this block the name stands for the call link and hides the phone layout flag of
            // the same name above.
            const QUrl tel = QUrl(u"tel:"_s + digitosTelefono(telefono));
            connect(llamar, &QPushButton::clicked, llamar, [tel] { (void)abrir(tel); });
            auto* w = E::boton(u"WhatsApp: "_s + telefono, AppPalette::kEmerald600, false, contenido_);
            w->setIcono(AppGlyphs::message());
            w->setObjectName(u"botonWhatsApp"_s);
            w->setEncogible();
            const QUrl url = enlaceWhatsApp(telefono);
            connect(w, &QPushButton::clicked, w, [url] { (void)abrir(url); });
            fila->addWidget(llamar, 1);
            fila->addWidget(w, 1);
            col->addLayout(fila);
        }
    }
    auto* acciones = new QHBoxLayout;
    acciones->setSpacing(AppTheme::kSpaceS);
    auto* rechazar = E::boton(u"Rechazar"_s, AppPalette::kRed500, true, contenido_);
    rechazar->setObjectName(u"rechazarPedido"_s);
    auto* aceptar = E::boton(etiquetaAceptar(venta_), AppPalette::kEmerald500, false, contenido_);
    aceptar->setObjectName(u"aceptarPedido"_s);
    // Both buttons read the card's stored action at the moment of the click; an empty one makes
    // the button do nothing. The card doesn't change or disable itself afterwards, so what follows
    // is up to the action's owner.
    connect(rechazar, &QPushButton::clicked, this, [this] {
        if (onRechazar_) onRechazar_();
    });
    connect(aceptar, &QPushButton::clicked, this, [this] {
        if (onAceptar_) onAceptar_();
    });
    rechazar->setEncogible();
    aceptar->setEncogible();
    acciones->addWidget(rechazar, 1);
    // Accepting gets twice the stretch of rejecting, as its label can be much longer.
    acciones->addWidget(aceptar, 2);
    col->addLayout(acciones);
}
