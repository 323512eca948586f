/*
 * Asks the user to confirm a rejection and take down a reason, which may be left blank. The texts
 * come from one of two ready-made sets, and the caller may adjust them before passing them to
 * preguntar. That coroutine builds the dialog, hands it to the navigator and waits for the result
 * code, so callers see a plain optional and not the widget.
 */
#include "presentation/screens/notificaciones/dialogo_rechazo_bandeja.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/notificaciones/notificaciones_estilo.h"

using namespace Qt::StringLiterals;
namespace E = NotificacionesEstilo;

DialogoRechazoBandeja::Textos DialogoRechazoBandeja::pedido() {
    // anchoMaximo is not listed here, so it keeps its default of 440.
    return {u"Rechazar Pedido"_s,
            u"¿Estás seguro de que deseas rechazar este pedido? Esta acción no se puede deshacer."_s, u"Cancelar"_s,
            u"Confirmar Rechazo"_s};
}

DialogoRechazoBandeja::Textos DialogoRechazoBandeja::solicitud() {
    return {u"Rechazar Solicitud"_s, u"¿Deseas rechazar esta solicitud de autorización?"_s, u"Volver"_s,
            u"Rechazar"_s};
}

DialogoRechazoBandeja::DialogoRechazoBandeja(Textos t, QWidget* parent) : QDialog(parent) {
    setObjectName(u"DialogoRechazoBandeja"_s);
    setWindowTitle(t.titulo);
    setMaximumWidth(t.anchoMaximo);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    col->addWidget(E::texto(t.titulo, this, 18, QFont::Bold, AppTheme::kInk));
    col->addWidget(E::texto(t.texto, this, 13, QFont::Normal, AppTheme::kMuted));
    motivo_ = new QLineEdit(this);
    motivo_->setObjectName(u"motivoRechazo"_s);
    motivo_->setPlaceholderText(u"Motivo de rechazo (opcional)…"_s);
    col->addWidget(motivo_);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    auto* no = E::boton(t.cancelar, AppTheme::kMuted, true, this);
    auto* si = E::boton(t.confirmar, AppPalette::kRed500, false, this);
    // With auto-default off on both buttons, Enter in the reason field presses neither, so typing
    // a reason cannot confirm the rejection by accident.
    no->setAutoDefault(false);
    si->setAutoDefault(false);
    fila->addWidget(no);
    fila->addWidget(si);
    col->addLayout(fila);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    connect(si, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<std::optional<QString>> DialogoRechazoBandeja::preguntar(QWidget* context, Textos textos) {
    // The parent is the window around context, not context itself, so the dialog is not tied to
    // the life of a view nested in that window.
    auto* d = new DialogoRechazoBandeja(std::move(textos), context ? context->window() : nullptr);
    QPointer<DialogoRechazoBandeja> guard(d);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(d);
    // The guard covers a dialog destroyed during the wait, for example along with its parent
    // window; that counts as a no.
    if (codigo != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->motivo_->text().trimmed();
}
