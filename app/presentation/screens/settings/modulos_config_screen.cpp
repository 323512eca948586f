/*
 * Lets the owner switch feature modules on and off and choose how the kitchen works. Two static
 * tables describe the modules and kitchen modes, and the constructor builds a tile or card from
 * each row. A click sends the active business id to ModulosProvider and changes nothing on screen
 * itself; the changed signals of that provider and of ProfileProvider lead to render(), which
 * copies the configuration into the widgets. Without an active business a plain notice page
 * replaces the form.
 */
#include "presentation/screens/settings/modulos_config_screen.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/screens/precios_programados/regla_editor_estilo.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/formulario_scroll_view.h"
#include "presentation/widgets/toggle_switch.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"

using namespace Qt::StringLiterals;

namespace {

using Toggle = QCoro::Task<> (ModulosProvider::*)(QString);

// One row ties a tile to both ends of its setting: campo is the flag render() reads from the
// configuration, cambiar the provider method a click calls. The two must refer to the same module,
// or the tile would show one setting and change another.
struct Modulo {
    QString seccion;  // opens a section when not empty
    QString clave;
    QString icono;
    QRgb acento;
    QString titulo;
    QString descripcion;
    bool ConfiguracionModulos::*campo;
    Toggle cambiar;
};

// Row order is display order, and a row with an empty seccion stays under the heading above it.
// clave must be unique because it keys tiles_ and names the widgets. The list is built on the
// first call, not during static initialization.
const QList<Modulo>& modulosTabla() {
    static const QList<Modulo> t{
        {u"OPERACIONES"_s, u"mesas"_s, AppGlyphs::table(), AppPalette::kIndigo600, u"Mesas"_s,
         u"Habilita el mapa visual de mesas y asignación de cuentas a mesa."_s, &ConfiguracionModulos::mesas,
         &ModulosProvider::toggleMesas},
        {{}, u"venta_a_granel"_s, AppGlyphs::scale(), AppPalette::kEmerald600, u"Venta a Granel"_s,
         u"Permite vender productos por peso (kilos, litros, gramos…)."_s, &ConfiguracionModulos::ventaAGranel,
         &ModulosProvider::toggleVentaGranel},
        {{}, u"codigo_barras"_s, AppGlyphs::barcode(), AppPalette::kAmber500, u"Código de Barras"_s,
         u"Activa el escáner por cámara y el campo SKU en el formulario de productos."_s,
         &ConfiguracionModulos::codigoBarras, &ModulosProvider::toggleCodigoBarras},
        {u"CATÁLOGO"_s, u"modificadores"_s, AppGlyphs::list(), AppTheme::kViolet, u"Modificadores"_s,
         u"Crea grupos de personalización al estilo Rappi (extras, proteína, salsas…)."_s,
         &ConfiguracionModulos::modificadores, &ModulosProvider::toggleModificadores},
        {{}, u"control_inventario"_s, AppGlyphs::package(), AppTheme::kTeal, u"Control de Inventario"_s,
         u"Permite llevar control de stock por producto. Si está apagado, todo se vende sin restricción."_s,
         &ConfiguracionModulos::controlInventario, &ModulosProvider::toggleControlInventario},
        {u"AVANZADO"_s, u"impresoras"_s, AppGlyphs::printer(), AppTheme::kInfo, u"Impresoras"_s,
         u"Activa la búsqueda de impresoras de red/Bluetooth para emisión de tickets."_s,
         &ConfiguracionModulos::impresoras, &ModulosProvider::toggleImpresoras},
        {{}, u"servicios_agenda"_s, AppGlyphs::calendar(), AppPalette::kRed500, u"Servicios y Agenda"_s,
         u"Para estéticas, autolavados y negocios por cita. Habilita agenda y duración de servicios."_s,
         &ConfiguracionModulos::serviciosAgenda, &ModulosProvider::toggleServiciosAgenda},
    };
    return t;
}

// valor is both what a click sends to setModoKds() and what render() compares with the configured
// mode, so it must match the provider's spelling exactly.
struct OpcionKds {
    QString valor;
    QString icono;
    QString titulo;
    QString descripcion;
};

const QList<OpcionKds>& opcionesKds() {
    static const QList<OpcionKds> t{
        {u"digital"_s, AppGlyphs::monitor(), u"KDS Digital"_s, u"Pantalla en cocina. Marca platillos listos."_s},
        {u"impresora"_s, AppGlyphs::printer(), u"Comandas Impresas"_s, u"Papel en cocina. KDS solo para Entrega."_s},
        {u"mixto"_s, AppGlyphs::transfer(), u"Mixto (KDS + Papel)"_s, u"Pantalla KDS y tickets impresos a la vez."_s},
    };
    return t;
}

// Column width that must be exceeded before the kitchen modes sit side by side; at exactly 520
// they remain stacked.
constexpr int kAnchoOpcionesEnFila = 520;
constexpr int kAnchoColumna = 720;
const QString kErrorGuardar = u"Error al guardar. Revisa tu conexión e intenta de nuevo."_s;


}  // namespace

