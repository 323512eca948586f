#include "presentation/screens/caja/corte_resumen_view.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

#include "core/theme/app_palette.h"
#include "presentation/screens/caja/corte_caja_formato.h"

using namespace Qt::StringLiterals;

QLabel* CorteResumenView::etiqueta(const QString& texto, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setStyleSheet(estilo);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel* CorteResumenView::insigniaEstado(bool abierta, QWidget* parent) {
    return etiqueta(
        abierta ? u"ABIERTA"_s : u"CERRADA"_s,
        abierta
            ? AppPalette::hoja(
                  u"background:@emerald100;color:@emerald700;border-radius:8px;padding:2px 8px;font-size:11px;font-weight:800;"_s)
            : AppPalette::hoja(
                  u"background:@gray200;color:@gray700;border-radius:8px;padding:2px 8px;font-size:11px;font-weight:800;"_s),
        parent);
}

QFrame* CorteResumenView::divisor(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFixedHeight(1);
    f->setStyleSheet(AppPalette::hoja(u"background:@gray200;border:none;"_s));
    return f;
}

QString CorteResumenView::horaOEnCurso(const std::optional<QDateTime>& cierre) {
    return cierre ? CorteCajaFormato::hora(*cierre) : u"En curso"_s;
}
