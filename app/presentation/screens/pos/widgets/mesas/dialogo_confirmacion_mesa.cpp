#include "presentation/screens/pos/widgets/mesas/dialogo_confirmacion_mesa.h"

#include <QtWidgets/QPushButton>

#include "core/theme/app_palette.h"

using namespace Qt::StringLiterals;

namespace {
QString colorDe(DialogoConfirmacionMesa::Tono tono) {
    switch (tono) {
    case DialogoConfirmacionMesa::Tono::peligro: return u"@danger"_s;
    case DialogoConfirmacionMesa::Tono::aviso: return u"@amber500"_s;
    case DialogoConfirmacionMesa::Tono::exito: return u"@emerald500"_s;
    case DialogoConfirmacionMesa::Tono::normal: break;
    }
    return u"@primary"_s;
}
}  // namespace

DialogoConfirmacionMesa::DialogoConfirmacionMesa(const QString& titulo, const QString& texto, const QString& no,
                                                 const QString& si, Tono tono, QWidget* parent)
    : DialogoConfirmacion(u"DialogoConfirmacionMesa"_s, titulo, texto, no, si, 460, parent) {
    botonConfirmar()->setStyleSheet(AppPalette::hoja(u"QPushButton{background:%1;color:@white;border:none;border-radius:10px;"
                                                     u"padding:8px 16px;font-weight:700;}"_s.arg(colorDe(tono))));
}

QCoro::Task<bool> DialogoConfirmacionMesa::preguntar(QWidget* context, QString titulo, QString texto, QString no,
                                                     QString si, Tono tono) {
    auto* dialogo = new DialogoConfirmacionMesa(titulo, texto, no, si, tono, context ? context->window() : nullptr);
    const bool confirmado = co_await mostrar(dialogo);
    co_return confirmado;
}
