/*
 * Shows one supplier: contact card, total spent, and a history of the movements linked to it, with
 * actions to edit, delete or record an expense. The screen keeps its own copy of the supplier, and
 * render() rebuilds the scrolling content from that copy and from the transactions and categories
 * in ErpProvider. A change in that provider triggers render() by signal, while an edit replaces
 * the copy and calls it directly. The app bar and the floating button are built once and stay
 * outside the rebuilt part. Dialogs and loads are awaited, so the screen checks that it still
 * exists after each of them.
 */
#include "presentation/screens/erp/proveedores/erp_proveedor_detalle_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "presentation/screens/erp/proveedores/modal_proveedor_form.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/enlaces_contacto.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/boton_tarjeta.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_columna_desplazable.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

QFrame* tarjeta(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(u"tarjetaDetalle"_s);
    f->setProperty("card", true);
    return f;
}

// Puts the parent before the tone, which most callers leave at none, and returns the base QLabel
// so that callers can name, align or restyle it.
QLabel* texto(const QString& t, UiEstilo::Rol rol, QWidget* parent, UiEstilo::Tono tono = UiEstilo::Tono::none) {
    return new UiTexto(t, rol, tono, parent);
}

QToolButton* accion(const QString& glifo, const QString& nombre, const QString& ayuda, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setProperty("round", true);
    b->setIcon(AppIcons::icon(glifo, QColor::fromRgba(AppPalette::kSlate700), 16));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(ayuda);
    // The button shows only an icon, so the help text also serves as its name for screen readers.
    b->setAccessibleName(ayuda);
    b->setFixedSize(38, 38);
    return b;
}

// A glyph on a disc of its colour, faintly.
UiIcono* circulo(ErpIcono icono, const QColor& color, int diametro, double alfa, QWidget* parent) {
    // The alpha goes on a copy, so the glyph keeps its full colour and only the disc is faint. The
    // glyph measures half the disc: 26 on one of 52, 20 on one of 40.
    QColor tinte = color;
    tinte.setAlphaF(alfa);
    auto* l = new UiIcono(icono.texto(), diametro / 2, parent);
    l->setColor(color);
    l->setDisco(tinte, diametro);
    return l;
}

}  // namespace

// Zero and negative days both count as immediate payment; 30 gives "30 días de crédito".
QString ErpProveedorDetalleScreen::condicion(int dias) {
    return dias <= 0 ? u"Contado inmediato"_s : u"%1 días de crédito"_s.arg(dias);
}

// Builds the fixed frame once: app bar, scrolling column and floating button. What depends on the
// supplier's data is left to render(). The providers are held by reference and must outlive the
// screen.
ErpProveedorDetalleScreen::ErpProveedorDetalleScreen(Proveedor proveedor, ProveedoresProvider& proveedores,
                                                     ErpProvider& erp, ProfileProvider& perfil, QWidget* parent)
    : QWidget(parent), proveedor_(std::move(proveedor)), proveedores_(proveedores), erp_(erp), perfil_(perfil) {
    setObjectName(u"ErpProveedorDetalleScreen"_s);
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    barra_ = new AppBarVolver(proveedor_.nombre, [this] {
        // canPop() keeps the back button from removing the last page of the navigator.
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
    }, this);
    // With the width ignored, a long supplier name cannot force the bar wider than the window; it
    // wraps in the space the buttons leave.
    barra_->titulo()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    barra_->titulo()->setWordWrap(true);  // a long name breaks rather than being cut
    barra_->columna()->setContentsMargins(8, 8, 12, 8);
    auto* editar = new QToolButton(barra_);
    editar->setObjectName(u"editarProveedor"_s);
    editar->setIcon(AppIcons::icon(AppGlyphs::edit(), QColor::fromRgba(AppPalette::kGray700), 20));
    editar->setIconSize(QSize(20, 20));
    editar->setToolTip(u"Editar Proveedor"_s);
    editar->setAccessibleName(u"Editar Proveedor"_s);
    editar->setFixedSize(40, 40);
    connect(editar, &QToolButton::clicked, this, [this] { editarProveedor(); });
    auto* borrar = new QToolButton(barra_);
    borrar->setObjectName(u"eliminarProveedor"_s);
    borrar->setIcon(AppIcons::icon(AppGlyphs::trash(), QColor::fromRgba(AppTheme::kDanger), 20));
    borrar->setIconSize(QSize(20, 20));
    borrar->setToolTip(u"Eliminar Proveedor"_s);
    borrar->setAccessibleName(u"Eliminar Proveedor"_s);
    borrar->setFixedSize(40, 40);
    connect(borrar, &QToolButton::clicked, this, [this] { confirmarEliminar(); });
    barra_->fila()->addWidget(editar);
    barra_->fila()->addWidget(borrar);
    raiz->addWidget(barra_);

    auto* centro = new UiColumnaDesplazable(this);
    centro->setAnchoSegunVentana();
    centro->columna()->setContentsMargins(16, 14, 16, 16);
    cuerpo_ = centro->columna();
    raiz->addWidget(centro, 1);

    // Child of the screen itself and in no layout, so it floats over the scrolling content and
    // render() never deletes it. resizeEvent() has to place it.
    auto* gasto = new UiBoton(u"Registrar Gasto"_s, UiEstilo::Variante::danger, this);
    gasto->setIcono(AppGlyphs::plus());
    UiEstilo::elevar(gasto, 2);
    gasto->setObjectName(u"registrarGasto"_s);
    connect(gasto, &QPushButton::clicked, this, [this] { registrarGasto(); });
    flotante_ = gasto;

    // Only ErpProvider is listened to, for movements and categories. Changes to the supplier
    // arrive through editarProveedor().
    connect(&erp_, &ErpProvider::changed, this, &ErpProveedorDetalleScreen::render);
    render();
}

