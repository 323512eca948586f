/*
 * Shows one line of a ticket and lets the user mark it by tapping, unless the row is read-only.
 * The constructor builds the widgets once, and render() refreshes them from item_ whenever
 * setItem() brings a different item. A tap sends the line's id to the sales repository and changes
 * nothing on screen by itself: the check moves only when an updated item arrives through
 * setItem().
 */
#include "presentation/screens/kds/widgets/kds_item_row.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/screens/kds/kds_estilo.h"
#include "presentation/screens/kds/kds_ticket_formato.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_pildora.h"

using namespace Qt::StringLiterals;

KdsItemRow::KdsItemRow(ItemKds item, QString idVenta, QString idNegocio, VentasRepository* ventas, bool soloLectura,
                       QWidget* parent)
    : QFrame(parent), item_(std::move(item)), idVenta_(std::move(idVenta)), idNegocio_(std::move(idNegocio)),
      ventas_(ventas), soloLectura_(soloLectura) {
    setObjectName(u"KdsItemRow"_s);
    if (!soloLectura_) setCursor(Qt::PointingHandCursor);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 6, 0, 6);
    fila->setSpacing(10);
    // A read-only row gets no check mark, which is why render() tests check_ before using it.
    if (!soloLectura_) {
        check_ = new UiIcono(AppGlyphs::circle(), 24, this);
        check_->setObjectName(u"check"_s);
        check_->setFixedSize(24, 24);
        check_->setColor(QColor::fromRgba(AppPalette::kSlate300));
        fila->addWidget(check_, 0, Qt::AlignTop);
    }
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(6);
    titulo_ = new QLabel(this);
    titulo_->setObjectName(u"titulo"_s);
    titulo_->setWordWrap(true);
    extra_ = new UiPildora(u"EXTRA"_s, QColor::fromRgba(AppPalette::kAmber800), this);
    extra_->setTamanoTexto(10);
    extra_->setOpacidadFondo(0.16);
    arriba->addWidget(titulo_, 1);
    arriba->addWidget(extra_, 0, Qt::AlignTop);
    opciones_ = new QLabel(this);
    opciones_->setObjectName(u"opciones"_s);
    opciones_->setWordWrap(true);
    KdsEstilo::texto(opciones_, QColor::fromRgba(AppPalette::kSlate500), AppTokens::kTextCaption + 1, 400);
    nota_ = new QLabel(this);
    nota_->setObjectName(u"nota"_s);
    nota_->setWordWrap(true);
    KdsEstilo::texto(nota_, QColor::fromRgba(AppPalette::kAmber700), AppTokens::kTextCaption + 1, 400, false, true);
    col->addLayout(arriba);
    col->addWidget(opciones_);
    col->addWidget(nota_);
    fila->addLayout(col, 1);
    render();
}

void KdsItemRow::setItem(const ItemKds& item) {
    // An equal item is skipped, so repeated updates of the ticket list do not restyle unchanged
    // rows.
    if (item == item_) return;
    item_ = item;
    render();
}

QString KdsItemRow::titulo() const { return KdsTicketFormato::tituloLinea(item_); }

void KdsItemRow::render() {
    const bool listo = item_.preparado;
    if (check_) {
        // A filled green disc with its check once ready, an empty ring before.
        if (listo && check_->simbolo() != AppGlyphs::check()) {
            check_->setSimbolo(AppGlyphs::check());
            check_->setLado(14);
            check_->setDisco(QColor::fromRgba(AppPalette::kEmerald500), 24);
            check_->setColor(Qt::white);
            check_->setFixedSize(24, 24);
        } else if (!listo && check_->simbolo() != AppGlyphs::circle()) {
            check_->setSimbolo(AppGlyphs::circle());
            check_->setDisco({}, 0);
            check_->setLado(24);
            check_->setColor(QColor::fromRgba(AppPalette::kSlate300));
            check_->setFixedSize(24, 24);
        }
    }
    titulo_->setText(titulo());
    KdsEstilo::texto(titulo_, QColor::fromRgba(listo ? AppPalette::kSlate400 : AppTheme::kInk), AppTokens::kTextButton, 700, listo);
    // The "EXTRA" mark is for added lines still to be prepared, so it goes away once the line is
    // ready.
    extra_->setVisible(item_.esAgregado && !listo);
    opciones_->setText(KdsTicketFormato::opciones(item_));
    opciones_->setVisible(!item_.opciones.isEmpty());
    // An absent note and an empty one are treated alike: the label is cleared and hidden and takes
    // no room in the row.
    const bool conNota = item_.notas && !item_.notas->isEmpty();
    nota_->setText(conNota ? *item_.notas : QString());
    nota_->setVisible(conNota);
}

void KdsItemRow::mousePressEvent(QMouseEvent* event) {
    // Taken here so that the pager under it does not start a drag.
    if (soloLectura_) return QFrame::mousePressEvent(event);
    // Accepting the press also makes this row receive the matching release, which is where the tap
    // is decided.
    event->accept();
}

void KdsItemRow::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release inside the row counts, so sliding off before letting go cancels
    // the tap.
    if (soloLectura_ || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return QFrame::mouseReleaseEvent(event);
    // The task is not awaited, as an event handler cannot suspend; failures are therefore handled
    // inside toggleItem().
    toggleItem();
}

QCoro::Task<> KdsItemRow::toggleItem() {
    // The row may be destroyed while the call is pending, for instance when the ticket leaves the
    // board. The guarded pointer then becomes null.
    QPointer<KdsItemRow> self(this);
    Haptics::selection();
    try {
        // A local copy keeps the id intact if setItem() replaces item_ during the wait.
        const QString idDetalle = item_.id;
        co_await ventas_->marcarItemListo(idDetalle, idNegocio_, idVenta_);
    } catch (const std::exception& e) {
        // The error is shown only if the row still exists; after its destruction the failure
        // passes silently.
        if (self) FloatingMessages::error(u"Error al actualizar item: "_s + errorText(e));
    }
}
