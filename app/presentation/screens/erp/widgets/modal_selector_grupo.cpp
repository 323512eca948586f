/*
 * Builds one tile for the consolidated total and one per group, and writes the chosen id into the
 * ErpProvider. The constructor reads the groups, their balances and the current selection once, so
 * the tiles are a snapshot of the moment the modal is built. Each way out calls finish with its
 * own code: 0 for closing, 1 after a tile has stored its choice, and kAdministrar for managing
 * groups. show acts on the last one alone, pushing the groups screen once the modal has ended.
 */
#include "presentation/screens/erp/widgets/modal_selector_grupo.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "domain/entities/grupo_negocio.h"
#include "presentation/navigation/navigator.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/erp_icon_helper.h"

#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// The button has no text of its own: icon, name and amount are child widgets in a layout on top of
// it. color marks the icon, and for the selected tile the outline and check mark too; the amount
// takes colorMonto, so the total can stand out from the groups.
QPushButton* tile(const QString& nombre, const QString& monto, ErpIcono icono, const QColor& color, bool seleccionado,
                  QRgb colorMonto, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(u"tileGrupo"_s);
    // Without button text, assistive tools need the name given here.
    b->setAccessibleName(nombre);
    b->setCheckable(true);
    b->setChecked(seleccionado);
    b->setMinimumHeight(60);
    b->setCursor(Qt::PointingHandCursor);
    UiEstilo::compacto(b);
    if (seleccionado) UiEstilo::colorContorno(b, color);
    else UiEstilo::variante(b, UiEstilo::Variante::secondary);
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
    h->setSpacing(AppTheme::kSpaceM);
    auto* ic = new UiIcono(icono.texto(), 20, b);
    ic->setColor(color);
    // The same colour at alpha 40 of 255, a faint tint behind the solid icon.
    ic->setDisco(QColor(color.red(), color.green(), color.blue(), 40), 36);
    h->addWidget(ic);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    textos->addWidget(new UiTextoColor(nombre, QColor::fromRgba(AppPalette::kSlate50), 14, QFont::DemiBold, b));
    auto* montoL = new UiTextoColor(monto, QColor::fromRgba(colorMonto), 13, QFont::Bold, b);
    montoL->setObjectName(u"montoGrupo"_s);
    textos->addWidget(montoL);
    h->addLayout(textos, 1);
    h->addWidget(seleccionado ? new UiTextoColor(AppGlyphs::check(), color, AppGlyphs::font(18), b)
                              : new UiTextoColor(AppGlyphs::chevronRight(), QColor::fromRgba(AppPalette::kSlate400),
                                                 AppGlyphs::font(18), b));
    return b;
}

}  // namespace

