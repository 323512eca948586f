/*
 * Shows past register sessions as cards, filtered by date range and cashier. The chips, the
 * cashier box, the refresh button and the pull gesture all end in aplicarFiltros, which asks
 * CortesCajaProvider to load the history. The cards are not drawn from that call: the provider's
 * changed signal runs renderLista, which compares the new state with what is on screen and appends
 * or rebuilds. Scrolling near the bottom requests the next page through the same provider. Tapping
 * a card opens the detail dialog.
 */
#include "presentation/screens/caja/historial_cortes_screen.h"
#include "presentation/widgets/pull_to_refresh.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/caja/corte_caja_formato.h"
#include "presentation/screens/caja/corte_resumen_view.h"
#include "presentation/screens/caja/dialogo_rango_fechas_cortes.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;
using CorteCajaFormato::montoHistorial;

namespace {

// A function pointer carries no default arguments, so calls through this name pass them all.
constexpr auto etiquetaResumen = &CorteResumenView::etiqueta;

// Day limits in local time: 5 March runs from 00:00:00 to 23:59:59 on the machine's clock.
QDateTime inicioDia(QDate d) { return QDateTime(d, QTime(0, 0, 0), Qt::LocalTime); }
QDateTime finDia(QDate d) { return QDateTime(d, QTime(23, 59, 59), Qt::LocalTime); }

QWidget* columnaMetrica(const QString& rotulo, double valor, bool resaltar, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    QLabel* r = etiquetaResumen(rotulo, CajaEstilo::Letra{CajaEstilo::tenue(), 10, 700}, w);
    r->setWordWrap(true);  // narrow phone columns take the label on two lines
    v->addWidget(r);
    v->addWidget(etiquetaResumen(montoHistorial(valor),
                          resaltar ? CajaEstilo::Letra{CajaEstilo::color(AppTheme::kPrimaryBlue), 13, 800}
                                   : CajaEstilo::Letra{CajaEstilo::tinta(), 13, 700},
                          w));
    return w;
}

}  // namespace

// Cortes, profile and active employee are fetched without asking, so they must be registered. The
// others are looked up only if the container has them.
HistorialCortesScreen::Servicios HistorialCortesScreen::serviciosDe(AppContainer& c) {
    Servicios s;
    s.cortes = &c.get<CortesCajaProvider>();
    s.profile = &c.get<ProfileProvider>();
    s.activo = &c.get<ActiveEmpleadoProvider>();
    if (c.has<EmpleadosProvider>()) s.empleados = &c.get<EmpleadosProvider>();
    if (c.has<PrintersProvider>()) s.impresoras = &c.get<PrintersProvider>();
    if (c.has<NegocioProvider>()) s.negocio = &c.get<NegocioProvider>();
    return s;
}

// Turns a quick filter into date limits. With a local time of 10 March 15:00, hoy covers 10 March,
// ayer covers 9 March, and ultimos7 runs from 4 March to 10 March, which is seven days counting
// today. Other filters give an empty range, meaning no date limits; the custom range gets its
// dates from the dialog instead.
HistorialCortesScreen::Rango HistorialCortesScreen::rangoFiltroRapido(int filtro, const QDateTime& ahora) {
    const QDateTime local = ahora.toLocalTime();
    switch (filtro) {
    case hoy: return {inicioDia(local.date()), finDia(local.date())};
    case ayer: {
        const QDate d = local.addSecs(-24 * 3600).date();
        return {inicioDia(d), finDia(d)};
    }
    case ultimos7: return {inicioDia(local.addSecs(-6 * 24 * 3600).date()), finDia(local.date())};
    default: return {};
    }
}

HistorialCortesScreen::HistorialCortesScreen(Servicios servicios, QWidget* parent) : QWidget(parent), s_(servicios) {
    setObjectName(u"HistorialCortesScreen"_s);
    UiEstilo::pagina(this);
    // The widgets must exist before the signals are connected, because the render slots use them
    // without checks.
    construir();
    if (s_.cortes) connect(s_.cortes, &CortesCajaProvider::changed, this, &HistorialCortesScreen::renderLista);
    if (s_.empleados) {
        connect(s_.empleados, &EmpleadosProvider::changed, this, &HistorialCortesScreen::renderCajeros);
        const auto negocio = idNegocio();
        // Employees are needed just for the administrator's cashier box. They are loaded when the
        // provider holds those of another business and is not already loading. The task is not
        // awaited; renderCajeros runs when the provider signals a change.
        if (negocio && esAdministrador() && s_.empleados->state().status != EmpleadosStatus::loading &&
            s_.empleados->state().idNegocio != *negocio)
            (void)s_.empleados->cargarEmpleados(*negocio);
    }
    render();
    // The first load runs after the first frame.
    QTimer::singleShot(0, this, [this] {
        // Until this flag is set renderLista shows the progress bar, so the screen does not open
        // on the "nothing found" notice before a load was even requested. With the screen as the
        // timer's context, the callback is dropped if the screen is destroyed first.
        primeraCarga_ = true;
        renderLista();
        (void)aplicarFiltros();
    });
}