// Discards the previous content and builds it again, so no label needs updating in place and
// pointers to inner widgets do not survive a call.
void ErpProveedorDetalleScreen::render() {
    barra_->titulo()->setText(proveedor_.nombre);
    if (contenido_) {
        // Hidden at once so that old and new content are never seen together, and deleted later
        // because the call may come from a signal while one of its widgets is still handling an
        // event.
        contenido_->hide();
        contenido_->deleteLater();
    }
    // The parent is the widget that carries the scrolling column, the same one the layout would
    // give it when it is added at the end.
    contenido_ = new QWidget(cuerpo_->parentWidget());
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(0, 0, 0, 80);
    col->setSpacing(12);
    const Proveedor& p = proveedor_;

    QFrame* ficha = tarjeta(contenido_);
    auto* fc = new QVBoxLayout(ficha);
    fc->setContentsMargins(16, 14, 16, 14);
    fc->setSpacing(8);
    auto* cab = new QHBoxLayout;
    const QColor color = ErpIconHelper::parseColor(p.color);
    auto* icono = circulo(ErpIconHelper::getIcon(p.icono), color, 52, 0.25, ficha);
    cab->addWidget(icono);
    auto* nombres = new QVBoxLayout;
    nombres->addWidget(texto(p.nombre, UiEstilo::Rol::title, ficha));
    if (!p.contactoNombre.value_or(QString()).isEmpty())
        nombres->addWidget(texto(u"Contacto: "_s + *p.contactoNombre, UiEstilo::Rol::muted, ficha));
    cab->addLayout(nombres, 1);
    fc->addLayout(cab);
    fc->addWidget(UiEstilo::divisor(ficha));
    // Optional details are reduced to text and skipped when missing or empty, so the card has no
    // blank lines. The credit condition further down is always shown.
    const QString telefono = p.telefono.value_or(QString());
    if (!telefono.isEmpty()) {
        auto* fila = new QHBoxLayout;
        auto* t = texto(telefono, UiEstilo::Rol::body, ficha);
        t->setObjectName(u"telefono"_s);
        fila->addWidget(t, 1);
        auto* llamar = accion(AppGlyphs::phone(), u"llamar"_s, u"Llamar"_s, ficha);
        // The number is captured by value, since the local variable is gone by the time the button
        // is clicked.
        connect(llamar, &QToolButton::clicked, this, [telefono] { EnlacesContacto::abrirLlamada(telefono); });
        auto* chat = accion(AppGlyphs::message(), u"whatsapp"_s, u"WhatsApp"_s, ficha);
        connect(chat, &QToolButton::clicked, this, [telefono] { EnlacesContacto::abrirChat(telefono); });
        fila->addWidget(llamar);
        fila->addWidget(chat);
        fc->addLayout(fila);
    }
    if (!p.email.value_or(QString()).isEmpty()) fc->addWidget(texto(*p.email, UiEstilo::Rol::body, ficha));
    if (!p.rfc.value_or(QString()).isEmpty()) fc->addWidget(texto(u"RFC: "_s + *p.rfc, UiEstilo::Rol::body, ficha));
    if (!p.direccion.value_or(QString()).isEmpty()) fc->addWidget(texto(*p.direccion, UiEstilo::Rol::body, ficha));
    auto* cond = texto(u"Condición: "_s + condicion(p.diasCredito), UiEstilo::Rol::subtitle, ficha);
    cond->setObjectName(u"condicion"_s);
    fc->addWidget(cond);
    if (!p.notas.value_or(QString()).isEmpty()) {
        auto* caja = new UiTarjeta(ficha);
        caja->setPlana(true);
        auto* notas = texto(*p.notas, UiEstilo::Rol::muted, caja);
        // font() returns a copy, so the italic takes effect only once it is set back.
        QFont italica = notas->font();
        italica.setItalic(true);
        notas->setFont(italica);
        caja->contenido()->addWidget(notas);
        fc->addWidget(caja);
    }
    col->addWidget(ficha);

    // List and total come from the same pass, so the figure always matches the rows below it. Both
    // cover only the transactions the provider holds at this moment.
    QList<ErpTransaccion> movimientos;
    double total = 0;
    for (const ErpTransaccion& m : erp_.transacciones())
        if (m.idProveedor == p.idProveedor) {
            movimientos << m;
            total += m.monto;
        }
    QFrame* totalCard = tarjeta(contenido_);
    auto* tc = new QVBoxLayout(totalCard);
    tc->setContentsMargins(16, 12, 16, 12);
    tc->addWidget(texto(u"Total Pagado / Comprado a este Proveedor"_s, UiEstilo::Rol::label, totalCard));
    auto* totalLbl = texto(Formato::dinero(total), UiEstilo::Rol::headline, totalCard);
    totalLbl->setObjectName(u"totalProveedor"_s);
    tc->addWidget(totalLbl);
    col->addWidget(totalCard);

    col->addWidget(texto(u"HISTORIAL DE GASTOS (%1)"_s.arg(movimientos.size()), UiEstilo::Rol::overline, contenido_));
    if (movimientos.isEmpty()) {
        auto* caja = new UiTarjeta(contenido_);
        caja->setPlana(true);
        auto* nada = texto(u"No hay compras o gastos registrados con este proveedor."_s, UiEstilo::Rol::muted, caja);
        nada->setAlignment(Qt::AlignCenter);
        caja->contenido()->addWidget(nada);
        col->addWidget(caja);
    }
    // The old entries point to buttons of the content discarded above, so they are dropped before
    // the new ones are added.
    movimientos_.clear();
    for (const ErpTransaccion& m : movimientos) {
        // Stays empty when the movement has no category or its id is not in the provider's list.
        // The row then falls back to red, the receipt icon and the movement's own description.
        std::optional<ErpCategoria> cat;
        for (const ErpCategoria& c : erp_.categorias())
            if (m.idCategoriaErp && c.idCategoriaErp == *m.idCategoriaErp) {
                cat = c;
                break;
            }
        auto* f = new BotonTarjeta(contenido_);
        f->setObjectName(u"movimientoProveedor"_s);
        f->setCursor(Qt::PointingHandCursor);
        UiEstilo::variante(f, UiEstilo::Variante::secondary);
        UiEstilo::compacto(f);
        // Captures a copy of the movement, because the local list ends with this call while the
        // button lives on.
        connect(f, &QPushButton::clicked, this, [this, m] { abrirMovimiento(m); });
        movimientos_ << f;
        auto* fl = new QHBoxLayout(f);
        fl->setContentsMargins(12, 10, 14, 10);
        const QColor cc = cat ? ErpIconHelper::parseColor(cat->color) : QColor(AppPalette::kRed500);
        auto* ic = circulo(cat ? ErpIconHelper::getIcon(cat->icono) : ErpIconHelper::getIcon(u"receipt"_s), cc, 40, 0.12, f);
        fl->addWidget(ic);
        auto* tx = new QVBoxLayout;
        // The category name wins over the description, which shows only when no category was
        // found; without either the row reads "Gasto".
        const QString titulo = cat ? cat->nombre : m.descripcion.value_or(u"Gasto"_s);
        tx->addWidget(texto(titulo, UiEstilo::Rol::subtitle, f));
        tx->addWidget(texto(AppLocale::locale().toString(m.fecha, u"dd MMM yyyy, HH:mm"_s), UiEstilo::Rol::caption, f));
        fl->addLayout(tx, 1);
        fl->addWidget(texto(Formato::dinero(m.monto), UiEstilo::Rol::money, f, UiEstilo::Tono::danger));
        col->addWidget(f);
    }
    // Takes up the spare height so that a short history stays at the top.
    col->addStretch(1);
    cuerpo_->addWidget(contenido_);
}

