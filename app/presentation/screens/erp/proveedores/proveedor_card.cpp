#include "presentation/screens/erp/proveedores/proveedor_card.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "presentation/utils/enlaces_contacto.h"
#include "presentation/utils/erp_icon_helper.h"

using namespace Qt::StringLiterals;

namespace {

QToolButton* accion(const QString& texto, const QString& nombre, const QString& ayuda, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setToolTip(ayuda);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(36, 36);
    b->setStyleSheet(AppPalette::hoja(
        u"QToolButton{border:none;border-radius:18px;background:@slate100;color:@slate700;font-size:15px;}"
        "QToolButton:hover{background:@slate200;}"_s));
    return b;
}

}  // namespace

QString ProveedorCard::textoCredito(int dias) {
    return dias <= 0 ? u"Contado"_s : u"Crédito %1d"_s.arg(dias);
}

ProveedorCard::ProveedorCard(Proveedor proveedor, double total, QWidget* parent)
    : QFrame(parent), proveedor_(std::move(proveedor)) {
    setObjectName(u"proveedorCard"_s);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(AppPalette::hoja(
        u"#proveedorCard{background:@white;border:1px solid @slate200;border-radius:14px;}"
        "#proveedorCard QLabel{background:transparent;}"_s));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 10);
    col->setSpacing(8);

    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(12);
    auto* icono = new QLabel(this);
    icono->setFixedSize(44, 44);
    icono->setAlignment(Qt::AlignCenter);
    icono->setPixmap(ErpIconHelper::pixmap({ErpIconHelper::kProveedores}, QColor(AppPalette::kSlate600), 22,
                                           devicePixelRatioF()));
    icono->setStyleSheet(AppPalette::hoja(u"QLabel{background:@slate100;border-radius:22px;}"_s));
    arriba->addWidget(icono);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* nombre = new QLabel(proveedor_.nombre, this);
    nombre->setObjectName(u"nombre"_s);
    nombre->setWordWrap(true);
    nombre->setStyleSheet(AppPalette::hoja(u"QLabel{font-size:15px;font-weight:700;color:@gray900;}"_s));
    textos->addWidget(nombre);
    const QString contacto = proveedor_.contactoNombre.value_or(QString());
    if (!contacto.isEmpty()) {
        auto* c = new QLabel(contacto, this);
        c->setObjectName(u"contacto"_s);
        c->setStyleSheet(AppPalette::hoja(u"QLabel{font-size:13px;color:@slate500;}"_s));
        textos->addWidget(c);
    }
    arriba->addLayout(textos, 1);
    auto* totalCol = new QVBoxLayout;
    totalCol->setSpacing(0);
    auto* monto = new QLabel(Money::formatGrouped(total), this);
    monto->setObjectName(u"total"_s);
    monto->setAlignment(Qt::AlignRight);
    monto->setStyleSheet(AppPalette::hoja(u"QLabel{font-size:15px;font-weight:700;color:@gray900;}"_s));
    auto* leyenda = new QLabel(u"Total comprado"_s, this);
    leyenda->setAlignment(Qt::AlignRight);
    leyenda->setStyleSheet(AppPalette::hoja(u"QLabel{font-size:11px;color:@slate500;}"_s));
    totalCol->addWidget(monto);
    totalCol->addWidget(leyenda);
    arriba->addLayout(totalCol);
    col->addLayout(arriba);

    auto* regla = new QFrame(this);
    regla->setFixedHeight(1);
    regla->setStyleSheet(AppPalette::hoja(u"QFrame{background:@slate100;border:none;}"_s));
    col->addWidget(regla);

    auto* abajo = new QHBoxLayout;
    abajo->setSpacing(6);
    auto* chip = new QLabel(textoCredito(proveedor_.diasCredito), this);
    chip->setObjectName(u"credito"_s);
    chip->setStyleSheet(AppPalette::hoja(proveedor_.diasCredito <= 0
        ? u"QLabel{background:@slate100;color:@slate600;border-radius:10px;padding:3px 10px;font-size:12px;font-weight:600;}"_s
        : u"QLabel{background:@amber100;color:@amber800;border-radius:10px;padding:3px 10px;font-size:12px;font-weight:600;}"_s));
    abajo->addWidget(chip);
    abajo->addStretch(1);
    const QString telefono = proveedor_.telefono.value_or(QString());
    if (!telefono.isEmpty()) {
        auto* llamar = accion(u"☎"_s, u"llamar"_s, u"Llamar"_s, this);
        connect(llamar, &QToolButton::clicked, this, [telefono] { EnlacesContacto::abrirLlamada(telefono); });
        auto* chat = accion(u"✉"_s, u"whatsapp"_s, u"WhatsApp"_s, this);
        connect(chat, &QToolButton::clicked, this, [telefono] { EnlacesContacto::abrirChat(telefono); });
        abajo->addWidget(llamar);
        abajo->addWidget(chat);
    }
    auto* editar = accion(u"✎"_s, u"editar"_s, u"Editar"_s, this);
    connect(editar, &QToolButton::clicked, this, &ProveedorCard::editar);
    abajo->addWidget(editar);
    auto* chevron = new QLabel(u"›"_s, this);
    chevron->setStyleSheet(AppPalette::hoja(u"QLabel{font-size:22px;color:@slate400;padding-left:4px;}"_s));
    abajo->addWidget(chevron);
    col->addLayout(abajo);
}

void ProveedorCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit abrir();
}
