/*
 * Builds the header's widgets once in the constructor and afterwards only adjusts them: render
 * puts the dates and the selection mode into them, and resizeEvent moves four buttons between the
 * two rows. Clicks leave through the callbacks in acciones_, each tested before its call, so an
 * unset one is simply not called. The dates of the last render are kept because the "Hoy" button
 * and the calendar work from them, so render has to run before either is used. The calendar opens
 * without blocking and reports the chosen date through a callback.
 */
#include "presentation/screens/pedidos/pedidos_header.h"
#include "core/utils/fechas_es.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/theme/pedidos_palette.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

// QDate counts weekdays from 1 for Monday to 7 for Sunday and months from 1, and both numbers go
// to FechasEs unchanged. An invalid date gives 0 for each, so pass a valid one.
QString PedidosHeader::fmtFecha(const QDate& d) {
    return FechasEs::dia(d.dayOfWeek()) + u' ' + QString::number(d.day()) + u" de "_s + FechasEs::mes(d.month());
}

PedidosHeader::PedidosHeader(Acciones acciones, QWidget* parent) : QWidget(parent), acciones_(std::move(acciones)) {
    auto* filas = new QVBoxLayout(this);
    filas->setContentsMargins(12, 8, 12, 8);
    filas->setSpacing(6);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    filas->addLayout(fila);
    fila_ = fila;
    segunda_ = new QHBoxLayout;
    segunda_->setSpacing(8);
    filas->addLayout(segunda_);
    auto* atras = new QToolButton(this);
    atras->setIcon(AppIcons::icon(AppGlyphs::back(), AppTheme::current().text, 22));
    atras->setToolTip(u"Atrás"_s);
    connect(atras, &QToolButton::clicked, this, [this] {
        if (acciones_.atras) acciones_.atras();
    });
    fila->addWidget(atras);

    // The button has no text of its own; the caption, badge and date are children in its layout.
    // QLabel leaves clicks on plain text unhandled, so a press on the date reaches the button
    // beneath.
    auto* titulo = new UiBoton(QString(), UiEstilo::Variante::text, this);
    titulo->setObjectName(u"pedidosTitulo"_s);
    titulo->setCursor(Qt::PointingHandCursor);
    auto* col = new QVBoxLayout(titulo);
    col->setContentsMargins(4, 0, 4, 0);
    col->setSpacing(0);
    auto* arriba = new QHBoxLayout;
    auto* caption = new QLabel(u"CENTRO DE PEDIDOS"_s, titulo);
    UiEstilo::colorTexto(caption, PedidosPalette::textoSuave());
    UiEstilo::fuente(caption, AppTokens::kTextCaption, QFont::ExtraBold, 1);
    badgeCaja_ = new UiSuperficie(PedidosPalette::azul(), {}, 6, titulo);
    auto* badgeFila = new QHBoxLayout(badgeCaja_);
    badgeFila->setContentsMargins(6, 1, 6, 1);
    badge_ = new QLabel(badgeCaja_);
    badge_->setObjectName(u"pedidosBadgeDia"_s);
    UiEstilo::colorTexto(badge_, QColor(Qt::white));
    UiEstilo::fuente(badge_, AppTokens::kTextCaption - 1, QFont::ExtraBold);
    badgeFila->addWidget(badge_);
    arriba->addWidget(caption);
    arriba->addWidget(badgeCaja_);
    arriba->addStretch(1);
    col->addLayout(arriba);
    auto* filaFecha = new QHBoxLayout;
    filaFecha->setSpacing(AppTokens::kSpaceXs);
    fecha_ = new QLabel(titulo);
    fecha_->setObjectName(u"pedidosFecha"_s);
    UiEstilo::colorTexto(fecha_, PedidosPalette::texto());
    UiEstilo::fuente(fecha_, 17, QFont::ExtraBold);
    filaFecha->addWidget(fecha_);
    auto* abrir = new UiIcono(AppGlyphs::chevronDown(), 16, titulo);
    abrir->setColor(PedidosPalette::textoSuave());
    filaFecha->addWidget(abrir);
    filaFecha->addStretch(1);
    col->addLayout(filaFecha);
    titulo->setMinimumHeight(44);
    connect(titulo, &QPushButton::clicked, this, &PedidosHeader::abrirCalendario);
    fila->addWidget(titulo, 1);

    hoyChip_ = new UiBoton(u"Hoy"_s, UiEstilo::Variante::tonal, this);
    UiEstilo::tamano(hoyChip_, UiEstilo::Tamano::small);
    hoyChip_->setObjectName(u"pedidosHoy"_s);
    // hoy_ is read at the click and not when connecting, so the button goes to the `hoy` of the
    // latest render.
    connect(hoyChip_, &QPushButton::clicked, this, [this] {
        if (acciones_.fechaElegida) acciones_.fechaElegida(hoy_);
    });
    fila->addWidget(hoyChip_);
    auto* calendario = new QToolButton(this);
    calendario->setIcon(AppIcons::icon(AppGlyphs::calendar(), AppTheme::current().text, 22));
    calendario->setToolTip(u"Seleccionar fecha en calendario"_s);
    connect(calendario, &QToolButton::clicked, this, &PedidosHeader::abrirCalendario);
    fila->addWidget(calendario);
    calendario_ = calendario;
    cobroJunto_ = new QPushButton(this);
    cobroJunto_->setObjectName(u"pedidosCobrarJunto"_s);
    UiEstilo::tamano(cobroJunto_, UiEstilo::Tamano::small);
    connect(cobroJunto_, &QPushButton::clicked, this, [this] {
        if (acciones_.toggleSeleccion) acciones_.toggleSeleccion();
    });
    fila->addWidget(cobroJunto_);
    auto* refrescar = new QToolButton(this);
    refrescar->setObjectName(u"pedidosRefrescar"_s);
    refrescar->setIcon(AppIcons::icon(AppGlyphs::refresh(), AppTheme::current().text, 22));
    refrescar->setToolTip(u"Refrescar"_s);
    connect(refrescar, &QToolButton::clicked, this, [this] {
        if (acciones_.refrescar) acciones_.refrescar();
    });
    fila->addWidget(refrescar);
    refrescar_ = refrescar;
}

