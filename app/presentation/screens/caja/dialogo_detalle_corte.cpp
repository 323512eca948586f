/*
 * Shows one cash-register session in a dialog whose whole content is rebuilt from its state. The
 * constructor draws the loading state and starts the load, which runs as a coroutine, stores
 * either the detail or an error text, and draws again. The cash figures are derived once, when the
 * detail arrives, and the screen, the reprinted ticket and the PDF report all read that same
 * result. Printing and the report therefore do nothing until a load has succeeded. Code that
 * touches the dialog after a wait first checks that it still exists.
 */
#include "presentation/screens/caja/dialogo_detalle_corte.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "domain/errors/error_text.h"
#include "domain/entities/reporte_corte_caja.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/caja/corte_caja_formato.h"
#include "presentation/screens/caja/corte_resumen_view.h"
#include "presentation/screens/caja/informe_corte_caja_dialog.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;
using CorteCajaFormato::montoHistorial;

namespace {

// Both names are plain function pointers, called here like local helpers. A call through a pointer
// cannot use default arguments, so each use passes the full list.
constexpr auto etiquetaDetalle = &CorteResumenView::etiqueta;
constexpr auto divisor = &CorteResumenView::divisor;

// Bordered box for the sales, the movement sums and the movement list. They share one object name,
// so a lookup by that name alone matches more than one widget. The parent owns the box.
UiSuperficie* caja(QWidget* parent) {
    auto* f = new UiSuperficie(AppTheme::current().surface, AppTheme::current().border, AppTokens::kRadiusM, parent);
    f->setObjectName(u"cajaDetalle"_s);
    return f;
}

// One line with a label on the left and a value on the right; the label takes the stretch, which
// pushes the value to the edge. With negrita the weight goes from 500 to 800 and the label takes
// the colour of the value instead of the muted one.
QWidget* fila(const QString& rotulo, const QString& valor, const QColor& color, bool negrita, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 3, 0, 3);
    const int peso = negrita ? 800 : 500;
    h->addWidget(etiquetaDetalle(rotulo, CajaEstilo::Letra{negrita ? color : CajaEstilo::tenue(), 13, peso}, w), 1);
    auto* v = etiquetaDetalle(valor, CajaEstilo::Letra{color, 13, peso}, w);
    // The name is built from the visible label, for example "valor_Fondo Inicial", so changing a
    // label's text also changes the name its value is found by.
    v->setObjectName(u"valor_"_s + rotulo);
    h->addWidget(v);
    return w;
}

// Muted heading above a box; the 6 pixel top margin sets it apart from the box before it.
QLabel* caption(const QString& texto, QWidget* parent) {
    auto* l = etiquetaDetalle(texto, CajaEstilo::Letra{CajaEstilo::tenue(), 11, 800, 1}, parent);
    l->setContentsMargins(0, 6, 0, 0);
    return l;
}

// No sign on a zero amount.
QString conSigno(const QString& signo, double monto) {
    // The test is on the amount rounded to cents, so a tiny remainder that shows as zero gets no
    // sign either. With "-" and 25 the result is "-" followed by the formatted 25; with 0 it is
    // the formatted 0 alone. A negative amount gets no prefix from here.
    return (Money::roundCents(monto) > 0 ? signo : QString()) + montoHistorial(monto);
}

// Icon and colour of a movement; the list uses the colour for both the icon's disc and the amount.
struct Estilo {
    QString icono;
    QColor color;
};

// Maps the kind of movement to its look. A new kind needs its own case here, or it is drawn with
// the grey circle.
Estilo estiloDe(TipoMovimientoCaja tipo) {
    switch (tipo) {
        case TipoMovimientoCaja::entrada:
            return {AppGlyphs::plus(), CajaEstilo::color(AppPalette::kEmerald600)};
        case TipoMovimientoCaja::salida:
            return {AppGlyphs::minus(), CajaEstilo::color(AppTheme::kDanger)};
        case TipoMovimientoCaja::reembolso:
            return {AppGlyphs::undo(), CajaEstilo::color(AppTheme::kWarning)};
    }
    // Reached when the value matches none of the cases above, so the function still returns a
    // style.
    return {AppGlyphs::circle(), CajaEstilo::color(AppPalette::kGray500)};
}

}  // namespace

