/*
 * Feeds user actions into one selection state and has the layout redraw from it through render().
 * An action changes the state first and redraws second; a change in the cart redraws too. Enter
 * and Escape are caught by a filter on the whole application and end in the confirm or close
 * methods that controls can also call. A confirm stores the result before finish(), while a plain
 * close leaves it empty, so a caller can tell the two apart by the result alone.
 */
#include "presentation/screens/pos/modificadores_view.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/screens/pos/seccion_label.h"
#include "presentation/screens/pos/variante_chip.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"

ModificadoresView::ModificadoresView(ConfiguradorState::Entrada entrada, CartProvider* cart,
                                     ModificadoresLayout layout, QWidget* parent)
    : AdaptiveContent(parent), state_(std::move(entrada), cart), cart_(cart), layout_(layout) {
    // Stock left and the vehicle come from the cart, so a change there can alter what is valid.
    // With `this` as context the connection ends with the view. render() is pure virtual: it may
    // run from this later signal, not from the constructor itself.
    if (cart) connect(cart, &CartProvider::changed, this, [this] { render(); });
    qApp->installEventFilter(this);
}

// qApp is null once the application object is gone, hence the check.
ModificadoresView::~ModificadoresView() {
    if (qApp) qApp->removeEventFilter(this);
}

void ModificadoresView::toggle(const GrupoPersonalizacion& g, const OpcionPersonalizacion& o) {
    state_.toggle(g, o);
    render();
}

void ModificadoresView::incrementar(const GrupoPersonalizacion& g, const OpcionPersonalizacion& o) {
    state_.incrementarOpcion(g, o);
    render();
}

void ModificadoresView::decrementar(const GrupoPersonalizacion& g, const OpcionPersonalizacion& o) {
    state_.decrementarOpcion(g, o);
    render();
}

// A returned message means the state kept its variant, so there is nothing to redraw.
void ModificadoresView::seleccionarVariante(const ProductoVariante& v) {
    if (const std::optional<QString> aviso = state_.seleccionarVariante(v)) {
        FloatingMessages::info(*aviso, FloatingMessages::kShortMs);
        return;
    }
    render();
}

void ModificadoresView::incQty() {
    state_.incQty();
    render();
}

void ModificadoresView::decQty() {
    state_.decQty();
    render();
}

// Unlike the other changes, a new note triggers no render().
void ModificadoresView::setNota(const QString& nota) { state_.setNota(nota); }

// Does nothing once finished, so a second Enter or click cannot close the view twice. An invalid
// selection keeps it open and leaves the warning to the layout.
void ModificadoresView::intentarConfirmar() {
    if (isFinished()) return;
    if (!state_.esValido()) {
        Haptics::heavy();
        confirmacionInvalida();
        return;
    }
    // Must come before finish(): whoever waits for the close reads resultado() afterwards.
    resultado_ = state_.confirmar();
    finish(1);
}

void ModificadoresView::cerrar() {
    if (!isFinished()) finish(0);
}

// Climbs the parents to the nearest dialog or sheet, which alone decides. A dialog must be the
// last one opened; a sheet must be the last sheet with no dialog open at all. For example, a sheet
// with one dialog over it gets false. An open popup, such as a menu, or another modal window also
// gives false.
bool ModificadoresView::esTopmost() const {
    if (isFinished() || !isVisible()) return false;
    if (QApplication::activePopupWidget()) return false;
    Navigator* nav = Navigator::navigatorKey();
    const QList<QDialog*> dialogos = nav->openDialogs();
    const QList<BottomSheet*> sheets = nav->openSheets();
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* d = qobject_cast<QDialog*>(w))
            return !dialogos.isEmpty() && dialogos.last() == d && (!modal || modal == d);
        if (auto* s = qobject_cast<BottomSheet*>(w))
            return !sheets.isEmpty() && sheets.last() == s && dialogos.isEmpty() && (!modal || modal == s->window());
    }
    // Shown on its own (not through the navigator).
    return !modal || modal == window();
}

