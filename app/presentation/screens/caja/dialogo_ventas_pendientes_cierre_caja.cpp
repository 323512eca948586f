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

#include "core/theme/app_palette.h"
#include "presentation/screens/caja/corte_caja_formato.h"

using namespace Qt::StringLiterals;

namespace {

double montoFila(const Venta& v) { return v.saldoPendiente() > 0 ? v.saldoPendiente() : v.total; }

QPushButton* opcion(const QString& icono, const QString& acento, const QString& fondo, const QString& titulo,
                    const QString& descripcion, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(titulo);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(u"QPushButton{background:%1;border:1px solid %2;border-radius:14px;text-align:left;}"
                     "QPushButton:hover{border:2px solid %2;}"_s.arg(fondo, acento));
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(12, 10, 12, 10);
    auto* badge = new QLabel(icono, b);
    badge->setFixedSize(36, 36);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(AppPalette::hoja(u"background:@white;border-radius:18px;font-size:16px;"_s));
    h->addWidget(badge);
    auto* textos = new QVBoxLayout();
    auto* t = new QLabel(titulo, b);
    t->setStyleSheet(u"color:%1;font-weight:700;background:transparent;"_s.arg(acento));
    auto* d = new QLabel(descripcion, b);
    d->setWordWrap(true);
    d->setStyleSheet(AppPalette::hoja(u"color:@slate600;font-size:12px;background:transparent;"_s));
    textos->addWidget(t);
    textos->addWidget(d);
    h->addLayout(textos, 1);
    auto* flecha = new QLabel(u"›"_s, b);
    flecha->setStyleSheet(u"color:%1;font-size:20px;background:transparent;"_s.arg(acento));
    h->addWidget(flecha);
    b->setMinimumHeight(72);
    return b;
}

}  // namespace

QString DialogoVentasPendientesCierreCaja::resolverMesaLabel(const Venta& v) {
    const QString nombre = v.nombreMesa.value_or(QString()).trimmed();
    if (!nombre.isEmpty()) return nombre.startsWith(u"mesa"_s, Qt::CaseInsensitive) ? nombre : u"Mesa "_s + nombre;
    if (!v.idMesa.value_or(QString()).trimmed().isEmpty()) return u"Mesa"_s;
    return u"Mostrador / Llevar"_s;
}

QString DialogoVentasPendientesCierreCaja::resumen(int n) {
    const QString s = n >= 2 ? u"s"_s : QString();
    return QString::number(n) + u" cuenta"_s + s + u" abierta"_s + s;
}

