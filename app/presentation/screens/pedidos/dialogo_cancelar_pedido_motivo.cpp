/*
 * Asks for a cancellation reason and returns the text; it does not cancel the order itself. The
 * quick-reason chips and the user's typing both end up in campo_, which is the single source for
 * motivo(). mostrar() opens the dialog, waits for it and reads the reason once it has been
 * accepted.
 */
#include "presentation/screens/pedidos/dialogo_cancelar_pedido_motivo.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

// folio is used as given in the window title and heading, so any "#" or similar mark has to come
// from the caller. The amount matters only for scheduled orders.
DialogoCancelarPedidoMotivo::DialogoCancelarPedidoMotivo(bool esAgendado, QString folio, double montoPagado,
                                                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"dialogoCancelarPedidoMotivo"_s);
    setWindowTitle(u"Cancelar "_s + folio);
    setMaximumWidth(520);
    auto* col = new QVBoxLayout(this);
    col->setSpacing(AppTokens::kSpaceM);
    col->addWidget(new UiTexto(u"Cancelar "_s + folio, UiEstilo::Rol::title, this));
    if (esAgendado) {
        auto* nota = new UiAviso(UiEstilo::Tono::warning, this);
        nota->setObjectName(u"notaAgendado"_s);
        nota->setIcono(AppGlyphs::calendar());
        // The text depends on whether anything was paid. With 150 paid, it names that amount as a
        // deposit the business keeps; with 0, it speaks only of the freed slot, so no empty
        // deposit is mentioned.
        nota->setText(montoPagado > 0
                          ? u"Al cancelar, el horario agendado quedará disponible. El anticipo ("_s +
                                Formato::dineroSinSeparador(montoPagado) + u") se conserva en caja del negocio."_s
                          : u"Al cancelar, el horario agendado quedará inmediatamente disponible en la agenda."_s);
        col->addWidget(nota);
    }
    auto* aviso = new UiTexto(u"Esta acción no se puede deshacer. El pedido pasará a estado \"cancelado\" o "
                              "\"rechazado\" y se quitará del KDS."_s,
                              UiEstilo::Rol::body, this);
    aviso->setWordWrap(true);
    col->addWidget(aviso);
    col->addWidget(new UiTexto(u"Motivos rápidos:"_s, UiEstilo::Rol::label, this));
    // The chips wrap onto a second row on a phone.
    auto* chips = new QWidget(this);
    auto* rapidos = new FlowLayout(chips, AppTokens::kSpaceS, AppTokens::kSpaceS);
    rapidos->setContentsMargins(0, 0, 0, 0);
    campo_ = new QTextEdit(this);
    for (const QString& m : {u"Sin inventario / stock"_s, u"Sin repartidores"_s, u"Fuera de horario"_s,
                             u"Mucha demanda"_s}) {
        auto* chip = new UiBoton(m, UiEstilo::Variante::secondary, chips);
        chip->setTamano(UiEstilo::Tamano::small);
        UiEstilo::propiedad(chip, "chip", true);
        // Replaces the whole field, so a chip tapped after typing discards the typed text, and a
        // second chip overwrites the first. The user can still edit the result. m is captured by
        // value because the loop's list is gone by the time of a click.
        connect(chip, &QPushButton::clicked, this, [this, m] { campo_->setPlainText(m); });
        rapidos->addWidget(chip);
    }
    col->addWidget(chips);
    campo_->setPlaceholderText(u"Escribe un motivo personalizado..."_s);
    // Pasted text loses its formatting, in keeping with a reason that is read back as plain text.
    campo_->setAcceptRichText(false);
    // Two lines at most, then it scrolls.
    campo_->setFixedHeight(campo_->fontMetrics().lineSpacing() * 2 + 20);
    col->addWidget(campo_);
    auto* botones = new QHBoxLayout;
    auto* volver = new UiBoton(u"Volver"_s, UiEstilo::Variante::text, this);
    auto* cancelar = new UiBoton(u"Cancelar pedido"_s, UiEstilo::Variante::danger, this);
    connect(volver, &QPushButton::clicked, this, &QDialog::reject);
    // Accepts without checking the field, so a reason is optional and the caller must cope with an
    // empty one.
    connect(cancelar, &QPushButton::clicked, this, &QDialog::accept);
    botones->addStretch(1);
    botones->addWidget(volver);
    botones->addWidget(cancelar);
    col->addLayout(botones);
}

// Trims both ends, so a field holding just spaces or line breaks counts as empty. Line breaks
// inside the text are kept.
QString DialogoCancelarPedidoMotivo::motivo() const { return campo_->toPlainText().trimmed(); }

// An empty string means the user confirmed without a reason, while no value means the user backed
// out. Callers must test for the value itself and not for empty text, or a confirmed cancellation
// would be dropped.
QCoro::Task<std::optional<QString>> DialogoCancelarPedidoMotivo::mostrar(QWidget* context, bool esAgendado,
                                                                         QString folio, double montoPagado) {
    auto* dlg = new DialogoCancelarPedidoMotivo(esAgendado, std::move(folio), montoPagado, context);
    // The dialog could be destroyed during the wait. The guarded pointer then turns null, and the
    // answer is the same as for backing out, because the text can no longer be read.
    QPointer<DialogoCancelarPedidoMotivo> d(dlg);
    const int r = co_await Navigator::navigatorKey()->showDialog(dlg);
    if (r != QDialog::Accepted || !d) co_return std::nullopt;
    co_return d->motivo();
}