// Both pages are built up front and stay alive; render() just picks one. That way the screen
// follows a business being assigned or removed while it is open.
ModulosConfigScreen::ModulosConfigScreen(ModulosProvider& modulos, ProfileProvider& perfil, QWidget* parent)
    : QWidget(parent), modulos_(modulos), perfil_(perfil) {
    setObjectName(u"ModulosConfigScreen"_s);
    setProperty("page", true);
    paginas_ = new QStackedLayout(this);

    sinNegocio_ = new QWidget(this);
    auto* colSin = new QVBoxLayout(sinNegocio_);
    auto* texto = new QLabel(u"Sin negocio asignado"_s, sinNegocio_);
    texto->setObjectName(u"sinNegocio"_s);
    texto->setAlignment(Qt::AlignCenter);
    colSin->addWidget(texto);
    paginas_->addWidget(sinNegocio_);

    conNegocio_ = construirCuerpo();
    paginas_->addWidget(conNegocio_);

    // The two sources are independent: this one brings new flags, mode or error, the profile
    // brings the active business. The connections come after the pages are built because render()
    // uses widgets of both.
    connect(&modulos_, &ModulosProvider::changed, this, &ModulosConfigScreen::render);
    connect(&perfil_, &ProfileProvider::changed, this, &ModulosConfigScreen::render);
    render();
}

QWidget* ModulosConfigScreen::construirCuerpo() {
    auto* pagina = new QWidget(this);
    auto* raiz = new QVBoxLayout(pagina);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppBarVolver(u"Módulos"_s, [this] { Navigator::navigatorKey()->popPage(this); }, pagina));
    auto* scroll = new FormularioScrollView(kAnchoColumna, QMargins(16, 16, 16, 24), 10, pagina);
    QWidget* cuerpo = scroll->cuerpo();
    QVBoxLayout* col = scroll->columna();

    for (const Modulo& m : modulosTabla()) {
        if (!m.seccion.isEmpty()) col->addWidget(FormularioScrollView::seccion(m.seccion, cuerpo));
        // The tile has to be registered before the next line reads it: looking up a missing key in
        // tiles_ would insert a blank entry with no frame to add.
        agregarTile(m.clave, m.icono, m.acento, m.titulo, m.descripcion, cuerpo);
        col->addWidget(tiles_[m.clave].marco);
    }
    col->addWidget(FormularioScrollView::seccion(u"COCINA Y KDS"_s, cuerpo));
    col->addWidget(tarjetaKds(cuerpo));
    // The modes sit side by side only when the room the page offers allows it: the card's
    // own width would keep a row as wide as it once was.
    vistaKds_ = scroll->viewport();
    // The filter comes after tarjetaKds() has created filaOpciones_, which eventFilter() uses on
    // each resize of the viewport.
    vistaKds_->installEventFilter(this);

    // The text is fixed; render() shows or hides the banner depending on whether the provider
    // holds an error.
    banner_ = new UiAviso(UiEstilo::Tono::danger, cuerpo);
    banner_->setIcono(AppGlyphs::warning());
    banner_->setText(kErrorGuardar);
    banner_->etiqueta()->setObjectName(u"errorModulos"_s);
    col->addWidget(banner_);
    col->addStretch(1);
    scroll->terminar();
    raiz->addWidget(scroll, 1);
    return pagina;
}

