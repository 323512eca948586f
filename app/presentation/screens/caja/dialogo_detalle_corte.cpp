#include "presentation/screens/caja/dialogo_detalle_corte.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "domain/errors/error_text.h"
#include "domain/entities/reporte_corte_caja.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/caja/corte_caja_formato.h"
#include "presentation/screens/caja/corte_resumen_view.h"
#include "presentation/screens/caja/informe_corte_caja_dialog.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;
using CorteCajaFormato::montoHistorial;

namespace {

constexpr auto etiqueta = &CorteResumenView::etiqueta;
constexpr auto divisor = &CorteResumenView::divisor;

QFrame* caja(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(u"cajaDetalle"_s);
    f->setStyleSheet(
        AppPalette::hoja(u"#cajaDetalle{background:@white;border:1px solid @gray200;border-radius:12px;}"_s));
    return f;
}

QWidget* fila(const QString& rotulo, const QString& valor, const QString& color, bool negrita, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 3, 0, 3);
    const QString peso = negrita ? u"font-weight:800;"_s : u"font-weight:500;"_s;
    h->addWidget(
        etiqueta(rotulo,
                 u"color:%1;font-size:13px;"_s.arg(negrita ? color : AppPalette::css(AppPalette::kGray600)) + peso, w),
        1);
    auto* v = etiqueta(valor, u"color:%1;font-size:13px;"_s.arg(color) + peso, w);
    v->setObjectName(u"valor_"_s + rotulo);
    h->addWidget(v);
    return w;
}

QLabel* caption(const QString& texto, QWidget* parent) {
    return etiqueta(
        texto, AppPalette::hoja(u"color:@gray500;font-size:11px;font-weight:800;letter-spacing:1px;margin-top:6px;"_s),
        parent);
}

// No sign on a zero amount.
QString conSigno(const QString& signo, double monto) {
    return (Money::roundCents(monto) > 0 ? signo : QString()) + montoHistorial(monto);
}

struct Estilo {
    QString icono, color;
};

Estilo estiloDe(TipoMovimientoCaja tipo) {
    switch (tipo) {
        case TipoMovimientoCaja::entrada:
            return {u"＋"_s, AppPalette::css(AppPalette::kEmerald600)};
        case TipoMovimientoCaja::salida:
            return {u"－"_s, AppPalette::css(AppTheme::kDanger)};
        case TipoMovimientoCaja::reembolso:
            return {u"↺"_s, AppPalette::css(AppTheme::kWarning)};
    }
    return {u"•"_s, AppPalette::css(AppPalette::kGray500)};
}

}  // namespace

DialogoDetalleCorte::DialogoDetalleCorte(Servicios servicios, QString idCorte, QString nombreCajero, QWidget* parent)
    : QDialog(parent), s_(servicios), idCorte_(std::move(idCorte)), nombreRespaldo_(std::move(nombreCajero)) {
    imprimir_ = [impresoras = QPointer<PrintersProvider>(s_.impresoras),
                 self = QPointer<QWidget>(this)](CorteCajaTicketInput in) -> QCoro::Task<> {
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
    setStyleSheet(AppPalette::hoja(u"#DialogoDetalleCorte{background:@gray50;}QLabel{background:transparent;}"_s));
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(0);
    render();
    (void)cargar();
}

QString DialogoDetalleCorte::nombreCajero() const {
    if (detalle_ && detalle_->corte.nombreUsuario && !detalle_->corte.nombreUsuario->isEmpty())
        return *detalle_->corte.nombreUsuario;
    return nombreRespaldo_;
}

QString DialogoDetalleCorte::estacion() const {
    const QString nombre = s_.impresoras ? s_.impresoras->stationName() : QString();
    return nombre.isEmpty() ? u"Caja Principal"_s : nombre;
}

QCoro::Task<> DialogoDetalleCorte::cargar() {
    QPointer<DialogoDetalleCorte> self(this);
    std::optional<DetalleCorteCompleto> detalle;
    std::optional<QString> error;
    try {
        if (!s_.cortes) throw std::runtime_error("No hay cortes de caja disponibles.");
        detalle = co_await s_.cortes->getDetalleCorteCompleto(idCorte_);
    } catch (const std::exception& e) {
        error = errorText(e);
    }
    if (!self) co_return;
    cargando_ = false;
    detalle_ = detalle;
    error_ = error;
    if (detalle_) cifras_ = CorteCajaCifras::calcular(detalle_->corte.fondoInicial, detalle_->totales, detalle_->movimientos);
    render();
}

void DialogoDetalleCorte::render() {
    if (contenido_) {
        raiz_->removeWidget(contenido_);
        contenido_->deleteLater();
    }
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
        barra->setRange(0, 0);
        barra->setTextVisible(false);
        barra->setFixedWidth(160);
        e->addStretch();
        e->addWidget(barra, 0, Qt::AlignCenter);
        e->addStretch();
        v->addWidget(espera);
    } else if (!detalle_) {
        auto* w = new QWidget(contenido_);
        auto* e = new QVBoxLayout(w);
        e->setContentsMargins(24, 32, 24, 24);
        e->setSpacing(10);
        e->addWidget(etiqueta(u"⚠"_s, AppPalette::hoja(u"color:@danger;font-size:40px;"_s), w), 0, Qt::AlignCenter);
        e->addWidget(etiqueta(u"Error al cargar el detalle del corte"_s,
                              AppPalette::hoja(u"color:@gray900;font-size:16px;font-weight:800;"_s), w),
                     0, Qt::AlignCenter);
        auto* texto = etiqueta(error_.value_or(u"No se encontraron datos"_s),
                               AppPalette::hoja(u"color:@gray500;font-size:13px;"_s), w);
        texto->setWordWrap(true);
        texto->setAlignment(Qt::AlignCenter);
        e->addWidget(texto);
        auto* cerrar = new QPushButton(u"Cerrar"_s, w);
        cerrar->setStyleSheet(AppPalette::hoja(
            u"QPushButton{background:@primary;color:@white;border:none;border-radius:10px;padding:10px 24px;font-weight:700;}"_s));
        connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
        e->addWidget(cerrar, 0, Qt::AlignCenter);
        v->addWidget(w);
    } else {
        v->addWidget(construirDetalle());
    }
    raiz_->addWidget(contenido_);
}

