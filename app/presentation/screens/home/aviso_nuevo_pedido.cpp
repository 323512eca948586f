/*
 * Decides whether an inbox list holds an order worth announcing, words its one-line summary and
 * shows it as a floating card with a button. The three functions are static and keep no state: the
 * caller holds the list of ids already seen and passes it in. mostrar takes its detail text from
 * linea, while aAnunciar is called separately beforehand.
 */
#include "presentation/screens/home/aviso_nuevo_pedido.h"

#include <QtCore/QSet>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/widgets/floating_message.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

// Returns at most one order, the first match in list order. With a and b seen and a list of a, c
// (another delivery type), d (domicilio) and e (llevar), the result is d; c is passed over and e
// is not reported.
std::optional<Venta> AvisoNuevoPedido::aAnunciar(const QStringList& vistos, const QList<Venta>& actuales) {
    if (vistos.isEmpty()) return std::nullopt;
    const QSet<QString> antes(vistos.cbegin(), vistos.cend());
    for (const Venta& v : actuales) {
        if (antes.contains(v.idVenta)) continue;
        if (v.tipoEntrega == TipoEntrega::domicilio || v.tipoEntrega == TipoEntrega::llevar) return v;
    }
    return std::nullopt;
}

// A total of 149.90 is formatted as 149, where rounding would announce 150. The payment method is
// optional, so it is tested before being read, and an order without one gets no suffix.
QString AvisoNuevoPedido::linea(const Venta& v, const QString& nombre) {
    // The Part's whole pesos: the centavos dropped, never rounded up.
    QString t = nombre + u" · "_s + Formato::dineroCompacto(std::trunc(v.total));
    if (v.metodoPago && *v.metodoPago == MetodoPago::transferencia) t += u" · Transferencia"_s;
    return t;
}

void AvisoNuevoPedido::mostrar(QWidget* host, const Venta& v, const QString& nombre, std::function<void()> revisar) {
    Q_UNUSED(host);
    const bool domicilio = v.tipoEntrega == TipoEntrega::domicilio;
    // Built without a parent, then handed to showCustom; the labels, icon and button are its
    // children.
    auto* caja = new UiSuperficie({}, QColor::fromRgba(AppPalette::kBlue300), 14);
    caja->setDegradado(QColor::fromRgba(AppTheme::kPanel), QColor::fromRgba(AppPalette::kBlue900));
    caja->setObjectName(u"avisoNuevoPedido"_s);
    const QColor blanco = QColor::fromRgba(AppPalette::kWhite);
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(14, 12, 12, 12);
    fila->setSpacing(12);
    auto* icono = new UiIcono(domicilio ? AppGlyphs::bike() : AppGlyphs::package(), 26, caja);
    icono->setColor(blanco);
    fila->addWidget(icono);
    auto* textos = new QVBoxLayout;
    auto* titulo = new QLabel(domicilio ? u"¡Nuevo Pedido a Domicilio!"_s : u"¡Nuevo Pedido para Llevar!"_s, caja);
    titulo->setObjectName(u"tituloNuevoPedido"_s);
    titulo->setWordWrap(true);
    UiEstilo::colorTexto(titulo, blanco);
    UiEstilo::fuente(titulo, 15, QFont::ExtraBold);
    textos->addWidget(titulo);
    auto* detalle = new QLabel(linea(v, nombre), caja);
    detalle->setObjectName(u"lineaNuevoPedido"_s);
    detalle->setWordWrap(true);
    UiEstilo::colorTexto(detalle, blanco);
    textos->addWidget(detalle);
    fila->addLayout(textos, 1);
    auto* boton = new UiBoton(u"Revisar"_s, UiEstilo::Variante::secondary, caja);
    boton->setTamano(UiEstilo::Tamano::small);
    boton->setObjectName(u"revisarNuevoPedido"_s);
    fila->addWidget(boton);
    // Must come before showCustom: it clears whatever notices are up, and run afterwards it would
    // take the new one down too.
    FloatingMessages::hideAll();
    FloatingMessage* aviso = FloatingMessages::showCustom(caja, 10000, 16);
    // Using the card as context ends the connection with it. The notice is hidden before revisar
    // runs, so it does not linger over what that opens; an empty revisar just dismisses it.
    QObject::connect(boton, &QPushButton::clicked, caja, [aviso, revisar = std::move(revisar)] {
        FloatingMessages::hideAll();
        if (revisar) revisar();
    });
    Q_UNUSED(aviso);
}