// Builds the widgets of one module without its state: colours and switch position come from the
// first render(). The clave must be a row of modulosTabla(), since the toggle method is looked up
// there.
void ModulosConfigScreen::agregarTile(const QString& clave, const QString& icono, QRgb acento, const QString& titulo,
                                      const QString& descripcion, QWidget* parent) {
    Tile tile;
    tile.icono = icono;
    tile.acento = QColor::fromRgba(acento);
    tile.marco = new UiSuperficie(QColor::fromRgba(AppPalette::kWhite), QColor::fromRgba(AppPalette::kGray200), 16, parent);
    tile.marco->setAnchoBorde(1.5);
    tile.marco->setObjectName(u"modulo_"_s + clave);
    auto* fila = new QHBoxLayout(tile.marco);
    fila->setContentsMargins(14, 12, 14, 12);
    fila->setSpacing(12);
    tile.insignia = new UiIcono(icono, 22, tile.marco);
    fila->addWidget(tile.insignia, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    tile.titulo = new QLabel(titulo, tile.marco);
    tile.titulo->setObjectName(u"modulo_"_s + clave + u"_titulo"_s);
    tile.titulo->setFont(AppTheme::current().font(15, QFont::Bold));
    tile.titulo->setWordWrap(true);
    auto* desc = new QLabel(descripcion, tile.marco);
    desc->setWordWrap(true);
    UiEstilo::rol(desc, UiEstilo::Rol::muted);
    textos->addWidget(tile.titulo);
    textos->addWidget(desc);
    fila->addLayout(textos, 1);
    tile.interruptor = new ToggleSwitch(tile.marco);
    tile.interruptor->setObjectName(u"modulo_"_s + clave + u"_switch"_s);
    tile.interruptor->setAccessibleName(titulo);
    fila->addWidget(tile.interruptor, 0, Qt::AlignVCenter);

    tile.animacion = new QVariantAnimation(tile.marco);
    tile.animacion->setDuration(200);
    // Looks the tile up by key on each frame, as the local variable is gone by then and the copy
    // in tiles_ holds the current encendido. With the frame as context, the connection ends when
    // the frame does.
    connect(tile.animacion, &QVariantAnimation::valueChanged, tile.marco,
            [this, clave](const QVariant& v) { pintarTile(tiles_[clave], v.value<QColor>()); });

    // The holder inverts what it holds, whichever way the switch was moved.
    Toggle cambiar = nullptr;
    for (const Modulo& m : modulosTabla())
        if (m.clave == clave) cambiar = m.cambiar;
    // The business id is read at the click, not when the tile is built, because the active
    // business can change meanwhile. The switch gets its confirmed position from render() after
    // the provider signals.
    connect(tile.interruptor, &ToggleSwitch::toggleRequested, this, [this, cambiar](bool) {
        const std::optional<QString> id = perfil_.idNegocioActivo();
        if (!id) return;
        Haptics::light();
        (modulos_.*cambiar)(*id);
    });
    // Stores a copy, so fields of tile must be set before this point; later changes go through
    // tiles_.
    tiles_.insert(clave, tile);
}

// Paints one frame of the fade. The given colour goes to the icon, to its disc at alpha 28 of 255
// (about 11%) and, when on, to the border. Title and the grey border of an off tile depend on
// encendido, so these switch at once instead of fading.
void ModulosConfigScreen::pintarTile(Tile& tile, const QColor& color) {
    const bool on = tile.encendido;
    QColor fondo = color;
    fondo.setAlpha(28);
    tile.insignia->setColor(color);
    tile.insignia->setDisco(fondo, 44);
    UiEstilo::colorTexto(tile.titulo, on ? AppTheme::current().text : QColor::fromRgba(AppPalette::kGray500));
    tile.marco->setColores(QColor::fromRgba(AppPalette::kWhite), on ? color : QColor::fromRgba(AppPalette::kGray200));
}

QFrame* ModulosConfigScreen::tarjetaKds(QWidget* parent) {
    tarjetaKds_ = regla_editor_estilo::tarjetaConColumna(u"tarjetaModoKds"_s, parent);
    auto* col = static_cast<QVBoxLayout*>(tarjetaKds_->layout());
    col->addLayout(regla_editor_estilo::encabezado(
        AppGlyphs::chef(), u"Modalidad de Cocina"_s,
        u"Define cómo opera tu cocina: pantallas KDS, tickets impresos o mixto."_s, tarjetaKds_));
    // Stacked until the first resize of the viewport decides the direction.
    filaOpciones_ = new QBoxLayout(QBoxLayout::TopToBottom);
    filaOpciones_->setSpacing(10);
    for (const OpcionKds& o : opcionesKds()) {
        // A choice card: the chosen mode takes the primary border, tint and check.
        auto* b = new UiTarjetaOpcion(o.titulo, o.descripcion, tarjetaKds_);
        b->setObjectName(u"modoKds_"_s + o.valor);
        b->setAccessibleName(o.titulo);
        b->setMinimumHeight(86);
        b->setIcono(o.icono);
        // As with the tiles, the click only asks the provider; the card is marked by render() once
        // the configuration holds the new mode.
        connect(b, &QPushButton::clicked, this, [this, valor = o.valor] {
            const std::optional<QString> id = perfil_.idNegocioActivo();
            if (!id) return;
            Haptics::light();
            modulos_.setModoKds(*id, valor);
        });
        filaOpciones_->addWidget(b, 1);
        opcionesKds_.append({o.valor, b});
    }
    col->addLayout(filaOpciones_);
    return tarjetaKds_;
}

// Arranges the kitchen modes for the width on offer and passes the event on, so the viewport still
// handles its own resize.
bool ModulosConfigScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == vistaKds_ && event->type() == QEvent::Resize) {
        // The 32 are the form's left and right margins of 16. A viewport of 552 leaves 520 and
        // keeps the stack, 553 leaves 521 and gives a row; from 752 upwards the column stays at
        // 720.
        const int columna = std::min(kAnchoColumna, vistaKds_->width() - 32);
        filaOpciones_->setDirection(columna > kAnchoOpcionesEnFila ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
    return QWidget::eventFilter(watched, event);
}

// Brings the widgets in line with the providers. It can run often, also for changes that concern
// other tiles, so a tile is repainted only when its own flag differs from the last one shown.
void ModulosConfigScreen::render() {
    if (!perfil_.idNegocioActivo()) {
        paginas_->setCurrentWidget(sinNegocio_);
        return;
    }
    paginas_->setCurrentWidget(conNegocio_);
    const ConfiguracionModulos& c = modulos_.config();
    for (const Modulo& m : modulosTabla()) {
        Tile& tile = tiles_[m.clave];
        const bool on = c.*(m.campo);
        tile.interruptor->setOn(on);
        const QColor destino = on ? tile.acento : QColor::fromRgba(AppPalette::kGray500);
        // An animation without an end value marks a tile not yet painted. It gets its colour
        // directly, so opening the screen shows the stored state without a fade; the end value set
        // here then serves as the next starting colour.
        if (!tile.animacion->endValue().isValid()) {
            tile.encendido = on;
            pintarTile(tile, destino);
            tile.animacion->setEndValue(destino);
        } else if (tile.encendido != on) {
            // Set before the animation is touched, because pintarTile() reads it for title and
            // border on each frame.
            tile.encendido = on;
            tile.animacion->stop();
            // The old target becomes the start, so this line must run before the end value is
            // replaced. Switching a module on thus fades from grey to its accent in 200 ms, and
            // off the other way round.
            tile.animacion->setStartValue(tile.animacion->endValue());
            tile.animacion->setEndValue(destino);
            tile.animacion->start();
        }
    }
    // Exact comparison: a configured mode missing from the table leaves the cards unselected. The
    // cast holds because tarjetaKds() fills this list with UiTarjetaOpcion objects alone.
    for (const auto& [valor, b] : opcionesKds_) {
        const bool elegido = valor == c.modoKds;
        b->setProperty("seleccionado", elegido);
        static_cast<UiTarjetaOpcion*>(b)->setElegida(elegido);
    }
    // Follows the provider's error on each pass, so the banner disappears with the first render()
    // after the error is cleared.
    banner_->setVisible(modulos_.error().has_value());
}
