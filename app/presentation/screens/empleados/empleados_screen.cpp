/*
 * Draws the employee list from five providers and sends each user action back to them. Each
 * provider's changed signal leads to render(), which recounts the header and rebuilds the cards,
 * so the screen keeps no copy of the list, the search or the role filter. Search text and chip
 * taps are written to the employees provider, which supplies the filtered list that render() then
 * sorts. The first show loads the list if the provider holds another business's, while the button
 * and the pull gesture reload it on demand.
 */
#include "presentation/screens/empleados/empleados_screen.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <exception>

#include <QCoro/QCoroTask>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/empleados/empleado_card.h"
#include "presentation/screens/empleados/empleado_form_sheet.h"
#include "presentation/screens/empleados/fila_chips.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/widgets/barra_pagina.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/lista_centrada_view.h"
#include "presentation/widgets/pull_to_refresh.h"

using namespace Qt::StringLiterals;

namespace {

// These strings are both the values given to setFiltroRol() and the ones compared with the
// provider's filtroRol to mark a chip, so they must match what the provider uses. Their order is
// the order on screen.
const QStringList& valoresChips() {
    static const QStringList v{u"todos"_s, u"admin"_s, u"cajero"_s, u"mesero"_s, u"cocinero"_s, u"autoservicio"_s};
    return v;
}

// Upper-cases the first letter and keeps the rest: "cajero" becomes "C" + "ajero", shown as
// "Cajero".
QString etiquetaChip(const QString& valor) {
    return valor == u"todos"_s ? u"Todos"_s : valor.left(1).toUpper() + valor.mid(1);
}

QPushButton* botonMasivo(const QString& texto, const QString& nombre, QWidget* parent) {
    // On the dark header: a slate fill.
    auto* b = new UiBoton(texto, UiEstilo::Variante::primary, parent);
    b->setObjectName(nombre);
    b->setTamano(UiEstilo::Tamano::small);
    UiEstilo::colorRelleno(b, QColor::fromRgba(AppPalette::kSlate700));
    return b;
}

// Orders by role, then by lower-cased name code unit by code unit.
bool antes(const Empleado& a, const Empleado& b) {
    const int pa = EmpleadoCard::prioridadRol(a.rol);
    const int pb = EmpleadoCard::prioridadRol(b.rol);
    // The name counts only within one role priority. Equal role and name give false both ways, as
    // a sort comparison must, and the stable sort then keeps the provider's order.
    if (pa != pb) return pa < pb;
    // Comparing code units ignores the language's alphabet: "álvaro" comes after "zoe", because á
    // (U+00E1) is greater than z (U+007A).
    return QString::compare(a.nombre.toLower(), b.nombre.toLower(), Qt::CaseSensitive) < 0;
}

// A failed access change is put back by the holder; the screen shows nothing.
QCoro::Task<> sinMensaje(QCoro::Task<> cambio) {
    // The click handlers drop the task, so nobody else would see an exception from it; it is
    // caught here and goes to the log.
    try {
        co_await std::move(cambio);
    } catch (const std::exception& e) {
        qWarning("[EmpleadosScreen] cambio de acceso: %s", e.what());
    }
}

}  // namespace

// The form callback keeps a reference to the container, and the struct holds references to its
// providers, so the container must outlive the screen.
EmpleadosScreen::Servicios EmpleadosScreen::serviciosDe(AppContainer& c) {
    return Servicios{
        .profile = c.get<ProfileProvider>(),
        .empleados = c.get<EmpleadosProvider>(),
        .activo = c.get<ActiveEmpleadoProvider>(),
        .impresoras = c.get<PrintersProvider>(),
        .cortes = c.get<CortesCajaProvider>(),
        .abrirFormulario =
            [&c](QWidget*, const Empleado* empleado) {
                EmpleadoFormSheet::abrir(EmpleadoFormSheet::serviciosDe(c), empleado);
            },
        .vincularDispositivo = [](QWidget*) { ShellRoutes::showSheet(u"QrVinculacionDialog"_s); },
    };
}

