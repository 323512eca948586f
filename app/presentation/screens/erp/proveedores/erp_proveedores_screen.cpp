/*
 * Builds the supplier directory page and keeps its cards in step with two providers. A change in
 * the supplier store or in the ledger leads to reconstruir, which makes one card per stored
 * supplier and then calls aplicarBusqueda to hide the cards that don't match and pick the stacked
 * page to show. Typing in the search box runs just that second step, so the cards outlive a
 * keystroke. Ledger sums are kept in totales_, computed at construction and again on each ledger
 * signal. Listening to the supplier store waits until the page is first shown.
 */
#include "presentation/screens/erp/proveedores/erp_proveedores_screen.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/screens/erp/proveedores/erp_proveedor_detalle_screen.h"
#include "presentation/screens/erp/proveedores/modal_proveedor_form.h"
#include "presentation/screens/erp/proveedores/proveedor_card.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/screens/erp/erp_formulario.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_redondo.h"
#include "presentation/widgets/ui/ui_columna_desplazable.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace {

// The caller passes q already in lower case, since only the field is lowered here; an absent field
// never matches.
bool contiene(const std::optional<QString>& v, const QString& q) { return v && v->toLower().contains(q); }

}  // namespace

// A blank search returns the whole list. Otherwise a match in one of the four fields is enough, at
// any position and in any letter case: " VALLE " becomes "valle" and finds "Distribuidora del
// Valle".
QList<Proveedor> ErpProveedoresScreen::filtrar(const QList<Proveedor>& proveedores, const QString& busqueda) {
    const QString q = busqueda.trimmed().toLower();
    if (q.isEmpty()) return proveedores;
    QList<Proveedor> out;
    for (const Proveedor& p : proveedores)
        if (p.nombre.toLower().contains(q) || contiene(p.contactoNombre, q) || contiene(p.telefono, q)
            || contiene(p.rfc, q))
            out.append(p);
    return out;
}

// Movements with no supplier id, or an empty one, are left out. A key starts at 0 on first use, so
// movements of 100 and 50 for the same id end as 150, while a supplier without movements gets no
// entry at all.
QHash<QString, double> ErpProveedoresScreen::totalesPorProveedor(const QList<ErpTransaccion>& movimientos) {
    QHash<QString, double> t;
    for (const ErpTransaccion& m : movimientos)
        if (m.idProveedor && !m.idProveedor->isEmpty()) t[*m.idProveedor] += m.monto;
    return t;
}