// The active business takes precedence over the one stored in the profile, and an empty id counts
// as missing. Without an id the callers load nothing.
std::optional<QString> HistorialCortesScreen::idNegocio() const {
    if (!s_.profile) return std::nullopt;
    if (auto activo = s_.profile->idNegocioActivo(); activo && !activo->isEmpty()) return activo;
    const auto& perfil = s_.profile->profile();
    if (perfil && perfil->idNegocio && !perfil->idNegocio->isEmpty()) return perfil->idNegocio;
    return std::nullopt;
}

// The active employee decides when there is one: a cashier working under an administrator's
// profile is not an administrator here. The profile's role counts only without an active employee,
// and with neither the answer is false.
bool HistorialCortesScreen::esAdministrador() const {
    const std::optional<Empleado> empleado = s_.activo ? s_.activo->empleadoActivo() : std::nullopt;
    if (empleado) return empleado->rol.esAdministrador();
    if (!s_.profile) return false;
    const std::optional<UserProfile>& perfil = s_.profile->profile();
    return perfil && perfil->rol.esAdministrador();
}

// Shows dates such as "03/05 - 10/05" while the range filter is selected and both ends are set;
// otherwise the chip keeps its placeholder text.
QString HistorialCortesScreen::textoChipRango() const {
    if (filtro_ == rango && rango_.desde && rango_.hasta)
        return rango_.desde->toLocalTime().toString(u"dd/MM"_s) + u" - "_s + rango_.hasta->toLocalTime().toString(u"dd/MM"_s);
    return u"Rango fecha..."_s;
}