EmpleadosScreen::EmpleadosScreen(Servicios servicios, QWidget* parent) : QWidget(parent), s_(std::move(servicios)) {
    setObjectName(u"empleadosScreen"_s);
    UiEstilo::pagina(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* barra = new BarraPagina(u"barraEmpleados"_s, [this] {
        // Does nothing when there is no navigator or no page to go back to, for instance when the
        // screen stands alone.
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
    }, this);
    barra->fila()->setContentsMargins(10, 8, 10, 8);
    barra->fila()->setSpacing(8);
    barra->agregarTitulo(u"Empleados"_s);
    actualizar_ = barra->agregarBoton(AppGlyphs::refresh(), u"actualizar"_s, u"Actualizar"_s);
    connect(actualizar_, &IconBtn::clicked, this, [this] { actualizar(); });
    vincular_ = barra->agregarBoton(AppGlyphs::qr(), u"vincular"_s, u"Vincular Dispositivo"_s);
    connect(vincular_, &IconBtn::clicked, this, [this] {
        // The two callbacks in Servicios may be left empty, so each is tested before its call.
        if (s_.vincularDispositivo) s_.vincularDispositivo(this);
    });
    raiz->addWidget(barra);

    cuerpo_ = new ListaCentradaView(kAnchoMaximo, this);
    QWidget* cuerpo = cuerpo_->cuerpo();

    // Header: who has access, and the bulk switches.
    auto* cabecera = new UiSuperficie(QColor::fromRgba(AppPalette::kGray900), {}, 18, cuerpo);
    cabecera->setObjectName(u"cabecera"_s);
    auto* h = new QHBoxLayout(cabecera);
    h->setContentsMargins(18, 14, 18, 14);
    auto* cifras = new QVBoxLayout;
    cifras->setSpacing(0);
    auto* leyenda = new QLabel(u"CON ACCESO"_s, cabecera);
    UiEstilo::fuente(leyenda, AppTokens::kTextCaption, QFont::ExtraBold, 1);
    UiEstilo::colorTexto(leyenda, QColor::fromRgba(AppPalette::kSlate400));
    cifras->addWidget(leyenda);
    activos_ = new QLabel(cabecera);
    activos_->setObjectName(u"activos"_s);
    UiEstilo::fuente(activos_, 34, QFont::ExtraBold);
    UiEstilo::colorTexto(activos_, Qt::white);
    cifras->addWidget(activos_);
    total_ = new QLabel(cabecera);
    total_->setObjectName(u"total"_s);
    UiEstilo::fuente(total_, AppTokens::kTextLabel);
    UiEstilo::colorTexto(total_, QColor::fromRgba(AppPalette::kSlate300));
    cifras->addWidget(total_);
    h->addLayout(cifras, 1);
    auto* masivos = new QVBoxLayout;
    masivos->setSpacing(8);
    activarTodos_ = botonMasivo(u"Activar todos"_s, u"activarTodos"_s, cabecera);
    // The button changes nothing on screen itself; the header and cards follow when the provider
    // reports a change.
    connect(activarTodos_, &QPushButton::clicked, this, [this] { sinMensaje(s_.empleados.cambiarAccesoTodos(true)); });
    masivos->addWidget(activarTodos_);
    desactivarTodos_ = botonMasivo(u"Desactivar todos"_s, u"desactivarTodos"_s, cabecera);
    connect(desactivarTodos_, &QPushButton::clicked, this, [this] { sinMensaje(s_.empleados.cambiarAccesoTodos(false)); });
    masivos->addWidget(desactivarTodos_);
    h->addLayout(masivos);
    cuerpo_->agregarFila(cabecera);

    busqueda_ = cuerpo_->agregarBusqueda(u"Buscar empleado o teléfono..."_s);
    // Typing only stores the query in the provider. The field lives outside the part that render()
    // rebuilds, so it is not replaced while the user types.
    connect(busqueda_, &QLineEdit::textChanged, this, [this](const QString& t) { s_.empleados.setQueryBusqueda(t); });

    // The chips wrap onto a second line on a phone.
    FilaChips::Opciones opciones;
    for (const QString& valor : valoresChips()) opciones.append({valor, etiquetaChip(valor)});
    chips_ = new FilaChips(u"chips"_s, opciones, [this](const QString& v) { s_.empleados.setFiltroRol(v); }, cuerpo);
    cuerpo_->agregarFila(chips_);
    raiz->addWidget(cuerpo_, 1);
    // Pulling the list down reloads it; the indicator stays until the load ends.
    new PullToRefresh(cuerpo_->scroll(), [this]() -> QCoro::Task<> {
        // The business is looked up on each pull, because the active one can change while the
        // screen is open. Without one the task ends at once.
        const QString id = idNegocio();
        if (!id.isEmpty()) co_await s_.empleados.cargarEmpleados(id);
    });

    connect(&s_.profile, &ProfileProvider::changed, this, [this] { render(); });
    connect(&s_.empleados, &EmpleadosProvider::changed, this, [this] { render(); });
    connect(&s_.activo, &ActiveEmpleadoProvider::changed, this, [this] { render(); });
    connect(&s_.impresoras, &PrintersProvider::changed, this, [this] { render(); });
    connect(&s_.cortes, &CortesCajaProvider::changed, this, [this] { render(); });
    // The field starts empty, and so does the search it drives.
    s_.empleados.setQueryBusqueda(QString());
    render();
}

void EmpleadosScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the screen becomes visible again; the flag keeps the
    // automatic load to the first one.
    if (!primeraVez_) return;
    primeraVez_ = false;
    // After the first frame: a list not loaded yet (the start-up wiring usually has it).
    QTimer::singleShot(0, this, [this] {
        const QString id = idNegocio();
        // Compares the loaded business and not the number of employees, so a business whose loaded
        // list is empty is not fetched again.
        if (!id.isEmpty() && s_.empleados.state().idNegocio != id) s_.empleados.cargarEmpleados(id);
    });
}