// Keeps the floating button 20 pixels from the right and bottom edges, a job no layout does for
// it. On a 400 by 700 screen, a button of 160 by 44 lands at 220, 636.
void ErpProveedorDetalleScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size has to be settled first, because the position is worked out from the button's width
    // and height.
    flotante_->adjustSize();
    flotante_->move(width() - flotante_->width() - 20, height() - flotante_->height() - 20);
    // Keeps it above the scrolling column, which fills the same area.
    flotante_->raise();
}

// Waits for the form and takes over the supplier it returns. Cancelling gives no value and leaves
// the screen as it was.
QCoro::Task<> ErpProveedorDetalleScreen::editarProveedor() {
    QPointer<ErpProveedorDetalleScreen> self(this);
    const std::optional<Proveedor> editado = co_await ModalProveedorForm::show(this, proveedores_, perfil_, proveedor_);
    if (!self || !editado) co_return;
    // render() reads this copy for the title and the card, so it must be replaced before the call.
    proveedor_ = *editado;
    render();
}

// Asks first, then deletes and closes the page. The screen may be destroyed during either wait,
// hence one check after each.
QCoro::Task<> ErpProveedorDetalleScreen::confirmarEliminar() {
    QPointer<ErpProveedorDetalleScreen> self(this);
    const bool si = co_await DialogoConfirmarEliminar::preguntar(
        this, u"¿Eliminar Proveedor?"_s,
        u"Se eliminará \""_s + proveedor_.nombre +
            u"\" del directorio comercial. Los gastos históricos previos no serán borrados."_s);
    if (!self || !si) co_return;
    co_await proveedores_.eliminar(proveedor_.idProveedor);
    if (!self) co_return;
    // Names this page explicitly, so the request concerns this screen and not simply whichever
    // page is on top after the wait.
    if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
}

