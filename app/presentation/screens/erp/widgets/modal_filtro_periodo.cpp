/*
 * Edits a start and an end date in local copies and hands them over only on confirmation. It runs
 * in two modes told apart by erp_: with a provider it offers the whole-history switch and writes
 * the result there, and without one it only keeps a range that elegirRango() reads back. Both
 * constructors first bring the dates into order and then call construir(). Later changes pass
 * through the setters, which update the fields and call refrescar() to redraw them. The day
 * pickers are awaited, so the widget may disappear before they answer.
 */
#include "presentation/screens/erp/widgets/modal_filtro_periodo.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_selector_dia.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/toggle_switch.h"

#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a date button whose value label starts empty; ponerFecha() finds that label by its object
// name, so the two functions must agree on it.
QPushButton* campoFecha(const QString& titulo, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setMinimumHeight(58);
    b->setCursor(Qt::PointingHandCursor);
    UiEstilo::variante(b, UiEstilo::Variante::secondary);
    UiEstilo::compacto(b);
    auto* col = new QVBoxLayout(b);
    col->setContentsMargins(AppTheme::kSpaceM, 4, AppTheme::kSpaceM, 4);
    col->setSpacing(0);
    col->addWidget(new UiTextoColor(titulo, QColor::fromRgba(AppPalette::kSlate400), 11, QFont::Bold, b));
    auto* fila = new QHBoxLayout;
    fila->addWidget(
        new UiTextoColor(AppGlyphs::calendar(), QColor::fromRgba(AppTheme::kBrightBlue), AppGlyphs::font(15), b));
    auto* valor = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate50), 15, QFont::DemiBold, b);
    valor->setObjectName(u"valorFecha"_s);
    fila->addWidget(valor, 1);
    col->addLayout(fila);
    return b;
}

void ponerFecha(QPushButton* b, const QDateTime& t) {
    // The lookup is dereferenced unchecked, so pass only buttons made by campoFecha(). Renaming
    // the button itself, as construir() does, leaves the label's name intact.
    b->findChild<QLabel*>(u"valorFecha"_s)->setText(t.toString(u"dd/MM/yyyy"_s));
    b->setAccessibleName(t.toString(u"dd/MM/yyyy"_s));
}

}  // namespace

ModalFiltroPeriodo::ModalFiltroPeriodo(ErpProvider& erp, QWidget* parent)
    : AdaptiveContent(parent), erp_(&erp), minimo_(ErpSelectorDia::primerDia()), maximo_(Clock::now().date()) {
    const QDateTime ahora = Clock::now();
    const ErpState& s = erp.state();
    verTodos_ = s.filtroTodos;
    // Missing dates default to the last 30 days, and later corrections keep both ends out of the
    // future and in order. With today 30 June, no stored start and a stored end of 10 May, the
    // start defaults to 31 May and is then pulled back to 10 May.
    inicio_ = s.fechaInicio.value_or(ahora.addDays(-30));
    if (inicio_ > ahora) inicio_ = ahora;
    fin_ = s.fechaFin.value_or(ahora);
    if (fin_ > ahora) fin_ = ahora;
    if (fin_ < inicio_) inicio_ = fin_;
    construir();
}

// Leaves erp_ null, which is what removes the switch and keeps aplicar() from touching any
// provider.
ModalFiltroPeriodo::ModalFiltroPeriodo(Rango actual, QDate minimo, QDate maximo, QWidget* parent)
    : AdaptiveContent(parent), minimo_(minimo), maximo_(maximo) {
    // std::clamp requires minimo_ <= maximo_; callers must guarantee it, as the behaviour is
    // otherwise undefined.
    inicio_ = QDateTime(std::clamp(actual.inicio, minimo_, maximo_), QTime(0, 0));
    fin_ = QDateTime(std::clamp(actual.fin, minimo_, maximo_), QTime(0, 0));
    if (fin_ < inicio_) inicio_ = fin_;
    construir();
}