// Takes the active business, or the profile's own when the active one is unset or empty. Returns
// an empty string when neither exists, which callers must treat as nothing to load.
QString EmpleadosScreen::idNegocio() const {
    std::optional<QString> id = s_.profile.idNegocioActivo();
    if ((!id || id->isEmpty()) && s_.profile.profile()) id = s_.profile.profile()->idNegocio;
    return id.value_or(QString());
}

void EmpleadosScreen::actualizar() {
    const QString id = idNegocio();
    if (!id.isEmpty()) s_.empleados.forzarRecarga(id);
}

QPushButton* EmpleadosScreen::chip(const QString& valor) const { return chips_->chip(valor); }

QString EmpleadosScreen::textoActivos() const { return activos_->text(); }
QString EmpleadosScreen::textoTotal() const { return total_->text(); }

// Header figures and bulk buttons use the full list, while the cards use the filtered one, so a
// search does not alter the counts.
void EmpleadosScreen::render() {
    const auto& perfil = s_.profile.profile();
    // Without a loaded profile the linking button stays hidden; it appears on the profile's next
    // change if the role is an administrator.
    vincular_->setVisible(perfil && perfil->rol.esAdministrador());

    const QList<Empleado> todos = s_.empleados.empleados();
    int activos = 0;
    bool algunoSinAcceso = false;
    bool algunoConAcceso = false;
    // Administrators count towards the figure but do not decide the bulk buttons. With one
    // administrator and two waiters with access and one waiter without, the header reads 3 "de 4"
    // and both buttons are enabled; with only administrators, both are disabled.
    for (const Empleado& e : todos) {
        if (e.estadoAcceso) ++activos;
        if (e.rol.esAdministrador()) continue;
        (e.estadoAcceso ? algunoConAcceso : algunoSinAcceso) = true;
    }
    activos_->setText(QString::number(activos) + u" "_s);
    total_->setText(u"de "_s + QString::number(todos.size()));
    activarTodos_->setEnabled(algunoSinAcceso);
    desactivarTodos_->setEnabled(algunoConAcceso);

    const QString filtro = s_.empleados.state().filtroRol;
    chips_->setSeleccionado(filtro);

    cuerpo_->vaciar();
    // The loading sign appears only while there is nothing to show. During a reload the present
    // cards stay.
    if (s_.empleados.state().isLoading && todos.isEmpty()) {
        cuerpo_->agregarCargando();
        // Both ways out of render() close the list with terminar() after vaciar(); a new early
        // return must do so too.
        cuerpo_->terminar();
        return;
    }
    QList<Empleado> filtrados = s_.empleados.empleadosFiltrados();
    std::stable_sort(filtrados.begin(), filtrados.end(), antes);
    const auto& activo = s_.activo.empleadoActivo();
    // With no active employee this is empty, so a card whose employee has a real id gets true
    // below. Only the active employee's own card gets false.
    const QString idActivo = activo ? activo->id : QString();
    const QList<PrinterConfig> impresoras = s_.impresoras.printers();
    // The time and the open-cash state are read once, so the cards of one pass are judged at the
    // same moment.
    const QDateTime ahora = Clock::now();
    const bool hayCaja = s_.cortes.hayCajaAbierta();
    for (const Empleado& e : filtrados) {
        cuerpo_->agregar(new EmpleadoCard(
            e, impresoras, e.estaEnTurno(ahora, hayCaja), e.id != idActivo,
            [this](const Empleado& x) {
                if (s_.abrirFormulario) s_.abrirFormulario(this, &x);
            },
            [this](const Empleado& x) { sinMensaje(s_.empleados.alternarEstadoAcceso(x)); }, cuerpo_->lista()));
    }
    // The create button belongs to the rebuilt list, so it is made again on each pass, after the
    // last card, even when the filter matches nobody.
    auto* crear = new UiBoton(u"Crear empleado"_s, UiEstilo::Variante::secondary, cuerpo_->lista());
    crear->setObjectName(u"crearEmpleado"_s);
    crear->setIcono(AppGlyphs::plus());
    crear->setTamano(UiEstilo::Tamano::large);
    connect(crear, &QPushButton::clicked, this, [this] {
        if (s_.abrirFormulario) s_.abrirFormulario(this, nullptr);
    });
    cuerpo_->agregar(crear);
    cuerpo_->terminar();
}
