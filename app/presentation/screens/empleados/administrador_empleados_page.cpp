/*
 * Shows a fleet manager the couriers and counter operators of the fleet, with the cash the
 * couriers still hold. The constructor builds the fixed parts once, and the first show event
 * starts a load. Loading fills the fleet id and the two row lists; render() then rebuilds the
 * variable part from those lists, the filter and the search text. Changes to an operator, a new
 * operator and a cash hand-over all end in a fresh load rather than in edits to the local rows.
 * Since the page can be destroyed during a request, the coroutines check a QPointer before
 * touching members again.
 */
#include "presentation/screens/empleados/administrador_empleados_page.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "backendkit/backend_client.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/empleados/fila_chips.h"
#include "presentation/screens/empleados/modal_corte_repartidor.h"
#include "presentation/screens/empleados/nuevo_operador_sheet.h"
#include "presentation/screens/empleados/operador_flotilla_card.h"
#include "presentation/screens/empleados/repartidor_flotilla_card.h"
#include "presentation/widgets/barra_pagina.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/drawer/cobalu_drawer_overlay.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/lista_centrada_view.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kAnchoMaximo = 900;

// A manager whose role is still pending passes too; without a profile the answer is false, which
// lets cargar() read the profile's id unchecked afterwards.
bool esGestor(const ProfileProvider& p) {
    const auto& perfil = p.profile();
    return perfil && (perfil->rol == UserRole::fleetManager || perfil->rol == UserRole::fleetManagerPending);
}

QLabel* seccion(const QString& t, QWidget* parent) {
    return new UiTexto(t, UiEstilo::Rol::overline, parent);
}

QLabel* vacio(const QString& t, QWidget* parent) {
    auto* l = new UiTexto(t, UiEstilo::Rol::muted, parent);
    l->setContentsMargins(2, 6, 2, 6);
    return l;
}

// 150 reads "150.0", 150.5 "150.5".
QString decimal(double n) {
    // The loop stops at ".0", so one decimal is left: "150.00" becomes "150.0" and "150.50"
    // becomes "150.5", while "150.25" has no zero to drop.
    QString t = Money::fixed2(n);
    while (t.endsWith(u'0') && !t.endsWith(u".0"_s)) t.chop(1);
    return t;
}

// Does nothing when there is no navigator; otherwise the coroutine lasts until the dialog is
// closed, and its result is dropped.
QCoro::Task<> mostrar(QDialog* d) {
    if (Navigator* nav = Navigator::navigatorKey()) co_await nav->showDialog(d);
}

QCoro::Task<> mostrarHoja(DraggableSheet* s) {
    if (Navigator* nav = Navigator::navigatorKey()) co_await nav->showSheet(s);
}

}  // namespace

