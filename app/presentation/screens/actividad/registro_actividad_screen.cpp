#include "presentation/screens/actividad/registro_actividad_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_icons.h"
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

using namespace Qt::StringLiterals;

namespace {

QPushButton* botonBarra(const QString& icono, const QString& nombre, const QString& ayuda, QWidget* parent) {
    auto* b = new QPushButton(icono, parent);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    b->setAccessibleName(ayuda);
    b->setFixedSize(38, 38);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QString estiloBarra(const QString& color) {
    return AppPalette::hoja(u"QPushButton{background:@slate100;color:"_s + color +
                            u";border:none;border-radius:19px;font-size:17px;}QPushButton:hover{background:@slate200;}"_s);
}

}  // namespace

RegistroActividadScreen* RegistroActividadScreen::crear(AppContainer& c, QWidget* parent) {
    return new RegistroActividadScreen(c.get<RegistroActividadProvider>(), c.get<ProfileProvider>(), parent);
}

QDate RegistroActividadScreen::ultimaFecha() { return Clock::now().addSecs(86400).date(); }

RegistroActividadScreen::RegistroActividadScreen(RegistroActividadProvider& registro, ProfileProvider& profile,
                                                 QWidget* parent)
    : QWidget(parent), registro_(registro), profile_(profile) {
    setObjectName(u"registroActividadScreen"_s);
    setProperty("page", true);
    setStyleSheet(AppPalette::hoja(u"QWidget#registroActividadScreen{background:@slate50;}"_s));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // Title bar.
    auto* barra = new QWidget(this);
    barra->setObjectName(u"barra"_s);
    barra->setStyleSheet(AppPalette::hoja(u"QWidget#barra{background:@white;border-bottom:1px solid @slate200;}"_s));
    auto* b = new QHBoxLayout(barra);
    b->setContentsMargins(10, 8, 10, 8);
    b->setSpacing(8);
    auto* atras = botonBarra(AppIcons::back(), u"atras"_s, u"Atrás"_s, barra);
    atras->setStyleSheet(estiloBarra(u"@gray700"_s));
    connect(atras, &QPushButton::clicked, this, [] {
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->pop();
    });
    b->addWidget(atras);
    auto* titulo = new QLabel(u"Registro de Actividad"_s, barra);
    titulo->setStyleSheet(AppPalette::hoja(u"color:@gray900;font-size:18px;font-weight:800;"_s));
    b->addWidget(titulo, 1);
    fecha_ = botonBarra(u"\U0001F4C5"_s, u"filtrarFecha"_s, u"Filtrar por fecha"_s, barra);
    connect(fecha_, &QPushButton::clicked, this, [this] { seleccionarFecha(); });
    b->addWidget(fecha_);
    limpiarFecha_ = botonBarra(AppIcons::close(), u"limpiarFecha"_s, u"Limpiar filtro de fecha"_s, barra);
    limpiarFecha_->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@red50;color:@red500;border:none;"
                                                  "border-radius:19px;font-size:15px;}"_s));
    connect(limpiarFecha_, &QPushButton::clicked, this, [this] { registro_.setFechaFiltro(std::nullopt); });
    b->addWidget(limpiarFecha_);
    auto* actualizar = botonBarra(AppIcons::refresh(), u"actualizar"_s, u"Actualizar"_s, barra);
    actualizar->setStyleSheet(estiloBarra(u"@gray700"_s));
    connect(actualizar, &QPushButton::clicked, this, [this] { cargar(); });
    b->addWidget(actualizar);
    raiz->addWidget(barra);

    // Body, centred and at most 900 wide.
    auto* centro = new QHBoxLayout;
    centro->setContentsMargins(0, 0, 0, 0);
    auto* cuerpo = new QWidget(this);
    cuerpo->setMaximumWidth(kAnchoMaximo);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(14, 12, 14, 0);
    col->setSpacing(10);
    busqueda_ = new QLineEdit(cuerpo);
    busqueda_->setObjectName(u"busqueda"_s);
    busqueda_->setPlaceholderText(u"Buscar por folio, solicitante, autorizador o concepto..."_s);
    busqueda_->setClearButtonEnabled(true);
    busqueda_->addAction(AppIcons::icon(u"\u2315"_s, QColor(AppPalette::kGray500)), QLineEdit::LeadingPosition);
    busqueda_->setMinimumHeight(42);
    busqueda_->setStyleSheet(AppPalette::hoja(u"QLineEdit{background:@white;border:1px solid @slate200;border-radius:12px;"
                                              "padding:0 10px;font-size:14px;color:@gray900;}"_s));
    connect(busqueda_, &QLineEdit::textChanged, this, [this](const QString& t) { registro_.setSearchQuery(t); });
    col->addWidget(busqueda_);
    chips_ = new ActividadFiltroChips([this](const QString& id) { registro_.setFiltroTipo(id); }, cuerpo);
    col->addWidget(chips_);
    auto* divisor = new QFrame(cuerpo);
    divisor->setFixedHeight(1);
    divisor->setStyleSheet(AppPalette::hoja(u"background:@slate200;"_s));
    col->addWidget(divisor);
    banner_ = new ActividadResumenBanner(cuerpo);
    col->addWidget(banner_);
    dia_ = new QLabel(cuerpo);
    dia_->setObjectName(u"diaFiltrado"_s);
    dia_->setStyleSheet(AppPalette::hoja(u"color:@blue700;font-size:13px;font-weight:700;"_s));
    col->addWidget(dia_);
    scroll_ = new QScrollArea(cuerpo);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setStyleSheet(u"QScrollArea{background:transparent;}"_s);
    lista_ = new QWidget(scroll_);
    lista_->setObjectName(u"lista"_s);
    lista_->setStyleSheet(u"QWidget#lista{background:transparent;}"_s);
    listaLayout_ = new QVBoxLayout(lista_);
    listaLayout_->setContentsMargins(0, 0, 0, 16);
    listaLayout_->setSpacing(10);
    scroll_->setWidget(lista_);
    col->addWidget(scroll_, 1);
    centro->addWidget(cuerpo);
    raiz->addLayout(centro, 1);

    connect(&registro_, &RegistroActividadProvider::changed, this, [this] { render(); });
    render();
}

void RegistroActividadScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!primeraVez_) return;
    primeraVez_ = false;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { cargar(); });
}

void RegistroActividadScreen::cargar() {
    std::optional<QString> id = profile_.idNegocioActivo();
    if ((!id || id->isEmpty()) && profile_.profile()) id = profile_.profile()->idNegocio;
    if (!id || id->isEmpty()) return;
    registro_.cargarRegistros(*id);
}

QCoro::Task<std::optional<QDate>> RegistroActividadScreen::elegirFecha() {
    QPointer<RegistroActividadScreen> self(this);
    auto* dialogo = new QDialog(window());
    dialogo->setObjectName(u"selectorFecha"_s);
    dialogo->setWindowTitle(u"Filtrar por fecha"_s);
    auto* l = new QVBoxLayout(dialogo);
    auto* calendario = new QCalendarWidget(dialogo);
    calendario->setObjectName(u"calendario"_s);
    calendario->setLocale(AppLocale::locale());
    calendario->setMinimumDate(primeraFecha());
    calendario->setMaximumDate(ultimaFecha());
    calendario->setSelectedDate(registro_.state().fechaFiltro.value_or(Clock::now().date()));
    calendario->setGridVisible(false);
    calendario->setStyleSheet(AppPalette::hoja(u"QCalendarWidget QAbstractItemView{selection-background-color:@blue700;"
                                               "selection-color:@white;}"_s));
    l->addWidget(calendario);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialogo);
    botones->button(QDialogButtonBox::Ok)->setText(u"Aceptar"_s);
    botones->button(QDialogButtonBox::Cancel)->setText(u"Cancelar"_s);
    connect(botones, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    connect(calendario, &QCalendarWidget::activated, dialogo, &QDialog::accept);
    QDate elegida;
    connect(dialogo, &QDialog::accepted, dialogo, [&elegida, calendario] { elegida = calendario->selectedDate(); });
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return std::nullopt;
    const int codigo = co_await nav->showDialog(dialogo);
    if (!self || codigo != QDialog::Accepted || !elegida.isValid()) co_return std::nullopt;
    co_return elegida;
}

QCoro::Task<> RegistroActividadScreen::seleccionarFecha() {
    QPointer<RegistroActividadScreen> self(this);
    const std::optional<QDate> dia = co_await elegirFecha();
    if (!self || !dia) co_return;
    registro_.setFechaFiltro(*dia);
}

QCoro::Task<> RegistroActividadScreen::verDetalles(RegistroActividad registro) {
    co_await ActividadDetalleDialog::mostrar(this, std::move(registro));
}

void RegistroActividadScreen::render() {
    const RegistroActividadState& s = registro_.state();
    chips_->setSeleccionado(s.filtroTipo);
    const QList<RegistroActividad> filtrados = registro_.registrosFiltrados();
    banner_->setValores(registro_.totalSalidasFiltradas(), registro_.totalCancelacionesFiltradas(),
                        registro_.totalDevolucionesFiltradas(), int(filtrados.size()));
    const bool conDia = s.fechaFiltro.has_value();
    fecha_->setToolTip(conDia ? u"Filtrado: "_s + s.fechaFiltro->toString(u"dd/MM/yyyy"_s) : u"Filtrar por fecha"_s);
    fecha_->setStyleSheet(estiloBarra(conDia ? u"@blue700"_s : u"@gray500"_s));
    limpiarFecha_->setVisible(conDia);
    dia_->setVisible(conDia);
    if (conDia) dia_->setText(u"Mostrando actividad del: "_s + AppLocale::locale().toString(*s.fechaFiltro, u"dd MMMM yyyy"_s));

    while (QLayoutItem* item = listaLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (s.status == RegistroActividadStatus::loading && filtrados.isEmpty()) {
        auto* cargando = new QLabel(u"Cargando…"_s, lista_);
        cargando->setObjectName(u"cargando"_s);
        cargando->setAlignment(Qt::AlignCenter);
        cargando->setStyleSheet(AppPalette::hoja(u"color:@gray500;font-size:14px;padding:40px;"_s));
        listaLayout_->addWidget(cargando);
    } else if (!filtrados.isEmpty()) {
        for (const RegistroActividad& r : filtrados)
            listaLayout_->addWidget(new ActividadItemCard(r, [this](const RegistroActividad& x) { verDetalles(x); }, lista_));
    } else {
        listaLayout_->addWidget(new ActividadEmptyView([this] { cargar(); }, lista_));
    }
    listaLayout_->addStretch(1);
}
