/*
 * Builds the small widgets and the closing-hour text of a session summary, as static helpers with
 * no state; each widget belongs to the parent passed in.
 */
#include "presentation/screens/caja/corte_resumen_view.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

#include "presentation/screens/caja/corte_caja_formato.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

QLabel* CorteResumenView::etiqueta(const QString& texto, const CajaEstilo::Letra& letra, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    // Plain text keeps Qt from guessing rich text, so a name holding "<b>" shows those characters
    // literally.
    l->setTextFormat(Qt::PlainText);
    CajaEstilo::aplicar(l, letra);
    return l;
}

QLabel* CorteResumenView::insigniaEstado(bool abierta, QWidget* parent) {
    return new UiChip(abierta ? u"ABIERTA"_s : u"CERRADA"_s, abierta ? UiEstilo::Tono::success : UiEstilo::Tono::neutral,
                      parent);
}

QFrame* CorteResumenView::divisor(QWidget* parent) { return static_cast<QFrame*>(UiEstilo::divisor(parent)); }

QString CorteResumenView::horaOEnCurso(const std::optional<QDateTime>& cierre) {
    return cierre ? CorteCajaFormato::hora(*cierre) : u"En curso"_s;
}
