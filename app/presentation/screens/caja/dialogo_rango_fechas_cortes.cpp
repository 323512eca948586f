/*
 * Lets the user pick a first and a last day on two calendars and blocks acceptance while they are
 * in the wrong order. A change of selection on either calendar runs validar, which compares both
 * and switches the accept button. The caller may adjust limits, selection and caption after
 * construction, and reads desde() and hasta() for the result.
 */
#include "presentation/screens/caja/dialogo_rango_fechas_cortes.h"

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_selector_fecha.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

DialogoRangoFechasCortes::DialogoRangoFechasCortes(QDate hoy, QDate desde, QDate hasta, QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"DialogoRangoFechasCortes"_s);
    setWindowTitle(u"Rango de fechas"_s);
    setMaximumSize(480, 560);
    resize(420, 540);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("kitDialog", true);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(16, 14, 16, 14);
    encabezado_ = new UiTexto(QString(), UiEstilo::Rol::body, this);
    encabezado_->setObjectName(u"encabezadoRango"_s);
    encabezado_->setWordWrap(true);
    encabezado_->hide();
    raiz->addWidget(encabezado_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cuerpo = new QWidget(scroll);
    auto* v = new QVBoxLayout(cuerpo);
    v->setContentsMargins(0, 0, 0, 0);
    auto calendario = [&](const QString& titulo, const QString& nombre, QDate fecha) {
        v->addWidget(new UiTexto(titulo, UiEstilo::Rol::label, cuerpo));
        auto* c = new QCalendarWidget(cuerpo);
        UiSelectorFecha::prepararCalendario(c);
        c->setObjectName(nombre);
        c->setMinimumDate(hoy.addDays(-365));
        c->setMaximumDate(hoy.addDays(1));
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // The limits are set before this, because QCalendarWidget pulls a selected date outside
        // them to the nearest limit. The signal is connected after the selection, since validar
        // reads both calendars and aplicar_, which are not all assigned yet.
        c->setSelectedDate(fecha);
        connect(c, &QCalendarWidget::selectionChanged, this, &DialogoRangoFechasCortes::validar);
        v->addWidget(c);
        return c;
    };
    desde_ = calendario(u"Desde"_s, u"calendarioDesde"_s, desde);
    hasta_ = calendario(u"Hasta"_s, u"calendarioHasta"_s, hasta);
    scroll->setWidget(cuerpo);
    raiz->addWidget(scroll, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    auto* cancelar = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::secondary, this);
    cancelar->setObjectName(u"cancelarRango"_s);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(cancelar);
    aplicar_ = new UiBoton(u"Aplicar"_s, UiEstilo::Variante::primary, this);
    aplicar_->setObjectName(u"aplicarRango"_s);
    connect(aplicar_, &QPushButton::clicked, this, &QDialog::accept);
    botones->addWidget(aplicar_);
    raiz->addLayout(botones);
    // First check once the pointers are assigned; a reversed initial range starts with the button
    // disabled.
    validar();
}

QDate DialogoRangoFechasCortes::desde() const { return desde_->selectedDate(); }
QDate DialogoRangoFechasCortes::hasta() const { return hasta_->selectedDate(); }

// Dates outside the current limits are clamped, so setLimites has to come first when the range
// needs wider ones.
void DialogoRangoFechasCortes::setRango(QDate desde, QDate hasta) {
    desde_->setSelectedDate(desde);
    hasta_->setSelectedDate(hasta);
    validar();
}

// Equal days pass: 5 March to 5 March is a one-day range, while 6 March to 5 March disables the
// button.
void DialogoRangoFechasCortes::validar() { aplicar_->setEnabled(desde() <= hasta()); }

// Narrower limits can move a selection: with 15 March chosen and a last day of 10 March, the
// calendar falls back to 10 March, so the order is checked again.
void DialogoRangoFechasCortes::setLimites(QDate primero, QDate ultimo) {
    for (QCalendarWidget* c : {desde_, hasta_}) c->setDateRange(primero, ultimo);
    validar();
}

void DialogoRangoFechasCortes::setEncabezado(const QString& texto) {
    encabezado_->setText(texto);
    encabezado_->setVisible(!texto.isEmpty());
}