bool ModificadoresView::eventFilter(QObject* watched, QEvent* event) {
    // The application filter sees the events of every object. A key press reaches the native
    // window object before the widget, so skipping non-widgets avoids handling one press twice.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != window()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    if ((!enter && !escape) || !esTopmost()) return false;
    // A held key is swallowed without acting, so the Enter that opened the view cannot confirm it
    // by repeating.
    if (key->isAutoRepeat()) return true;
    if (enter) intentarConfirmar();
    else cerrar();
    return true;
}

// Accepting stops the key from travelling up to the parents, where a QDialog would close on
// Escape.
void ModificadoresView::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
        event->accept();
        return;
    }
    AdaptiveContent::keyPressEvent(event);
}

void ModificadoresView::showEvent(QShowEvent* event) {
    AdaptiveContent::showEvent(event);
    // A widget can be shown again after being hidden; the stock check runs for the first showing
    // only.
    if (mostrado_) return;
    mostrado_ = true;
    // Once shown: no stock left means nothing to add.
    QTimer::singleShot(0, this, [this] {
        // The timer fires on a later turn of the event loop, when the view may already have been
        // closed.
        if (isFinished()) return;
        state_.alMostrar();
        render();
    });
}

// Adds nothing, not even the banner, when no variant is active. It only appends to chips_, so
// emptying that list before a rebuild is up to the caller.
void ModificadoresView::agregarVariantes(QVBoxLayout* col, QWidget* parent, bool stockEnChip) {
    const Producto& p = state_.producto();
    const QList<ProductoVariante> activas = state_.variantesActivas();
    if (activas.isEmpty()) return;
    if (p.esAutolavado()) {
        if (const std::optional<ClienteVehiculo> v = state_.vehiculo()) {
            auto* caja = new UiSuperficie(QColor::fromRgba(AppPalette::kEmerald100), {}, 10, parent);
            auto* cl = new QVBoxLayout(caja);
            cl->setContentsMargins(10, 8, 10, 8);
            auto* banner = new QLabel(QStringLiteral("Tarifa fijada según auto identificado: ") + v->nombreDescriptivo() +
                                          QStringLiteral(" (") + v->tamanoLegible() + QStringLiteral(")"),
                                      caja);
            banner->setObjectName(QStringLiteral("bannerAutolavado"));
            banner->setWordWrap(true);
            UiEstilo::fuente(banner, 12, QFont::DemiBold);
            UiEstilo::colorTexto(banner, QColor::fromRgba(AppPalette::kEmerald800));
            cl->addWidget(banner);
            col->addWidget(caja);
        }
    }
    col->addWidget(new SeccionLabel(QStringLiteral("PRESENTACIÓN"), true, parent));
    auto* chipsBox = new QWidget(parent);
    auto* flow = new FlowLayout(chipsBox, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ProductoVariante& v : activas) {
        // Stock counts only when the product tracks it: a variant with stock 0 is sold out if
        // controlarStock is set and available otherwise.
        const bool agotada = p.controlarStock && v.stock < 1;
        auto* chip = new VarianteChip(v, stockEnChip && p.controlarStock, agotada, 320, chipsBox);
        // Captures v by copy because the list it comes from is local and gone when a chip is
        // clicked.
        connect(chip, &QAbstractButton::clicked, this, [this, v] { seleccionarVariante(v); });
        flow->addWidget(chip);
        chips_.append(chip);
    }
    col->addWidget(chipsBox);
}

// The actions hold a reference to g, not a copy, so the group must outlive the controls that use
// them.
GrupoInteractivo::Acciones ModificadoresView::accionesDe(const GrupoPersonalizacion& g) {
    GrupoInteractivo::Acciones acciones;
    acciones.toggle = [this, &g](const OpcionPersonalizacion& o) { toggle(g, o); };
    acciones.incrementar = [this, &g](const OpcionPersonalizacion& o) { incrementar(g, o); };
    acciones.decrementar = [this, &g](const OpcionPersonalizacion& o) { decrementar(g, o); };
    return acciones;
}