// The client and profile are held by reference and the drawer's sources by pointer, so they must
// outlive the page. The arguments are read through s_ from here on, as the parameter has been
// moved from.
AdministradorEmpleadosPage::AdministradorEmpleadosPage(Servicios servicios, QWidget* parent)
    : QWidget(parent), s_(std::move(servicios)) {
    setObjectName(u"administradorEmpleadosPage"_s);
    UiEstilo::pagina(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new BarraPagina(u"barraFlotilla"_s, [this] {
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
    }, this);
    barra->fila()->setContentsMargins(10, 8, 10, 8);
    barra->fila()->setSpacing(8);
    // Without sources menu_ stays null, and so does drawer_ further down; code using either must
    // allow for that.
    if (s_.fuentes) {
        menu_ = new IconBtn(AppGlyphs::menu(), u"Menú"_s, 40, barra);
        menu_->setObjectName(u"menu"_s);
        barra->fila()->addWidget(menu_);
    }
    // On a phone the title takes two lines rather than widening the page.
    QLabel* titulo = barra->agregarTitulo(u"Administrador de Empleados"_s);
    titulo->setWordWrap(true);
    titulo->setMinimumWidth(1);
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    actualizar_ = barra->agregarBoton(AppGlyphs::refresh(), u"actualizar"_s, u"Actualizar"_s);
    connect(actualizar_, &IconBtn::clicked, this, [this] { cargar(); });
    vincular_ = barra->agregarBoton(AppGlyphs::qr(), u"vincular"_s, u"Vincular Dispositivo"_s);
    connect(vincular_, &IconBtn::clicked, this, [this] {
        if (s_.vincularDispositivo) s_.vincularDispositivo(this);
    });
    salir_ = barra->agregarBoton(AppGlyphs::logout(), u"cerrarSesion"_s, u"Cerrar sesión"_s);
    // Starts hidden because only showEvent() can tell whether the page is the first one on the
    // navigator's stack.
    salir_->setVisible(false);
    connect(salir_, &IconBtn::clicked, this, [this] {
        if (s_.cerrarSesion) s_.cerrarSesion();
    });
    atras_ = barra->atras();
    raiz->addWidget(barra);

    cuerpo_ = new ListaCentradaView(kAnchoMaximo, this);
    QWidget* cuerpo = cuerpo_->cuerpo();
    // The dark card of the header.
    auto* cabecera = new UiSuperficie(QColor::fromRgba(AppPalette::kGray900), {}, 18, cuerpo);
    cabecera->setObjectName(u"cabecera"_s);
    auto* cv = new QVBoxLayout(cabecera);
    cv->setContentsMargins(18, 14, 18, 14);
    auto* leyenda = new QLabel(u"EFECTIVO PENDIENTE POR ENTREGAR"_s, cabecera);
    UiEstilo::fuente(leyenda, AppTokens::kTextCaption, QFont::ExtraBold, 1);
    UiEstilo::colorTexto(leyenda, QColor::fromRgba(AppPalette::kSlate400));
    cv->addWidget(leyenda);
    efectivo_ = new QLabel(cabecera);
    efectivo_->setObjectName(u"efectivoPendiente"_s);
    UiEstilo::fuente(efectivo_, 30, QFont::ExtraBold);
    UiEstilo::colorTexto(efectivo_, Qt::white);
    cv->addWidget(efectivo_);
    cuerpo_->agregarFila(cabecera);
    busqueda_ = cuerpo_->agregarBusqueda(u"Buscar empleado o teléfono..."_s);
    // Typing only redraws from the rows already read; it sends no request.
    connect(busqueda_, &QLineEdit::textChanged, this, [this] { render(); });
    chips_ = new FilaChips(u"chipsFlotilla"_s,
                           {{u"todos"_s, u"Todos"_s}, {u"repartidor"_s, u"Repartidores (0)"_s}, {u"operador"_s, u"Operadores (0)"_s}},
                           [this](const QString& v) { setFiltro(v); }, cuerpo);
    cuerpo_->agregarFila(chips_);
    raiz->addWidget(cuerpo_, 1);
    // Awaits the load, so the refresh handler finishes when the data has been read and drawn, not
    // when the request starts.
    new PullToRefresh(cuerpo_->scroll(), [this]() -> QCoro::Task<> { co_await cargar(); });

    auto* nuevo = new UiBoton(u"Nuevo Operador"_s, UiEstilo::Variante::primary, this);
    nuevo->setIcono(AppGlyphs::plus());
    nuevo->setTamano(UiEstilo::Tamano::large);
    UiEstilo::elevar(nuevo, 2);
    nuevo_ = nuevo;
    nuevo_->setObjectName(u"nuevoOperador"_s);
    connect(nuevo_, &QPushButton::clicked, this, &AdministradorEmpleadosPage::abrirNuevoOperador);
    // Made last, so that it opens over the floating button too.
    if (s_.fuentes) {
        drawer_ = new CobaluDrawerOverlay(*s_.fuentes, this);
        connect(menu_, &IconBtn::clicked, drawer_, &CobaluDrawerOverlay::open);
    }
    // Has to follow the creation of the cash label, search field, chips, list and button, since
    // render() uses them all without null checks.
    render();
}

// Runs at each showing, so the choice between the back and sign-out buttons follows the
// navigator's present stack; the load is started only the first time.
void AdministradorEmpleadosPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    colocarBotonNuevo();
    // As the fleet's home there is nowhere to go back to: signing out instead.
    Navigator* nav = Navigator::navigatorKey();
    const bool inicio = !nav || !nav->canPop();
    atras_->setVisible(!inicio);
    salir_->setVisible(inicio && s_.cerrarSesion);
    if (!primeraVez_) return;
    primeraVez_ = false;
    // Deferred to the event loop so that the show event finishes first. With the page as context,
    // the call is dropped if the page is destroyed before then.
    QTimer::singleShot(0, this, [this] { cargar(); });
}

void AdministradorEmpleadosPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    colocarBotonNuevo();
}

// The button lies outside the layout, so it must be placed by hand whenever the page is shown or
// resized.
void AdministradorEmpleadosPage::colocarBotonNuevo() {
    nuevo_->adjustSize();
    // Needs the size set just above. On a page 400 wide, a button 160 wide goes to x = 400 - 160 -
    // 20 = 220, leaving a 20 pixel margin.
    nuevo_->move(width() - nuevo_->width() - 20, height() - nuevo_->height() - 20);
    // Under the drawer while it is open.
    if (!drawer_ || !drawer_->isOpen()) nuevo_->raise();
}

