/*
 * Connects the activity provider to the widgets of the log page. Input goes one way: the search
 * field, chips and date buttons only call setters on the provider. Its changed signal then runs
 * render, which redraws the chips, banner, date controls and list from the provider's state, so
 * the widgets hold no filter state that must be kept in step. Loading starts after the page is
 * first shown and can be repeated from the refresh button, the pull gesture or the empty view, all
 * through cargar. The date picker and the detail dialog are coroutines that resume when their
 * dialog closes.
 */
#include "presentation/screens/actividad/registro_actividad_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "presentation/screens/actividad/actividad_detalle_dialog.h"
#include "presentation/screens/actividad/actividad_empty_view.h"
#include "presentation/screens/actividad/actividad_filtro_chips.h"
#include "presentation/screens/actividad/actividad_item_card.h"
#include "presentation/screens/actividad/actividad_resumen_banner.h"
#include "presentation/widgets/barra_pagina.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/lista_centrada_view.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_marco_dialogo.h"
#include "presentation/widgets/ui/ui_selector_fecha.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

RegistroActividadScreen* RegistroActividadScreen::crear(AppContainer& c, QWidget* parent) {
    return new RegistroActividadScreen(c.get<RegistroActividadProvider>(), c.get<ProfileProvider>(), parent);
}

// Adds 24 hours to the current time and keeps the date: at 14:00 on 10 March the last day offered
// is 11 March.
QDate RegistroActividadScreen::ultimaFecha() { return Clock::now().addSecs(86400).date(); }

// Both providers are kept by reference, so they must outlive the screen.
RegistroActividadScreen::RegistroActividadScreen(RegistroActividadProvider& registro, ProfileProvider& profile,
                                                 QWidget* parent)
    : QWidget(parent), registro_(registro), profile_(profile) {
    setObjectName(u"registroActividadScreen"_s);
    setProperty("page", true);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* barra = new BarraPagina(u"barra"_s, [] {
        // With no navigator or nothing to go back to, the button does nothing.
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->pop();
    }, this);
    barra->fila()->setContentsMargins(10, 8, 10, 8);
    barra->fila()->setSpacing(8);
    barra->atras()->setAccessibleName(u"Atrás"_s);
    BarraPagina::redondear(barra->atras());
    barra->agregarTitulo(u"Registro de Actividad"_s);
    fecha_ = barra->agregarBoton(AppGlyphs::calendar(), u"filtrarFecha"_s, u"Filtrar por fecha"_s);
    connect(fecha_, &IconBtn::clicked, this, [this] { seleccionarFecha(); });
    limpiarFecha_ = barra->agregarBoton(AppGlyphs::close(), u"limpiarFecha"_s, u"Limpiar filtro de fecha"_s);
    limpiarFecha_->setSymbolColor(QColor::fromRgba(AppPalette::kRed500));
    // Only the filter is cleared here; render hides this button once the state has no day.
    connect(limpiarFecha_, &IconBtn::clicked, this, [this] { registro_.setFechaFiltro(std::nullopt); });
    auto* actualizar = barra->agregarBoton(AppGlyphs::refresh(), u"actualizar"_s, u"Actualizar"_s);
    connect(actualizar, &IconBtn::clicked, this, [this] { cargar(); });
    raiz->addWidget(barra);

    // Body, centred and at most 900 wide.
    cuerpo_ = new ListaCentradaView(kAnchoMaximo, this);
    QWidget* cuerpo = cuerpo_->cuerpo();
    busqueda_ = cuerpo_->agregarBusqueda(u"Buscar por folio, solicitante, autorizador o concepto..."_s);
    connect(busqueda_, &QLineEdit::textChanged, this, [this](const QString& t) { registro_.setSearchQuery(t); });
    chips_ = new ActividadFiltroChips([this](const QString& id) { registro_.setFiltroTipo(id); }, cuerpo);
    cuerpo_->agregarFila(chips_);
    cuerpo_->agregarFila(UiEstilo::divisor(cuerpo));
    banner_ = new ActividadResumenBanner(cuerpo);
    cuerpo_->agregarFila(banner_);
    dia_ = new UiTexto(QString(), UiEstilo::Rol::label, UiEstilo::Tono::primary, cuerpo);
    dia_->setObjectName(u"diaFiltrado"_s);
    UiEstilo::fuente(dia_, AppTokens::kTextLabel, QFont::Bold);
    cuerpo_->agregarFila(dia_);
    raiz->addWidget(cuerpo_, 1);
    // The indicator ends at once; the load goes on behind it.
    pull_ = new PullToRefresh(cuerpo_->scroll(), [this]() -> QCoro::Task<> {
        cargar();
        co_return;
    });

    // Connect and draw last, since render uses the chips, banner, day label and list made above.
    // The signal reports later changes only, so the direct call is what draws the state the
    // provider already has. Passing this as context ends the connection with the screen.
    connect(&registro_, &RegistroActividadProvider::changed, this, [this] { render(); });
    render();
}

void RegistroActividadScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event each time the page reappears; the flag limits the automatic load to
    // the first one.
    if (!primeraVez_) return;
    primeraVez_ = false;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { cargar(); });
}

QScrollArea* RegistroActividadScreen::lista() const { return cuerpo_->scroll(); }

