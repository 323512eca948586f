/*
 * Builds a fixed card for one settled payroll out of labels and nested layouts, all inside the
 * constructor. The card keeps its own copy of the payroll, reads it once to fill the texts, and
 * has no code to refresh them, so changed data needs a new card. Printing is left to whoever
 * listens: the button only raises a signal, and the listener can read the payroll back from the
 * card.
 */
#include "presentation/screens/erp/personal/nomina_historial_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/utils/money.h"

using namespace Qt::StringLiterals;

namespace {
// The style is wrapped in a QLabel rule here, so callers pass bare declarations only, with palette
// names such as @slate500 that go through the palette helper. Vertical centring is added to the
// alignment given, so callers choose just the horizontal side.
QLabel* texto(const QString& t, const QString& estilo, QWidget* parent, Qt::Alignment a = Qt::AlignLeft) {
    auto* l = new QLabel(t, parent);
    l->setAlignment(a | Qt::AlignVCenter);
    l->setStyleSheet(AppPalette::hoja(u"QLabel{"_s + estilo + u"}"_s));
    return l;
}
}  // namespace

// The argument is moved into the member, so the body must read the member (through n) and not the
// emptied parameter.
NominaHistorialCard::NominaHistorialCard(Nomina nomina, QWidget* parent) : QFrame(parent), nomina_(std::move(nomina)) {
    setObjectName(u"nominaHistorialCard"_s);
    // The border is tied to the object name because QLabel is itself a QFrame: a plain QFrame rule
    // would draw a box around each text too.
    setStyleSheet(AppPalette::hoja(u"#nominaHistorialCard{background:@white;border:1px solid @slate200;border-radius:14px;}"
                                   "#nominaHistorialCard QLabel{background:transparent;}"_s));
    const Nomina& n = nomina_;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(6);
    auto* arriba = new QHBoxLayout;
    auto* izq = new QVBoxLayout;
    izq->addWidget(texto(n.nombreEmpleado, u"font-weight:700;font-size:15px;color:@gray900;"_s, this));
    izq->addWidget(texto(u"Periodo: "_s + n.fechaInicio.toString(u"dd/MM/yyyy"_s) + u" al "_s +
                             n.fechaFin.toString(u"dd/MM/yyyy"_s),
                         u"color:@slate500;font-size:12px;"_s, this));
    arriba->addLayout(izq, 1);
    auto* der = new QVBoxLayout;
    auto* neto = texto(Money::formatGrouped(n.sueldoNeto), u"color:@success;font-weight:800;font-size:17px;"_s, this,
                       Qt::AlignRight);
    neto->setObjectName(u"neto"_s);
    der->addWidget(neto);
    der->addWidget(texto(AppLocale::locale().toString(n.fechaPago, u"dd MMM, HH:mm"_s), u"color:@slate500;font-size:12px;"_s,
                         this, Qt::AlignRight));
    arriba->addLayout(der);
    col->addLayout(arriba);
    auto* regla = new QFrame(this);
    regla->setFixedHeight(1);
    regla->setStyleSheet(AppPalette::hoja(u"QFrame{background:@slate100;border:none;}"_s));
    col->addWidget(regla);
    auto* medio = new QHBoxLayout;
    auto* p = new QVBoxLayout;
    p->addWidget(texto(u"PERCEPCIONES"_s, u"color:@slate500;font-size:10px;font-weight:700;"_s, this));
    QString base = u"Base: "_s + Money::formatGrouped(n.sueldoBase);
    if (n.propinas > 0) base += u" + Propina: "_s + Money::formatGrouped(n.propinas);
    auto* lineaBase = texto(base, u"color:@gray700;"_s, this);
    lineaBase->setWordWrap(true);
    p->addWidget(lineaBase);
    medio->addLayout(p, 1);
    // Without a deduction the column is not created at all, and the earnings take the full width.
    if (n.deduccionPrestamos > 0) {
        auto* d = new QVBoxLayout;
        d->addWidget(texto(u"AMORTIZACIÓN CRÉDITO"_s, u"color:@slate500;font-size:10px;font-weight:700;"_s, this, Qt::AlignRight));
        d->addWidget(texto(u"-"_s + Money::formatGrouped(n.deduccionPrestamos), u"color:@amber700;font-weight:700;"_s, this,
                           Qt::AlignRight));
        medio->addLayout(d);
    }
    col->addLayout(medio);
    auto* abajo = new QHBoxLayout;
    // Only the exact lower-case "transferencia" gets the arrows; other methods get the $ sign.
    // "efectivo" paid from a group called Caja gives "$ EFECTIVO · Caja", and with no group just
    // "$ EFECTIVO".
    QString chip = (n.metodoPago == u"transferencia" ? u"⇄ "_s : u"$ "_s) + n.metodoPago.toUpper();
    if (n.nombreGrupo) chip += u" · "_s + *n.nombreGrupo;
    abajo->addWidget(texto(chip, u"background:@slate100;color:@slate600;border-radius:8px;padding:2px 8px;font-size:11px;font-weight:700;"_s,
                           this));
    abajo->addStretch(1);
    auto* imprimir = new QToolButton(this);
    imprimir->setObjectName(u"reimprimir"_s);
    imprimir->setText(u"🖨"_s);
    imprimir->setToolTip(u"Reimprimir ticket térmico"_s);
    imprimir->setStyleSheet(AppPalette::hoja(u"QToolButton{border:none;background:@slate100;border-radius:16px;padding:6px;}"_s));
    connect(imprimir, &QToolButton::clicked, this, &NominaHistorialCard::reimprimir);
    abajo->addWidget(imprimir);
    col->addLayout(abajo);
}