// Shared by both constructors and called last, because the texts depend on erp_ and the closing
// refrescar() shows the dates already corrected.
void ModalFiltroPeriodo::construir() {
    setObjectName(u"ModalFiltroPeriodo"_s);
    UiEstilo::paginaOscura(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    col->addWidget(new UiTextoColor(erp_ ? u"Filtro de Período y Rango"_s : u"Seleccionar periodo"_s,
                                    QColor::fromRgba(AppPalette::kSlate50), 17, QFont::Bold, this));
    if (erp_) construirTodos(col);

    fechas_ = new QWidget(this);
    auto* hf = new QHBoxLayout(fechas_);
    hf->setContentsMargins(0, 0, 0, 0);
    desde_ = campoFecha(u"DESDE"_s, fechas_);
    desde_->setObjectName(u"campoDesde"_s);
    hasta_ = campoFecha(u"HASTA"_s, fechas_);
    hasta_->setObjectName(u"campoHasta"_s);
    hf->addWidget(desde_, 1);
    hf->addWidget(
        new UiTextoColor(AppGlyphs::forward(), QColor::fromRgba(AppPalette::kSlate400), AppGlyphs::font(16), fechas_));
    hf->addWidget(hasta_, 1);
    col->addWidget(fechas_);
    // A QCoro task starts running when called, so discarding the returned object does not cancel
    // the picker.
    connect(desde_, &QPushButton::clicked, this, [this] { (void)seleccionarFechaInicio(); });
    connect(hasta_, &QPushButton::clicked, this, [this] { (void)seleccionarFechaFin(); });

    auto* aplicarB = new UiBoton(erp_ ? u"Aplicar Filtro"_s : u"Aplicar"_s, UiEstilo::Variante::primary, this);
    aplicarB->setObjectName(u"aplicarFiltro"_s);
    aplicarB->setIcono(AppGlyphs::check());
    aplicarB->setFixedHeight(48);
    col->addWidget(aplicarB);
    connect(aplicarB, &QPushButton::clicked, this, &ModalFiltroPeriodo::aplicar);
    refrescar();
}

// The help line and the whole-history switch: only the console's own period has them.
void ModalFiltroPeriodo::construirTodos(QVBoxLayout* col) {
    QLabel* ayuda = new UiTextoColor(u"Define fechas específicas o consulta el acumulado histórico completo."_s,
                                     QColor::fromRgba(AppPalette::kSlate400), 13, QFont::Normal, this);
    ayuda->setWordWrap(true);
    col->addWidget(ayuda);

    auto* fila = new QFrame(this);
    fila->setObjectName(u"filaTodos"_s);
    fila->setProperty("card", true);
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
    auto* textos = new QVBoxLayout;
    textos->addWidget(
        new UiTextoColor(u"Todos los registros"_s, QColor::fromRgba(AppPalette::kSlate50), 14, QFont::DemiBold, fila));
    QLabel* sub = new UiTextoColor(u"Muestra el histórico acumulado sin restricción de fechas."_s,
                                   QColor::fromRgba(AppPalette::kSlate400), 12, QFont::Normal, fila);
    sub->setWordWrap(true);
    textos->addWidget(sub);
    h->addLayout(textos, 1);
    todos_ = new ToggleSwitch(fila);
    todos_->setObjectName(u"switchTodos"_s);
    h->addWidget(todos_);
    col->addWidget(fila);
    // The switch's state follows verTodos_: the request goes to setVerTodos(), and refrescar()
    // then sets the switch from the field.
    connect(todos_, &ToggleSwitch::toggleRequested, this, &ModalFiltroPeriodo::setVerTodos);
}

void ModalFiltroPeriodo::refrescar() {
    // Null when there is no provider, since construirTodos() was not called.
    if (todos_) {
        todos_->setOn(verTodos_);
        UiEstilo::propiedad(findChild<QWidget*>(u"filaTodos"_s), "tone", verTodos_ ? u"primary"_s : QString());
    }
    // setGraphicsEffect() takes ownership and deletes the effect installed before, so creating a
    // new one on each refresh does not pile them up.
    auto* opacidad = new QGraphicsOpacityEffect(fechas_);
    opacidad->setOpacity(verTodos_ ? 0.35 : 1.0);
    fechas_->setGraphicsEffect(opacidad);
    desde_->setEnabled(!verTodos_);
    hasta_->setEnabled(!verTodos_);
    ponerFecha(desde_, inicio_);
    ponerFecha(hasta_, fin_);
}

void ModalFiltroPeriodo::setVerTodos(bool v) {
    Haptics::selection();
    verTodos_ = v;
    refrescar();
}

void ModalFiltroPeriodo::elegirInicio(const QDate& d) {
    inicio_ = QDateTime(d, QTime(0, 0));
    // Moving the start past the end drags the end along: with 5 to 10 May, choosing 12 May as
    // start gives 12 to 12 May.
    if (fin_ < inicio_) fin_ = inicio_;
    refrescar();
}

void ModalFiltroPeriodo::elegirFin(const QDate& d) {
    fin_ = QDateTime(d, QTime(0, 0));
    refrescar();
}

QCoro::Task<> ModalFiltroPeriodo::seleccionarFechaInicio() {
    // The whole history has no dates to pick; the disabled button blocks clicks, and this covers
    // other calls.
    if (verTodos_) co_return;
    // The modal can be closed and deleted while the day picker is open, so `self` is checked
    // before any member is touched after the await.
    QPointer<ModalFiltroPeriodo> self(this);
    const std::optional<QDate> d =
        co_await ErpSelectorDia::elegir(this, std::min(inicio_.date(), maximo_), minimo_, maximo_);
    if (self && d) elegirInicio(*d);
}

QCoro::Task<> ModalFiltroPeriodo::seleccionarFechaFin() {
    if (verTodos_) co_return;
    QPointer<ModalFiltroPeriodo> self(this);
    // The end picker begins at the chosen start day, capped at maximo_ so that its lower limit
    // cannot pass its upper one.
    const std::optional<QDate> d =
        co_await ErpSelectorDia::elegir(this, std::min(fin_.date(), maximo_), std::min(inicio_.date(), maximo_), maximo_);
    if (self && d) elegirFin(*d);
}

void ModalFiltroPeriodo::aplicar() {
    Haptics::medium();
    // The switch overrides the dates: with it on, the range in the fields is not sent. Without a
    // provider neither branch runs and the range just stays in the fields.
    if (erp_ && verTodos_) erp_->setFiltroTodos();
    else if (erp_) erp_->setPeriodoPersonalizado(inicio_, fin_);
    // elegirRango() takes exactly this code as confirmation.
    finish(1);
}

QCoro::Task<> ModalFiltroPeriodo::show(QWidget* context, ErpProvider& erp) {
    const AdaptiveOptions opciones{.dialogMaxWidth = 440};
    co_await presentAdaptive(context, new ModalFiltroPeriodo(erp), opciones);
}

QCoro::Task<std::optional<ModalFiltroPeriodo::Rango>> ModalFiltroPeriodo::elegirRango(QWidget* context, Rango actual,
                                                                                     QDate minimo, QDate maximo) {
    auto* body = new ModalFiltroPeriodo(actual, minimo, maximo);
    // The final range exists only after the user confirms, so it has to be read after the await.
    // The guard detects a body already deleted by then, and the result is nullopt, the same as a
    // dismissal.
    QPointer<ModalFiltroPeriodo> guard(body);
    const AdaptiveOptions opciones{.dialogMaxWidth = 440};
    const int code = co_await presentAdaptive(context, body, opciones);
    if (code != 1 || !guard) co_return std::nullopt;
    // Drops the time of day and returns plain days.
    co_return Rango{guard->fechaInicio().date(), guard->fechaFin().date()};
}