// erp is kept by reference and used again when a tile is clicked, so it has to outlive the modal.
ModalSelectorGrupo::ModalSelectorGrupo(ErpProvider& erp, QWidget* parent) : AdaptiveContent(parent), erp_(erp) {
    setObjectName(u"ModalSelectorGrupo"_s);
    UiEstilo::paginaOscura(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceS);

    auto* asa = new QFrame(this);
    asa->setProperty("sheetHandle", true);
    asa->setFixedSize(40, 4);
    col->addWidget(asa, 0, Qt::AlignHCenter);

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(AppTheme::kSpaceS);
    cabecera->addWidget(new UiTextoColor(ErpIcono{ErpIconHelper::kSelectorCuenta}.texto(),
                                         QColor::fromRgba(AppTheme::kBrightBlue), AppGlyphs::font(20), this));
    cabecera->addWidget(new UiTextoColor(u"Seleccionar Cuenta / Grupo"_s, QColor::fromRgba(AppPalette::kSlate50), 17,
                                         QFont::Bold, this),
                        1);
    auto* cerrar = new QToolButton(this);
    cerrar->setObjectName(u"cerrarSelector"_s);
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor(AppPalette::kSlate300), 16));
    cerrar->setAccessibleName(u"Cerrar"_s);
    cerrar->setToolTip(u"Cerrar"_s);
    cerrar->setAutoRaise(true);
    cabecera->addWidget(cerrar);
    col->addLayout(cabecera);
    connect(cerrar, &QToolButton::clicked, this, [this] { finish(0); });

    // No value here means that the consolidated total is the current selection.
    const std::optional<QString> seleccion = erp_.idGrupoSeleccionado();
    // Wires a tile to its id, which is optional so that the total can use the same path with
    // std::nullopt. The inner lambda holds its own copy of id, since elegir and its arguments are
    // gone by the time of a click.
    auto elegir = [this](QPushButton* b, std::optional<QString> id) {
        connect(b, &QPushButton::clicked, this, [this, id] {
            // Stored before finish, so the choice is already in the provider when the code waiting
            // on the modal resumes.
            erp_.seleccionarGrupo(id);
            finish(1);
        });
        tiles_.append(b);
    };
    QPushButton* total = tile(u"Total Consolidado"_s, Formato::dinero(GrupoNegocio::sumaBalances(erp_.grupos())),
                              ErpIcono{ErpIconHelper::kTotalConsolidado}, QColor::fromRgba(AppPalette::kEmerald500),
                              !seleccion, AppPalette::kEmerald500, this);
    // elegir also appends to tiles_, so calling it for the total before the group loop is what
    // puts that tile first.
    elegir(total, std::nullopt);
    col->addWidget(total);

    col->addSpacing(AppTheme::kSpaceS);
    col->addWidget(
        new UiTextoColor(u"CENTROS DE COSTO"_s, QColor::fromRgba(AppPalette::kSlate400), 11, QFont::Bold, this));
    auto* lista = new QWidget(this);
    auto* filas = new QVBoxLayout(lista);
    filas->setContentsMargins(0, 0, 0, 0);
    filas->setSpacing(AppTheme::kSpaceS);
    // With no groups this notice stands in for the rows, while the total tile above stays
    // available.
    if (erp_.grupos().isEmpty()) {
        auto* aviso = new QHBoxLayout;
        aviso->addWidget(new UiTextoColor(ErpIcono{ErpIconHelper::kAvisoSinGrupos}.texto(),
                                          QColor::fromRgba(AppPalette::kAmber500), AppGlyphs::font(18), lista));
        auto* t = new UiTextoColor(u"No tienes unidades configuradas todavía."_s,
                                   QColor::fromRgba(AppPalette::kSlate300), 13, QFont::Normal, lista);
        t->setObjectName(u"sinGrupos"_s);
        aviso->addWidget(t, 1);
        filas->addLayout(aviso);
    }
    for (const GrupoNegocio& g : erp_.grupos()) {
        const QColor color = ErpIconHelper::parseColor(g.color);
        // seleccion is tested before it is dereferenced because it may be empty; in that case no
        // group tile is marked, and the total is.
        QPushButton* b = tile(g.nombre, Formato::dinero(g.balance), ErpIconHelper::getIcon(g.icono), color,
                              seleccion && *seleccion == g.idGrupo, AppPalette::kSlate300, lista);
        elegir(b, g.idGrupo);
        filas->addWidget(b);
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(lista);
    // Read after the rows are added, so that the hint covers them. A short list asks for just its
    // own height; six tiles of at least 60 already exceed 340, so the minimum stops there and the
    // rest can be scrolled.
    scroll->setMinimumHeight(std::min(lista->sizeHint().height(), 340));
    col->addWidget(scroll, 1);

    administrar_ = new QPushButton(this);
    administrar_->setObjectName(u"administrarGrupos"_s);
    administrar_->setText(u"Administrar Cuentas y Grupos"_s);
    administrar_->setIcon(
        ErpIconHelper::icon(ErpIcono{ErpIconHelper::kAdministrarGrupos}, QColor::fromRgba(AppTheme::kBrightBlue), 18));
    administrar_->setAccessibleName(u"Administrar Cuentas y Grupos"_s);
    UiEstilo::variante(administrar_, UiEstilo::Variante::secondary);
    UiEstilo::colorContorno(administrar_, QColor::fromRgba(AppTheme::kBrightBlue));
    col->addWidget(administrar_);
    // Reports the wish through the code and leaves the navigation to show, which still runs after
    // the modal has finished.
    connect(administrar_, &QPushButton::clicked, this, [this] { finish(kAdministrar); });
}

QCoro::Task<> ModalSelectorGrupo::show(QWidget* context, ErpProvider& erp) {
    auto* body = new ModalSelectorGrupo(erp);
    const AdaptiveOptions opciones{.dialogMaxWidth = 480};
    const int code = co_await presentAdaptive(context, body, opciones);
    // Codes 0 and 1 need nothing more: a chosen group is already in erp.
    if (code == kAdministrar) Navigator::navigatorKey()->push(ShellRoutes::create(u"GruposScreen"_s));
}
