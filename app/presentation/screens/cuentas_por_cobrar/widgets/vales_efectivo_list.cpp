#include "presentation/screens/cuentas_por_cobrar/widgets/vales_efectivo_list.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "presentation/screens/erp/creditos/widgets/modal_abono_cliente.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

namespace {

QCoro::Task<> abrirAbonoVale(AppContainer& c, CreditoCliente cuenta, ValeCliente vale, QPointer<QWidget> desde,
                             Refrescar refrescar) {
    if (!desde) co_return;
    const bool guardado = co_await ModalAbonoCliente::abrir(c, desde, std::move(cuenta), std::move(vale));
    if (guardado && refrescar) refrescar();
}

}  // namespace

ValesEfectivoList::ValesEfectivoList(AppContainer& c, CreditoCliente cuenta, Refrescar onRefresh, QWidget* parent)
    : QFrame(parent), c_(c), cuenta_(std::move(cuenta)), onRefresh_(std::move(onRefresh)) {
    QList<ValeCliente> pendientes;
    for (const ValeCliente& v : cuenta_.vales)
        if (v.esPendiente()) pendientes.append(v);
    auto* col = marcoTarjeta(this, u"valesEfectivoList"_s, 8);
    if (!encabezadoLista(this, col, u"Crédito en Efectivo Pendiente"_s, int(pendientes.size()), u"registro"_s, u"registros"_s,
                         u"valesCuenta"_s, u"Sin adelantos ni vales de efectivo pendientes."_s))
        return;
    for (const ValeCliente& v : pendientes) col->addWidget(valeCard(v));
}

QFrame* ValesEfectivoList::valeCard(const ValeCliente& v) {
    auto* f = new QFrame(this);
    f->setObjectName(u"valeItem"_s);
    f->setStyleSheet(AppPalette::hoja(u"QFrame#valeItem { background: @amber50; border: 1px solid @amber200; "
                                      "border-radius: 12px; }"_s));
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(12, 10, 12, 10);
    auto* fila = new QHBoxLayout;
    auto* izq = new QVBoxLayout;
    izq->addWidget(etiqueta(v.folio ? u"Folio #"_s + *v.folio : u"ADELANTO EN MANO"_s,
                            u"color: @amber900; font-weight: 800;"_s, f));
    izq->addWidget(etiqueta(moneda(v.saldoPendiente()), u"color: @slate700; font-size: 16px; font-weight: 800;"_s, f));
    fila->addLayout(izq, 1);
    fila->addWidget(insignia(u"Pendiente"_s, u"@amber100"_s, u"@amber800"_s, f), 0, Qt::AlignTop);
    col->addLayout(fila);
    auto* caja = new QFrame(f);
    caja->setObjectName(u"valeDatos"_s);
    caja->setStyleSheet(AppPalette::hoja(u"QFrame#valeDatos { background: @white; border-radius: 8px; }"_s));
    auto* datos = new QHBoxLayout(caja);
    auto* c1 = new QVBoxLayout;
    c1->addWidget(etiqueta(u"CONCEPTO"_s, u"color: @slate400; font-size: 10px; font-weight: 700;"_s, caja));
    auto* concepto = etiqueta(v.concepto, u"color: @slate700; font-size: 12px;"_s, caja);
    concepto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    c1->addWidget(concepto);
    datos->addLayout(c1, 1);
    auto* c2 = new QVBoxLayout;
    c2->addWidget(etiqueta(u"FECHA DESEMBOLSO"_s, u"color: @slate400; font-size: 10px; font-weight: 700;"_s, caja));
    c2->addWidget(etiqueta(fecha(v.fecha), u"color: @slate700; font-size: 12px;"_s, caja));
    datos->addLayout(c2);
    col->addWidget(caja);
    auto* pie = new QHBoxLayout;
    if (!v.autorizadoPor.value_or(QString()).isEmpty())
        pie->addWidget(etiqueta(u"Autorizado: "_s + *v.autorizadoPor, u"color: @slate500; font-size: 11px;"_s, f), 1);
    else
        pie->addStretch(1);
    auto* abonar = new QPushButton(u"Abonar a Vale"_s, f);
    abonar->setObjectName(u"abonarVale_"_s + v.folio.value_or(v.idVale));
    abonar->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @amber500; color: @white; border: none; "
                                           "border-radius: 8px; padding: 6px 12px; font-weight: 700; }"_s));
    const ValeCliente vale = v;
    connect(abonar, &QPushButton::clicked, this, [this, vale] { abrirAbonoVale(c_, cuenta_, vale, this, onRefresh_); });
    pie->addWidget(abonar);
    col->addLayout(pie);
    return f;
}
