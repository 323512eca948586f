/*
 * Draws one supplier as a card: name and contact, total bought, credit term and action buttons.
 * The constructor fills it from its own copy of the supplier and a total worked out by the caller.
 * Call and chat go straight to the contact helper, while editing and opening are only signalled,
 * so the owner of the card decides what happens.
 */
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

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

namespace {

// The button shows just an icon, so the same text serves as tooltip and as the name read by
// assistive tools.
QToolButton* botonAccion(const QString& glifo, const QString& nombre, const QString& ayuda, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setProperty("round", true);
    b->setIcon(AppIcons::icon(glifo, QColor::fromRgba(AppPalette::kSlate700), 16));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(ayuda);
    b->setAccessibleName(ayuda);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(38, 38);
    return b;
}

}  // namespace

// Zero and negative days both read "Contado"; 15 gives "Crédito 15d", where the d is plain text
// after the %1 marker.
QString ProveedorCard::textoCredito(int dias) {
    return dias <= 0 ? u"Contado"_s : u"Crédito %1d"_s.arg(dias);
}

// The parameter is moved into proveedor_, so the body reads the member and not the emptied
// argument.
ProveedorCard::ProveedorCard(Proveedor proveedor, double total, QWidget* parent)
    : QFrame(parent), proveedor_(std::move(proveedor)) {
    setObjectName(u"proveedorCard"_s);
    setCursor(Qt::PointingHandCursor);
    setProperty("card", true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 10);
    col->setSpacing(8);

    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(12);
    auto* icono = new UiIcono(ErpIcono{ErpIconHelper::kProveedores}.texto(), 22, this);
    icono->setColor(QColor::fromRgba(AppPalette::kSlate600));
    icono->setDisco(QColor::fromRgba(AppPalette::kSlate100), 44);
    arriba->addWidget(icono);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* nombre = new QLabel(proveedor_.nombre, this);
    nombre->setObjectName(u"nombre"_s);
    nombre->setWordWrap(true);
    UiEstilo::rol(nombre, UiEstilo::Rol::subtitle);
    textos->addWidget(nombre);
    const QString contacto = proveedor_.contactoNombre.value_or(QString());
    // An absent contact and an empty one are treated alike: no label is added, so no blank row
    // appears.
    if (!contacto.isEmpty()) {
        auto* c = new QLabel(contacto, this);
        c->setObjectName(u"contacto"_s);
        UiEstilo::rol(c, UiEstilo::Rol::label);
        textos->addWidget(c);
    }
    // The stretch gives spare width to the names, which can wrap, while the total takes only what
    // it needs.
    arriba->addLayout(textos, 1);
    auto* totalCol = new QVBoxLayout;
    totalCol->setSpacing(0);
    auto* monto = new QLabel(Formato::dinero(total), this);
    monto->setObjectName(u"total"_s);
    monto->setAlignment(Qt::AlignRight);
    UiEstilo::rol(monto, UiEstilo::Rol::money);
    auto* leyenda = new QLabel(u"Total comprado"_s, this);
    leyenda->setAlignment(Qt::AlignRight);
    UiEstilo::rol(leyenda, UiEstilo::Rol::caption);
    totalCol->addWidget(monto);
    totalCol->addWidget(leyenda);
    arriba->addLayout(totalCol);
    col->addLayout(arriba);

    col->addWidget(UiEstilo::divisor(this));

    auto* abajo = new QHBoxLayout;
    abajo->setSpacing(6);
    // Uses the same test as textoCredito, so text and tone agree: 0 days is neutral, 15 days is a
    // warning.
    auto* chip = new UiChip(textoCredito(proveedor_.diasCredito),
                            proveedor_.diasCredito <= 0 ? UiEstilo::Tono::neutral : UiEstilo::Tono::warning, this);
    chip->setObjectName(u"credito"_s);
    abajo->addWidget(chip);
    abajo->addStretch(1);
    const QString telefono = proveedor_.telefono.value_or(QString());
    // Without a number neither contact button is created. The handlers carry their own copy of the
    // number.
    if (!telefono.isEmpty()) {
        auto* llamar = botonAccion(AppGlyphs::phone(), u"llamar"_s, u"Llamar"_s, this);
        connect(llamar, &QToolButton::clicked, this, [telefono] { EnlacesContacto::abrirLlamada(telefono); });
        auto* chat = botonAccion(AppGlyphs::message(), u"whatsapp"_s, u"WhatsApp"_s, this);
        connect(chat, &QToolButton::clicked, this, [telefono] { EnlacesContacto::abrirChat(telefono); });
        abajo->addWidget(llamar);
        abajo->addWidget(chat);
    }
    auto* editar = botonAccion(AppGlyphs::edit(), u"editar"_s, u"Editar"_s, this);
    // The click is passed on as the card's own editar signal.
    connect(editar, &QToolButton::clicked, this, &ProveedorCard::editar);
    abajo->addWidget(editar);
    auto* chevron = new UiIcono(AppGlyphs::chevronRight(), 20, this);
    chevron->setColor(QColor::fromRgba(AppPalette::kSlate400));
    abajo->addWidget(chevron);
    col->addLayout(abajo);
}

// Opens the card on a left release inside its bounds, so dragging off before letting go cancels
// it. The action buttons take their own mouse events, so using them does not open the card too.
void ProveedorCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit abrir();
}