QWidget* DialogoDetalleCorte::construirDetalle() {
    const DetalleCorteCompleto& d = *detalle_;
    const CorteCaja& c = d.corte;
    auto* w = new QWidget(contenido_);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Header.
    auto* cab = new QWidget(w);
    cab->setObjectName(u"cabDetalle"_s);
    cab->setAttribute(Qt::WA_StyledBackground, true);
    cab->setStyleSheet(AppPalette::hoja(u"#cabDetalle{background:@white;border-bottom:1px solid @gray200;}"_s));
    auto* hc = new QHBoxLayout(cab);
    hc->setContentsMargins(18, 14, 12, 12);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* fila1 = new QHBoxLayout;
    auto* titulo = etiqueta(u"Corte de Caja · "_s + CorteCajaFormato::fecha(c.fechaApertura),
                            AppPalette::hoja(u"color:@gray900;font-size:17px;font-weight:800;"_s), cab);
    titulo->setObjectName(u"tituloDetalle"_s);
    fila1->addWidget(titulo, 1);
    const bool abierta = c.estado == CorteCajaEstado::abierta;
    fila1->addWidget(CorteResumenView::insigniaEstado(abierta, cab));
    textos->addLayout(fila1);
    auto* sub = etiqueta(u"Abrió: "_s + nombreCajero() + u" ("_s + CorteCajaFormato::hora(c.fechaApertura) + u" - "_s +
                             CorteResumenView::horaOEnCurso(c.fechaCierre) + u")"_s,
                         AppPalette::hoja(u"color:@gray500;font-size:12px;"_s), cab);
    sub->setObjectName(u"subtituloDetalle"_s);
    textos->addWidget(sub);
    hc->addLayout(textos, 1);
    auto* x = new QPushButton(u"✕"_s, cab);
    x->setToolTip(u"Cerrar"_s);
    x->setFixedSize(34, 34);
    x->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@slate100;border:none;border-radius:17px;}"_s));
    connect(x, &QPushButton::clicked, this, &QDialog::reject);
    hc->addWidget(x, 0, Qt::AlignTop);
    v->addWidget(cab);

    // Body.
    auto* scroll = new QScrollArea(w);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(AppPalette::hoja(u"QScrollArea{background:@gray50;}"_s));
    auto* cuerpo = new QWidget(scroll);
    cuerpo->setObjectName(u"cuerpoDetalle"_s);
    cuerpo->setStyleSheet(AppPalette::hoja(u"#cuerpoDetalle{background:@gray50;}"_s));
    auto* b = new QVBoxLayout(cuerpo);
    b->setContentsMargins(16, 14, 16, 16);
    b->setSpacing(8);

    auto* panel = new QFrame(cuerpo);
    panel->setObjectName(u"panelEsperado"_s);
    panel->setStyleSheet(AppPalette::hoja(u"#panelEsperado{background:@panel;border-radius:16px;}"_s));
    auto* p = new QVBoxLayout(panel);
    p->setContentsMargins(18, 14, 18, 14);
    p->addWidget(etiqueta(u"EFECTIVO ESPERADO EN CAJA"_s,
                          AppPalette::hoja(u"color:@blue300;font-size:11px;font-weight:800;letter-spacing:1px;"_s),
                          panel));
    p->addWidget(etiqueta(u"Fondo + Ventas Efe. + Entradas - Salidas"_s,
                          AppPalette::hoja(u"color:@slate400;font-size:11px;"_s), panel));
    auto* esperado = etiqueta(montoHistorial(cifras_.esperadoEfectivo),
                              AppPalette::hoja(u"color:@white;font-size:30px;font-weight:900;"_s), panel);
    esperado->setObjectName(u"esperadoDetalle"_s);
    p->addWidget(esperado);
    b->addWidget(panel);

    const TotalesVentasCorte& t = d.totales;
    const double totalVentas = t.efectivo + t.tarjeta + t.transferencia + t.digital;
    b->addWidget(caption(u"VENTAS DEL TURNO"_s, cuerpo));
    auto* ventas = caja(cuerpo);
    auto* vv = new QVBoxLayout(ventas);
    vv->setContentsMargins(14, 8, 14, 8);
    vv->setSpacing(0);
    vv->addWidget(
        fila(u"Fondo Inicial"_s, montoHistorial(c.fondoInicial), AppPalette::css(AppPalette::kGray900), false, ventas));
    vv->addWidget(divisor(ventas));
    vv->addWidget(fila(u"Ventas en Efectivo"_s, montoHistorial(t.efectivo), AppPalette::css(AppPalette::kGray900),
                       false, ventas));
    vv->addWidget(
        fila(u"Ventas con Tarjeta"_s, montoHistorial(t.tarjeta), AppPalette::css(AppPalette::kGray900), false, ventas));
    vv->addWidget(fila(u"Ventas por Transferencia"_s, montoHistorial(t.transferencia),
                       AppPalette::css(AppPalette::kGray900), false, ventas));
    if (t.digital > 0)
        vv->addWidget(fila(u"Ventas Billetera Digital"_s, montoHistorial(t.digital),
                           AppPalette::css(AppPalette::kGray900), false, ventas));
    vv->addWidget(divisor(ventas));
    vv->addWidget(fila(u"Total Ventas ("_s + QString::number(t.count) + u" pedidos)"_s, montoHistorial(totalVentas),
                       AppPalette::css(AppTheme::kPrimaryBlue), true, ventas));
    b->addWidget(ventas);

    b->addWidget(caption(u"MOVIMIENTOS DE EFECTIVO"_s, cuerpo));
    auto* movs = caja(cuerpo);
    auto* mv = new QVBoxLayout(movs);
    mv->setContentsMargins(14, 8, 14, 8);
    mv->setSpacing(0);
    mv->addWidget(fila(u"Entradas adicionales"_s, conSigno(u"+"_s, cifras_.entradasEfectivo),
                       AppPalette::css(AppPalette::kEmerald600), false, movs));
    mv->addWidget(fila(u"Salidas / Gastos"_s, conSigno(u"-"_s, cifras_.salidasEfectivo),
                       AppPalette::css(AppTheme::kDanger), false, movs));
    mv->addWidget(fila(u"Reembolsos"_s, conSigno(u"-"_s, cifras_.reembolsosEfectivo),
                       AppPalette::css(AppTheme::kWarning), false, movs));
    b->addWidget(movs);

    if (!d.movimientos.isEmpty()) {
        b->addWidget(caption(u"DETALLE DE MOVIMIENTOS ("_s + QString::number(d.movimientos.size()) + u")"_s, cuerpo));
        auto* lista = caja(cuerpo);
        auto* lv = new QVBoxLayout(lista);
        lv->setContentsMargins(12, 6, 12, 6);
        lv->setSpacing(0);
        for (int i = 0; i < d.movimientos.size(); ++i) {
            const MovimientoCaja& m = d.movimientos.at(i);
            if (i > 0) lv->addWidget(divisor(lista));
            const Estilo e = estiloDe(m.tipo);
            auto* r = new QWidget(lista);
            auto* h = new QHBoxLayout(r);
            h->setContentsMargins(0, 6, 0, 6);
            auto* icono = etiqueta(
                e.icono,
                AppPalette::hoja(u"background:%1;color:@white;border-radius:14px;font-weight:900;"_s).arg(e.color), r);
            icono->setFixedSize(28, 28);
            icono->setAlignment(Qt::AlignCenter);
            h->addWidget(icono);
            auto* tx = new QVBoxLayout;
            tx->setSpacing(0);
            auto* concepto =
                etiqueta(m.concepto, AppPalette::hoja(u"color:@gray900;font-size:13px;font-weight:600;"_s), r);
            concepto->setWordWrap(true);
            tx->addWidget(concepto);
            tx->addWidget(etiqueta(CorteCajaFormato::hora(m.creadoEn) + u" · "_s + m.metodoPago.toUpper(),
                                   AppPalette::hoja(u"color:@gray500;font-size:11px;"_s), r));
            h->addLayout(tx, 1);
            h->addWidget(etiqueta((m.tipo == TipoMovimientoCaja::entrada ? u"+"_s : u"-"_s) + montoHistorial(m.monto),
                                  u"color:%1;font-size:13px;font-weight:800;"_s.arg(e.color), r));
            lv->addWidget(r);
        }
        b->addWidget(lista);
    }
    b->addStretch();
    scroll->setWidget(cuerpo);
    v->addWidget(scroll, 1);

    // Actions.
    auto* barra = new QWidget(w);
    barra->setObjectName(u"accionesDetalle"_s);
    barra->setAttribute(Qt::WA_StyledBackground, true);
    barra->setStyleSheet(
        AppPalette::hoja(u"#accionesDetalle{background:@white;border-top:1px solid @gray200;}"
                         "QPushButton{border-radius:10px;padding:10px 14px;font-weight:700;font-size:13px;}"_s));
    auto* ha = new QHBoxLayout(barra);
    ha->setContentsMargins(12, 10, 12, 12);
    auto* cerrar = new QPushButton(u"✕"_s, barra);
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@slate100;border:none;}"_s));
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    ha->addWidget(cerrar);
    ha->addStretch();
    auto* informe = new QPushButton(u"Informe PDF"_s, barra);
    informe->setObjectName(u"botonInformePdf"_s);
    informe->setStyleSheet(
        AppPalette::hoja(u"QPushButton{background:@white;color:@primary;border:1px solid @primary;}"_s));
    connect(informe, &QPushButton::clicked, this, [this] { (void)abrirInforme(); });
    ha->addWidget(informe);
    reimprimir_ = new QPushButton(imprimiendo_ ? u"Imprimiendo…"_s : u"Reimprimir Ticket"_s, barra);
    reimprimir_->setObjectName(u"botonReimprimir"_s);
    reimprimir_->setEnabled(!imprimiendo_);
    reimprimir_->setStyleSheet(
        AppPalette::hoja(u"QPushButton{background:@primary;color:@white;border:none;}"
                         "QPushButton:disabled{background:@primaryDisabled;}"_s));
    connect(reimprimir_, &QPushButton::clicked, this, [this] { (void)reimprimir(); });
    ha->addWidget(reimprimir_);
    v->addWidget(barra);
    return w;
}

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
    CorteCajaTicketInput in;
    in.nombreEstacion = estacion();
    in.nombreCajero = nombreCajero();
    in.numeroVentas = d.totales.count;
    in.corte = d.corte;
    in.movimientos = d.movimientos;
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
    std::optional<QString> fallo;
    try {
        if (imprimir_) co_await imprimir_(std::move(in));
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!self) co_return;
    if (fallo) FloatingMessages::error(u"Error al imprimir: "_s + *fallo);
    else FloatingMessages::success(u"Ticket de corte enviado a imprimir."_s, FloatingMessages::kLongMs);
    imprimiendo_ = false;
    if (reimprimir_) {
        reimprimir_->setText(u"Reimprimir Ticket"_s);
        reimprimir_->setEnabled(true);
    }
}

QCoro::Task<> DialogoDetalleCorte::abrirInforme() {
    if (!detalle_) co_return;
    Haptics::light();
    ReporteCorteCaja r;
    r.estacion = estacion();
    r.nombreCajero = nombreCajero();
    r.corte = detalle_->corte;
    r.movimientos = detalle_->movimientos;
    r.totales = detalle_->totales;
    r.diferencia = 0;
    r.efectivoEsperado = cifras_.esperadoEfectivo;
    r.efectivoContado = cifras_.esperadoEfectivo;
    co_await InformeCorteCajaDialog::show(this, std::move(r), s_.negocio);
}