void RegistroActividadScreen::cargar() {
    std::optional<QString> id = profile_.idNegocioActivo();
    // The active business comes first and the profile's own is the fallback. An empty id counts as
    // missing, so an empty active id with a profile business "b7" loads "b7"; when neither gives
    // one, nothing is requested.
    if ((!id || id->isEmpty()) && profile_.profile()) id = profile_.profile()->idNegocio;
    if (!id || id->isEmpty()) return;
    registro_.cargarRegistros(*id);
}

// Builds the picker, suspends until it closes and answers the day, or nothing on cancel. It does
// not touch the filter; seleccionarFecha applies the result.
QCoro::Task<std::optional<QDate>> RegistroActividadScreen::elegirFecha() {
    QPointer<RegistroActividadScreen> self(this);
    auto* dialogo = new UiMarcoDialogo(u"Filtrar por fecha"_s, window(), 420);
    dialogo->setObjectName(u"selectorFecha"_s);
    auto* calendario = new QCalendarWidget(dialogo);
    calendario->setObjectName(u"calendario"_s);
    calendario->setLocale(AppLocale::locale());
    calendario->setMinimumDate(primeraFecha());
    calendario->setMaximumDate(ultimaFecha());
    // Opens on the day already filtered, or on today without a filter.
    calendario->setSelectedDate(registro_.state().fechaFiltro.value_or(Clock::now().date()));
    UiSelectorFecha::prepararCalendario(calendario);
    dialogo->contenido()->addWidget(calendario);
    dialogo->agregarAccion(u"Cancelar"_s, UiEstilo::Variante::secondary, QDialog::Rejected);
    dialogo->agregarAccion(u"Aceptar"_s, UiEstilo::Variante::primary, QDialog::Accepted);
    // A double click or Enter on a day accepts at once, the same as pressing Aceptar.
    connect(calendario, &QCalendarWidget::activated, dialogo, &QDialog::accept);
    QDate elegida;
    // The day is copied out while the dialog is being accepted, so nothing after the wait has to
    // read the calendar, which belongs to the dialog. The variable lives in the coroutine's frame
    // and so survives the suspension.
    connect(dialogo, &QDialog::accepted, dialogo, [&elegida, calendario] { elegida = calendario->selectedDate(); });
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return std::nullopt;
    const int codigo = co_await nav->showDialog(dialogo);
    // The screen may be destroyed while the dialog is open; the QPointer then reads null and the
    // coroutine ends without touching a member.
    if (!self || codigo != QDialog::Accepted || !elegida.isValid()) co_return std::nullopt;
    co_return elegida;
}

// The click handler drops the returned task; a QCoro task starts at once and runs on without being
// awaited. Hence the screen is checked again after the wait, before registro_ is used. Cancelling
// keeps the filter as it was.
QCoro::Task<> RegistroActividadScreen::seleccionarFecha() {
    QPointer<RegistroActividadScreen> self(this);
    const std::optional<QDate> dia = co_await elegirFecha();
    if (!self || !dia) co_return;
    registro_.setFechaFiltro(*dia);
}

// Takes the entry by value because the card it came from may be replaced by a render while the
// dialog is open.
QCoro::Task<> RegistroActividadScreen::verDetalles(RegistroActividad registro) {
    co_await ActividadDetalleDialog::mostrar(this, std::move(registro));
}

// Redraws everything from the provider and calls none of its setters, so it can run on each change
// without setting off another. The chips are repainted through setSeleccionado, which does not
// report a choice either.
void RegistroActividadScreen::render() {
    const RegistroActividadState& s = registro_.state();
    chips_->setSeleccionado(s.filtroTipo);
    const QList<RegistroActividad> filtrados = registro_.registrosFiltrados();
    // The amounts and the count all describe the filtered entries, so they follow the search, type
    // and day along with the list.
    banner_->setValores(registro_.totalSalidasFiltradas(), registro_.totalCancelacionesFiltradas(),
                        registro_.totalDevolucionesFiltradas(), int(filtrados.size()));
    // This one flag drives the tooltip, the icon colour, the clear button and the day label, which
    // keeps them in agreement; it also guards the reads of the optional day.
    const bool conDia = s.fechaFiltro.has_value();
    fecha_->setToolTip(conDia ? u"Filtrado: "_s + s.fechaFiltro->toString(u"dd/MM/yyyy"_s) : u"Filtrar por fecha"_s);
    fecha_->setSymbolColor(QColor::fromRgba(conDia ? AppPalette::kBlue700 : AppPalette::kGray500));
    limpiarFecha_->setVisible(conDia);
    dia_->setVisible(conDia);
    if (conDia) dia_->setText(u"Mostrando actividad del: "_s + AppLocale::locale().toString(*s.fechaFiltro, u"dd MMMM yyyy"_s));

    cuerpo_->vaciar();
    // The loading mark appears only when there is nothing to list: refreshing with 12 entries on
    // show keeps the 12 cards in place. Once not loading, an empty result gives the empty view,
    // also when entries exist but the filters match none.
    if (s.status == RegistroActividadStatus::loading && filtrados.isEmpty()) {
        cuerpo_->agregarCargando();
    } else if (!filtrados.isEmpty()) {
        for (const RegistroActividad& r : filtrados)
            cuerpo_->agregar(new ActividadItemCard(r, [this](const RegistroActividad& x) { verDetalles(x); }, cuerpo_->lista()));
    } else {
        cuerpo_->agregar(new ActividadEmptyView([this] { cargar(); }, cuerpo_->lista()));
    }
    cuerpo_->terminar();
}
