/*
 * Draws one authorisation request as a card whose colour, icon, texts and buttons follow from the
 * request's state and type. The constructor reads the request once and no method refreshes it, so
 * a changed request needs a new card. The static helpers derive the texts and amounts without
 * touching a widget, and the top amount and the cash box both take their figures from arqueo. The
 * card decides nothing itself: its buttons only call the actions it was given.
 */
#include "presentation/screens/notificaciones/pos_cancel_request_card.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/screens/notificaciones/notificaciones_estilo.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pildora.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta_acento.h"

using namespace Qt::StringLiterals;
namespace E = NotificacionesEstilo;

namespace {

// The state goes before the type: an approved closing is green, not blue. Only a request that is
// neither approved nor rejected is coloured by type. The strip, the pill and the name of whoever
// decided share this colour.
QRgb colorEstado(const SolicitudCancelacion& s) {
    if (s.esAprobada()) return AppPalette::kEmerald500;
    if (s.esRechazada()) return AppPalette::kRed500;
    return s.esCierreCaja() ? AppTheme::kPrimaryBlue : AppPalette::kAmber500;
}

// Splits at exactly zero, as textoDiferencia does, so the chip's colour and its wording agree.
QRgb colorDiferencia(double d) {
    if (d > 0) return AppPalette::kEmerald500;
    if (d < 0) return AppPalette::kRed500;
    return AppTheme::kPrimaryBlue;
}

}  // namespace

// The object starts empty, so a draft that is absent, empty, unreadable or not a JSON object leads
// to the same fallbacks and never to an error.
PosCancelRequestCard::Arqueo PosCancelRequestCard::arqueo(const SolicitudCancelacion& s) {
    QJsonObject o;
    if (s.draftJson && !s.draftJson->isEmpty()) {
        const QJsonDocument d = QJsonDocument::fromJson(s.draftJson->toUtf8());
        if (d.isObject()) o = d.object();
    }
    // Only a real JSON number counts; a missing key, a null or a number written as a string gives
    // the fallback.
    auto numero = [&](const char* k, double otro) {
        const QJsonValue v = o.value(QString::fromLatin1(k));
        return v.isDouble() ? v.toDouble() : otro;
    };
    Arqueo a;
    a.contado = numero("efectivo_contado", s.totalNuevo);
    a.esperado = numero("efectivo_esperado", s.total);
    // Must come last, because its fallback subtracts the two figures just settled. With 1500
    // counted, 1490 expected and no stored difference it gives 10; a stored difference is taken as
    // it is.
    a.diferencia = numero("diferencia", a.contado - a.esperado);
    return a;
}

// The sign is written here and the formatter gets a positive amount, so -1500 becomes a minus
// followed by the text for 1500.
QString PosCancelRequestCard::textoDiferencia(double d) {
    if (d > 0) return u"+"_s + E::dinero(d) + u" (Sobrante)"_s;
    if (d < 0) return u"-"_s + E::dinero(-d) + u" (Faltante)"_s;
    return u"$0.00 (Exacto / Cuadrado)"_s;
}

// The first matching type wins; a request that is none of the three reads as the cancellation of a
// whole sale.
QString PosCancelRequestCard::etiquetaTipo(const SolicitudCancelacion& s) {
    if (s.esCierreCaja()) return u"CIERRE DE CAJA"_s;
    if (s.esSalidaCaja()) return u"SALIDA DE EFECTIVO"_s;
    if (s.esParcial()) return u"PRODUCTO(S) CANCELADO(S)"_s;
    return u"VENTA CANCELADA"_s;
}

// Pending is the remainder here: a state that is neither approved nor rejected gets this text.
QString PosCancelRequestCard::etiquetaEstado(const SolicitudCancelacion& s) {
    if (s.esAprobada()) return u"APROBADA"_s;
    if (s.esRechazada()) return u"RECHAZADA"_s;
    return u"PENDIENTE DE AUTORIZACIÓN"_s;
}

// Partial and whole cancellations share the folio title; the pill's type label tells them apart.
QString PosCancelRequestCard::titulo(const SolicitudCancelacion& s) {
    if (s.esCierreCaja()) return u"Cierre de Turno · "_s + s.solicitadoPor;
    if (s.esSalidaCaja()) return u"Salida de Dinero en Caja"_s;
    return u"Pedido Folio #"_s + s.folio;
}