ErpProveedoresScreen::ErpProveedoresScreen(ProveedoresProvider& proveedores, ErpProvider& erp, ProfileProvider& perfil,
                                           QWidget* parent)
    : QWidget(parent), proveedores_(proveedores), erp_(erp), perfil_(perfil) {
    setObjectName(u"ErpProveedoresScreen"_s);
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // The page pops only when a navigator exists and has something to go back to; otherwise the
    // back button does nothing.
    auto* barra = new AppBarVolver(u"Directorio de Proveedores"_s, [this] {
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
    }, this);
    barra->columna()->setContentsMargins(8, 8, 12, 8);
    barra->titulo()->setAlignment(Qt::AlignCenter);
    // A long title breaks onto a second line on a phone instead of widening the window.
    barra->titulo()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    barra->titulo()->setWordWrap(true);
    auto* nuevo = new QToolButton(barra);
    nuevo->setObjectName(u"nuevoProveedor"_s);
    nuevo->setIcon(AppIcons::icon(AppGlyphs::plus(), AppTheme::current().primary, 24));
    nuevo->setIconSize(QSize(24, 24));
    nuevo->setToolTip(u"Nuevo Proveedor"_s);
    nuevo->setAccessibleName(u"Nuevo Proveedor"_s);
    nuevo->setFixedSize(40, 40);
    connect(nuevo, &QToolButton::clicked, this, [this] { abrirFormulario(); });
    barra->fila()->addWidget(nuevo);
    // Index 1 makes the menu button the second item of the bar's row, whereas the add button was
    // appended at its end.
    barra->fila()->insertWidget(1, ErpFormulario::botonMenuErp(this));
    raiz->addWidget(barra);

    auto* centro = new UiColumnaDesplazable(this);
    centro->setAnchoSegunVentana();
    centro->columna()->setContentsMargins(16, 14, 16, 16);
    columna_ = centro->contenido();
    auto* col = centro->columna();
    buscar_ = ErpFormulario::buscador(u"Buscar proveedor por nombre, contacto o RFC..."_s, columna_);
    connect(buscar_, &QLineEdit::textChanged, this, [this] { aplicarBusqueda(); });
    col->addWidget(buscar_);

    // aplicarBusqueda picks these pages by number, so the order in which they are added is fixed:
    // 0 loading, 1 empty, 2 list.
    cuerpo_ = new QStackedWidget(columna_);
    auto* cargando = new QWidget(cuerpo_);
    auto* lc = new QVBoxLayout(cargando);
    lc->addWidget(ErpFormulario::barraCarga(cargando));
    lc->addStretch(1);
    cuerpo_->addWidget(cargando);

    auto* vacio = new QWidget(cuerpo_);
    vacio->setObjectName(u"vacio"_s);
    auto* lv = new QVBoxLayout(vacio);
    lv->setContentsMargins(24, 40, 24, 24);
    lv->setSpacing(10);
    auto* icono = new QLabel(vacio);
    icono->setAlignment(Qt::AlignCenter);
    icono->setPixmap(ErpIconHelper::pixmap({ErpIconHelper::kProveedores}, QColor(AppPalette::kSlate400), 64,
                                           devicePixelRatioF()));
    auto* titulo = new QLabel(u"No hay proveedores registrados"_s, vacio);
    titulo->setAlignment(Qt::AlignCenter);
    UiEstilo::rol(titulo, UiEstilo::Rol::title);
    auto* texto = new QLabel(
        u"Registra a los proveedores de insumos y mercadería para vincularlos en tus compras y gastos."_s, vacio);
    texto->setWordWrap(true);
    texto->setAlignment(Qt::AlignCenter);
    UiEstilo::rol(texto, UiEstilo::Rol::muted);
    auto* primero = new UiBoton(u"Registrar Primer Proveedor"_s, UiEstilo::Variante::primary, vacio);
    primero->setObjectName(u"registrarPrimero"_s);
    primero->setMinimumHeight(44);
    connect(primero, &QPushButton::clicked, this, [this] { abrirFormulario(); });
    lv->addWidget(icono);
    lv->addWidget(titulo);
    lv->addWidget(texto);
    lv->addWidget(primero, 0, Qt::AlignHCenter);
    lv->addStretch(1);
    cuerpo_->addWidget(vacio);

    auto* conLista = new QWidget(cuerpo_);
    lista_ = new QVBoxLayout(conLista);
    lista_->setContentsMargins(0, 0, 0, 88);  // room for the floating button
    lista_->setSpacing(10);
    // This stretch holds the cards at the top and has to stay the last item, because reconstruir
    // inserts each card just before it.
    lista_->addStretch(1);
    cuerpo_->addWidget(conLista);
    col->addWidget(cuerpo_, 1);
    raiz->addWidget(centro, 1);

    // A direct child of the screen that belongs to no layout, so it floats over the list;
    // colocarBoton has to place it by hand.
    auto* flotante = new UiBotonRedondo(AppGlyphs::plus(), u"Añadir Proveedor"_s, 56, this);
    flotante->setDestacado(true);
    flotante_ = flotante;
    flotante_->setObjectName(u"anadirProveedor"_s);
    flotante_->setToolTip(u"Añadir Proveedor"_s);
    connect(flotante_, &QPushButton::clicked, this, [this] { abrirFormulario(); });

    connect(&proveedores_, &ProveedoresProvider::changed, this, &ErpProveedoresScreen::reconstruir);
    // The totals are refreshed before the rebuild because a card receives its total in its
    // constructor.
    connect(&erp_, &ErpProvider::changed, this, [this] {
        totales_ = totalesPorProveedor(erp_.transacciones());
        reconstruir();
    });
    // The signals announce only later changes, so whatever both providers already hold is drawn
    // here once.
    totales_ = totalesPorProveedor(erp_.transacciones());
    reconstruir();
}

