#include "presentation/screens/empleados/operador_flotilla_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;

OperadorFlotillaCard::OperadorFlotillaCard(QJsonObject o, std::function<void(const QString&, bool)> alternar,
                                           QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"tarjetaOperador"_s);
    setStyleSheet(AppPalette::hoja(u"#tarjetaOperador{background:@white;border:1px solid @slate200;border-radius:16px;}"_s));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(14, 12, 14, 12);
    auto* icono = new QLabel(AppIcons::user(), this);
    icono->setFixedSize(40, 40);
    icono->setAlignment(Qt::AlignCenter);
    icono->setStyleSheet(AppPalette::hoja(u"background:@violet50;color:@violet700;border-radius:20px;font-size:18px;"_s));
    h->addWidget(icono);
    auto* col = new QVBoxLayout;
    col->setSpacing(1);
    const QString nombre = o.value(u"nombre"_s).toString();
    auto* n = new QLabel(nombre.isEmpty() ? u"Operador"_s : nombre, this);
    n->setStyleSheet(AppPalette::hoja(u"color:@gray900;font-size:15px;font-weight:800;"_s));
    col->addWidget(n);
    auto* pin = new QLabel(u"PIN de Acceso: ****"_s, this);
    pin->setStyleSheet(AppPalette::hoja(u"color:@gray600;font-size:12px;"_s));
    col->addWidget(pin);
    h->addLayout(col, 1);
    interruptor_ = new ToggleSwitch(this);
    interruptor_->setObjectName(u"activo"_s);
    interruptor_->setOn(o.value(u"activo"_s).toBool(true));
    connect(interruptor_, &ToggleSwitch::toggleRequested, this,
            [alternar, id = o.value(u"id"_s).toString()](bool on) {
                if (alternar) alternar(id, on);
            });
    h->addWidget(interruptor_);
}