DialogoVentasPendientesCierreCaja::DialogoVentasPendientesCierreCaja(QList<Venta> ventas, QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"dialogoVentasPendientesCierreCaja"_s);
    setWindowTitle(u"Cuentas Pendientes de Cobro"_s);
    setModal(true);
    setMaximumWidth(520);
    setStyleSheet(AppPalette::hoja(u"QDialog{background:@white;}"_s));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(10);
    auto* cab = new QHBoxLayout();
    auto* icono = new QLabel(u"⚠"_s, this);
    icono->setStyleSheet(AppPalette::hoja(u"color:@warning;font-size:26px;"_s));
    cab->addWidget(icono);
    auto* textos = new QVBoxLayout();
    auto* titulo = new QLabel(u"Cuentas Pendientes de Cobro"_s, this);
    titulo->setStyleSheet(AppPalette::hoja(u"font-size:18px;font-weight:800;color:@ink;"_s));
    auto* sub = new QLabel(u"Hay ventas abiertas sin cobrar en este turno"_s, this);
    sub->setStyleSheet(AppPalette::hoja(u"color:@muted;"_s));
    textos->addWidget(titulo);
    textos->addWidget(sub);
    cab->addLayout(textos, 1);
    v->addLayout(cab);

    double total = 0;
    for (const Venta& x : ventas) total += montoFila(x);
    auto* resumenFila = new QHBoxLayout();
    auto* cuentas = new QLabel(resumen(int(ventas.size())), this);
    cuentas->setStyleSheet(AppPalette::hoja(u"font-weight:700;color:@amber800;"_s));
    auto* suma = new QLabel(u"Total: "_s + CorteCajaFormato::monto(total), this);
    suma->setStyleSheet(AppPalette::hoja(u"font-weight:800;color:@amber800;"_s));
    resumenFila->addWidget(cuentas, 1);
    resumenFila->addWidget(suma);
    v->addLayout(resumenFila);

    auto* area = new QScrollArea(this);
    area->setWidgetResizable(true);
    area->setMaximumHeight(160);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setFrameShape(QFrame::NoFrame);
    auto* lista = new QWidget(area);
    auto* lv = new QVBoxLayout(lista);
    lv->setContentsMargins(0, 0, 6, 0);
    lv->setSpacing(0);
    for (int i = 0; i < ventas.size(); ++i) {
        const Venta& x = ventas[i];
        if (i > 0) {
            auto* d = new QFrame(lista);
            d->setFixedHeight(1);
            d->setStyleSheet(AppPalette::hoja(u"background:@slate200;"_s));
            lv->addWidget(d);
        }
        auto* fila = new QWidget(lista);
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 6, 0, 6);
        auto* chip = new QLabel(u"#"_s + x.folio, fila);
        chip->setStyleSheet(AppPalette::hoja(
            u"background:@indigo50;color:@primary;border-radius:8px;padding:2px 6px;font-weight:700;"_s));
        h->addWidget(chip, 0, Qt::AlignTop);
        auto* col = new QVBoxLayout();
        col->addWidget(new QLabel(resolverMesaLabel(x), fila));
        QString cliente = x.nombreClienteMostrador.value_or(QString()).trimmed();
        if (cliente.isEmpty() && !x.telefonoCliente.value_or(QString()).trimmed().isEmpty())
            cliente = u"Tel: "_s + *x.telefonoCliente;
        if (cliente.isEmpty()) cliente = u"Sin cliente"_s;
        auto* meta = new QLabel(cliente + u" · "_s + CorteCajaFormato::hora(x.creadoEn), fila);
        meta->setStyleSheet(AppPalette::hoja(u"color:@muted;font-size:12px;"_s));
        col->addWidget(meta);
        h->addLayout(col, 1);
        auto* monto = new QLabel(CorteCajaFormato::monto(montoFila(x)), fila);
        monto->setStyleSheet(u"font-weight:700;"_s);
        h->addWidget(monto);
        lv->addWidget(fila);
    }
    lv->addStretch(1);
    area->setWidget(lista);
    v->addWidget(area);

    auto* pregunta = new QLabel(u"Selecciona qué deseas hacer con estas ventas para proceder al cierre:"_s, this);
    pregunta->setWordWrap(true);
    v->addWidget(pregunta);
    auto* dejar = opcion(u"⏸"_s, AppPalette::css(AppTheme::kInfo), AppPalette::css(AppPalette::kBlue50),
                         u"Dejar como pendientes de pago"_s,
                         u"Conservarlas en POS para el siguiente turno o caja que abra más tarde."_s, this);
    auto* credito = opcion(u"💳"_s, AppPalette::css(AppPalette::kIndigo600), AppPalette::css(AppPalette::kIndigo50),
                           u"Mandar todo a crédito (Cartera)"_s,
                           u"Recomendado para el último corte del día. Libera mesas y envía la deuda a Cartera de "
                           "clientes / Deuda General."_s,
                           this);
    v->addWidget(dejar);
    v->addWidget(credito);
    auto* cancelar = new QPushButton(u"Cancelar cierre de caja"_s, this);
    cancelar->setStyleSheet(
        AppPalette::hoja(u"QPushButton{border:none;color:@slate600;font-weight:600;padding:8px;}"_s));
    auto* pie = new QHBoxLayout();
    pie->addStretch(1);
    pie->addWidget(cancelar);
    v->addLayout(pie);
    connect(dejar, &QPushButton::clicked, this, [this] { elegir(AccionVentasPendientesCierre::dejarPendientes); });
    connect(credito, &QPushButton::clicked, this, [this] { elegir(AccionVentasPendientesCierre::mandarACredito); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void DialogoVentasPendientesCierreCaja::elegir(AccionVentasPendientesCierre a) {
    accion_ = a;
    accept();
}

QCoro::Task<std::optional<AccionVentasPendientesCierre>> DialogoVentasPendientesCierreCaja::mostrar(
    QWidget* context, QList<Venta> ventas) {
    QPointer<DialogoVentasPendientesCierreCaja> dialog = new DialogoVentasPendientesCierreCaja(ventas, context);
    co_await Navigator::navigatorKey()->showDialog(dialog);
    co_return dialog ? dialog->accion() : std::nullopt;
}
