/*
 * Draws one waste record as a card and deletes it on request. The constructor builds the card once
 * from its own copy of the record, and no method here redraws it later. The accent and glyph
 * helpers are static, and the registration form uses both so a reason looks the same there. The
 * menu starts confirmarEliminacion, which asks with the text from textoConfirmacion and then hands
 * the record's id and stock flag to the provider. That coroutine can outlive the card, so it works
 * from local copies and checks a guarded pointer before it touches members.
 */
#include "presentation/screens/erp/mermas/merma_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/erp/erp_mermas_provider.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

QColor MermaCard::acentoMotivo(ErpMotivoMerma motivo) {
    switch (motivo) {
        case ErpMotivoMerma::caducidad:
            return QColor::fromRgba(AppPalette::kAmber500);
        case ErpMotivoMerma::rotura:
            return QColor::fromRgba(AppPalette::kRed500);
        case ErpMotivoMerma::derrame:
            return QColor::fromRgba(AppPalette::kCyan500);
        case ErpMotivoMerma::descomposicion:
            return QColor::fromRgba(AppPalette::kLime500);
        case ErpMotivoMerma::consumoInterno:
            return QColor::fromRgba(AppTheme::kBrightBlue);
        // This reason has no colour of its own: it leaves the switch and shares the final return
        // with a value outside the list, so the function has a result for whatever it is given.
        case ErpMotivoMerma::otro:
            break;
    }
    return AppTheme::withAlpha(AppPalette::kWhite, 0.54);
}

QString MermaCard::iconoMotivo(ErpMotivoMerma motivo) {
    switch (motivo) {
        case ErpMotivoMerma::caducidad:
            return AppGlyphs::calendarX();
        case ErpMotivoMerma::rotura:
            return AppGlyphs::hammer();
        case ErpMotivoMerma::derrame:
            return AppGlyphs::droplets();
        case ErpMotivoMerma::descomposicion:
            return AppGlyphs::bug();
        case ErpMotivoMerma::consumoInterno:
            return AppGlyphs::user();
        // Falls through to the question mark below, in the same way as the neutral colour in
        // acentoMotivo.
        case ErpMotivoMerma::otro:
            break;
    }
    return AppGlyphs::helpCircle();
}

// The parameter is moved into merma_, so the body must read merma_ and not merma, which is left in
// a moved-from state.
MermaCard::MermaCard(ErpMerma merma, ErpMermasProvider& mermas, QWidget* parent)
    : QFrame(parent), merma_(std::move(merma)), mermas_(mermas) {
    setObjectName(u"mermaCard"_s);
    UiEstilo::propiedad(this, "card", true);
    const QColor acento = acentoMotivo(merma_.motivo);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 12, 10, 12);
    v->setSpacing(8);

    auto* fila = new QHBoxLayout;
    fila->setSpacing(10);
    auto* mosaico = new UiIcono(iconoMotivo(merma_.motivo), 20, acento, this);
    mosaico->setMosaico(AppTheme::withAlpha(acento.rgba(), 0.16), 40, 10);
    fila->addWidget(mosaico, 0, Qt::AlignTop);
    auto* centro = new QVBoxLayout;
    centro->setSpacing(2);
    auto* producto = new QLabel(merma_.nombreProducto.value_or(u"Producto mermado"_s), this);
    UiEstilo::fuente(producto, AppTokens::kTextBody, QFont::Bold);
    // The Ignored policy keeps a long product name from widening the card: the label takes what
    // the stretch of the centre column gives it, not its full text width.
    producto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    centro->addWidget(producto);
    // A missing variant and an empty name are treated alike, so no bare "Variante: " line appears.
    if (merma_.nombreVariante && !merma_.nombreVariante->isEmpty()) {
        auto* variante = new QLabel(u"Variante: "_s + *merma_.nombreVariante, this);
        variante->setProperty("role", "muted");
        centro->addWidget(variante);
    }
    auto* insignia = new UiTextoColor(merma_.motivo.etiqueta(), acento, this);
    insignia->setFondo(0.15);
    UiEstilo::fuente(insignia, AppTokens::kTextCaption);
    centro->addWidget(insignia, 0, Qt::AlignLeft);
    fila->addLayout(centro, 1);

    auto* derecha = new QVBoxLayout;
    derecha->setSpacing(2);
    // The amount is the total stored in the record, not a product of the two figures in the detail
    // line below it. The minus sign is only text put in front, so a stored loss of 7.50 is passed
    // on as a positive number.
    auto* total =
        new UiTextoColor(u"-"_s + Formato::dinero(merma_.totalPerdida), QColor::fromRgba(AppPalette::kRed400), this);
    total->setObjectName(u"mermaTotal"_s);
    UiEstilo::fuente(total, 15, QFont::Bold);
    total->setAlignment(Qt::AlignRight);
    auto* detalle =
        new QLabel(Formato::cifra(merma_.cantidad) + u" u. × "_s + Formato::dinero(merma_.costoUnitario), this);
    detalle->setObjectName(u"mermaDetalle"_s);
    detalle->setProperty("role", "muted");
    detalle->setAlignment(Qt::AlignRight);
    derecha->addWidget(total);
    derecha->addWidget(detalle);
    fila->addLayout(derecha);

    menu_ = new QPushButton(this);
    menu_->setObjectName(u"mermaMenu"_s);
    UiEstilo::variante(menu_, UiEstilo::Variante::text);
    UiEstilo::compacto(menu_);
    menu_->setIcon(AppIcons::icon(AppGlyphs::moreVertical(), AppTheme::dark().mutedText, 18));
    menu_->setToolTip(u"Opciones"_s);
    auto* opciones = new QMenu(menu_);
    // The returned task is dropped here. A QCoro task starts at once and keeps running without its
    // handle, so the deletion goes on after the menu closes.
    opciones->addAction(u"Eliminar merma (revertir)"_s, this, [this] { confirmarEliminacion(); });
    // popup needs screen coordinates, so the button's lower left corner, x 0 and y equal to its
    // height, is mapped to global. Unlike exec, popup returns at once and starts no nested event
    // loop.
    connect(menu_, &QPushButton::clicked, this, [this, opciones] { opciones->popup(menu_->mapToGlobal(QPoint(0, menu_->height()))); });
    fila->addWidget(menu_, 0, Qt::AlignTop);
    v->addLayout(fila);

    // Notes made only of spaces count as none and add no box. The trim serves this test alone; the
    // label shows the notes as they were stored.
    if (merma_.notas && !merma_.notas->trimmed().isEmpty()) {
        auto* caja = new UiSuperficie(AppTheme::dark().background, {}, AppTokens::kRadiusS, this);
        auto* enCaja = new QVBoxLayout(caja);
        enCaja->setContentsMargins(8, 6, 8, 6);
        auto* notas = new UiTextoColor(u"Notas: "_s + *merma_.notas, AppTheme::dark().mutedText, caja);
        notas->setObjectName(u"mermaNotas"_s);
        notas->setWordWrap(true);
        QFont cursiva = notas->font();
        cursiva.setItalic(true);
        notas->setFont(cursiva);
        enCaja->addWidget(notas);
        v->addWidget(caja);
    }

    auto* linea = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate700), {}, 0, this);
    linea->setFixedHeight(1);
    v->addWidget(linea);
    auto* pie = new QHBoxLayout;
    pie->setSpacing(6);
    pie->addWidget(new UiIcono(AppGlyphs::calendar(), 14, AppTheme::dark().mutedText, this));
    auto* fecha = new QLabel(Formato::fecha(merma_.fecha.date()), this);
    fecha->setProperty("role", "muted");
    pie->addWidget(fecha);
    if (merma_.nombreUsuario) {
        pie->addSpacing(8);
        pie->addWidget(new UiIcono(AppGlyphs::user(), 14, AppTheme::dark().mutedText, this));
        auto* usuario = new QLabel(*merma_.nombreUsuario, this);
        usuario->setProperty("role", "muted");
        pie->addWidget(usuario);
    }
    pie->addStretch(1);
    // The same flag decides the wording of the delete question and is passed to the provider on
    // deletion, so the mark tells the user which records will give units back.
    if (merma_.descontoStock) {
        const QColor verde = QColor::fromRgba(AppPalette::kEmerald500);
        pie->addWidget(new UiIcono(AppGlyphs::check(), 14, verde, this));
        auto* stock = new UiTextoColor(u"Stock descontado"_s, verde, this);
        stock->setObjectName(u"mermaStock"_s);
        UiEstilo::fuente(stock, 12);
        pie->addWidget(stock);
    }
    v->addLayout(pie);
}

