/*
 * Builds a card from one operator's JSON object, reading it only during construction, and passes
 * each switch request with the operator's id to the callback it was given.
 */
#include "presentation/screens/empleados/operador_flotilla_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

OperadorFlotillaCard::OperadorFlotillaCard(QJsonObject o, std::function<void(const QString&, bool)> alternar,
                                           QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"tarjetaOperador"_s);
    UiEstilo::propiedad(this, "card", true);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(14, 12, 14, 12);
    auto* icono = new UiIcono(AppGlyphs::user(), 18, this);
    icono->setColor(QColor::fromRgba(AppPalette::kViolet700));
    icono->setDisco(QColor::fromRgba(AppPalette::kViolet50), 40);
    h->addWidget(icono);
    auto* col = new QVBoxLayout;
    col->setSpacing(1);
    const QString nombre = o.value(u"nombre"_s).toString();
    // A missing or empty name falls back to a generic label.
    auto* n = new QLabel(nombre.isEmpty() ? u"Operador"_s : nombre, this);
    UiEstilo::fuente(n, 15, QFont::ExtraBold);
    col->addWidget(n);
    // Fixed text: the PIN is not read from the object, so the mask says nothing about its length.
    auto* pin = new QLabel(u"PIN de Acceso: ****"_s, this);
    UiEstilo::rol(pin, UiEstilo::Rol::muted);
    UiEstilo::fuente(pin, 12);
    col->addWidget(pin);
    h->addLayout(col, 1);
    interruptor_ = new ToggleSwitch(this);
    interruptor_->setObjectName(u"activo"_s);
    // A missing or non-boolean "activo" counts as on.
    interruptor_->setOn(o.value(u"activo"_s).toBool(true));
    // The callback and the id are captured by value, so the handler does not depend on the
    // constructor's arguments. An empty callback is allowed and the request is then ignored.
    connect(interruptor_, &ToggleSwitch::toggleRequested, this,
            [alternar, id = o.value(u"id"_s).toString()](bool on) {
                if (alternar) alternar(id, on);
            });
    h->addWidget(interruptor_);
}
