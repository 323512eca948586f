/*
 * Lists the sales still unpaid when a register is about to close and asks what to do with them.
 * The constructor builds the whole dialog from the sales: a count and total, a scrolling list with
 * one row per sale, and two large option buttons. Each option passes through elegir, which stores
 * the choice and accepts; leaving in another way stores nothing. mostrar() awaits the dialog and
 * hands back the stored choice, so an empty optional means the close was cancelled. The dialog
 * itself changes no sale.
 */
#include "presentation/navigation/navigator.h"
#include "presentation/screens/caja/dialogo_ventas_pendientes_cierre_caja.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroSignal>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/screens/caja/caja_estilo.h"
#include "presentation/widgets/boton_tarjeta.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/screens/caja/corte_caja_formato.h"

using namespace Qt::StringLiterals;

namespace {

// What a row is worth: the outstanding balance if positive, else the full total. A sale of 200
// with 150 outstanding counts as 150, and one with a balance of 0 counts as 200. The header sum
// uses the same rule, so it matches the rows.
double montoFila(const Venta& v) { return v.saldoPendiente() > 0 ? v.saldoPendiente() : v.total; }

// A card that is the tap target: a faint fill and border of its accent, a white
// badge with the icon, the title in the accent, the description and a forward mark.
QPushButton* opcion(const QString& glifo, const QColor& acento, const QString& titulo, const QString& descripcion,
                    QWidget* parent) {
    auto* b = new BotonTarjeta(parent);
    // The visible title doubles as the object name, so rewording a title also breaks lookups by
    // that name.
    b->setObjectName(titulo);
    b->setCursor(Qt::PointingHandCursor);
    UiEstilo::colorContorno(b, acento);
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(12, 10, 12, 10);
    auto* badge = new UiIcono(glifo, 18, b);
    badge->setColor(acento);
    badge->setDisco(CajaEstilo::color(AppPalette::kWhite), 36);
    h->addWidget(badge);
    auto* textos = new QVBoxLayout();
    auto* t = CajaEstilo::etiqueta(titulo, CajaEstilo::Letra{acento, 0, 700}, b);
    auto* d = CajaEstilo::etiqueta(descripcion, CajaEstilo::Letra{CajaEstilo::color(AppPalette::kSlate600), 12}, b);
    textos->addWidget(t);
    textos->addWidget(d);
    h->addLayout(textos, 1);
    auto* flecha = new UiIcono(AppGlyphs::chevronRight(), 18, b);
    flecha->setColor(acento);
    h->addWidget(flecha);
    // The children lie over the button and would take the mouse events; letting them through makes
    // the whole card react.
    for (QWidget* w : {static_cast<QWidget*>(badge), static_cast<QWidget*>(t), static_cast<QWidget*>(d),
                       static_cast<QWidget*>(flecha)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setMinimumHeight(72);
    return b;
}

}  // namespace

// Names the table of a sale. "5" becomes "Mesa 5", while "mesa 5" stays as written because the
// prefix test ignores case. A blank name with a table id gives plain "Mesa", and a sale with
// neither is a counter or takeaway sale. Blank strings count as missing.
QString DialogoVentasPendientesCierreCaja::resolverMesaLabel(const Venta& v) {
    const QString nombre = v.nombreMesa.value_or(QString()).trimmed();
    if (!nombre.isEmpty()) return nombre.startsWith(u"mesa"_s, Qt::CaseInsensitive) ? nombre : u"Mesa "_s + nombre;
    if (!v.idMesa.value_or(QString()).trimmed().isEmpty()) return u"Mesa"_s;
    return u"Mostrador / Llevar"_s;
}

QString DialogoVentasPendientesCierreCaja::resumen(int n) {
    return Formato::conteo(n, u"cuenta abierta"_s, u"cuentas abiertas"_s);
}

// The sales are read only during construction; the labels keep their own text and no handler
// refers back to the list.
DialogoVentasPendientesCierreCaja::DialogoVentasPendientesCierreCaja(QList<Venta> ventas, QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"dialogoVentasPendientesCierreCaja"_s);
    setWindowTitle(u"Cuentas Pendientes de Cobro"_s);
    setModal(true);
    setMaximumWidth(520);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("kitDialog", true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(10);
    auto* cab = new QHBoxLayout();
    auto* icono = new UiIcono(AppGlyphs::warning(), 26, this);
    icono->setColor(CajaEstilo::color(AppTheme::kWarning));
    cab->addWidget(icono);
    auto* textos = new QVBoxLayout();
    auto* titulo = new QLabel(u"Cuentas Pendientes de Cobro"_s, this);
    CajaEstilo::aplicar(titulo, CajaEstilo::Letra{CajaEstilo::tinta(), 18, 800});
    auto* sub = new QLabel(u"Hay ventas abiertas sin cobrar en este turno"_s, this);
    CajaEstilo::aplicar(sub, CajaEstilo::Letra{CajaEstilo::tenue()});
    textos->addWidget(titulo);
    textos->addWidget(sub);
    cab->addLayout(textos, 1);
    v->addLayout(cab);

    double total = 0;
    for (const Venta& x : ventas) total += montoFila(x);
    auto* resumenFila = new QHBoxLayout();
    auto* cuentas = new QLabel(resumen(int(ventas.size())), this);
    CajaEstilo::aplicar(cuentas, CajaEstilo::Letra{CajaEstilo::color(AppPalette::kAmber800), 0, 700});
    auto* suma = new QLabel(u"Total: "_s + CorteCajaFormato::monto(total), this);
    CajaEstilo::aplicar(suma, CajaEstilo::Letra{CajaEstilo::color(AppPalette::kAmber800), 0, 800});
    resumenFila->addWidget(cuentas, 1);
    resumenFila->addWidget(suma);
    v->addLayout(resumenFila);

    auto* area = new QScrollArea(this);
    area->setWidgetResizable(true);
    // The height cap keeps a long list from pushing the options off the dialog, and the permanent
    // scroll bar shows that there may be more rows.
    area->setMaximumHeight(160);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setFrameShape(QFrame::NoFrame);
    auto* lista = new QWidget(area);
    auto* lv = new QVBoxLayout(lista);
    // The right margin keeps the amounts clear of the scroll bar.
    lv->setContentsMargins(0, 0, 6, 0);
    lv->setSpacing(0);
    for (int i = 0; i < ventas.size(); ++i) {
        const Venta& x = ventas[i];
        // Dividers go between rows only: three sales get two.
        if (i > 0) {
            lv->addWidget(UiEstilo::divisor(lista));
        }
        auto* fila = new QWidget(lista);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 6, 0, 6);
        auto* chip = new UiChip(u"#"_s + x.folio, UiEstilo::Tono::primary, fila);
        h->addWidget(chip, 0, Qt::AlignTop);
        auto* col = new QVBoxLayout();
        col->addWidget(new QLabel(resolverMesaLabel(x), fila));
        // The customer line falls back from name to phone to "Sin cliente". Finding non-blank
        // phone text also proves that the optional holds a value, which the dereference relies on.
        QString cliente = x.nombreClienteMostrador.value_or(QString()).trimmed();
        if (cliente.isEmpty() && !x.telefonoCliente.value_or(QString()).trimmed().isEmpty())
            cliente = u"Tel: "_s + *x.telefonoCliente;
        if (cliente.isEmpty()) cliente = u"Sin cliente"_s;
        auto* meta = new QLabel(cliente + u" · "_s + CorteCajaFormato::hora(x.creadoEn), fila);
        CajaEstilo::aplicar(meta, CajaEstilo::Letra{CajaEstilo::tenue(), 12});
        col->addWidget(meta);
        h->addLayout(col, 1);
        auto* monto = new QLabel(CorteCajaFormato::monto(montoFila(x)), fila);
        CajaEstilo::aplicar(monto, CajaEstilo::Letra{{}, 0, 700});
        h->addWidget(monto);
        lv->addWidget(fila);
    }
    // The scroll area stretches the list to its own height; the stretch takes up the spare room so
    // that few rows stay at the top.
    lv->addStretch(1);
    area->setWidget(lista);
    v->addWidget(area);

    auto* pregunta = new QLabel(u"Selecciona qué deseas hacer con estas ventas para proceder al cierre:"_s, this);
    pregunta->setWordWrap(true);
    v->addWidget(pregunta);
    auto* dejar = opcion(AppGlyphs::clock(), CajaEstilo::color(AppTheme::kInfo), u"Dejar como pendientes de pago"_s,
                         u"Conservarlas en POS para el siguiente turno o caja que abra más tarde."_s, this);
    auto* credito = opcion(AppGlyphs::card(), CajaEstilo::color(AppPalette::kIndigo600), u"Mandar todo a crédito (Cartera)"_s,
                           u"Recomendado para el último corte del día. Libera mesas y envía la deuda a Cartera de "
                           "clientes / Deuda General."_s,
                           this);
    v->addWidget(dejar);
    v->addWidget(credito);
    auto* cancelar = new UiBoton(u"Cancelar cierre de caja"_s, UiEstilo::Variante::text, this);
    auto* pie = new QHBoxLayout();
    pie->addStretch(1);
    pie->addWidget(cancelar);
    v->addLayout(pie);
    connect(dejar, &QPushButton::clicked, this, [this] { elegir(AccionVentasPendientesCierre::dejarPendientes); });
    connect(credito, &QPushButton::clicked, this, [this] { elegir(AccionVentasPendientesCierre::mandarACredito); });
    // Rejecting bypasses elegir, so accion_ stays empty.
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The choice is stored before accept(), because accept() ends the dialog and mostrar() reads the
// choice when it resumes.
void DialogoVentasPendientesCierreCaja::elegir(AccionVentasPendientesCierre a) {
    accion_ = a;
    accept();
}

// Reads the choice from the dialog instead of its result code. The guarded pointer covers a dialog
// destroyed during the wait, for example along with its parent; that gives the same empty result
// as a cancel.
QCoro::Task<std::optional<AccionVentasPendientesCierre>> DialogoVentasPendientesCierreCaja::mostrar(
    QWidget* context, QList<Venta> ventas) {
    QPointer<DialogoVentasPendientesCierreCaja> dialog = new DialogoVentasPendientesCierreCaja(ventas, context);
    co_await Navigator::navigatorKey()->showDialog(dialog);
    co_return dialog ? dialog->accion() : std::nullopt;
}
