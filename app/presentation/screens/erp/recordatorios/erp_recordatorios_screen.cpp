/*
 * Shows a business's reminders and lets the user filter, reload and create them. The constructor
 * builds the lasting widgets once; render then refreshes what depends on data, and runs when the
 * reminders, ERP or profile provider signals a change. The chips and the search box do no
 * filtering here: they hand their value to the reminders provider, and its changed signal leads
 * back to render. Loading goes through recargarDatos, reached from the first show, the reload
 * button and the pull gesture, and it needs a business id in the profile.
 */
#include "presentation/screens/erp/recordatorios/erp_recordatorios_screen.h"

#include <QtCore/QPointer>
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
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/screens/erp/widgets/erp_barra_modulo.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_chip_colores.h"
#include "presentation/screens/erp/recordatorios/modal_recordatorio_form.h"
#include "presentation/screens/erp/recordatorios/recordatorio_card.h"
#include "presentation/screens/erp/recordatorios/recordatorios_kpi_header.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/screens/erp/widgets/modal_selector_grupo.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/ui/ui_columna_centrada.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace {

// Filter value and label of each state chip. The label ends with an open parenthesis because
// render adds the count and closes it: with 7 pending, the first chip reads "Pendientes (7)". The
// order must match the counts array in render.
const QList<QPair<QString, QString>> kEstados{{u"pendientes"_s, u"Pendientes ("_s},
                                              {u"urgentes"_s, u"🔴 Urgentes ("_s},
                                              {u"hoy"_s, u"⏰ Para Hoy ("_s},
                                              {u"todos"_s, u"Todos ("_s},
                                              {u"completados"_s, u"Completados ("_s}};
// Filter value and label of each type chip, in the order of tipos_; render pairs the two lists by
// index.
const QList<QPair<QString, QString>> kTipos{{u"todos"_s, u"Todas"_s},
                                            {u"servicio"_s, u"Servicios"_s},
                                            {u"impuesto"_s, u"SAT / Impuestos"_s},
                                            {u"credito"_s, u"Cobros / Créditos"_s},
                                            {u"tramite"_s, u"Trámites / Licencias"_s},
                                            {u"mantenimiento"_s, u"Mantenimiento"_s},
                                            {u"general"_s, u"General"_s}};

// Puts a row of chips in a strip that scrolls sideways when the chips don't fit, so a narrow
// window doesn't squeeze or wrap them. The scroll area takes ownership of fila, and the set height
// keeps the strip from taking vertical room from the rest of the column.
QScrollArea* filaDeslizable(QWidget* fila, QWidget* parent) {
    auto* s = new QScrollArea(parent);
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(s->horizontalScrollBar(), "thin", true);
    s->setFixedHeight(46);
    s->setWidget(fila);
    return s;
}

// Gives the business id only when there is a profile and its id is present and not empty, so
// callers have a single "no business" case to test.
std::optional<QString> negocioDelPerfil(AppContainer& c) {
    const auto& perfil = c.get<ProfileProvider>().profile();
    if (!perfil || !perfil->idNegocio || perfil->idNegocio->isEmpty()) return std::nullopt;
    return perfil->idNegocio;
}

}  // namespace

