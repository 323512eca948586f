#include "presentation/screens/erp/creditos/empleado_credito_card.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/utils/money.h"

using namespace Qt::StringLiterals;

namespace {
QLabel* dato(const QString& etiqueta, double valor, const QString& color, QWidget* parent) {
    auto* l = new QLabel(u"<small style='color:%1'>%2</small><br><b style='color:%3'>%4</b>"_s.arg(
                             AppPalette::hoja(u"@slate500"_s), etiqueta, AppPalette::hoja(color), Money::formatGrouped(valor)),
                         parent);
    return l;
}
}  // namespace

EmpleadoCreditoCard::EmpleadoCreditoCard(EmpleadoCartera cartera, QWidget* parent)
    : QFrame(parent), cartera_(std::move(cartera)) {
    setObjectName(u"empleadoCreditoCard"_s);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(AppPalette::hoja(u"#empleadoCreditoCard{background:@white;border:1px solid @slate200;border-radius:14px;}"
                                   "#empleadoCreditoCard QLabel{background:transparent;}"_s));
    const EmpleadoCartera& e = cartera_;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 10);
    col->setSpacing(8);
    auto* arriba = new QHBoxLayout;
    auto* avatar = new QLabel(e.nombre.isEmpty() ? u"C"_s : e.nombre.left(1).toUpper(), this);
    avatar->setFixedSize(42, 42);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(AppPalette::hoja(u"QLabel{background:@indigo100;color:@indigo600;border-radius:21px;font-weight:800;font-size:17px;}"_s));
    arriba->addWidget(avatar);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* nombre = new QLabel(e.nombre, this);
    nombre->setStyleSheet(AppPalette::hoja(u"QLabel{font-weight:700;font-size:15px;color:@gray900;}"_s));
    textos->addWidget(nombre);
    QString linea = e.rol.value_or(u"Staff"_s).toUpper();
    if (e.telefono && !e.telefono->isEmpty()) linea += u" · "_s + *e.telefono;
    auto* rol = new QLabel(linea, this);
    rol->setStyleSheet(AppPalette::hoja(u"QLabel{color:@slate500;font-size:12px;}"_s));
    textos->addWidget(rol);
    arriba->addLayout(textos, 1);
    const bool deuda = e.tieneDeuda();
    auto* badge = new QLabel(u"<small>%1</small><br><b>%2</b>"_s.arg(deuda ? u"Saldo Deudor"_s : u"Al corriente"_s,
                                                                      Money::formatGrouped(std::max(0.0, e.saldo()))),
                             this);
    badge->setObjectName(u"saldo"_s);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(AppPalette::hoja(deuda ? u"QLabel{background:@danger;color:@white;border-radius:10px;padding:4px 10px;}"_s
                                                : u"QLabel{background:@green50;color:@success;border-radius:10px;padding:4px 10px;}"_s));
    arriba->addWidget(badge);
    col->addLayout(arriba);
    auto* datos = new QHBoxLayout;
    datos->addWidget(dato(u"Préstamos"_s, e.totalPrestamos(), u"@amber700"_s, this), 1);
    datos->addWidget(dato(u"Consumos POS"_s, e.totalConsumos(), u"@primary"_s, this), 1);
    datos->addWidget(dato(u"Abonado/Nómina"_s, e.totalAbonos, u"@success"_s, this), 1);
    col->addLayout(datos);
    auto* pie = new QHBoxLayout;
    auto* cuenta = new QLabel(u"%1 movimientos registrados"_s.arg(e.movimientos.size()), this);
    cuenta->setStyleSheet(AppPalette::hoja(u"QLabel{color:@slate500;font-size:12px;}"_s));
    pie->addWidget(cuenta, 1);
    auto* mov = new QPushButton(u"Registrar Movimiento"_s, this);
    mov->setObjectName(u"registrarMovimiento"_s);
    mov->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@blue50;color:@primary;border:none;border-radius:8px;padding:6px 10px;font-weight:700;}"_s));
    connect(mov, &QPushButton::clicked, this, &EmpleadoCreditoCard::registrarMovimiento);
    pie->addWidget(mov);
    col->addLayout(pie);
}

void EmpleadoCreditoCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit abrir();
}