// Both rows are asked to drop the buttons because removeWidget does nothing in a layout that does
// not hold the widget, so the current form need not be known. The buttons keep their parent,
// visibility and connections. The back button and the title stay in the first row in either form.
void PedidosHeader::aplicarForma(bool estrecho) {
    estrecho_ = estrecho;
    for (QWidget* w : {static_cast<QWidget*>(hoyChip_), calendario_, static_cast<QWidget*>(cobroJunto_), refrescar_}) {
        fila_->removeWidget(w);
        segunda_->removeWidget(w);
    }
    if (estrecho) {
        // The date takes the first row whole; the buttons share the second.
        while (QLayoutItem* item = segunda_->takeAt(0)) delete item;
        segunda_->addWidget(hoyChip_);
        // Keeps hoyChip_ at the left and the other three at the right. removeWidget does not take
        // a stretch out, which is why the row is emptied with takeAt before it is filled again.
        segunda_->addStretch(1);
        segunda_->addWidget(cobroJunto_);
        segunda_->addWidget(calendario_);
        segunda_->addWidget(refrescar_);
    } else {
        while (QLayoutItem* item = segunda_->takeAt(0)) delete item;
        fila_->addWidget(hoyChip_);
        fila_->addWidget(calendario_);
        fila_->addWidget(cobroJunto_);
        fila_->addWidget(refrescar_);
    }
}

void PedidosHeader::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // At 599 pixels the header is narrow, at 600 it is not. estrecho_ starts false, which matches
    // the single row the constructor builds, so a header that starts wide moves nothing.
    const bool estrecho = width() < 600;
    if (estrecho != estrecho_) aplicarForma(estrecho);
}

void PedidosHeader::render(const QDate& dia, const QDate& hoy, bool mostrarCobroJunto, bool modoSeleccion) {
    dia_ = dia;
    hoy_ = hoy;
    // Any day other than `hoy` takes the history look, a later one included, and brings up the
    // "Hoy" button.
    const bool esHoy = dia == hoy;
    badgeCaja_->setColores(esHoy ? PedidosPalette::azul() : PedidosPalette::ambar());
    badge_->setText(esHoy ? u"HOY"_s : u"HISTORIAL"_s);
    fecha_->setText(fmtFecha(dia));
    hoyChip_->setVisible(!esHoy);
    cobroJunto_->setVisible(mostrarCobroJunto);
    // One button enters and leaves the selection: only its text and variant change, while its
    // click calls toggleSeleccion in both modes.
    cobroJunto_->setText(modoSeleccion ? u"Cancelar"_s : u"Cobrar Junto"_s);
    UiEstilo::variante(cobroJunto_, modoSeleccion ? UiEstilo::Variante::danger : UiEstilo::Variante::secondary);
}

void PedidosHeader::abrirCalendario() {
    auto* dlg = new QDialog(this);
    dlg->setObjectName(u"pedidosCalendario"_s);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(u"Seleccionar fecha"_s);
    auto* col = new QVBoxLayout(dlg);
    auto* cal = new QCalendarWidget(dlg);
    cal->setLocale(QLocale(u"es"_s));
    const QDate primero = hoy_.addDays(-365);
    cal->setMinimumDate(primero);
    cal->setMaximumDate(hoy_);
    // The selected date is clamped to the calendar's range. With hoy_ on day 400 of some count,
    // primero is day 35: a dia_ on day 20 opens at 35, one on day 410 opens at 400, and one on day
    // 100 stays as it is.
    cal->setSelectedDate(dia_ > hoy_ ? hoy_ : dia_ < primero ? primero : dia_);
    col->addWidget(cal);
    QPointer<PedidosHeader> self(this);
    // QCalendarWidget emits activated on a double click or Enter, so a single click only moves the
    // selection and leaves the dialog open. The guarded pointer turns null with the header, so
    // acciones_ is read only while the header exists.
    connect(cal, &QCalendarWidget::activated, dlg, [dlg, self](QDate d) {
        dlg->accept();
        if (self && self->acciones_.fechaElegida) self->acciones_.fechaElegida(d);
    });
    // open() returns at once, so the dialog lives on the heap and WA_DeleteOnClose disposes of it.
    dlg->open();
}
