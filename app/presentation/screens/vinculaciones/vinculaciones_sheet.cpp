#include "presentation/screens/vinculaciones/vinculaciones_sheet.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "presentation/widgets/boton_tarjeta.h"
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/vinculaciones/vinculo_widgets.h"
#include "presentation/screens/vinculaciones/vincular_dispositivo_sheet.h"
#include "presentation/screens/vinculaciones/vincular_pc_sheet.h"

using namespace Qt::StringLiterals;

namespace {

BotonTarjeta* opcion(const QString& icono, const QString& titulo, const QString& descripcion, QWidget* parent) {
    const AppTheme& t = AppTheme::current();
    auto* b = new BotonTarjeta(parent);
    b->setObjectName(u"opcionVinculo"_s);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(76);
    b->setStyleSheet(u"#opcionVinculo { background: %1; border: 1px solid %2; border-radius: %3px; text-align: left; }"_s
                         .arg(AppTheme::css(t.surface), AppTheme::css(t.border), QString::number(AppTheme::kRadius)));
    auto* fila = new QHBoxLayout(b);
    fila->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceM);
    auto* ic = new QLabel(icono, b);
    ic->setFont(t.font(24));
    fila->addWidget(ic);
    auto* textos = new QVBoxLayout();
    auto* ti = new QLabel(titulo, b);
    ti->setFont(t.buttonFont());
    ti->setWordWrap(true);
    auto* de = new QLabel(descripcion, b);
    de->setWordWrap(true);
    de->setStyleSheet(u"color: %1;"_s.arg(AppTheme::css(t.mutedText)));
    textos->addWidget(ti);
    textos->addWidget(de);
    fila->addLayout(textos, 1);
    auto* chevron = new QLabel(u"›"_s, b);
    chevron->setFont(t.font(24));
    fila->addWidget(chevron);
    for (QLabel* l : {ic, ti, de, chevron}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return b;
}

}  // namespace

VinculacionesSheet::VinculacionesSheet(QWidget* parent) : BottomSheet(parent) {
    const AppTheme& t = AppTheme::current();
    setStyleSheet(u"#bottomSheet { background: %1; border-top-left-radius: 20px; border-top-right-radius: 20px; }"_s.arg(AppTheme::css(t.background)));
    auto* col = VinculoWidgets::columna(this);
    auto* cab = new QHBoxLayout();
    auto* ic = new QLabel(u"🔗"_s, this);
    ic->setFont(t.font(22));
    cab->addWidget(ic);
    auto* textos = new QVBoxLayout();
    auto* ti = new QLabel(u"Vinculaciones"_s, this);
    ti->setFont(t.titleFont());
    auto* li = new QLabel(u"Conecta dispositivos al ecosistema de tu negocio"_s, this);
    li->setWordWrap(true);
    li->setStyleSheet(u"color: %1;"_s.arg(AppTheme::css(t.mutedText)));
    textos->addWidget(ti);
    textos->addWidget(li);
    cab->addLayout(textos, 1);
    col->addLayout(cab);
    auto* carritoBtn = opcion(u"📱"_s, u"Vincular Carrito (Celular)"_s,
                              u"Comparte el carrito en tiempo real con otro celular o mesero."_s, this);
    auto* pcBtn = opcion(u"🖥"_s, u"Vincular Terminal PC (Windows)"_s,
                         u"Autoriza el inicio de sesión del POS en Windows Desktop."_s, this);
    auto* monitorBtn = opcion(u"📺"_s, u"Vincular Monitor Web (Pantalla)"_s,
                              u"Conecta Smart TVs para ver comanda KDS o folios de clientes."_s, this);
    col->addWidget(carritoBtn);
    col->addWidget(pcBtn);
    col->addWidget(monitorBtn);
    col->addStretch(1);
    connect(carritoBtn, &QPushButton::clicked, this, [this] { done(carrito); });
    connect(pcBtn, &QPushButton::clicked, this, [this] { done(terminal); });
    connect(monitorBtn, &QPushButton::clicked, this, [this] { done(monitor); });
}

QCoro::Task<> VinculacionesSheet::show(CartSyncProvider& cartSync, CloudFunctions* functions,
                                       VincularMonitorSheet::Fuentes monitores) {
    for (;;) {
        Navigator* nav = Navigator::navigatorKey();
        if (!nav) co_return;
        const int elegido = co_await nav->showSheet(new VinculacionesSheet());
        if (elegido == carrito) co_await VincularDispositivoSheet::show(cartSync);
        else if (elegido == terminal) co_await VincularPcSheet::show(functions);
        // The monitor sheet's back arrow opens the hub again.
        else if (elegido == monitor && co_await VincularMonitorSheet::show(monitores)) continue;
        co_return;
    }
}
