#include "presentation/screens/home/aviso_nuevo_pedido.h"

#include <QtCore/QSet>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_palette.h"
#include "presentation/widgets/floating_message.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

std::optional<Venta> AvisoNuevoPedido::aAnunciar(const QStringList& vistos, const QList<Venta>& actuales) {
    if (vistos.isEmpty()) return std::nullopt;
    const QSet<QString> antes(vistos.cbegin(), vistos.cend());
    for (const Venta& v : actuales) {
        if (antes.contains(v.idVenta)) continue;
        if (v.tipoEntrega == TipoEntrega::domicilio || v.tipoEntrega == TipoEntrega::llevar) return v;
    }
    return std::nullopt;
}

QString AvisoNuevoPedido::linea(const Venta& v, const QString& nombre) {
    QString t = nombre + u" · $"_s + QString::number(qint64(std::trunc(v.total)));
    if (v.metodoPago && *v.metodoPago == MetodoPago::transferencia) t += u" · Transferencia"_s;
    return t;
}

void AvisoNuevoPedido::mostrar(QWidget* host, const Venta& v, const QString& nombre, std::function<void()> revisar) {
    Q_UNUSED(host);
    const bool domicilio = v.tipoEntrega == TipoEntrega::domicilio;
    auto* caja = new QFrame;
    caja->setObjectName(u"avisoNuevoPedido"_s);
    caja->setStyleSheet(AppPalette::hoja(
        u"#avisoNuevoPedido{background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 @panel,stop:1 @blue900);"
        "border:1px solid @blue300;border-radius:14px;}QLabel{color:@white;background:transparent;border:none;}"
        "QPushButton{background:@white;color:@blue900;font-weight:800;border:none;border-radius:10px;padding:8px 14px;}"_s));
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(14, 12, 12, 12);
    fila->setSpacing(12);
    auto* icono = new QLabel(domicilio ? u"🛵"_s : u"🛍"_s, caja);
    icono->setStyleSheet(u"font-size:26px;"_s);
    fila->addWidget(icono);
    auto* textos = new QVBoxLayout;
    auto* titulo = new QLabel(domicilio ? u"¡Nuevo Pedido a Domicilio!"_s : u"¡Nuevo Pedido para Llevar!"_s, caja);
    titulo->setObjectName(u"tituloNuevoPedido"_s);
    titulo->setStyleSheet(u"font-weight:800;font-size:15px;"_s);
    textos->addWidget(titulo);
    auto* detalle = new QLabel(linea(v, nombre), caja);
    detalle->setObjectName(u"lineaNuevoPedido"_s);
    detalle->setWordWrap(true);
    textos->addWidget(detalle);
    fila->addLayout(textos, 1);
    auto* boton = new QPushButton(u"Revisar"_s, caja);
    boton->setObjectName(u"revisarNuevoPedido"_s);
    fila->addWidget(boton);
    FloatingMessages::hideAll();
    FloatingMessage* aviso = FloatingMessages::showCustom(caja, 10000, 16);
    QObject::connect(boton, &QPushButton::clicked, caja, [aviso, revisar = std::move(revisar)] {
        FloatingMessages::hideAll();
        if (revisar) revisar();
    });
    Q_UNUSED(aviso);
}