// Finds the manager's fleet, then its couriers and its operators, one request after another. A
// call made while another load runs returns at once, so two loads never interleave their results.
QCoro::Task<> AdministradorEmpleadosPage::cargar() {
    if (!esGestor(s_.profile) || cargando_) co_return;
    QPointer<AdministradorEmpleadosPage> vivo(this);
    cargando_ = true;
    // Draws the loading state before the first request suspends the coroutine.
    render();
    const QString idGestor = s_.profile.profile()->id;
    QString fallo;
    try {
        if (!idGestor.isEmpty()) {
            const std::optional<QJsonObject> fila = co_await s_.client.from(u"flotillas"_s)
                                                        .select(u"id"_s)
                                                        .eq(u"id_administrador"_s, idGestor)
                                                        .limit(1)
                                                        .maybeSingle();
            if (!vivo) co_return;
            // Set only when a row with an id comes back; otherwise an id from an earlier load
            // stays in use.
            if (fila && !fila->value(u"id"_s).toString().isEmpty()) idFlotilla_ = fila->value(u"id"_s).toString();
        }
        if (idFlotilla_ && !idFlotilla_->isEmpty()) {
            const QJsonArray repartidores =
                co_await s_.client.from(u"repartidores"_s)
                    .select(u"*, profiles!repartidores_id_fkey(display_name, email, telefono)"_s)
                    .eq(u"id_flotilla"_s, *idFlotilla_)
                    .order(u"created_at"_s, false);
            if (!vivo) co_return;
            const QJsonArray operadores = co_await s_.client.from(u"operadores_flotilla"_s)
                                              .select(u"id, id_flotilla, nombre, activo, creado_en"_s)
                                              .eq(u"id_flotilla"_s, *idFlotilla_)
                                              .order(u"creado_en"_s, false);
            if (!vivo) co_return;
            // The old rows are replaced only once both queries have succeeded, so a failure in
            // either leaves the earlier lists whole instead of mixing new couriers with old
            // operators.
            repartidores_.clear();
            operadores_.clear();
            for (const QJsonValue& v : repartidores) repartidores_ << v.toObject();
            for (const QJsonValue& v : operadores) operadores_ << v.toObject();
        }
    } catch (const std::exception& e) {
        // Touches only a local, because the page may already be gone when the exception arrives;
        // the check after the block comes first.
        fallo = errorText(e);
    }
    if (!vivo) co_return;
    if (!fallo.isEmpty()) FloatingMessages::info(u"Error cargando flotilla: "_s + fallo);
    // Cleared after success and failure alike. If it stayed set, each later load would return at
    // its guard and the list would keep showing the loading state.
    cargando_ = false;
    render();
}

void AdministradorEmpleadosPage::setFiltro(const QString& filtro) {
    filtro_ = filtro;
    render();
}

// Writes the new access value and then reloads, so the card shows what the back end holds. The id
// is taken by value because the caller's string may not last until the request ends. A failure is
// reported without a reload.
QCoro::Task<> AdministradorEmpleadosPage::alternarOperador(QString id, bool activo) {
    QPointer<AdministradorEmpleadosPage> vivo(this);
    QString fallo;
    try {
        const QJsonObject valores{{u"activo"_s, activo}};
        co_await s_.client.from(u"operadores_flotilla"_s).update(valores).eq(u"id"_s, id);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!vivo) co_return;
    if (!fallo.isEmpty()) {
        FloatingMessages::info(u"Error al actualizar operador: "_s + fallo);
        co_return;
    }
    cargar();
}

void AdministradorEmpleadosPage::abrirNuevoOperador() {
    // Without a known fleet nothing can be created.
    auto* cuerpo = new NuevoOperadorSheet(s_.client, idFlotilla_.value_or(QString()));
    auto* hoja = new DraggableSheet(cuerpo);
    hoja->setObjectName(u"hojaNuevoOperador"_s);
    hoja->setMaximumWidth(560);
    hoja->setHeights(0, 0, 0);
    // Leaving the form closes the sheet with 0 and reloads nothing; a created operator closes it
    // with 1.
    connect(cuerpo, &NuevoOperadorSheet::cerrar, hoja, [hoja] { hoja->done(0); });
    QPointer<AdministradorEmpleadosPage> vivo(this);
    // The sheet, not the page, is the context here, so the handler can still run after the page is
    // destroyed. It therefore closes the sheet first and tests vivo before calling anything on the
    // page.
    connect(cuerpo, &NuevoOperadorSheet::creado, hoja, [this, vivo, hoja](const QString& nombre) {
        hoja->done(1);
        if (!vivo || !isVisible()) return;
        FloatingMessages::success(u"Operador \""_s + nombre + u"\" creado."_s);
        cargar();
    });
    mostrarHoja(hoja);
}