// The first sentence appears for every record; the one about returning units is added only when
// the record took stock. It is static and reads only its argument, so the text can be obtained
// without building a card.
QString MermaCard::textoConfirmacion(const ErpMerma& m) {
    QString t = u"Se eliminará el registro de pérdida económica ("_s + m.nombreProducto.value_or(u"producto"_s) + u"). "_s;
    if (m.descontoStock) {
        // Written as a floating-point number: 2 reads 2.0.
        QString n = QString::number(m.cantidad, 'g', 15);
        // The exponent test leaves very large values alone: 1.5 already has its point, 3 becomes
        // 3.0, and 1e+15 stays as it is instead of turning into 1e+15.0.
        if (!n.contains(u'.') && !n.contains(u'e')) n += u".0"_s;
        t += u"Las "_s + n + u" unidades serán devueltas al inventario actual."_s;
    }
    return t;
}

QCoro::Task<> MermaCard::confirmarEliminacion() {
    if (eliminando_) co_return;
    // The card may be destroyed while the dialog or the provider is being awaited. The provider
    // reference and the record are copied to locals because reading mermas_ or merma_ afterwards
    // would go through a dead this.
    QPointer<MermaCard> self(this);
    ErpMermasProvider& mermas = mermas_;
    const ErpMerma m = merma_;
    const bool si = co_await DialogoConfirmarEliminar::preguntar(this, u"¿Eliminar registro de merma?"_s,
                                                                  textoConfirmacion(m), u"Eliminar y Revertir"_s);
    // A refusal and a vanished card end the same way, with nothing deleted. From here to the next
    // await the members can be used.
    if (!si || !self) co_return;
    // Set only once the user has agreed, so a cancelled question leaves the card ready for another
    // try. While it is true, a new call returns at its first line.
    eliminando_ = true;
    menu_->setEnabled(false);
    try {
        co_await mermas.eliminarMerma(m.idMerma, m.descontoStock);
        // The card goes with the record: the message shows whether or not it is still drawn.
        FloatingMessages::success(u"Registro de merma eliminado y stock actualizado."_s, FloatingMessages::kLongMs);
    } catch (const std::exception& e) {
        // The message comes before the check on the card because the user should learn of the
        // failure even if the list has been redrawn. Only the reset below needs a living card;
        // after a success nothing is reset.
        FloatingMessages::error(u"Error al eliminar: "_s + errorText(e));
        if (!self) co_return;
        eliminando_ = false;
        menu_->setEnabled(true);
    }
}