void HistorialCortesScreen::construir() {
    auto* exterior = new QHBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    auto* centro = new QWidget(this);
    centro->setMaximumWidth(800);
    exterior->addWidget(centro);
    auto* raiz = new QVBoxLayout(centro);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* barra = new UiSuperficie(AppTheme::current().surface, {}, 0, centro);
    barra->setObjectName(u"barraHistorial"_s);
    auto* hb = new QHBoxLayout(barra);
    hb->setContentsMargins(10, 10, 10, 10);
    auto* atras = new IconBtn(AppGlyphs::back(), u"Volver"_s, 40, barra);
    atras->setObjectName(u"botonAtrasHistorial"_s);
    connect(atras, &QAbstractButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
    });
    hb->addWidget(atras);
    hb->addWidget(etiquetaResumen(u"Historial de Cortes de Caja"_s,
                           CajaEstilo::Letra{CajaEstilo::tinta(), 18, 800}, barra),
                  1);
    auto* refrescar = new IconBtn(AppGlyphs::refresh(), u"Refrescar"_s, 40, barra);
    refrescar->setObjectName(u"botonRefrescarHistorial"_s);
    connect(refrescar, &QAbstractButton::clicked, this, [this] {
        Haptics::light();
        (void)aplicarFiltros();
    });
    hb->addWidget(refrescar);
    raiz->addWidget(barra);
    raiz->addWidget(UiEstilo::divisor(centro));

    // Quick filters: the days on one row, the date range under them, so a phone shows them all.
    auto* filaChips = new QWidget(centro);
    filaChips->setObjectName(u"filtrosHistorial"_s);
    auto* vc = new QVBoxLayout(filaChips);
    vc->setContentsMargins(12, 10, 12, 6);
    vc->setSpacing(AppTokens::kSpaceS);
    auto* dias = new QHBoxLayout();
    dias->setSpacing(AppTokens::kSpaceS);
    auto* rangoFila = new QHBoxLayout();
    // The position in this array is the filter's number: clicks pass it to seleccionarFiltroRapido
    // and renderChips compares it with filtro_. The order must therefore match the filter
    // constants.
    const QString nombres[] = {u"Todos"_s, u"Hoy"_s, u"Ayer"_s, u"Últimos 7 días"_s, u"Rango fecha..."_s};
    for (int i = 0; i < 5; ++i) {
        auto* chip = new UiChipFiltro(nombres[i], filaChips);
        chip->setObjectName(u"chipFiltro"_s + QString::number(i));
        connect(chip, &QPushButton::clicked, this, [this, i] { (void)seleccionarFiltroRapido(i); });
        chips_.append(chip);
        (i == rango ? rangoFila : dias)->addWidget(chip);
    }
    dias->addStretch(1);
    rangoFila->addStretch(1);
    vc->addLayout(dias);
    vc->addLayout(rangoFila);
    raiz->addWidget(filaChips);

    filaCajero_ = new QWidget(centro);
    auto* hf = new QHBoxLayout(filaCajero_);
    hf->setContentsMargins(14, 2, 14, 8);
    hf->addWidget(
        etiquetaResumen(u"Filtrar por Cajero:"_s, CajaEstilo::Letra{CajaEstilo::color(AppPalette::kGray700), 0, 700}, filaCajero_));
    cajeros_ = new QComboBox(filaCajero_);
    cajeros_->setObjectName(u"filtroCajero"_s);
    cajeros_->setMinimumWidth(200);
    // activated fires for choices made by the user and not for index changes from code, so
    // refilling the box does not start a load. The "all" item carries an empty id, which becomes
    // no filter.
    connect(cajeros_, &QComboBox::activated, this, [this](int i) {
        const QString id = cajeros_->itemData(i).toString();
        setCajero(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    hf->addWidget(cajeros_, 1);
    raiz->addWidget(filaCajero_);

    scroll_ = new QScrollArea(centro);
    scroll_->setObjectName(u"listaHistorial"_s);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    UiEstilo::propiedad(scroll_->verticalScrollBar(), "thin", true);
    lista_ = new QWidget(scroll_);
    lista_->setObjectName(u"contenidoHistorial"_s);
    listaLayout_ = new QVBoxLayout(lista_);
    listaLayout_->setContentsMargins(12, 4, 12, 16);
    listaLayout_->setSpacing(10);
    scroll_->setWidget(lista_);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &HistorialCortesScreen::onScroll);
    // The gesture awaits the load, so its task finishes when the load does.
    pull_ = new PullToRefresh(scroll_, [this]() -> QCoro::Task<> { co_await aplicarFiltros(); });
    raiz->addWidget(scroll_, 1);
}

void HistorialCortesScreen::render() {
    renderChips();
    renderCajeros();
    renderLista();
}

void HistorialCortesScreen::renderChips() {
    for (int i = 0; i < chips_.size(); ++i) {
        QPushButton* chip = chips_.at(i);
        const bool sel = i == filtro_;
        if (i == rango) {
            chip->setText(textoChipRango());
            chip->setIcon(AppIcons::icon(AppGlyphs::calendar(), sel ? AppTheme::current().primary : AppTheme::current().text, 16));
        }
        // Selection is derived from filtro_ for each chip, which also corrects a chip that toggled
        // itself on click.
        chip->setChecked(sel);
    }
}

void HistorialCortesScreen::renderCajeros() {
    const QList<Empleado> empleados = s_.empleados ? s_.empleados->empleados() : QList<Empleado>{};
    const bool mostrar = esAdministrador() && !empleados.isEmpty();
    // The row is of use only to an administrator with employees to choose from. When hidden, the
    // box is left unfilled.
    filaCajero_->setVisible(mostrar);
    if (!mostrar) return;
    // Clearing and refilling moves the current index; the blocker keeps those intermediate changes
    // from reaching listeners.
    const QSignalBlocker bloqueo(cajeros_);
    cajeros_->clear();
    cajeros_->addItem(u"Todos los cajeros"_s, QString());
    for (const Empleado& e : empleados) cajeros_->addItem(e.nombre, e.id);
    // findData gives -1 for an id that is not in the list, and the box then shows its first item.
    const int i = cajero_ ? cajeros_->findData(*cajero_) : 0;
    cajeros_->setCurrentIndex(i < 0 ? 0 : i);
}

// Brings the list in line with the provider's state, doing as little as possible, since the
// changed signal may fire for things that do not concern this list.
void HistorialCortesScreen::renderLista() {
    if (!s_.cortes) return;
    const CortesCajaState& st = s_.cortes->state();
    QStringList ids;
    for (const CorteCaja& c : st.historial) ids.append(c.idCorte);
    // Bit 1 stands for a full load, or no load requested yet; bit 2 for loading a further page. So
    // the first paint gives 1, an idle list 0 and a page being fetched 2.
    const int estado = (st.cargandoHistorial || !primeraCarga_ ? 1 : 0) | (st.cargandoMasHistorial ? 2 : 0);
    // The state is compared as well as the ids: after a load that finds nothing, both id lists are
    // empty and only the change from 1 to 0 brings up the empty notice.
    if (ids == idsMostrados_ && estado == estadoMostrado_) return;

    // Cards are kept when the ids on screen are the beginning of the new list and neither paint is
    // a full load. From [a, b] to [a, b, c] just c is added; [x, a, b] forces a rebuild. Equal
    // lists qualify too, so going from 0 to 2 adds only the small bar. Keeping the cards avoids
    // rebuilding what the user is scrolling through.
    const bool anexar = estadoMostrado_ >= 0 && !(estadoMostrado_ & 1) && !(estado & 1) && !idsMostrados_.isEmpty() &&
                        ids.size() >= idsMostrados_.size() && ids.mid(0, idsMostrados_.size()) == idsMostrados_;
    // The bar for the next page sits after the last card, so it goes before new cards are added.
    // The pointer is cleared because the widget is about to be deleted.
    if (masCargando_) {
        listaLayout_->removeWidget(masCargando_);
        masCargando_->hide();
        masCargando_->deleteLater();
        masCargando_ = nullptr;
    }
    if (!anexar) {
        while (QLayoutItem* item = listaLayout_->takeAt(0)) {
            // Later: the tap that started this reload may come from a widget of the list.
            if (QWidget* w = item->widget()) {
                // Deletion waits for the event loop; hiding now keeps the old widget from showing
                // among the new ones.
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
    } else if (QLayoutItem* fin = listaLayout_->itemAt(listaLayout_->count() - 1); fin && fin->spacerItem()) {
        // Takes out the closing stretch of the previous paint, or the new cards would land below
        // it.
        delete listaLayout_->takeAt(listaLayout_->count() - 1);
    }

    if (estado & 1) {
        auto* espera = new QProgressBar(lista_);
        espera->setObjectName(u"cargandoHistorial"_s);
        // Equal limits of 0 make the progress bar show a busy animation instead of a percentage.
        espera->setRange(0, 0);
        espera->setTextVisible(false);
        espera->setFixedWidth(160);
        listaLayout_->addSpacing(80);
        listaLayout_->addWidget(espera, 0, Qt::AlignHCenter);
    } else if (st.historial.isEmpty()) {
        listaLayout_->addWidget(construirVacio());
    } else {
        // When appending, starts after the cards already shown: with 20 on screen and 40 in the
        // history, it builds indexes 20 to 39.
        for (qsizetype i = anexar ? idsMostrados_.size() : 0; i < st.historial.size(); ++i)
            listaLayout_->addWidget(construirTarjeta(st.historial.at(i)));
        if (st.cargandoMasHistorial) {
            auto* mas = new QProgressBar(lista_);
            mas->setObjectName(u"cargandoMasHistorial"_s);
            mas->setRange(0, 0);
            mas->setTextVisible(false);
            mas->setFixedSize(80, 6);
            masCargando_ = mas;
            listaLayout_->addWidget(mas, 0, Qt::AlignHCenter);
        }
    }
    listaLayout_->addStretch(1);
    // During a full load the screen holds a progress bar and no cards, so no ids are recorded as
    // shown.
    idsMostrados_ = (estado & 1) ? QStringList{} : ids;
    estadoMostrado_ = estado;
}

QWidget* HistorialCortesScreen::construirVacio() {
    auto* w = new QWidget(lista_);
    w->setObjectName(u"historialVacio"_s);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(24, 48, 24, 24);
    v->setSpacing(8);
    auto* icono = new UiIcono(AppGlyphs::receipt(), 44, w);
    icono->setColor(CajaEstilo::color(AppPalette::kSlate400));
    v->addWidget(icono, 0, Qt::AlignHCenter);
    v->addWidget(etiquetaResumen(u"No se encontraron cortes de caja"_s,
                          CajaEstilo::Letra{CajaEstilo::tinta(), 16, 800}, w),
                 0, Qt::AlignHCenter);
    auto* ayuda = etiquetaResumen(u"Prueba seleccionando otro rango de fechas o limpiando los filtros."_s,
                           CajaEstilo::Letra{CajaEstilo::tenue(), 13}, w);
    ayuda->setWordWrap(true);
    ayuda->setAlignment(Qt::AlignCenter);
    v->addWidget(ayuda);
    auto* todos = new UiBoton(u"Ver todos los cortes"_s, UiEstilo::Variante::secondary, w);
    connect(todos, &QPushButton::clicked, this, [this] { (void)seleccionarFiltroRapido(HistorialCortesScreen::todos); });
    v->addWidget(todos, 0, Qt::AlignHCenter);
    return w;
}

// Builds one card, itself the button that opens the detail. It is filled once from the session
// given and does not update itself afterwards.
QWidget* HistorialCortesScreen::construirTarjeta(const CorteCaja& corte) {
    const bool abierta = corte.estado == CorteCajaEstado::abierta;
    const QString nombre = corte.nombreUsuario && !corte.nombreUsuario->isEmpty() ? *corte.nombreUsuario : u"Cajero"_s;
    auto* card = new QPushButton(lista_);
    card->setObjectName(u"corte_"_s + corte.idCorte);
    card->setCursor(Qt::PointingHandCursor);
    UiEstilo::variante(card, UiEstilo::Variante::secondary);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(8);
    auto* arriba = new QHBoxLayout;
    auto* icono = new UiIcono(AppGlyphs::receipt(), 18, card);
    icono->setColor(CajaEstilo::color(AppPalette::kWhite));
    icono->setDisco(CajaEstilo::color(abierta ? AppPalette::kEmerald500 : AppTheme::kPrimaryBlue), 36);
    icono->setAttribute(Qt::WA_TransparentForMouseEvents);
    arriba->addWidget(icono);
    auto* fechas = new QVBoxLayout;
    fechas->setSpacing(0);
    fechas->addWidget(etiquetaResumen(CorteCajaFormato::fecha(corte.fechaApertura),
                               CajaEstilo::Letra{CajaEstilo::tinta(), 15, 800}, card));
    fechas->addWidget(etiquetaResumen(CorteCajaFormato::hora(corte.fechaApertura) + u" — "_s +
                                   CorteResumenView::horaOEnCurso(corte.fechaCierre),
                               CajaEstilo::Letra{CajaEstilo::tenue(), 12}, card));
    arriba->addLayout(fechas, 1);
    arriba->addWidget(CorteResumenView::insigniaEstado(abierta, card));
    auto* chevron = new UiIcono(AppGlyphs::chevronRight(), 18, card);
    chevron->setColor(CajaEstilo::color(AppPalette::kSlate400));
    arriba->addWidget(chevron);
    v->addLayout(arriba);
    v->addWidget(CorteResumenView::divisor(card));
    v->addWidget(etiquetaResumen(u"Abrió la caja: "_s + nombre, CajaEstilo::Letra{CajaEstilo::color(AppPalette::kGray700), 13}, card));
    auto* metricas = new UiSuperficie(AppTheme::current().background, {}, AppTokens::kRadiusM - 2, card);
    metricas->setObjectName(u"metricasCorte"_s);
    auto* hm = new QHBoxLayout(metricas);
    hm->setContentsMargins(10, 8, 10, 8);
    hm->addWidget(columnaMetrica(u"Fondo Inicial"_s, corte.fondoInicial, false, metricas), 1);
    hm->addWidget(columnaMetrica(u"Efectivo Cobrado"_s, corte.totalEfectivo, false, metricas), 1);
    // Card and transfer share a column. With 500 in cash, 200 by card and 100 by transfer, this
    // shows 300 and the total 800; the initial fund is not part of the total.
    hm->addWidget(columnaMetrica(u"Tarjeta / Transf."_s, corte.totalTarjeta + corte.totalTransferencia, false, metricas), 1);
    hm->addWidget(columnaMetrica(u"Total Ventas"_s, corte.totalEfectivo + corte.totalTarjeta + corte.totalTransferencia,
                                 true, metricas),
                  1);
    v->addWidget(metricas);
    // The button does not size itself to its layout.
    card->setMinimumHeight(v->sizeHint().height());
    // Captures a copy, because the reference points into the provider's history, which a reload
    // can replace while the card is still on screen.
    connect(card, &QPushButton::clicked, this, [this, corte] { (void)abrirDetalle(corte); });
    return card;
}

// Applies a filter chip. For the custom range it first waits for the date dialog, and the screen
// may be destroyed meanwhile, so self is checked before members are used again.
QCoro::Task<> HistorialCortesScreen::seleccionarFiltroRapido(int filtro) {
    QPointer<HistorialCortesScreen> self(this);
    filtro_ = filtro;
    renderChips();
    if (filtro == rango) {
        const QDate hoy = Clock::now().date();
        // The dialog opens on the range in use, including one left by a quick filter. Without both
        // ends it proposes the last week: on 10 March, from 3 March to 10 March.
        const QDate desde = rango_.desde && rango_.hasta ? rango_.desde->toLocalTime().date() : hoy.addDays(-7);
        const QDate hasta = rango_.desde && rango_.hasta ? rango_.hasta->toLocalTime().date() : hoy;
        auto* dialogo = new DialogoRangoFechasCortes(hoy, desde, hasta, window());
        dialogo->setWindowFlag(Qt::Dialog, true);
        Navigator* nav = Navigator::navigatorKey();
        const int r = co_await nav->showDialog(dialogo);
        if (!self) co_return;
        if (r != QDialog::Accepted) co_return;  // the chip stays, dates and list keep their values
        // The dates are read after the wait, so the dialog object must still exist when showDialog
        // resumes. They are widened to whole days, which makes a single-day choice cover that full
        // day.
        rango_ = {inicioDia(dialogo->desde()), finDia(dialogo->hasta())};
    } else {
        rango_ = rangoFiltroRapido(filtro, Clock::now());
    }
    // Painted a second time because the range chip's text depends on rango_, which has just
    // changed.
    renderChips();
    co_await aplicarFiltros();
}

// Loads the history with the current filters, and does nothing without a business or a sessions
// provider. An administrator's load uses the cashier chosen in the box, where no choice means all
// cashiers; otherwise the id comes from the active employee, or from the profile when there is
// none.
QCoro::Task<> HistorialCortesScreen::aplicarFiltros() {
    const std::optional<QString> negocio = idNegocio();
    if (!negocio || !s_.cortes) co_return;
    std::optional<QString> cajero;
    if (esAdministrador()) {
        cajero = cajero_;
    } else {
        const std::optional<Empleado> empleado = s_.activo ? s_.activo->empleadoActivo() : std::nullopt;
        if (empleado) cajero = empleado->id;
        else if (s_.profile && s_.profile->profile()) cajero = s_.profile->profile()->id;
    }
    // The upper limit goes before the lower one. Both have the same type, so swapping them would
    // still compile.
    co_await s_.cortes->cargarHistorial(*negocio, rango_.hasta, rango_.desde, cajero);
}

void HistorialCortesScreen::setCajero(std::optional<QString> idCajero) {
    cajero_ = std::move(idCajero);
    // Brings the box in line when the cashier is set from code; this does not fire activated, so
    // there is no loop back here.
    renderCajeros();
    (void)aplicarFiltros();
}

void HistorialCortesScreen::onScroll(int valor) {
    QScrollBar* barra = scroll_->verticalScrollBar();
    // Asks for more once the view is within 200 pixels of the end: with a maximum of 1000, from
    // 800 on. Each scroll step in that zone calls the provider again, as no request in progress is
    // tracked here.
    if (valor < barra->maximum() - 200) return;
    const std::optional<QString> negocio = idNegocio();
    if (negocio && s_.cortes) (void)s_.cortes->cargarMasHistorial(*negocio);
}

// The session is taken by value so that it lives in the coroutine, independent of the card and the
// provider's list.
QCoro::Task<> HistorialCortesScreen::abrirDetalle(CorteCaja corte) {
    const QString nombre = corte.nombreUsuario && !corte.nombreUsuario->isEmpty() ? *corte.nombreUsuario : u"Cajero"_s;
    DialogoDetalleCorte::Servicios servicios;
    servicios.cortes = s_.cortes;
    servicios.impresoras = s_.impresoras;
    servicios.negocio = s_.negocio;
    auto* dialogo = new DialogoDetalleCorte(servicios, corte.idCorte, nombre, window());
    dialogo->setWindowFlag(Qt::Dialog, true);
    // The print function is passed on only when one was set; otherwise the dialog keeps its own
    // behaviour.
    if (imprimirDetalle_) dialogo->setImprimir(imprimirDetalle_);
    if (Navigator* nav = Navigator::navigatorKey()) co_await nav->showDialog(dialogo);
}
