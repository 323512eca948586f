#include "presentation/screens/impresoras/impresora_card.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/empleados/filtro_kds_seleccion.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"

using namespace Qt::StringLiterals;

QString ImpresoraCard::iconoTipo(PrinterType t) {
    switch (t) {
    case PrinterType::network: return u"\u21C6"_s;    // network
    case PrinterType::bluetooth: return u"\u16D2"_s;  // Bluetooth rune
    case PrinterType::usb: return u"\u03C8"_s;
    }
    return u"\u2399"_s;
}

QString ImpresoraCard::rolTexto(PrinterRole rol) {
    switch (rol) {
    case PrinterRole::cajero: return u"Cajero/Caja"_s;
    case PrinterRole::cocina: return u"Cocina (Espejo)"_s;
    case PrinterRole::mixta: return u"Tickets y Comandas"_s;
    }
    return {};
}

QRgb ImpresoraCard::rolColor(PrinterRole rol) {
    switch (rol) {
    case PrinterRole::cajero: return AppTheme::kInfo;
    case PrinterRole::cocina: return AppTheme::kWarning;
    case PrinterRole::mixta: return AppTheme::kSuccess;
    }
    return AppTheme::kMuted;
}

ImpresoraCard::ImpresoraCard(PrinterConfig printer, PrintersProvider& printers, const EmpleadosProvider* empleados,
                             const CatalogoProvider* catalogo, std::function<void()> onEdit, QWidget* parent)
    : QFrame(parent), printer_(std::move(printer)), printers_(printers), empleados_(empleados), catalogo_(catalogo),
      onEdit_(std::move(onEdit)) {
    setProperty("card", true);
    setObjectName(u"impresora_"_s + printer_.id);
    const AppTheme& t = AppTheme::current();
    const QColor color(rolColor(printer_.role));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
    fila->setSpacing(AppTheme::kSpaceM);
    auto* icono = new QLabel(this);
    icono->setPixmap(AppIcons::pixmap(iconoTipo(printer_.type), color, 26, devicePixelRatioF()));
    icono->setFixedSize(40, 40);
    icono->setAlignment(Qt::AlignCenter);
    icono->setStyleSheet(u"background: %1; border-radius: 12px;"_s.arg(AppTheme::css(AppTheme::withAlpha(color.rgba(), 0.12))));
    fila->addWidget(icono);

    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    nombre_ = new QLabel(printer_.name, this);
    nombre_->setFont(t.font(15, QFont::Bold));
    nombre_->setToolTip(printer_.name);
    nombre_->setObjectName(u"nombre"_s);
    // One line, cut with an ellipsis to the width it gets.
    nombre_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(nombre_);
    auto* chip = new QLabel(rolTexto(printer_.role), this);
    chip->setFont(t.font(11, QFont::Bold));
    chip->setStyleSheet(u"color: %1; background: %2; border-radius: 8px; padding: 2px 8px;"_s.arg(
        AppTheme::css(color), AppTheme::css(AppTheme::withAlpha(color.rgba(), 0.12))));
    chip->setMaximumWidth(chip->sizeHint().width());
    chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    col->addWidget(chip);
    const QString direccion = printer_.type == PrinterType::network
                                  ? printer_.address + u":"_s + QString::number(printer_.port)
                                  : printer_.address;
    auto* dir = new QLabel(direccion, this);
    dir->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    dir->setProperty("role", u"muted"_s);
    dir->setObjectName(u"direccion"_s);
    col->addWidget(dir);
    fila->addLayout(col, 1);

    probar_ = new QPushButton(this);
    probar_->setProperty("variant", u"text"_s);
    probar_->setObjectName(u"probar"_s);
    probar_->setStyleSheet(u"padding: 4px 6px; font-size: 14px;"_s);
    fila->addWidget(probar_);
    editar_ = new IconBtn(AppIcons::edit(), u"Editar impresora"_s, 40, this);
    fila->addWidget(editar_);
    connect(probar_, &QPushButton::clicked, this, [this] { _hacerPrueba(); });
    connect(editar_, &QAbstractButton::clicked, this, [this] {
        if (onEdit_) onEdit_();
    });
    render();
}

void ImpresoraCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    nombre_->setText(nombre_->fontMetrics().elidedText(printer_.name, Qt::ElideRight, qMax(40, nombre_->width())));
}

void ImpresoraCard::render() {
    probar_->setEnabled(!testing_);
    probar_->setText(testing_ ? u"Probando…"_s : u"\u25B6 Probar"_s);
}

QCoro::Task<> ImpresoraCard::_hacerPrueba() {
    if (testing_) co_return;
    QPointer<ImpresoraCard> self(this);
    testing_ = true;
    render();
    TestPageOptions opciones;
    if (empleados_) {
        for (const Empleado& e : empleados_->empleados()) {
            const bool suyo = (printer_.idEmpleadoCocina && e.id == *printer_.idEmpleadoCocina) ||
                              (printer_.idEmpleadoCajero && e.id == *printer_.idEmpleadoCajero);
            if (!suyo) continue;
            opciones.empleadoNombre = e.nombre;
            if (e.filtroKds) {
                const FiltroKdsSeleccion filtro = FiltroKdsSeleccion::de(e.filtroKds);
                const QStringList categorias = filtro.nombresCategorias(catalogo_ ? catalogo_->categorias() : QList<Categoria>());
                const QStringList productos = filtro.nombresProductos(catalogo_ ? catalogo_->productos() : QList<Producto>());
                if (!categorias.isEmpty()) opciones.categoriasAsignadas = categorias;
                if (!productos.isEmpty()) opciones.productosAsignados = productos;
            }
            break;
        }
    }
    QString fallo;
    bool ok = true;
    try {
        co_await printers_.sendTestPrint(printer_, std::move(opciones));
    } catch (const std::exception& e) {
        ok = false;
        fallo = errorText(e);
    }
    if (ok) FloatingMessages::success(u"Prueba de impresión enviada exitosamente"_s, FloatingMessages::kLongMs);
    else FloatingMessages::error(u"Fallo en la prueba: "_s + fallo);
    if (!self) co_return;
    testing_ = false;
    render();
}