ErpRecordatoriosScreen::ErpRecordatoriosScreen(AppContainer& c, QWidget* parent)
    : QWidget(parent), c_(c), recordatorios_(c.get<ErpRecordatoriosProvider>()) {
    setObjectName(u"ErpRecordatoriosScreen"_s);
    const auto [raiz, barra] = ErpBarraModulo::enPantalla(c_, this);
    QHBoxLayout* b = barra->fila();
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    auto* titulo = new QLabel(u"Recordatorios y Alertas"_s, barra);
    UiEstilo::fuente(titulo, 17, QFont::Bold);
    centro_ = new QPushButton(barra);
    centro_->setObjectName(u"recordatoriosCentro"_s);
    UiEstilo::variante(centro_, UiEstilo::Variante::text);
    UiEstilo::tono(centro_, UiEstilo::Tono::muted);
    UiEstilo::compacto(centro_);
    centro_->setIcon(AppIcons::icon(AppGlyphs::chevronDown(), AppTheme::dark().mutedText, 12));  // chevron-down
    centro_->setLayoutDirection(Qt::RightToLeft);
    centro_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The selector's result isn't used: a new group reaches this screen through ErpProvider's
    // changed signal, which calls render.
    connect(centro_, &QPushButton::clicked, this, [this] { (void)ModalSelectorGrupo::show(this, c_.get<ErpProvider>()); });
    titulos->addWidget(titulo);
    // Absolute: the button's right-to-left direction (chevron after the text) would flip a plain left.
    titulos->addWidget(centro_, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    b->addLayout(titulos, 1);
    recargar_ = barra->boton(u"recargarRecordatorios"_s, u"Recargar"_s, AppGlyphs::refresh());
    connect(recargar_, &QPushButton::clicked, this, [this] { recargarDatos(); });
    b->addWidget(recargar_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    auto* columna = new QWidget;
    columna->setObjectName(u"erpModuloCuerpo"_s);
    auto* v = new QVBoxLayout(columna);
    v->setContentsMargins(16, 8, 16, 16);
    v->setSpacing(12);
    kpis_ = new RecordatoriosKpiHeader(recordatorios_, columna);
    v->addWidget(kpis_);
    busqueda_ = new QLineEdit(columna);
    busqueda_->setObjectName(u"buscarRecordatorios"_s);
    busqueda_->setPlaceholderText(u"Buscar por título, proveedor o descripción..."_s);
    busqueda_->setClearButtonEnabled(true);
    busqueda_->addAction(AppIcons::icon(AppGlyphs::search(), AppTheme::dark().mutedText, 16),
                         QLineEdit::LeadingPosition);
    // textChanged also fires when code sets the text, so the provider's search follows the box
    // whoever writes in it.
    connect(busqueda_, &QLineEdit::textChanged, this, [this](const QString& t) { recordatorios_.setBusqueda(t); });
    v->addWidget(busqueda_);

    auto* filaEstados = new QWidget;
    filaEstados->setObjectName(u"erpModuloCuerpo"_s);
    auto* he = new QHBoxLayout(filaEstados);
    he->setContentsMargins(0, 0, 0, 0);
    he->setSpacing(8);
    for (const auto& [valor, texto] : kEstados) {
        auto* chip = new UiChipColores(texto, filaEstados);
        chip->coloresOscuros(QColor::fromRgba(AppTheme::kBrightBlue));
        chip->setAlternable(true);
        chip->setObjectName(u"estado_"_s + valor);
        // The lambda gets a plain copy because compilers differ on capturing structured bindings.
        // It is held by value since the click comes long after the loop has ended.
        const QString v2 = valor;
        connect(chip, &QPushButton::clicked, this, [this, v2] { recordatorios_.setFiltroEstado(v2); });
        // Appended in kEstados order; render and chipEstado rely on that position.
        estados_.append(chip);
        he->addWidget(chip);
    }
    he->addStretch(1);
    v->addWidget(filaDeslizable(filaEstados, columna));
    auto* filaTipos = new QWidget;
    filaTipos->setObjectName(u"erpModuloCuerpo"_s);
    auto* ht = new QHBoxLayout(filaTipos);
    ht->setContentsMargins(0, 0, 0, 0);
    ht->setSpacing(8);
    for (const auto& [valor, texto] : kTipos) {
        const QColor color = valor == u"todos"_s ? QColor::fromRgba(AppTheme::kBrightBlue) : RecordatorioCard::colorTipo(valor);
        auto* chip = new UiChipColores(texto, filaTipos);
        chip->coloresOscuros(color);
        chip->setAlternable(true);
        chip->setObjectName(u"tipo_"_s + valor);
        if (valor != u"todos"_s) chip->setIcono(RecordatorioCard::iconoTipo(valor), color);
        const QString v2 = valor;
        connect(chip, &QPushButton::clicked, this, [this, v2] { recordatorios_.setFiltroTipo(v2); });
        tipos_.append(chip);
        ht->addWidget(chip);
    }
    ht->addStretch(1);
    v->addWidget(filaDeslizable(filaTipos, columna));

    cargando_ = new QLabel(u"Cargando..."_s, columna);
    cargando_->setAlignment(Qt::AlignCenter);
    cargando_->setProperty("role", "muted");
    v->addWidget(cargando_);
    vacio_ = new QLabel(columna);
    vacio_->setObjectName(u"recordatoriosVacio"_s);
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setWordWrap(true);
    vacio_->setText(u"No hay recordatorios que coincidan\nUsa el botón \"+ Nuevo Recordatorio\" para programar alertas"_s);
    vacio_->setProperty("role", "muted");
    vacio_->setMinimumHeight(160);
    v->addWidget(vacio_);
    lista_ = new QWidget(columna);
    lista_->setObjectName(u"erpModuloCuerpo"_s);
    listaLayout_ = new QVBoxLayout(lista_);
    listaLayout_->setContentsMargins(0, 0, 0, 0);
    listaLayout_->setSpacing(10);
    v->addWidget(lista_);
    // Leaves empty room under the last card, where the floating button lies over the scroll area.
    v->addSpacing(80);
    v->addStretch(1);
    scroll->setWidget(new UiColumnaCentrada(columna, 720, scroll));
    raiz->addWidget(scroll, 1);
    // The indicator closes at once: the load runs on its own.
    pull_ = new PullToRefresh(scroll, [this]() -> QCoro::Task<> {
        recargarDatos();
        co_return;
    });

    // Child of the screen and in no layout, so it floats over the content; resizeEvent gives it
    // its place.
    nuevo_ = new QPushButton(u"Nuevo Recordatorio"_s, this);
    nuevo_->setObjectName(u"nuevoRecordatorio"_s);
    nuevo_->setIcon(AppIcons::icon(AppGlyphs::plus(), AppTheme::dark().text, 18));
    nuevo_->adjustSize();
    connect(nuevo_, &QPushButton::clicked, this, [this] { nuevo(); });

    // The three sources render reads from. As the screen is the receiver, Qt drops these
    // connections when it is destroyed.
    connect(&recordatorios_, &ErpRecordatoriosProvider::changed, this, &ErpRecordatoriosScreen::render);
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, &ErpRecordatoriosScreen::render);
    connect(&c_.get<ProfileProvider>(), &ProfileProvider::changed, this, &ErpRecordatoriosScreen::render);
    // First drawing, before any signal arrives. It has to come last because render uses the
    // labels, chips and list created above.
    render();
}

// Loads the data the first time the screen is shown; abierto_ keeps later shows, such as coming
// back from another page, from loading again. The zero timer lets the show event finish first, and
// the load starts on the next turn of the event loop.
void ErpRecordatoriosScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (abierto_) return;
    abierto_ = true;
    QPointer<ErpRecordatoriosScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->recargarDatos();
    });
}

void ErpRecordatoriosScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    nuevo_->adjustSize();
    // Places the button 20 pixels from the right and bottom edges. In a 1000 by 700 screen, a 200
    // by 40 button goes to x 780, y 640. Its size is adjusted first because the position depends
    // on it.
    nuevo_->move(width() - nuevo_->width() - 20, height() - nuevo_->height() - 20);
    // Keeps the button above the scroll area, which would otherwise be able to cover it and take
    // its clicks.
    nuevo_->raise();
}

// Starts the reminders, the group data and the suppliers listener for the profile's business.
// Nothing is awaited, so it returns at once and the screen is redrawn when the providers signal.
// Without a business id it does nothing.
void ErpRecordatoriosScreen::recargarDatos() {
    const std::optional<QString> id = negocioDelPerfil(c_);
    if (!id) return;
    recordatorios_.cargarRecordatorios(*id);
    c_.get<ErpProvider>().cargarDatos(*id, true);
    c_.get<ProveedoresProvider>().startEscuchaProveedores(*id);
}

// Opens the form with no reminder, which makes it create one. The business id is passed as an
// empty string when the profile has none. Nothing touches the screen after the wait, so no guard
// is needed.
QCoro::Task<> ErpRecordatoriosScreen::nuevo() {
    co_await ModalRecordatorioForm::show(this, c_, negocioDelPerfil(c_).value_or(QString()));
}

// Brings the widgets in line with the providers and rebuilds the cards from scratch. It holds no
// data of its own, so calling it again is harmless; pintando_ stops it from entering itself.
void ErpRecordatoriosScreen::render() {
    // Handing the group over notifies only on a change, which draws once more at most.
    if (pintando_) return;
    pintando_ = true;
    const ErpProvider& erp = c_.get<ErpProvider>();
    // Comes before anything is read from the reminders provider, so the counts and cards below are
    // drawn under the selected group. If this call signals a change at once, the nested render
    // returns at the flag.
    recordatorios_.setFiltroGrupo(erp.idGrupoSeleccionado());
    centro_->setText(u"Centro: "_s + erp.nombreGrupoActivo());
    recargar_->setEnabled(!recordatorios_.cargando());
    // One count per state chip, in kEstados order: pending, high priority, due today, total and
    // completed. A chip added to kEstados needs its count here at the same position, or the loop
    // below reads past the array.
    const int counts[] = {recordatorios_.countPendientes(), recordatorios_.countAltaPrioridad(),
                          recordatorios_.countVenceHoy(), static_cast<int>(recordatorios_.recordatorios().size()),
                          recordatorios_.countCompletados()};
    for (int i = 0; i < estados_.size(); ++i) {
        estados_[i]->setText(kEstados[i].second + QString::number(counts[i]) + u")"_s);
        estados_[i]->setChecked(recordatorios_.filtroEstado() == kEstados[i].first);
    }
    // The optional is tested before it is read, as there may be no type filter.
    for (int i = 0; i < tipos_.size(); ++i)
        tipos_[i]->setChecked(recordatorios_.filtroTipo() && *recordatorios_.filtroTipo() == kTipos[i].first);

    // takeAt hands over the layout item but not the card inside it, so each is disposed of
    // separately. deleteLater keeps a card alive until the event loop resumes, in case this render
    // was set off from that card's own handler; hiding it avoids showing old and new cards
    // together meanwhile.
    while (QLayoutItem* item = listaLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<ErpRecordatorio> vista = recordatorios_.recordatoriosFiltrados();
    for (const ErpRecordatorio& r : vista) listaLayout_->addWidget(new RecordatorioCard(r, c_, lista_));
    // The loading text shows only while there is nothing to display; a reload with reminders
    // already present keeps their cards on screen.
    cargando_->setVisible(recordatorios_.cargando() && recordatorios_.recordatorios().isEmpty());
    vacio_->setVisible(vista.isEmpty() && !cargando_->isVisible());
    lista_->setVisible(!vista.isEmpty());
    pintando_ = false;
}
