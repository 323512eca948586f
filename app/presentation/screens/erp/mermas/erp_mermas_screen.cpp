/*
 * Lists the recorded losses with key figures, a text search and motive chips, plus a button to
 * register a new one. Search text and motive live in the mermas provider, not here: the controls
 * write to it, and its change signal brings the screen back through render(), which resets the
 * chips and refills the list. Cards are built in batches as the user scrolls. Data is loaded on
 * the first show, from the reload button and on a pull, all through sincronizarDatos().
 */
#include "presentation/screens/erp/mermas/erp_mermas_screen.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_mermas_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_barra_modulo.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_chip_colores.h"
#include "presentation/widgets/ui/ui_columna_centrada.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/screens/erp/mermas/merma_card.h"
#include "presentation/screens/erp/mermas/mermas_kpi_header.h"
#include "presentation/screens/erp/mermas/modal_registrar_merma.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/screens/erp/widgets/modal_filtro_mes.h"
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"
#include "presentation/screens/erp/widgets/modal_filtro_semana.h"
#include "presentation/providers/erp/erp_periodo_filtro.h"
#include "presentation/screens/erp/widgets/erp_group_selector_title.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/pull_to_refresh.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kLote = 40;  // cards built at a time; more as the list scrolls
}

ErpMermasScreen::ErpMermasScreen(AppContainer& c, QWidget* parent)
    : QWidget(parent), c_(c), mermas_(c.get<ErpMermasProvider>()) {
    setObjectName(u"ErpMermasScreen"_s);
    const auto [raiz, barra] = ErpBarraModulo::enPantalla(c_, this);
    QHBoxLayout* b = barra->fila();
    b->addWidget(new ErpGroupSelectorTitle(c_.get<ErpProvider>(), barra), 1);
    recargar_ = barra->boton(u"recargarMermas"_s, u"Recargar mermas"_s, AppGlyphs::refresh());
    connect(recargar_, &QPushButton::clicked, this, [this] { sincronizarDatos(); });
    b->addWidget(recargar_);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll_->verticalScrollBar(), "thin", true);
    auto* columna = new QWidget;
    columna->setObjectName(u"erpModuloCuerpo"_s);
    auto* v = new QVBoxLayout(columna);
    v->setContentsMargins(16, 8, 16, 16);
    v->setSpacing(12);
    // The console's period bar: it moves the console's period, not this list.
    auto* periodos = new QWidget;
    periodos->setObjectName(u"erpModuloCuerpo"_s);
    auto* hp = new QHBoxLayout(periodos);
    hp->setContentsMargins(0, 0, 0, 0);
    hp->setSpacing(8);
    const QStringList etiquetas{u"Día"_s, u"Semana"_s, u"Mes"_s, u"Año"_s, u"Período"_s};
    // The index is what identifies a period in elegirPeriodo(), so the order of these labels must
    // match the filters and dialogs chosen there.
    for (int i = 0; i < etiquetas.size(); ++i) {
        auto* chip = new UiChipColores(etiquetas[i], periodos);
        chip->coloresOscuros(QColor::fromRgba(AppTheme::kBrightBlue));
        chip->setAlternable(true);
        chip->setObjectName(u"periodo%1"_s.arg(i));
        connect(chip, &QPushButton::clicked, this, [this, i] { elegirPeriodo(i); });
        periodos_.append(chip);
        hp->addWidget(chip);
    }
    hp->addStretch(1);
    auto* periodosScroll = new QScrollArea(columna);
    periodosScroll->setWidgetResizable(true);
    periodosScroll->setFrameShape(QFrame::NoFrame);
    periodosScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(periodosScroll->horizontalScrollBar(), "thin", true);
    periodosScroll->setFixedHeight(46);
    periodosScroll->setWidget(periodos);
    v->addWidget(periodosScroll);
    kpis_ = new MermasKpiHeader(mermas_, columna);
    v->addWidget(kpis_);

    busqueda_ = new QLineEdit(columna);
    busqueda_->setObjectName(u"buscarMermas"_s);
    busqueda_->setPlaceholderText(u"Buscar por producto o notas..."_s);
    busqueda_->setClearButtonEnabled(true);
    busqueda_->addAction(AppIcons::icon(AppGlyphs::search(), AppTheme::dark().mutedText, 16),
                         QLineEdit::LeadingPosition);
    // Typing just changes the provider's query; the list follows when the provider signals a
    // change.
    connect(busqueda_, &QLineEdit::textChanged, this, [this](const QString& t) { mermas_.setSearchQuery(t); });
    v->addWidget(busqueda_);

    auto* chipsScroll = new QScrollArea(columna);
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setFrameShape(QFrame::NoFrame);
    chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(chipsScroll->horizontalScrollBar(), "thin", true);
    chipsScroll->setFixedHeight(48);
    auto* chipsFila = new QWidget;
    chipsFila->setObjectName(u"erpModuloCuerpo"_s);
    auto* h = new QHBoxLayout(chipsFila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* todos = new UiChipColores(u"Todos los motivos"_s, chipsFila);
    todos->coloresOscuros(QColor::fromRgba(AppTheme::kBrightBlue));
    todos->setAlternable(true);
    todos->setObjectName(u"motivoTodos"_s);
    connect(todos, &QPushButton::clicked, this, [this] { mermas_.setFiltroMotivo(std::nullopt); });
    chips_.append(todos);
    h->addWidget(todos);
    // Relies on the motives' values running from 0 to otro without gaps. Motive value v then sits
    // at chips_[v + 1], after the chip for all motives, and render() counts on that shift.
    for (int i = 0; i <= ErpMotivoMerma::otro; ++i) {
        const ErpMotivoMerma m(static_cast<ErpMotivoMerma::Value>(i));
        auto* chip = new UiChipColores(m.etiqueta(), chipsFila);
        chip->coloresOscuros(MermaCard::acentoMotivo(m));
        chip->setAlternable(true);
        chip->setObjectName(u"motivo_"_s + m.valor());
        chip->setIcono(MermaCard::iconoMotivo(m), MermaCard::acentoMotivo(m));
        // Pressing the motive already in force clears the filter. The decision reads the
        // provider's filter, not the chip's checked state, which a checkable button flips before
        // clicked fires.
        connect(chip, &QPushButton::clicked, this, [this, m] {
            const std::optional<ErpMotivoMerma> actual = mermas_.filtroMotivo();
            if (actual && *actual == m) mermas_.setFiltroMotivo(std::nullopt);
            else mermas_.setFiltroMotivo(m);
        });
        chips_.append(chip);
        h->addWidget(chip);
    }
    h->addStretch(1);
    chipsScroll->setWidget(chipsFila);
    v->addWidget(chipsScroll);

    cargando_ = new QLabel(u"Cargando..."_s, columna);
    cargando_->setAlignment(Qt::AlignCenter);
    cargando_->setProperty("role", "muted");
    v->addWidget(cargando_);
    vacio_ = new QLabel(columna);
    vacio_->setObjectName(u"mermasVacio"_s);
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setText(u"No hay pérdidas por merma registradas"_s);
    vacio_->setProperty("role", "muted");
    vacio_->setMinimumHeight(160);
    v->addWidget(vacio_);
    lista_ = new QWidget(columna);
    lista_->setObjectName(u"erpModuloCuerpo"_s);
    listaLayout_ = new QVBoxLayout(lista_);
    listaLayout_->setContentsMargins(0, 0, 0, 0);
    listaLayout_->setSpacing(10);
    v->addWidget(lista_);
    v->addSpacing(80);  // the floating button covers no card
    v->addStretch(1);
    scroll_->setWidget(new UiColumnaCentrada(columna, 720, scroll_));
    raiz->addWidget(scroll_, 1);
    // Acts 400 pixels before the end, so the next cards are in place before the user gets there:
    // with a maximum of 3000, a position past 2600 adds a batch.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        if (valor > scroll_->verticalScrollBar()->maximum() - 400) masTarjetas();
    });
    // Awaiting the load makes this task finish when the load does, not as soon as it has started.
    pull_ = new PullToRefresh(scroll_, [this]() -> QCoro::Task<> { co_await sincronizarDatos(); });

    // Belongs to no layout, so it can float over the scrolling list; resizeEvent() places it.
    registrar_ = new QPushButton(u"Registrar Merma"_s, this);
    registrar_->setObjectName(u"registrarMerma"_s);
    UiEstilo::variante(registrar_, UiEstilo::Variante::danger);
    registrar_->setIcon(AppIcons::icon(AppGlyphs::plus(), AppTheme::dark().text, 18));  // plus
    registrar_->adjustSize();
    connect(registrar_, &QPushButton::clicked, this, [this] { abrirRegistro(); });

    // Connected last, together with the first call, because render() uses the chips, labels and
    // list created above.
    connect(&mermas_, &ErpMermasProvider::changed, this, &ErpMermasScreen::render);
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, &ErpMermasScreen::render);
    render();
}