void AdministradorEmpleadosPage::abrirCorte(const QJsonObject& repartidor) {
    auto* dialogo = new ModalCorteRepartidor(s_.client, repartidor);
    QPointer<AdministradorEmpleadosPage> vivo(this);
    // With the page as context, Qt drops this connection when the page is destroyed. While the
    // page is merely hidden, the hand-over brings neither a message nor a reload.
    connect(dialogo, &ModalCorteRepartidor::registrado, this, [this](double monto) {
        if (!isVisible()) return;
        FloatingMessages::success(u"Corte registrado por $"_s + decimal(monto) + u" MXN."_s);
        cargar();
    });
    mostrar(dialogo);
}

QString AdministradorEmpleadosPage::textoEfectivo() const { return efectivo_->text(); }

// Rebuilds the rows from the current state and can be called at any time after construction. It
// sends no request, so filter, search and load changes all simply call it.
void AdministradorEmpleadosPage::render() {
    double suma = 0;
    // Sums all couriers, whatever the filter or search; the counts on the chips are totals in the
    // same way.
    for (const QJsonObject& r : repartidores_) suma += RepartidorFlotillaCard::efectivo(r);
    efectivo_->setText(Formato::dineroSinSeparador(suma) + u" MXN"_s);
    chips_->setEtiqueta(u"repartidor"_s, u"Repartidores ("_s + QString::number(repartidores_.size()) + u")"_s);
    chips_->setEtiqueta(u"operador"_s, u"Operadores ("_s + QString::number(operadores_.size()) + u")"_s);
    // Set from filtro_ so that the chips also follow a filter chosen by code through setFiltro().
    chips_->setSeleccionado(filtro_);
    nuevo_->setVisible(filtro_ != u"repartidor"_s);

    // The old cards go before anything is added, and terminar() closes each of the two ways out.
    cuerpo_->vaciar();
    if (cargando_) {
        cuerpo_->agregarCargando();
        cuerpo_->terminar();
        return;
    }
    // Trimmed and lower-cased once, then matched as a substring against lower-cased text. An empty
    // query lets each row through.
    const QString q = busqueda_->text().trimmed().toLower();
    QWidget* lista = cuerpo_->lista();
    if (filtro_ != u"operador"_s) {
        cuerpo_->agregar(seccion(u"REPARTIDORES"_s, lista));
        int n = 0;
        for (const QJsonObject& r : repartidores_) {
            const bool pasa = q.isEmpty() || RepartidorFlotillaCard::perfil(r, u"display_name"_s).toLower().contains(q) ||
                              RepartidorFlotillaCard::perfil(r, u"telefono"_s).toLower().contains(q);
            if (!pasa) continue;
            ++n;
            cuerpo_->agregar(new RepartidorFlotillaCard(r, [this](const QJsonObject& x) { abrirCorte(x); }, lista));
        }
        // Counts the rows that passed, so the notice also appears when the search matches none of
        // the existing couriers.
        if (n == 0) cuerpo_->agregar(vacio(u"No hay repartidores registrados en esta flotilla."_s, lista));
    }
    if (filtro_ != u"repartidor"_s) {
        cuerpo_->agregar(seccion(u"OPERADORES DE MOSTRADOR"_s, lista));
        int n = 0;
        for (const QJsonObject& o : operadores_) {
            // Operators are matched by name alone; couriers also by telephone.
            if (!q.isEmpty() && !o.value(u"nombre"_s).toString().toLower().contains(q)) continue;
            ++n;
            cuerpo_->agregar(new OperadorFlotillaCard(
                o, [this](const QString& id, bool activo) { alternarOperador(id, activo); }, lista));
        }
        if (n == 0) cuerpo_->agregar(vacio(u"No hay operadores de mostrador registrados."_s, lista));
    }
    // Room under the last card for the floating button.
    auto* pie = new QWidget(lista);
    // Of the 70 pixels, 20 match the button's bottom margin and 50 are left for its height, so the
    // last card can be scrolled clear of it.
    pie->setFixedHeight(70);
    cuerpo_->agregar(pie);
    cuerpo_->terminar();
}