// The constructor leaves contenedor_ null; this factory fills it so that abrirDetalle can pass the
// container on to the detail screen.
ErpProveedoresScreen* ErpProveedoresScreen::crear(AppContainer& c, QWidget* parent) {
    auto* s = new ErpProveedoresScreen(c.get<ProveedoresProvider>(), c.get<ErpProvider>(), c.get<ProfileProvider>(), parent);
    s->contenedor_ = &c;
    return s;
}

// Tests isHidden rather than isVisible: a card counts as filtered out only when it was hidden
// itself, so the answer also holds while the screen is not on display.
QList<ProveedorCard*> ErpProveedoresScreen::tarjetas() const {
    QList<ProveedorCard*> out;
    for (ProveedorCard* t : tarjetas_)
        if (!t->isHidden()) out << t;
    return out;
}

void ErpProveedoresScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    colocarBoton();
    // Show events repeat, for instance on returning to the page. The flag is set before the timer
    // is queued, so the listening is requested once per screen.
    if (abierta_) return;
    abierta_ = true;
    // Runs on the next turn of the event loop, after the show event has finished. With this as
    // context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        const std::optional<UserProfile>& p = perfil_.profile();
        const QString id = p ? p->idNegocio.value_or(QString()) : QString();
        if (!id.isEmpty()) proveedores_.startEscuchaProveedores(id);
    });
}

// Old cards are hidden at once and deleted later: the rebuild may have been set off from within a
// card's own signal, and until the deletion they would otherwise be seen beside the new ones.
void ErpProveedoresScreen::reconstruir() {
    for (ProveedorCard* t : tarjetas_) {
        t->hide();
        t->deleteLater();
    }
    tarjetas_.clear();
    for (const Proveedor& p : proveedores_.proveedores()) {
        // value() yields 0 for a supplier with no entry in the totals.
        auto* card = new ProveedorCard(p, totales_.value(p.idProveedor), lista_->parentWidget());
        // The lambdas hold their own copy of p, since the loop's reference may not be valid by the
        // time of the click.
        connect(card, &ProveedorCard::abrir, this, [this, p] { abrirDetalle(p); });
        connect(card, &ProveedorCard::editar, this, [this, p] { abrirFormulario(p); });
        lista_->insertWidget(lista_->count() - 1, card);
        tarjetas_ << card;
    }
    aplicarBusqueda();
}

// Each card goes through filtrar as a list of one, so the visible cards follow the same rule as
// the public filter.
void ErpProveedoresScreen::aplicarBusqueda() {
    const QString q = buscar_->text().trimmed().toLower();
    int visibles = 0;
    for (ProveedorCard* t : tarjetas_) {
        const bool ver = !filtrar({t->proveedor()}, q).isEmpty();
        t->setVisible(ver);
        visibles += ver;
    }
    // The loading page needs both a loading status and an empty store, so a reload keeps suppliers
    // already held on screen. Otherwise no visible card selects 1 and at least one selects 2.
    const bool cargando = proveedores_.status() == ProveedoresStatus::loading && proveedores_.proveedores().isEmpty();
    cuerpo_->setCurrentIndex(cargando ? 0 : visibles == 0 ? 1 : 2);
}

// Keeps the button 20 pixels from the right and bottom edges: on a 400 by 800 screen a 56 pixel
// button lands at 324, 724. It must run again on each resize, and raise() keeps it above the list.
void ErpProveedoresScreen::colocarBoton() {
    flotante_->move(width() - flotante_->width() - 20, height() - flotante_->height() - 20);
    flotante_->raise();
}

void ErpProveedoresScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    colocarBoton();
}

// Without a supplier the form creates one, with one it edits. The returned task is not awaited, as
// the list redraws from the store's changed signal.
void ErpProveedoresScreen::abrirFormulario(std::optional<Proveedor> proveedor) {
    ModalProveedorForm::show(this, proveedores_, perfil_, std::move(proveedor));
}

// The detail screen takes its own copy of the supplier. It is created only when there is a
// navigator to receive it, and gets its container before being pushed.
void ErpProveedoresScreen::abrirDetalle(const Proveedor& proveedor) {
    if (Navigator* nav = Navigator::navigatorKey())
    {
        auto* detalle = new ErpProveedorDetalleScreen(proveedor, proveedores_, erp_, perfil_);
        detalle->setContenedor(contenedor_);
        nav->push(detalle);
    }
}
