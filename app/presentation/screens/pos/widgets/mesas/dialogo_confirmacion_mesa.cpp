/*
 * Asks a yes/no question about a table and colours the confirm button by tone. Callers await
 * preguntar, which builds the dialog, hands it to mostrar and returns the answer as a bool.
 */
#include "presentation/screens/pos/widgets/mesas/dialogo_confirmacion_mesa.h"

#include <QtWidgets/QPushButton>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace {
// The normal tone leaves the switch and takes the blue below, as would a value outside the listed
// cases.
QColor colorDe(DialogoConfirmacionMesa::Tono tono) {
    switch (tono) {
    case DialogoConfirmacionMesa::Tono::peligro: return QColor::fromRgba(AppTheme::kDanger);
    case DialogoConfirmacionMesa::Tono::aviso: return QColor::fromRgba(AppPalette::kAmber500);
    case DialogoConfirmacionMesa::Tono::exito: return QColor::fromRgba(AppPalette::kEmerald500);
    case DialogoConfirmacionMesa::Tono::normal: break;
    }
    return QColor::fromRgba(AppTheme::kPrimaryBlue);
}
}  // namespace

DialogoConfirmacionMesa::DialogoConfirmacionMesa(const QString& titulo, const QString& texto, const QString& no,
                                                 const QString& si, Tono tono, QWidget* parent)
    : DialogoConfirmacion(u"DialogoConfirmacionMesa"_s, titulo, texto, no, si, 460, parent) {
    // The base constructor has already run here, so only the button's fill remains to be set.
    UiEstilo::colorRelleno(botonConfirmar(), colorDe(tono));
}

QCoro::Task<bool> DialogoConfirmacionMesa::preguntar(QWidget* context, QString titulo, QString texto, QString no,
                                                     QString si, Tono tono) {
    // The parent is the context's whole window, not the widget itself; a null context gives a
    // dialog without a parent.
    auto* dialogo = new DialogoConfirmacionMesa(titulo, texto, no, si, tono, context ? context->window() : nullptr);
    const bool confirmado = co_await mostrar(dialogo);
    co_return confirmado;
}
