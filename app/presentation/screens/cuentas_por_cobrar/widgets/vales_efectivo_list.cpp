/*
 * Builds the card of an account's pending cash vouchers and takes payments against them. The
 * constructor keeps a copy of the account, filters its vouchers and draws one card for each that
 * is still pending. A card's button starts a coroutine that opens the payment dialog with the
 * account and that voucher. The owner's refresh callback runs only when the dialog reports a saved
 * payment.
 */
#include "presentation/screens/cuentas_por_cobrar/widgets/vales_efectivo_list.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/screens/erp/creditos/widgets/modal_abono_cliente.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

namespace {

// Holds the account, voucher and callback by value, so they last while the dialog is open. The
// QPointer turns null if the parent widget is destroyed, in which case no dialog is opened.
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
    // Reads the member, since the parameter has already been moved from. Filtering comes before
    // the heading so that its count covers pending vouchers only: five vouchers with two pending
    // show 2.
    for (const ValeCliente& v : cuenta_.vales)
        if (v.esPendiente()) pendientes.append(v);
    auto* col = marcoTarjeta(this, u"valesEfectivoList"_s, 8);
    if (!encabezadoLista(this, col, u"Crédito en Efectivo Pendiente"_s, int(pendientes.size()), u"registro"_s, u"registros"_s,
                         u"valesCuenta"_s, u"Sin adelantos ni vales de efectivo pendientes."_s))
        return;
    for (const ValeCliente& v : pendientes) col->addWidget(valeCard(v));
}

QFrame* ValesEfectivoList::valeCard(const ValeCliente& v) {
    auto* f = new UiSuperficie(QColor::fromRgba(AppPalette::kAmber50), QColor::fromRgba(AppPalette::kAmber200),
                               AppTokens::kRadiusM, this);
    f->setObjectName(u"valeItem"_s);
    auto* col = new QVBoxLayout(f);
    col->setContentsMargins(12, 10, 12, 10);
    auto* fila = new QHBoxLayout;
    auto* izq = new QVBoxLayout;
    izq->addWidget(cifra(v.folio ? u"Folio #"_s + *v.folio : u"ADELANTO EN MANO"_s, AppTokens::kTextBody, f,
                         QColor::fromRgba(AppPalette::kAmber900)));
    izq->addWidget(cifra(moneda(v.saldoPendiente()), AppTokens::kTextSubtitle, f));
    fila->addLayout(izq, 1);
    fila->addWidget(insignia(u"Pendiente"_s, UiEstilo::Tono::warning, f), 0, Qt::AlignTop);
    col->addLayout(fila);
    auto* caja = new UiSuperficie(AppTheme::current().surface, {}, AppTokens::kRadiusS, f);
    caja->setObjectName(u"valeDatos"_s);
    auto* datos = new QHBoxLayout(caja);
    auto* c1 = new QVBoxLayout;
    c1->addWidget(texto(u"CONCEPTO"_s, UiEstilo::Rol::overline, caja));
    auto* concepto = texto(v.concepto, UiEstilo::Rol::body, caja);
    // Ignoring the label's own width hint keeps a long concept from widening the card; the
    // column's stretch gives it the room left by the date.
    concepto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    c1->addWidget(concepto);
    datos->addLayout(c1, 1);
    auto* c2 = new QVBoxLayout;
    c2->addWidget(texto(u"FECHA DESEMBOLSO"_s, UiEstilo::Rol::overline, caja));
    c2->addWidget(texto(fecha(v.fecha), UiEstilo::Rol::body, caja));
    datos->addLayout(c2);
    col->addWidget(caja);
    auto* pie = new QHBoxLayout;
    // A missing name and an empty one are treated alike, so the dereference below is reached only
    // with a value. Without a name, a stretch keeps the button at the right.
    if (!v.autorizadoPor.value_or(QString()).isEmpty())
        pie->addWidget(texto(u"Autorizado: "_s + *v.autorizadoPor, UiEstilo::Rol::caption, f), 1);
    else
        pie->addStretch(1);
    auto* abonar = new UiBoton(u"Abonar a Vale"_s, UiEstilo::Variante::primary, f);
    abonar->setObjectName(u"abonarVale_"_s + v.folio.value_or(v.idVale));
    abonar->setTamano(UiEstilo::Tamano::small);
    UiEstilo::colorRelleno(abonar, QColor::fromRgba(AppPalette::kAmber500));
    // The click handler needs its own copy, because v refers into the constructor's local list of
    // pending vouchers.
    const ValeCliente vale = v;
    connect(abonar, &QPushButton::clicked, this, [this, vale] { abrirAbonoVale(c_, cuenta_, vale, this, onRefresh_); });
    pie->addWidget(abonar);
    col->addLayout(pie);
    return f;
}