// Index 0 is the chip for all motives; an index out of range gives a null pointer.
QPushButton* ErpMermasScreen::chipMotivo(int indice) const { return chips_.value(indice); }

// Expects 0 to 4. Day and year set their filter and finish, week and month set it and then open a
// dialog, and 4 sets none here and goes straight to its dialog, as the filter table has just four
// entries.
QCoro::Task<> ErpMermasScreen::elegirPeriodo(int indice) {
    periodo_ = indice;
    // Drawn before a dialog opens, so the pressed chip is marked at once. It also restores the
    // mark when the chosen chip is pressed again and Qt has unchecked it.
    render();
    ErpProvider& erp = c_.get<ErpProvider>();
    static const ErpPeriodoFiltro kFiltros[] = {ErpPeriodoFiltro::dia, ErpPeriodoFiltro::semana, ErpPeriodoFiltro::mes,
                                                ErpPeriodoFiltro::anio};
    if (indice < 4) erp.setFiltroPeriodo(kFiltros[indice]);
    if (indice == 1) co_await ModalFiltroSemana::show(this, erp);
    else if (indice == 2) co_await ModalFiltroMes::show(this, erp);
    else if (indice == 4) co_await ModalFiltroPeriodo::show(this, erp);
}

void ErpMermasScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come back whenever the screen reappears; the flag limits the automatic load to
    // the first.
    if (sincronizado_) return;
    sincronizado_ = true;
    QPointer<ErpMermasScreen> self(this);
    // A zero timer fires from the event loop, so the load starts after this show event has been
    // handled, not inside it.
    QTimer::singleShot(0, this, [self] {
        if (self) self->sincronizarDatos();
    });
}

void ErpMermasScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size is settled first because the position is worked out from it: a button 150 wide in a
    // screen 400 wide starts at x = 230, which leaves 20 pixels on the right.
    registrar_->adjustSize();
    registrar_->move(width() - registrar_->width() - 20, height() - registrar_->height() - 20);
    registrar_->raise();
}

// Ends silently when there is no profile, no business id or an empty one. Otherwise it loads the
// losses for the group selected at the moment of the call.
QCoro::Task<> ErpMermasScreen::sincronizarDatos() {
    const auto& perfil = c_.get<ProfileProvider>().profile();
    if (!perfil || !perfil->idNegocio || perfil->idNegocio->isEmpty()) co_return;
    co_await mermas_.cargarMermas(*perfil->idNegocio, c_.get<ErpProvider>().idGrupoSeleccionado());
}

QCoro::Task<> ErpMermasScreen::abrirRegistro() { co_await ModalRegistrarMerma::show(this, c_); }

void ErpMermasScreen::render() {
    recargar_->setEnabled(!mermas_.isLoading());
    for (int i = 0; i < periodos_.size(); ++i) periodos_[i]->setChecked(i == periodo_);
    const std::optional<ErpMotivoMerma> filtro = mermas_.filtroMotivo();
    chips_[0]->setChecked(!filtro);
    // Chip 0 stands for no filter, hence the shift by one: a filter value of 2 checks chips_[3].
    for (int i = 1; i < chips_.size(); ++i) chips_[i]->setChecked(filtro && int(*filtro) == i - 1);
    llenarLista();
}

// Starts again from the first batch, since mostradas_ counts positions that hold for just one
// filtered result.
void ErpMermasScreen::llenarLista() {
    while (QLayoutItem* item = listaLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() keeps the card alive until the event loop runs, so it is hidden now to
            // stop it showing among the new ones.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    mostradas_ = 0;
    const int n = static_cast<int>(mermas_.mermasFiltradas().size());
    // Exactly one of the two labels and the list is visible. A reload with cards already present
    // keeps them on screen instead of the loading text.
    cargando_->setVisible(mermas_.isLoading() && n == 0);
    vacio_->setVisible(!mermas_.isLoading() && n == 0);
    lista_->setVisible(n > 0);
    masTarjetas();
}

// Adds the next batch after those already shown. With 95 results, successive calls bring
// mostradas_ to 40, 80 and 95; a further call finds an empty range and adds nothing.
void ErpMermasScreen::masTarjetas() {
    const QList<ErpMerma> filtradas = mermas_.mermasFiltradas();
    const int hasta = std::min<int>(filtradas.size(), mostradas_ + kLote);
    for (int i = mostradas_; i < hasta; ++i) listaLayout_->addWidget(new MermaCard(filtradas[i], mermas_, lista_));
    mostradas_ = hasta;
}
