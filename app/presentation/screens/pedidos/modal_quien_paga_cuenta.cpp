#include "presentation/screens/pedidos/modal_quien_paga_cuenta.h"

#include <QtCore/QPointer>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"
#include "core/utils/formato.h"

using namespace Qt::StringLiterals;

QString ModalQuienPagaCuenta::nombreComensal(const Venta& v) {
    QString nombre;
    if (v.nombreClienteMostrador) nombre = v.nombreClienteMostrador->trimmed();
    else if (v.nombreDestinatario) nombre = v.nombreDestinatario->trimmed();
    if (!nombre.isEmpty()) return nombre;
    if (v.nombreMesa && !v.nombreMesa->trimmed().isEmpty()) return u"Comensal de "_s + *v.nombreMesa;
    return u"Pedido #"_s + v.folio;
}

QString ModalQuienPagaCuenta::ubicacion(const Venta& v) {
    if (v.nombreMesa && !v.nombreMesa->trimmed().isEmpty()) return *v.nombreMesa;
    return u"Mostrador #"_s + v.folio;
}

double ModalQuienPagaCuenta::monto(const Venta& v) {
    const double debe = std::max(v.total - v.montoPagado, 0.0);
    return debe > 0 ? debe : v.total;
}

ModalQuienPagaCuenta::ModalQuienPagaCuenta(QList<Venta> ventas, QWidget* parent)
    : QDialog(parent), ventas_(std::move(ventas)) {
    setObjectName(u"modalQuienPagaCuenta"_s);
    setMaximumSize(480, 600);
    auto* col = new QVBoxLayout(this);
    auto* titulo = new QLabel(u"¿Quién paga la cuenta?"_s, this);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    auto* sub = new QLabel(u"Selecciona al comensal responsable del pago conjunto"_s, this);
    sub->setProperty("role", u"muted"_s);
    col->addWidget(sub);
    grupo_ = new QButtonGroup(this);
    double suma = 0;
    for (int i = 0; i < ventas_.size(); ++i) {
        const Venta& v = ventas_[i];
        suma += monto(v);
        auto* fila = new QHBoxLayout;
        auto* radio = new QRadioButton(nombreComensal(v) + u"\n"_s + ubicacion(v), this);
        radio->setChecked(i == 0);
        grupo_->addButton(radio, i);
        fila->addWidget(radio, 1);
        fila->addWidget(new QLabel(Formato::dineroSinSeparador(monto(v)), this));
        col->addLayout(fila);
    }
    auto* resumen = new QLabel(u"Total a cobrar ("_s + Formato::conteo(ventas_.size(), u"pedido"_s) + u")   "_s +
                                   Formato::dineroSinSeparador(suma),
                               this);
    resumen->setProperty("card", true);
    col->addWidget(resumen);
    auto* botones = new QHBoxLayout;
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setProperty("variant", u"text"_s);
    auto* continuar = new QPushButton(u"Continuar al Cobro"_s, this);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(continuar, &QPushButton::clicked, this, &QDialog::accept);
    botones->addStretch(1);
    botones->addWidget(cancelar);
    botones->addWidget(continuar);
    col->addLayout(botones);
}

Venta ModalQuienPagaCuenta::elegida() const {
    const int id = grupo_->checkedId();
    return id >= 0 && id < ventas_.size() ? ventas_[id] : ventas_.first();
}

QCoro::Task<std::optional<Venta>> ModalQuienPagaCuenta::show(QWidget* context, QList<Venta> ventas) {
    if (ventas.isEmpty()) co_return std::nullopt;
    auto* dlg = new ModalQuienPagaCuenta(std::move(ventas), context);
    QPointer<ModalQuienPagaCuenta> d(dlg);
    const int r = co_await Navigator::navigatorKey()->showDialog(dlg);
    if (r != QDialog::Accepted || !d) co_return std::nullopt;
    co_return d->elegida();
}
