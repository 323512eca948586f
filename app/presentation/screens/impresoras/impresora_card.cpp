/*
 * Draws one configured printer as a row and lets the user send it a test page or open its editor.
 * The constructor lays the row out from the card's own copy of the config, with the static helpers
 * turning type and role into icon, text and colour, and resizeEvent keeps the name cut to fit. A
 * click on the test button runs _hacerPrueba, a coroutine that holds testing_ true while the print
 * is pending, and render mirrors that flag on the button. No provider signal is connected here, so
 * a changed printer needs a new card.
 */
#include "presentation/screens/impresoras/impresora_card.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/empleados/filtro_kds_seleccion.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

QString ImpresoraCard::iconoTipo(PrinterType t) {
    switch (t) {
    case PrinterType::network: return AppGlyphs::network();
    case PrinterType::bluetooth: return AppGlyphs::bluetooth();
    case PrinterType::usb: return AppGlyphs::usb();
    }
    // Reached only by a type outside the three cases, which gets the generic printer symbol.
    return AppGlyphs::printer();
}

QString ImpresoraCard::rolTexto(PrinterRole rol) {
    switch (rol) {
    case PrinterRole::cajero: return u"Cajero/Caja"_s;
    case PrinterRole::cocina: return u"Cocina (Espejo)"_s;
    case PrinterRole::mixta: return u"Tickets y Comandas"_s;
    }
    return {};
}

// The constructor uses this one colour for the tile, its icon and the chip, so they match. A role
// outside the cases gets the muted colour.
QRgb ImpresoraCard::rolColor(PrinterRole rol) {
    switch (rol) {
    case PrinterRole::cajero: return AppTheme::kInfo;
    case PrinterRole::cocina: return AppTheme::kWarning;
    case PrinterRole::mixta: return AppTheme::kSuccess;
    }
    return AppTheme::kMuted;
}

// The config is moved into printer_ first, so the body must read printer_ and not the emptied
// parameter. The three providers are not owned and must outlive the card. The employee and
// catalogue pointers may be null; the test page then carries fewer details.
ImpresoraCard::ImpresoraCard(PrinterConfig printer, PrintersProvider& printers, const EmpleadosProvider* empleados,
                             const CatalogoProvider* catalogo, std::function<void()> onEdit, QWidget* parent)
    : QFrame(parent), printer_(std::move(printer)), printers_(printers), empleados_(empleados), catalogo_(catalogo),
      onEdit_(std::move(onEdit)) {
    UiEstilo::propiedad(this, "card", true);
    setObjectName(u"impresora_"_s + printer_.id);
    const AppTheme& t = AppTheme::current();
    const QColor color(rolColor(printer_.role));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
    fila->setSpacing(AppTheme::kSpaceM);
    // The connection's icon on a tile of the role's colour.
    auto* mosaico = new UiSuperficie(AppTheme::withAlpha(color.rgba(), 0.12), {}, AppTokens::kRadiusM, this);
    mosaico->setFixedSize(40, 40);
    auto* enMosaico = new QHBoxLayout(mosaico);
    enMosaico->setContentsMargins(0, 0, 0, 0);
    auto* icono = new UiIcono(iconoTipo(printer_.type), 24, mosaico);
    icono->setColor(color);
    enMosaico->addWidget(icono, 0, Qt::AlignCenter);
    fila->addWidget(mosaico);

    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    nombre_ = new QLabel(printer_.name, this);
    nombre_->setFont(t.font(15, QFont::Bold));
    nombre_->setToolTip(printer_.name);
    nombre_->setObjectName(u"nombre"_s);
    // One line, cut with an ellipsis to the width it gets.
    nombre_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(nombre_);
    // The role in a pill of its colour.
    auto* pastilla = new UiSuperficie(AppTheme::withAlpha(color.rgba(), 0.12), {}, AppTokens::kRadiusS, this);
    auto* enPastilla = new QHBoxLayout(pastilla);
    enPastilla->setContentsMargins(AppTokens::kSpaceS, AppTokens::kSpace2Xs, AppTokens::kSpaceS, AppTokens::kSpace2Xs);
    auto* chip = new QLabel(rolTexto(printer_.role), pastilla);
    chip->setObjectName(u"rol"_s);
    UiEstilo::fuente(chip, AppTokens::kTextCaption, QFont::Bold);
    UiEstilo::colorTexto(chip, color);
    enPastilla->addWidget(chip);
    // Measured once the chip has its text, font and margins. The pill may shrink in a narrow card
    // but does not grow past its text; without this cap the column could stretch it to the full
    // width.
    pastilla->setMaximumWidth(pastilla->sizeHint().width());
    pastilla->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    col->addWidget(pastilla);
    // A network printer on port 9100 reads as its address followed by ":9100"; the other types
    // show the address alone.
    const QString direccion = printer_.type == PrinterType::network
                                  ? printer_.address + u":"_s + QString::number(printer_.port)
                                  : printer_.address;
    auto* dir = new QLabel(direccion, this);
    dir->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    UiEstilo::rol(dir, UiEstilo::Rol::muted);
    dir->setObjectName(u"direccion"_s);
    col->addWidget(dir);
    fila->addLayout(col, 1);

    auto* probar = new UiBoton(QString(), UiEstilo::Variante::text, this);
    probar->setTamano(UiEstilo::Tamano::small);
    probar->setIcono(AppGlyphs::printer());
    probar_ = probar;
    probar_->setObjectName(u"probar"_s);
    fila->addWidget(probar_);
    editar_ = new IconBtn(AppIcons::edit(), u"Editar impresora"_s, 40, this);
    fila->addWidget(editar_);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(probar_, &QPushButton::clicked, this, [this] { _hacerPrueba(); });
    connect(editar_, &QAbstractButton::clicked, this, [this] {
        if (onEdit_) onEdit_();
    });
    render();
}

void ImpresoraCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Cuts from printer_.name and not from the label's current text, so a card that widens gets
    // its letters back. The floor of 40 px leaves something to read: a label 10 px wide still gets
    // text cut for 40.
    nombre_->setText(nombre_->fontMetrics().elidedText(printer_.name, Qt::ElideRight, qMax(40, nombre_->width())));
}

void ImpresoraCard::render() {
    probar_->setEnabled(!testing_);
    probar_->setText(testing_ ? u"Probando…"_s : u"Probar"_s);
}

// testing_ is set before the first suspension, so a second call during the send returns at once
// instead of printing another page.
QCoro::Task<> ImpresoraCard::_hacerPrueba() {
    if (testing_) co_return;
    QPointer<ImpresoraCard> self(this);
    testing_ = true;
    render();
    TestPageOptions opciones;
    // Takes the first employee in list order whose id is the printer's cook or cashier, then
    // stops. With cook 7 and cashier 3 set, and 3 earlier in the list, the page names 3. What is
    // needed goes into opciones before the co_await, so no reference into the provider's list is
    // held across it.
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
                // An empty result leaves the option at its default, so it is not overwritten with
                // an empty list.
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
    // Uses locals only and comes before the check of self, so the outcome is shown even when the
    // card was destroyed during the send.
    if (ok) FloatingMessages::success(u"Prueba de impresión enviada exitosamente"_s, FloatingMessages::kLongMs);
    else FloatingMessages::error(u"Fallo en la prueba: "_s + fallo);
    if (!self) co_return;
    testing_ = false;
    render();
}