// Finds the expense category tied to this supplier, the first one if there are several. nullopt
// means that none is among the categories loaded so far, which is why registrarGasto() loads the
// data before giving up.
std::optional<QString> ErpProveedorDetalleScreen::categoriaEspejo() const {
    for (const ErpCategoria& c : erp_.categorias())
        if (c.idProveedor == proveedor_.idProveedor) return c.idCategoriaErp;
    return std::nullopt;
}

// Opens a new expense with the supplier's category already chosen. If that category is not loaded,
// the ERP data is read once and searched again; if it is still missing, the form opens without a
// category. When it is found at once, nothing is awaited.
QCoro::Task<> ErpProveedorDetalleScreen::registrarGasto() {
    std::optional<QString> idCategoria = categoriaEspejo();
    if (!idCategoria && !proveedor_.idNegocio.isEmpty()) {
        QPointer<ErpProveedorDetalleScreen> self(this);
        // Disabled during the load so that a second tap cannot start another one and push the form
        // twice. The load may trigger render(), which does not touch this button.
        flotante_->setEnabled(false);
        co_await erp_.cargarDatos(proveedor_.idNegocio, true);
        if (!self) co_return;
        flotante_->setEnabled(true);
        idCategoria = categoriaEspejo();
    }
    // A container set on the screen takes precedence over the shell's. Without a container or a
    // navigator the tap does nothing.
    AppContainer* c = contenedor_ ? contenedor_ : ShellRoutes::container();
    if (Navigator* nav = Navigator::navigatorKey(); nav && c)
        nav->push(new ErpTransaccionScreen(*c, u"gasto"_s, std::nullopt, idCategoria));
}

// Opens an existing movement with its own type, group and category. Passing the movement as the
// last argument is what sets this apart from the blank form of registrarGasto().
void ErpProveedorDetalleScreen::abrirMovimiento(const ErpTransaccion& movimiento) {
    AppContainer* c = contenedor_ ? contenedor_ : ShellRoutes::container();
    if (Navigator* nav = Navigator::navigatorKey(); nav && c)
        nav->push(new ErpTransaccionScreen(*c, movimiento.tipo, movimiento.idGrupo, movimiento.idCategoriaErp, movimiento));
}