// The services are kept as plain pointers and are not owned here. The cashier name passed in is a
// fallback, used while the loaded session gives none.
DialogoDetalleCorte::DialogoDetalleCorte(Servicios servicios, QString idCorte, QString nombreCajero, QWidget* parent)
    : QDialog(parent), s_(servicios), idCorte_(std::move(idCorte)), nombreRespaldo_(std::move(nombreCajero)) {
    // Default way to print, in place until setImprimir replaces it. Both captures are QPointers,
    // so they turn null if the provider or the dialog is destroyed. The input is taken by value
    // and lives in the coroutine while the printer is awaited.
    imprimir_ = [impresoras = QPointer<PrintersProvider>(s_.impresoras),
                 self = QPointer<QWidget>(this)](CorteCajaTicketInput in) -> QCoro::Task<> {
        // With no printer provider the task ends here and nothing is sent.
        if (!impresoras) co_return;
        co_await impresoras->printCorteCajaTicket(self, in.corte, in.nombreCajero, in.numeroVentas, in.movimientos,
                                                  in.diferencia, in.efectivoEsperado, in.efectivoContado,
                                                  in.entradasEfectivo, in.reembolsosEfectivo, in.salidasEfectivo,
                                                  in.ventasBilletera, in.ventasEfectivo, in.ventasTarjeta,
                                                  in.ventasTransferencia);
    };
    setObjectName(u"DialogoDetalleCorte"_s);
    setWindowTitle(u"Detalle del corte"_s);
    setMaximumSize(560, 720);
    setMinimumWidth(340);
    resize(520, 680);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("kitDialog", true);
    // The root layout must exist before the first render, which adds the content to it.
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(0);
    // Draws the progress bar, since cargando_ starts as true. The load below then runs inside the
    // constructor up to its first wait; with no session provider it never waits, and the error
    // state is already drawn when the constructor returns.
    render();
    (void)cargar();
}

// Prefers the name stored with the session when it is present and not empty, and falls back to the
// one given to the constructor. It can be called before the load ends.
QString DialogoDetalleCorte::nombreCajero() const {
    if (detalle_ && detalle_->corte.nombreUsuario && !detalle_->corte.nombreUsuario->isEmpty())
        return *detalle_->corte.nombreUsuario;
    return nombreRespaldo_;
}

// A missing provider and an empty station name both give "Caja Principal", so the ticket and the
// report always carry a name.
QString DialogoDetalleCorte::estacion() const {
    const QString nombre = s_.impresoras ? s_.impresoras->stationName() : QString();
    return nombre.isEmpty() ? u"Caja Principal"_s : nombre;
}