// Outside closings this is the request's total. A closing shows the counted cash, but a count of
// zero gives way to the expected cash: 0 counted and 800 expected shows 800.
double PosCancelRequestCard::montoPrincipal(const SolicitudCancelacion& s) {
    if (!s.esCierreCaja()) return s.total;
    const Arqueo a = arqueo(s);
    return a.contado > 0 ? a.contado : a.esperado;
}

PosCancelRequestCard::PosCancelRequestCard(SolicitudCancelacion s, Accion onDescartar, Accion onAprobar,
                                           Accion onRechazar, QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"PosCancelRequestCard"_s);
    setProperty("idSolicitud", s.id);
    const QRgb color = colorEstado(s);
    // The card with the state's strip on its left edge.
    auto* marco = new QVBoxLayout(this);
    marco->setContentsMargins(0, 0, 0, 0);
    auto* tarjeta = new UiTarjetaAcento(QColor::fromRgba(color), this, 12);
    marco->addWidget(tarjeta);
    auto* cuerpo = new QWidget(tarjeta);
    tarjeta->contenido()->addWidget(cuerpo);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceM);
    col->setSpacing(6);

    auto* fila = new QHBoxLayout;
    // Tests the states in the same order as colorEstado, so icon and colour match.
    const QString icono = s.esAprobada() ? AppGlyphs::checkCircle() : s.esRechazada() ? AppGlyphs::xCircle() : AppGlyphs::clock();
    auto* pill = new UiPildora(etiquetaTipo(s) + u" · "_s + etiquetaEstado(s), QColor::fromRgba(color), this);
    pill->setIcono(icono);
    pill->setObjectName(u"estadoSolicitud"_s);
    // Type and state together can be long, as in a partial cancellation still pending. The pill
    // therefore wraps and takes the spare width, while the amount beside it stays on one line.
    pill->etiqueta()->setWordWrap(true);
    pill->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    fila->addWidget(pill, 1);
    auto* monto = E::texto(E::dinero(montoPrincipal(s)), this, 16, QFont::Bold, AppTheme::kInk);
    monto->setObjectName(u"montoSolicitud"_s);
    monto->setWordWrap(false);
    fila->addWidget(monto);
    col->addLayout(fila);

    col->addWidget(E::texto(titulo(s), this, 15, QFont::Bold, AppTheme::kInk));
    if (s.nombreMesa) col->addWidget(E::texto(u"Mesa: "_s + *s.nombreMesa, this, 13, QFont::Normal, AppTheme::kMuted));
    col->addWidget(E::texto(u"Solicitante: "_s + s.solicitadoPor, this, 13, QFont::Normal, AppTheme::kMuted));
    auto* motivo = E::texto(u"Motivo: \""_s + s.motivo + u"\""_s, this, 13, QFont::Normal, AppTheme::kMuted);
    QFont f = motivo->font();
    f.setItalic(true);
    motivo->setFont(f);
    col->addWidget(motivo);
    if (s.autorizadoPor) {
        // A decision stored without its method is shown as made by ADMIN.
        const QString metodo = s.autorizadoMetodo ? s.autorizadoMetodo->toUpper() : u"ADMIN"_s;
        auto* por = new QLabel(this);
        por->setWordWrap(true);
        por->setTextFormat(Qt::RichText);
        // The label is rich text, so the name and the method are escaped; a name containing an
        // angle bracket then shows as typed. Passing the values in a single arg call also keeps a
        // percent sign in one of them from being taken as a placeholder.
        por->setText(u"<span style='color:%1'>%2</span><b style='color:%3'>%4 (%5)</b>"_s.arg(
            E::colorHtml(AppTheme::kMuted), s.esAprobada() ? u"Autorizado por: "_s : u"Revisado por: "_s, E::colorHtml(color),
            s.autorizadoPor->toHtmlEscaped(), metodo.toHtmlEscaped()));
        col->addWidget(por);
    }
    if (s.esCierreCaja()) {
        // Read again from the same request, so the box agrees with the amount at the top.
        const Arqueo a = arqueo(s);
        auto* caja = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate50), QColor::fromRgba(AppPalette::kSlate200), 10, this);
        caja->setObjectName(u"arqueo"_s);
        auto* c = new QVBoxLayout(caja);
        c->addWidget(E::texto(u"ARQUEO Y CONCILIACIÓN DE EFECTIVO"_s, caja, 11, QFont::Bold, AppTheme::kMuted));
        auto* cifras = new QHBoxLayout;
        auto* izq = new QVBoxLayout;
        izq->addWidget(E::texto(u"Efectivo Contado (Físico)"_s, caja, 12, QFont::Normal, AppTheme::kMuted));
        izq->addWidget(E::texto(E::dinero(a.contado), caja, 15, QFont::Bold, AppTheme::kInk));
        auto* der = new QVBoxLayout;
        auto* e1 = E::texto(u"Efectivo Esperado (Sistema)"_s, caja, 12, QFont::Normal, AppTheme::kMuted);
        e1->setAlignment(Qt::AlignRight);
        der->addWidget(e1);
        auto* e2 = E::texto(E::dinero(a.esperado), caja, 15, QFont::Bold, AppTheme::kPrimaryBlue);
        e2->setAlignment(Qt::AlignRight);
        der->addWidget(e2);
        cifras->addLayout(izq, 1);
        cifras->addLayout(der, 1);
        c->addLayout(cifras);
        c->addWidget(UiEstilo::divisor(caja));
        auto* dif = new QHBoxLayout;
        dif->addWidget(E::texto(u"Diferencia de Arqueo:"_s, caja, 12, QFont::DemiBold, AppTheme::kInk));
        const QRgb cd = colorDiferencia(a.diferencia);
        auto* chip = new UiPildora(textoDiferencia(a.diferencia), QColor::fromRgba(cd), caja);
        chip->setOpacidadFondo(0.12);
        chip->setTamanoTexto(12);
        chip->setObjectName(u"chipDiferencia"_s);
        dif->addStretch();
        dif->addWidget(chip);
        c->addLayout(dif);
        col->addWidget(caja);
    }
    // A partial cancellation without a list of products shows no box, and so no new total either.
    if (s.esParcial() && !s.itemsEliminados.isEmpty()) {
        auto* caja = new UiSuperficie(AppTheme::withAlpha(AppPalette::kRed500, 0.08), {}, 10, this);
        caja->setObjectName(u"productosEliminar"_s);
        auto* c = new QVBoxLayout(caja);
        c->addWidget(E::texto(u"Productos a eliminar:"_s, caja, 12, QFont::Bold, AppPalette::kRed500));
        for (const QString& item : s.itemsEliminados)
            c->addWidget(E::texto(u"• "_s + item, caja, 12, QFont::Normal, AppTheme::kInk));
        c->addWidget(E::texto(u"Nuevo total: "_s + E::dinero(s.totalNuevo), caja, 12, QFont::Bold, AppTheme::kInk));
        col->addWidget(caja);
    }
    col->addWidget(UiEstilo::divisor(this));
    auto* acciones = new QHBoxLayout;
    acciones->setSpacing(AppTheme::kSpaceS);
    // The decision buttons need both a pending request and an approve action. In every other case
    // only the acknowledge button appears, even when a reject action was passed. Rejecting is
    // optional beside approving.
    if (s.esPendiente() && onAprobar) {
        if (onRechazar) {
            auto* rechazar = E::boton(u"Rechazar"_s, AppPalette::kRed500, true, this);
            // The callback is copied into the connection and was tested above; calling an empty
            // std::function would throw.
            connect(rechazar, &QPushButton::clicked, this, [onRechazar] { onRechazar(); });
            acciones->addWidget(rechazar, 1);
        }
        auto* aprobar = E::boton(s.esCierreCaja() ? u"Aprobar Cierre"_s : u"Aprobar"_s, AppPalette::kEmerald500, false, this);
        connect(aprobar, &QPushButton::clicked, this, [onAprobar] { onAprobar(); });
        acciones->addWidget(aprobar, 1);
    } else {
        auto* entendido = E::boton(u"Entendido"_s, AppTheme::kPrimaryBlue, true, this);
        // Here the action may be empty, so it is tested on the click and the button then does
        // nothing.
        connect(entendido, &QPushButton::clicked, this, [onDescartar] {
            if (onDescartar) onDescartar();
        });
        acciones->addWidget(entendido, 1);
    }
    col->addLayout(acciones);
}