// Loads the detail once and moves the dialog from loading to either detail or error. The outcome
// is held in local variables until it is known that the dialog outlived the wait.
QCoro::Task<> DialogoDetalleCorte::cargar() {
    QPointer<DialogoDetalleCorte> self(this);
    std::optional<DetalleCorteCompleto> detalle;
    std::optional<QString> error;
    try {
        // Thrown so that a missing provider takes the same path as a failed load and ends as text
        // on the error screen.
        if (!s_.cortes) throw std::runtime_error("No hay cortes de caja disponibles.");
        detalle = co_await s_.cortes->getDetalleCorteCompleto(idCorte_);
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    // The dialog may have been destroyed during the wait; no member may be touched before this
    // check.
    if (!self) co_return;
    cargando_ = false;
    detalle_ = detalle;
    error_ = error;
    // The figures must be ready before render, because the detail view reads them together with
    // detalle_. After a failed load they keep their default value, which that view never shows.
    if (detalle_) cifras_ = CorteCajaCifras::calcular(detalle_->corte.fondoInicial, detalle_->totales, detalle_->movimientos);
    render();
}

// Replaces the whole content with one of three views: loading, error or detail. State must be set
// before the call, since nothing is updated in place.
void DialogoDetalleCorte::render() {
    if (contenido_) {
        raiz_->removeWidget(contenido_);
        // Deletion waits for the event loop, so a widget of the old content that is still handling
        // an event is not destroyed in the middle of it. Taking it out of the layout first leaves
        // the place free for the new content.
        contenido_->deleteLater();
    }
    // The button belonged to the content just discarded. The pointer stays null in the loading and
    // error views, and construirDetalle sets it again.
    reimprimir_ = nullptr;
    contenido_ = new QWidget(this);
    auto* v = new QVBoxLayout(contenido_);
    v->setContentsMargins(0, 0, 0, 0);
    if (cargando_) {
        auto* espera = new QWidget(contenido_);
        espera->setFixedHeight(280);
        auto* e = new QVBoxLayout(espera);
        auto* barra = new QProgressBar(espera);
        barra->setObjectName(u"cargandoDetalle"_s);
        // Equal minimum and maximum make Qt show a busy bar with no percentage.
        barra->setRange(0, 0);
        barra->setTextVisible(false);
        barra->setFixedWidth(160);
        e->addStretch();
        e->addWidget(barra, 0, Qt::AlignCenter);
        e->addStretch();
        v->addWidget(espera);
    } else if (!detalle_) {
        // Shown when loading has ended with no detail, whether the load threw or simply returned
        // nothing.
        auto* w = new QWidget(contenido_);
        auto* e = new QVBoxLayout(w);
        e->setContentsMargins(24, 32, 24, 24);
        e->setSpacing(10);
        auto* aviso = new UiIcono(AppGlyphs::warning(), 40, w);
        aviso->setColor(CajaEstilo::color(AppTheme::kDanger));
        e->addWidget(aviso, 0, Qt::AlignCenter);
        e->addWidget(etiquetaDetalle(u"Error al cargar el detalle del corte"_s,
                              CajaEstilo::Letra{CajaEstilo::tinta(), 16, 800}, w),
                     0, Qt::AlignCenter);
        // A load that returned nothing leaves no error text, so the generic sentence is used then.
        auto* texto = etiquetaDetalle(error_.value_or(u"No se encontraron datos"_s),
                               CajaEstilo::Letra{CajaEstilo::tenue(), 13}, w);
        texto->setWordWrap(true);
        texto->setAlignment(Qt::AlignCenter);
        e->addWidget(texto);
        auto* cerrar = new UiBoton(u"Cerrar"_s, UiEstilo::Variante::primary, w);
        connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
        e->addWidget(cerrar, 0, Qt::AlignCenter);
        v->addWidget(w);
    } else {
        v->addWidget(construirDetalle());
    }
    raiz_->addWidget(contenido_);
}

// Builds the detail view: a fixed header, a scrolling body and a fixed action bar. It reads
// detalle_ without testing it, so it may be called only once a detail is loaded, and contenido_
// must already exist because it becomes the parent.
QWidget* DialogoDetalleCorte::construirDetalle() {
    const DetalleCorteCompleto& d = *detalle_;
    const CorteCaja& c = d.corte;
    auto* w = new QWidget(contenido_);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Header.
    auto* cab = new UiSuperficie(AppTheme::current().surface, {}, 0, w);
    cab->setObjectName(u"cabDetalle"_s);
    auto* hc = new QHBoxLayout(cab);
    hc->setContentsMargins(18, 14, 12, 12);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* fila1 = new QHBoxLayout;
    auto* titulo = etiquetaDetalle(u"Corte de Caja · "_s + CorteCajaFormato::fecha(c.fechaApertura),
                            CajaEstilo::Letra{CajaEstilo::tinta(), 17, 800}, cab);
    titulo->setObjectName(u"tituloDetalle"_s);
    titulo->setWordWrap(true);
    fila1->addWidget(titulo, 1);
    const bool abierta = c.estado == CorteCajaEstado::abierta;
    fila1->addWidget(CorteResumenView::insigniaEstado(abierta, cab));
    textos->addLayout(fila1);
    auto* sub = etiquetaDetalle(u"Abrió: "_s + nombreCajero() + u" ("_s + CorteCajaFormato::hora(c.fechaApertura) + u" - "_s +
                             CorteResumenView::horaOEnCurso(c.fechaCierre) + u")"_s,
                         CajaEstilo::Letra{CajaEstilo::tenue(), 12}, cab);
    sub->setObjectName(u"subtituloDetalle"_s);
    sub->setWordWrap(true);
    textos->addWidget(sub);
    hc->addLayout(textos, 1);
    auto* x = new UiBoton(QString(), UiEstilo::Variante::secondary, cab);
    x->setIcono(AppGlyphs::close());
    x->setToolTip(u"Cerrar"_s);
    x->setFixedSize(34, 34);
    UiEstilo::compacto(x);
    connect(x, &QPushButton::clicked, this, &QDialog::reject);
    hc->addWidget(x, 0, Qt::AlignTop);
    v->addWidget(cab);
    v->addWidget(UiEstilo::divisor(w));

    // Body.
    auto* scroll = new QScrollArea(w);
    // The body follows the width of the viewport, which lets the long concepts wrap instead of
    // running off to the side.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    auto* cuerpo = new QWidget(scroll);
    cuerpo->setObjectName(u"cuerpoDetalle"_s);
    UiEstilo::pagina(cuerpo);
    auto* b = new QVBoxLayout(cuerpo);
    b->setContentsMargins(16, 14, 16, 16);
    b->setSpacing(8);

    auto* panel = new UiSuperficie(CajaEstilo::color(AppTheme::kPanel), {}, AppTokens::kRadius, cuerpo);
    panel->setObjectName(u"panelEsperado"_s);
    auto* p = new QVBoxLayout(panel);
    p->setContentsMargins(18, 14, 18, 14);
    p->addWidget(etiquetaDetalle(u"EFECTIVO ESPERADO EN CAJA"_s,
                          CajaEstilo::Letra{CajaEstilo::color(AppPalette::kBlue300), 11, 800, 1},
                          panel));
    p->addWidget(etiquetaDetalle(u"Fondo + Ventas Efe. + Entradas - Salidas"_s,
                          CajaEstilo::Letra{CajaEstilo::color(AppPalette::kSlate400), 11}, panel));
    // The amount comes from cifras_ and is not added up here; the formula in the line above is
    // plain text and has to be kept in step with that calculation by hand.
    auto* esperado = etiquetaDetalle(montoHistorial(cifras_.esperadoEfectivo),
                              CajaEstilo::Letra{CajaEstilo::color(AppPalette::kWhite), 30, 900}, panel);
    esperado->setObjectName(u"esperadoDetalle"_s);
    p->addWidget(esperado);
    b->addWidget(panel);

    const TotalesVentasCorte& t = d.totales;
    // Sum of the four payment methods. The opening fund is listed in the same box but is not part
    // of it: with a fund of 500 and sales of 100, 50, 25 and 0 the total shown is 175.
    const double totalVentas = t.efectivo + t.tarjeta + t.transferencia + t.digital;
    b->addWidget(caption(u"VENTAS DEL TURNO"_s, cuerpo));
    auto* ventas = caja(cuerpo);
    auto* vv = new QVBoxLayout(ventas);
    vv->setContentsMargins(14, 8, 14, 8);
    vv->setSpacing(0);
    vv->addWidget(
        fila(u"Fondo Inicial"_s, montoHistorial(c.fondoInicial), CajaEstilo::tinta(), false, ventas));
    vv->addWidget(divisor(ventas));
    vv->addWidget(fila(u"Ventas en Efectivo"_s, montoHistorial(t.efectivo), CajaEstilo::tinta(),
                       false, ventas));
    vv->addWidget(
        fila(u"Ventas con Tarjeta"_s, montoHistorial(t.tarjeta), CajaEstilo::tinta(), false, ventas));
    vv->addWidget(fila(u"Ventas por Transferencia"_s, montoHistorial(t.transferencia),
                       CajaEstilo::tinta(), false, ventas));
    // The digital wallet row is left out at zero, which does not change the visible sum.
    if (t.digital > 0)
        vv->addWidget(fila(u"Ventas Billetera Digital"_s, montoHistorial(t.digital),
                           CajaEstilo::tinta(), false, ventas));
    vv->addWidget(divisor(ventas));
    vv->addWidget(fila(u"Total Ventas ("_s + Formato::conteo(t.count, u"pedido"_s) + u")"_s, montoHistorial(totalVentas),
                       CajaEstilo::color(AppTheme::kPrimaryBlue), true, ventas));
    b->addWidget(ventas);

    b->addWidget(caption(u"MOVIMIENTOS DE EFECTIVO"_s, cuerpo));
    auto* movs = caja(cuerpo);
    auto* mv = new QVBoxLayout(movs);
    mv->setContentsMargins(14, 8, 14, 8);
    mv->setSpacing(0);
    // These three rows take their sums from cifras_, so they agree with the expected cash above;
    // conSigno drops the sign of a row that is zero.
    mv->addWidget(fila(u"Entradas adicionales"_s, conSigno(u"+"_s, cifras_.entradasEfectivo),
                       CajaEstilo::color(AppPalette::kEmerald600), false, movs));
    mv->addWidget(fila(u"Salidas / Gastos"_s, conSigno(u"-"_s, cifras_.salidasEfectivo),
                       CajaEstilo::color(AppTheme::kDanger), false, movs));
    mv->addWidget(fila(u"Reembolsos"_s, conSigno(u"-"_s, cifras_.reembolsosEfectivo),
                       CajaEstilo::color(AppTheme::kWarning), false, movs));
    b->addWidget(movs);

    // A session with no movements gets neither the heading nor an empty box.
    if (!d.movimientos.isEmpty()) {
        b->addWidget(caption(u"DETALLE DE MOVIMIENTOS ("_s + QString::number(d.movimientos.size()) + u")"_s, cuerpo));
        auto* lista = caja(cuerpo);
        auto* lv = new QVBoxLayout(lista);
        lv->setContentsMargins(12, 6, 12, 6);
        lv->setSpacing(0);
        for (int i = 0; i < d.movimientos.size(); ++i) {
            const MovimientoCaja& m = d.movimientos.at(i);
            // The line goes before each row except the first, so three movements have two lines
            // between them and none at the ends.
            if (i > 0) lv->addWidget(divisor(lista));
            const Estilo e = estiloDe(m.tipo);
            auto* r = new QWidget(lista);
            auto* h = new QHBoxLayout(r);
            h->setContentsMargins(0, 6, 0, 6);
            auto* icono = new UiIcono(e.icono, 14, r);
            icono->setColor(CajaEstilo::color(AppPalette::kWhite));
            icono->setDisco(e.color, 28);
            h->addWidget(icono);
            auto* tx = new QVBoxLayout;
            tx->setSpacing(0);
            auto* concepto =
                etiquetaDetalle(m.concepto, CajaEstilo::Letra{CajaEstilo::tinta(), 13, 600}, r);
            concepto->setWordWrap(true);
            tx->addWidget(concepto);
            tx->addWidget(etiquetaDetalle(CorteCajaFormato::hora(m.creadoEn) + u" · "_s + m.metodoPago.toUpper(),
                                   CajaEstilo::Letra{CajaEstilo::tenue(), 11}, r));
            h->addLayout(tx, 1);
            // An entry gets "+" and the other kinds get "-", so a refund of 30 shows as money
            // leaving the drawer. Unlike conSigno, the sign here depends on the kind and not on
            // the amount.
            h->addWidget(etiquetaDetalle((m.tipo == TipoMovimientoCaja::entrada ? u"+"_s : u"-"_s) + montoHistorial(m.monto),
                                  CajaEstilo::Letra{e.color, 13, 800}, r));
            lv->addWidget(r);
        }
        b->addWidget(lista);
    }
    // Takes the spare height, keeping the boxes together at the top when the body is shorter than
    // the viewport.
    b->addStretch();
    scroll->setWidget(cuerpo);
    v->addWidget(scroll, 1);

    // Actions.
    v->addWidget(UiEstilo::divisor(w));
    auto* barra = new UiSuperficie(AppTheme::current().surface, {}, 0, w);
    barra->setObjectName(u"accionesDetalle"_s);
    auto* ha = new QHBoxLayout(barra);
    ha->setSpacing(AppTokens::kSpaceXs + 2);
    ha->setContentsMargins(8, 10, 8, 12);
    auto* cerrar = new UiBoton(QString(), UiEstilo::Variante::secondary, barra);
    cerrar->setIcono(AppGlyphs::close());
    cerrar->setToolTip(u"Cerrar"_s);
    UiEstilo::tamano(cerrar, UiEstilo::Tamano::small);
    UiEstilo::compacto(cerrar);
    cerrar->setFixedWidth(40);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    ha->addWidget(cerrar);
    ha->addStretch();
    auto* informe = new UiBoton(u"Informe PDF"_s, UiEstilo::Variante::secondary, barra);
    informe->setObjectName(u"botonInformePdf"_s);
    UiEstilo::tamano(informe, UiEstilo::Tamano::small);
    // The click does not wait for the task, which goes on by itself. With the dialog as context
    // object, the connection ends when the dialog is destroyed.
    connect(informe, &QPushButton::clicked, this, [this] { (void)abrirInforme(); });
    ha->addWidget(informe);
    // Text and enabled state follow imprimiendo_, so a view built during a print already shows it
    // as running.
    auto* botonReimprimir = new UiBoton(imprimiendo_ ? u"Imprimiendo…"_s : u"Reimprimir Ticket"_s, UiEstilo::Variante::primary, barra);
    // Kept in the member so that reimprimir can change this one button without rebuilding the view
    // and losing the scroll position.
    reimprimir_ = botonReimprimir;
    reimprimir_->setObjectName(u"botonReimprimir"_s);
    UiEstilo::tamano(reimprimir_, UiEstilo::Tamano::small);
    reimprimir_->setEnabled(!imprimiendo_);
    connect(reimprimir_, &QPushButton::clicked, this, [this] { (void)reimprimir(); });
    ha->addWidget(reimprimir_);
    v->addWidget(barra);
    return w;
}

// Prints the cut ticket of the loaded session again. The flag is raised before the first wait, so
// a second call in the meantime returns at once; it is lowered when the print ends, well or badly.
QCoro::Task<> DialogoDetalleCorte::reimprimir() {
    if (imprimiendo_ || !detalle_) co_return;
    QPointer<DialogoDetalleCorte> self(this);
    Haptics::light();
    imprimiendo_ = true;
    if (reimprimir_) {
        reimprimir_->setText(u"Imprimiendo…"_s);
        reimprimir_->setEnabled(false);
    }
    const DetalleCorteCompleto& d = *detalle_;
    // The input holds its own copies of the session and its movements, so the print does not
    // depend on detalle_ while it runs.
    CorteCajaTicketInput in;
    in.nombreEstacion = estacion();
    in.nombreCajero = nombreCajero();
    in.numeroVentas = d.totales.count;
    in.corte = d.corte;
    in.movimientos = d.movimientos;
    // No counted amount is used for a reprint: the expected cash fills both fields and the
    // difference is zero. An expected 1250 therefore goes out as 1250 expected, 1250 counted and 0
    // of difference.
    in.diferencia = 0;
    in.efectivoEsperado = cifras_.esperadoEfectivo;
    in.efectivoContado = cifras_.esperadoEfectivo;
    in.entradasEfectivo = cifras_.entradasEfectivo;
    in.reembolsosEfectivo = cifras_.reembolsosEfectivo;
    in.salidasEfectivo = cifras_.salidasEfectivo;
    in.ventasBilletera = d.totales.digital;
    in.ventasEfectivo = d.totales.efectivo;
    in.ventasTarjeta = d.totales.tarjeta;
    in.ventasTransferencia = d.totales.transferencia;
    // The error text is kept aside because it may be shown only after the check that the dialog
    // still exists.
    std::optional<QString> fallo;
    try {
        if (imprimir_) co_await imprimir_(std::move(in));
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // When the dialog is gone, neither message is shown and no member is touched.
    if (!self) co_return;
    if (fallo) FloatingMessages::error(u"Error al imprimir: "_s + *fallo);
    else FloatingMessages::success(u"Ticket de corte enviado a imprimir."_s, FloatingMessages::kLongMs);
    imprimiendo_ = false;
    // The pointer is read again after the wait, because a render in between would have replaced
    // the button or left it null.
    if (reimprimir_) {
        reimprimir_->setText(u"Reimprimir Ticket"_s);
        reimprimir_->setEnabled(true);
    }
}

// Opens the PDF report with copies of the session data. Nothing of the dialog is used after the
// wait, so no check is needed there.
QCoro::Task<> DialogoDetalleCorte::abrirInforme() {
    if (!detalle_) co_return;
    Haptics::light();
    ReporteCorteCaja r;
    r.estacion = estacion();
    r.nombreCajero = nombreCajero();
    r.corte = detalle_->corte;
    r.movimientos = detalle_->movimientos;
    r.totales = detalle_->totales;
    // Same convention as the reprinted ticket: counted equals expected and the difference is zero,
    // so both documents state the same figures.
    r.diferencia = 0;
    r.efectivoEsperado = cifras_.esperadoEfectivo;
    r.efectivoContado = cifras_.esperadoEfectivo;
    co_await InformeCorteCajaDialog::show(this, std::move(r), s_.negocio);
}

// Asks for at least 520 pixels of width, limited to the window behind less a margin on both sides,
// but never under the minimum width. Over a 300 pixel window the limit would fall below 340, so
// 340 is used. With no parent, or a window that has no width yet, the hint of QDialog stands.
QSize DialogoDetalleCorte::sizeHint() const {
    QSize s = QDialog::sizeHint();
    if (const QWidget* w = parentWidget() ? parentWidget()->window() : nullptr; w && w->width() > 0)
        s.setWidth(qMin(qMax(s.width(), 520), qMax(minimumWidth(), w->width() - 2 * AppTokens::kSpaceL)));
    return s;
}
