/*
 * Edits the adjustments of a whole ticket (delivery rate, discount, points, tip and extra charge)
 * on a working copy, and writes them to the cart when the user applies. cargar copies the cart's
 * state into the fields and members, the tabs report choices through callbacks that change those
 * members, and render passes them back to the tabs. guardarCambios sends the copy to the cart,
 * limpiarTodo clears the adjustments there directly, and cancelar closes without writing. A waiter
 * gets only the tip. Each way out ends in finish, whose code closes the dialog or sheet around the
 * content.
 */
#include "presentation/screens/cart/modal_ajustes_ticket.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonObject>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_pestanas.h"
#include "domain/entities/registro_actividad.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "presentation/providers/marketing/marketing_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/settings/settings_provider.h"
#include "presentation/screens/cart/ajustes_ui.h"
#include "presentation/screens/cart/tab_cargo_extra.h"
#include "presentation/screens/cart/tab_descuentos.h"
#include "presentation/screens/cart/tab_envio_llevar.h"
#include "presentation/screens/cart/tab_propina.h"
#include "presentation/screens/cart/tab_puntos.h"
#include "presentation/utils/acting_role.h"
#include "presentation/utils/input_filters.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/draggable_sheet.h"
#include "presentation/widgets/icon_btn.h"

namespace {

constexpr int kAnchoDialogo = 480;
// One height for the bodies, so changing tab does not resize the dialog; a longer body scrolls.
constexpr int kAlturaCuerpos = 330;

// Started and not awaited: a failure is logged and never stops the adjustments.
QCoro::Task<> alertarDescuento(VentasRepository* ventas, QString idCajero, QString nombreCajero, QString idNegocio,
                               QString motivo, double monto, QJsonObject metadata) {
    // These values are named locals so that they live in the coroutine's frame until the awaited
    // call ends. Temporaries bound to references could be gone while it is suspended. The
    // parameters are taken by value for the same reason.
    const QString tipo = QStringLiteral("descuento");
    const QString titulo = QStringLiteral("Descuento Aplicado en Mostrador");
    const std::optional<QString> folio;
    const std::optional<QJsonObject> meta(std::move(metadata));
    try {
        co_await ventas->emitirAlertaAdminInformativa(idCajero, nombreCajero, idNegocio, motivo, tipo, monto, titulo,
                                                      folio, meta);
    } catch (...) {
        // Nobody awaits this task, so an exception that left it would reach no handler of the
        // modal; it ends here as a log line.
        qWarning().noquote() << QStringLiteral("[ModalAjustesTicket] alerta de descuento: ") +
                                    errorText(std::current_exception());
    }
}

QLineEdit* campoDinero(const QString& nombre, const QString& hint, QWidget* parent) {
    QLineEdit* f = AjustesUi::campo(nombre, hint, parent);
    // The hint only suggests a keyboard to the platform; the filter installed next acts on the
    // text itself.
    f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    InputFilters::install(f, InputFilters::Kind::money);
    return f;
}

// Wraps a tab body so that it fills the width and scrolls only vertically. The scroll area takes
// ownership of the body.
QScrollArea* desplazable(QWidget* cuerpo, QWidget* parent) {
    auto* s = new QScrollArea(parent);
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s->setWidget(cuerpo);
    s->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns this property on for the widget it receives; set
    // earlier, it would be undone and the body would paint its own background.
    cuerpo->setAutoFillBackground(false);
    return s;
}

}  // namespace

// The active employee and the profile are fetched without asking, so the container must have them.
// The others stay null when they are not registered, and the code that uses them has to allow for
// it. All are borrowed pointers, so the container must outlive the modal.
ModalAjustesTicket::Servicios ModalAjustesTicket::serviciosDe(AppContainer& c) {
    Servicios s;
    s.activo = &c.get<ActiveEmpleadoProvider>();
    s.perfil = &c.get<ProfileProvider>();
    if (c.has<MarketingProvider>()) s.marketing = &c.get<MarketingProvider>();
    if (c.has<NegocioProvider>()) s.negocio = &c.get<NegocioProvider>();
    if (c.has<SettingsProvider>()) s.settings = &c.get<SettingsProvider>();
    if (c.has<EmpleadosProvider>()) s.empleados = &c.get<EmpleadosProvider>();
    if (c.has<RegistroActividadProvider>()) s.registro = &c.get<RegistroActividadProvider>();
    if (c.has<VentasRepository>()) s.ventas = &c.get<VentasRepository>();
    return s;
}

QCoro::Task<> ModalAjustesTicket::showDialog(QWidget* context, CartProvider& cart, Servicios servicios) {
    Navigator* nav = Navigator::navigatorKey();
    // The navigator's window comes first, then the window of the caller's widget; with neither,
    // the dialog has no parent and the size limits below do not apply.
    QWidget* parent = nav->exists() ? nav->view()->window() : (context ? context->window() : nullptr);
    auto* modal = new ModalAjustesTicket(cart, servicios);
    modal->setPresentedAsDialog(true);
    // 16 from the window's sides, 24 from its top and bottom.
    const int ancho = parent ? std::min(kAnchoDialogo, parent->width() - 32) : kAnchoDialogo;
    // In a parent 400 wide the dialog gets 368; in one 1280 wide it stays at 480.
    auto* dialog = new AdaptiveDialog(modal, ancho, parent);
    // The full width whatever the tabs shown, so the title and tabs keep their place.
    dialog->setMinimumWidth(ancho);
    if (parent) dialog->setMaximumHeight(parent->height() - 48);
    // The dialog is the context object of the connection, so the lambda cannot run after the
    // dialog is destroyed.
    connect(modal, &AdaptiveContent::finishRequested, dialog, [dialog](int code) { dialog->done(code); });
    co_await nav->showDialog(dialog);
}

QCoro::Task<> ModalAjustesTicket::showModal(QWidget* context, CartProvider& cart, Servicios servicios) {
    Navigator* nav = Navigator::navigatorKey();
    auto* modal = new ModalAjustesTicket(cart, servicios);
    // The sheet lives in the navigator's view itself, where showDialog takes the window around
    // that view.
    auto* sheet = new DraggableSheet(modal, nav->exists() ? nav->view() : (context ? context->window() : nullptr));
    sheet->setHeights(0, 0, 1.0);  // its content's height, up to the whole window
    connect(modal, &AdaptiveContent::finishRequested, sheet, [sheet](int code) { sheet->done(code); });
    co_await nav->showSheet(sheet);
}

// The order matters. The fields come first because cargar fills them; cargar then sets esMesero_
// and mostrarTabEnvio_, which decide the tabs to build; the first render comes last because it
// uses the header labels, the reset button and the tabs.
ModalAjustesTicket::ModalAjustesTicket(CartProvider& cart, Servicios servicios, QWidget* parent)
    : AdaptiveContent(parent), cart_(&cart), s_(servicios) {
    setObjectName(QStringLiteral("ModalAjustesTicket"));
    setAttribute(Qt::WA_StyledBackground);
    const AppTheme& t = AppTheme::current();

    costoEspecialCtrl_ = campoDinero(QStringLiteral("costoEspecial"), QStringLiteral("Ej. 50"), this);
    descuentoMontoCtrl_ = campoDinero(QStringLiteral("descuentoMonto"), QStringLiteral("Ej. 25"), this);
    descuentoPorcentajeCtrl_ = AjustesUi::campo(QStringLiteral("descuentoPorcentaje"), QStringLiteral("Ej. 10"), this);
    descuentoPorcentajeCtrl_->setInputMethodHints(Qt::ImhDigitsOnly);
    // Three digits are enough for 100.
    descuentoPorcentajeCtrl_->setMaxLength(3);
    InputFilters::install(descuentoPorcentajeCtrl_, InputFilters::Kind::digits);
    cuponCtrl_ = AjustesUi::campo(QStringLiteral("cuponCodigo"), QStringLiteral("CÓDIGO"), this);
    cuponCtrl_->setInputMethodHints(Qt::ImhPreferUppercase);
    propinaValorCtrl_ = campoDinero(QStringLiteral("propinaValor"), QString(), this);
    cargoValorCtrl_ = campoDinero(QStringLiteral("cargoValor"), QString(), this);
    cargoConceptoCtrl_ = AjustesUi::campo(QStringLiteral("cargoConcepto"),
                                          QStringLiteral("Ej. Comisión tarjeta, Servicio, Empaque..."), this);
    puntosManualCtrl_ = AjustesUi::campo(QStringLiteral("puntosManual"), QString(), this);
    puntosManualCtrl_->setInputMethodHints(Qt::ImhDigitsOnly);
    InputFilters::install(puntosManualCtrl_, InputFilters::Kind::digits);
    for (QLineEdit* f : {costoEspecialCtrl_, descuentoMontoCtrl_, descuentoPorcentajeCtrl_, cuponCtrl_,
                         propinaValorCtrl_, cargoValorCtrl_, cargoConceptoCtrl_, puntosManualCtrl_})
        f->hide();  // shown by the tab that holds it
    // Has to run before the tabs are built: until then the role and the delivery flag are not
    // known.
    cargar();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceS);

    // Header.
    auto* header = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(2);
    encabezado_ = new QLabel(this);
    encabezado_->setObjectName(QStringLiteral("ajustesEncabezado"));
    encabezado_->setFont(t.font(11, QFont::Bold));
    UiEstilo::fuente(encabezado_, AppTokens::kTextCaption, QFont::Bold, 1);
    UiEstilo::colorTexto(encabezado_, QColor(AppTheme::kPrimaryBlue));
    titulo_ = new QLabel(this);
    titulo_->setObjectName(QStringLiteral("ajustesTitulo"));
    titulo_->setFont(t.font(18, QFont::ExtraBold));
    titulo_->setWordWrap(true);
    titulos->addWidget(encabezado_);
    titulos->addWidget(titulo_);
    header->addLayout(titulos, 1);
    close_ = new IconBtn(AppIcons::close(), QStringLiteral("Cerrar"), 40, this);
    close_->setObjectName(QStringLiteral("ajustesCerrar"));
    connect(close_, &QAbstractButton::clicked, this, &ModalAjustesTicket::cancelar);
    header->addWidget(close_, 0, Qt::AlignTop);
    col->addLayout(header);

    // Tabs.
    tabBar_ = new UiPestanas(this, UiPestanas::Forma::compactas);
    tabBar_->setObjectName(QStringLiteral("ajustesTabs"));
    cuerpos_ = new QStackedWidget(this);
    cuerpos_->setFixedHeight(kAlturaCuerpos);
    // Adds the tab and its body in one step, so the same index means the same tab in the bar and
    // in the stack. The connection between the two further down depends on that.
    auto agregar = [this](const QString& nombre, QWidget* tab) {
        tabBar_->addTab(nombre);
        cuerpos_->addWidget(desplazable(tab, cuerpos_));
    };
    if (esMesero_) {
        TabPropina::Fuentes fuentes{s_.perfil, s_.empleados};
        // The tab's choice is stored in the modal and returned to it by render. The tip's type and
        // its employee arrive through separate callbacks, so one can change without the other.
        tabPropina_ = new TabPropina(
            propinaValorCtrl_, fuentes, [this](int tipo) { tipoPropina_ = tipo; render(); },
            [this](QString id, QString nombre) {
                idEmpleadoPropina_ = id;
                nombreEmpleadoPropina_ = nombre;
                render();
            });
        agregar(QStringLiteral("Propina"), tabPropina_);
    } else {
        // Without this tab tabEnvio_ is not assigned, and guardarCambios leaves the cart's
        // delivery rate alone.
        if (mostrarTabEnvio_) {
            tabEnvio_ = new TabEnvioLlevar(costoEspecialCtrl_, [this](TipoTarifaEnvio tipo) {
                tipoTarifa_ = tipo;
                render();
            });
            agregar(QStringLiteral("Envío Llevar"), tabEnvio_);
        }
        TabDescuentos::Campos campos{descuentoMontoCtrl_, descuentoPorcentajeCtrl_, cuponCtrl_};
        // The task returned by validarCupon is dropped on purpose of the callback's signature: it
        // runs up to its first wait and finishes later by itself, so it has to handle its own
        // errors and the closing of the modal.
        tabDescuentos_ = new TabDescuentos(
            campos, [this](int tipo) { tipoDescuento_ = tipo; render(); }, [this] { validarCupon(); });
        agregar(QStringLiteral("Descuentos"), tabDescuentos_);
        // The three values describe one redemption and are replaced together, so render does not
        // see a mix of old and new.
        tabPuntos_ = new TabPuntos(*cart_, puntosManualCtrl_, [this](bool aplicar, bool esRedondeo, int puntos) {
            aplicarPuntosLocal_ = aplicar;
            esRedondeoLocal_ = esRedondeo;
            puntosACanjearLocal_ = puntos;
            render();
        });
        agregar(QStringLiteral("Puntos"), tabPuntos_);
        TabPropina::Fuentes fuentes{s_.perfil, s_.empleados};
        tabPropina_ = new TabPropina(
            propinaValorCtrl_, fuentes, [this](int tipo) { tipoPropina_ = tipo; render(); },
            [this](QString id, QString nombre) {
                idEmpleadoPropina_ = id;
                nombreEmpleadoPropina_ = nombre;
                render();
            });
        agregar(QStringLiteral("Propina"), tabPropina_);
        tabCargo_ = new TabCargoExtra(cargoValorCtrl_, cargoConceptoCtrl_, [this](int tipo) { tipoCargo_ = tipo; render(); });
        agregar(QStringLiteral("Cargo Extra"), tabCargo_);
    }
    // A field that a tab took in has a new parent and is shown. One whose tab was not built, such
    // as the coupon code for a waiter, is still a direct child of the modal and would float over
    // it if shown.
    for (QLineEdit* f : {costoEspecialCtrl_, descuentoMontoCtrl_, descuentoPorcentajeCtrl_, cuponCtrl_,
                         propinaValorCtrl_, cargoValorCtrl_, cargoConceptoCtrl_, puntosManualCtrl_})
        if (f->parentWidget() != this) f->show();
    // Connected after the tabs are added, so filling the bar does not move the stack.
    connect(tabBar_, &QTabBar::currentChanged, cuerpos_, &QStackedWidget::setCurrentIndex);
    col->addWidget(tabBar_);
    col->addWidget(cuerpos_);

    // Footer.
    auto* footer = new QHBoxLayout;
    footer->setSpacing(AppTheme::kSpaceS);
    restablecer_ = new UiBoton(QStringLiteral("Restablecer"), UiEstilo::Variante::text, this);
    restablecer_->setObjectName(QStringLiteral("ajustesRestablecer"));
    UiEstilo::tono(restablecer_, UiEstilo::Tono::danger);
    connect(restablecer_, &QPushButton::clicked, this, &ModalAjustesTicket::limpiarTodo);
    cancelar_ = new UiBoton(QStringLiteral("Cancelar"), UiEstilo::Variante::secondary, this);
    cancelar_->setObjectName(QStringLiteral("ajustesCancelar"));
    connect(cancelar_, &QPushButton::clicked, this, &ModalAjustesTicket::cancelar);
    aplicar_ = new UiBoton(esMesero_ ? QStringLiteral("Aplicar propina") : QStringLiteral("Aplicar ajustes"), this);
    aplicar_->setObjectName(QStringLiteral("ajustesAplicar"));
    aplicar_->setDefault(true);
    connect(aplicar_, &QPushButton::clicked, this, &ModalAjustesTicket::guardarCambios);
    // Sized to their whole label, also on a phone's width.
    const QFont fuente = t.font(13, QFont::Bold);
    for (QPushButton* b : {restablecer_, cancelar_, aplicar_}) {
        UiEstilo::tamano(b, UiEstilo::Tamano::small);
        UiEstilo::compacto(b);
        b->setMinimumHeight(44);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(fuente);
        // A label 100 pixels wide gives at least 126 for Cancelar and Aplicar, and 112 for
        // Restablecer. The width is measured with the same font the button gets, so both must
        // change together.
        b->setMinimumWidth(QFontMetrics(fuente).horizontalAdvance(b->text()) + (b == restablecer_ ? 12 : 26));
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    footer->addWidget(restablecer_);
    footer->addStretch(1);
    footer->addWidget(cancelar_);
    footer->addWidget(aplicar_);
    col->addLayout(footer);

    // The subtotal can change while the modal is open, and the tabs show figures based on it.
    // render must only read the cart: a write there that emitted changed would call it again.
    connect(cart_, &CartProvider::changed, this, &ModalAjustesTicket::render);
    render();
}

ModalAjustesTicket::~ModalAjustesTicket() { *vivo_ = false; }

// Makes the working copy. The role is worked out first because it sets which tabs exist; the rest
// follows the cart's state, so reopening the modal shows what was applied before.
void ModalAjustesTicket::cargar() {
    const CartProvider& c = *cart_;
    const CartState& st = c.state();
    // The role needs both providers; with either missing there is no role to pass on.
    const std::optional<UserRole> rol =
        s_.activo && s_.perfil ? ActingRole::of(*s_.activo, *s_.perfil) : std::optional<UserRole>();
    esMesero_ = ActingRole::esMesero(rol);
    mostrarTabEnvio_ = !esMesero_ && c.permiteAjusteEnvio();
    const std::optional<Empleado> activo = s_.activo ? s_.activo->empleadoActivo() : std::optional<Empleado>();
    const std::optional<UserProfile> perfil = s_.perfil ? s_.perfil->profile() : std::optional<UserProfile>();

    // Keeps the exact number beside the text shown for it, with its type. If the text shows fewer
    // decimals than the number has, valorDe can still return the full number for a field nobody
    // touched.
    auto poner = [](QLineEdit* f, Cargado& cargado, double valor, int tipo) {
        cargado = {AjustesUi::textoValor(valor), valor, tipo};
        f->setText(cargado.texto);
    };
    tipoTarifa_ = st.tipoTarifaEnvio;
    poner(costoEspecialCtrl_, costoEspecialCargado_, st.costoEnvioEspecial.value_or(0), 0);
    // A coupon wins over a percentage and a percentage over a fixed amount. With no discount at
    // all the type is 0, the fixed amount.
    tipoDescuento_ = st.cupon ? 2 : (st.descuentoPorcentaje > 0 ? 1 : 0);
    poner(descuentoMontoCtrl_, descuentoMontoCargado_, st.descuentoMonto, 0);
    poner(descuentoPorcentajeCtrl_, descuentoPorcentajeCargado_, st.descuentoPorcentaje, 1);
    cuponValidado_ = st.cupon;
    cuponCtrl_->setText(st.cupon ? st.cupon->codigo : QString());
    // The cart keeps amount and percentage apart while the modal has one field for both: a tip of
    // 10 percent loads "10" with type 1, one of 25 pesos loads "25" with type 0.
    tipoPropina_ = st.propinaPorcentaje > 0 ? 1 : 0;
    poner(propinaValorCtrl_, propinaCargada_, tipoPropina_ == 1 ? st.propinaPorcentaje : st.propinaMonto, tipoPropina_);
    // Credits the tip to the employee already in the cart, then to the active one, then to the
    // owner of the profile; with none of them it stays empty. The name below follows the same
    // order.
    idEmpleadoPropina_ = st.idEmpleado ? st.idEmpleado
                                       : (activo ? std::optional<QString>(activo->id)
                                                 : (perfil ? std::optional<QString>(perfil->id) : std::nullopt));
    nombreEmpleadoPropina_ = st.nombreEmpleado ? st.nombreEmpleado
                                               : (activo ? std::optional<QString>(activo->nombre)
                                                         : (perfil ? std::optional<QString>(perfil->nombre) : std::nullopt));
    tipoCargo_ = st.cargoExtraPorcentaje > 0 ? 1 : 0;
    poner(cargoValorCtrl_, cargoCargado_, tipoCargo_ == 1 ? st.cargoExtraPorcentaje : st.cargoExtraMonto, tipoCargo_);
    cargoConceptoCtrl_->setText(st.cargoExtraConcepto.value_or(QString()));
    // Zero points leave the field blank instead of showing "0".
    puntosManualCtrl_->setText(st.puntosACanjear >= 1 ? QString::number(st.puntosACanjear) : QString());
    aplicarPuntosLocal_ = st.canjePuntosActivo;
    puntosACanjearLocal_ = st.puntosACanjear;
    esRedondeoLocal_ = st.esRedondeoConPuntos;
}

// Returns the loaded number when neither the text nor the type has changed, and parses the text
// otherwise. For example, if 12.345 had been loaded as "12.35", saving untouched gives 12.345,
// while typing 13 gives 13. Comparing the type too matters because the same text means pesos in
// one type and percent in the other.
double ModalAjustesTicket::valorDe(const QLineEdit* campo, const Cargado& cargado, int tipo) {
    if (!cargado.texto.isEmpty() && campo->text() == cargado.texto && tipo == cargado.tipo) return cargado.valor;
    return MoneyText::parse(campo->text().trimmed());
}

// The business's own rate counts only above zero. With 0 there and 35 in the settings the result
// is 35; with neither provider it is 0.
double ModalAjustesTicket::tarifaEstandarLlevar() const {
    if (s_.negocio && s_.negocio->negocio() && s_.negocio->negocio()->tarifaEnvioLlevar > 0)
        return s_.negocio->negocio()->tarifaEnvioLlevar;
    return s_.settings ? s_.settings->tarifaEnvioLlevar() : 0;
}

QString ModalAjustesTicket::encabezado() const {
    return esMesero_ ? QStringLiteral("PROPINA DEL CLIENTE") : QStringLiteral("AJUSTES DEL PEDIDO");
}

QString ModalAjustesTicket::titulo() const {
    if (esMesero_) return QStringLiteral("Asignar Propina");
    return mostrarTabEnvio_ ? QStringLiteral("Envío, Descuentos, Puntos y Cargos")
                            : QStringLiteral("Descuentos, Puntos, Propinas y Cargos");
}

QStringList ModalAjustesTicket::tabNames() const {
    QStringList out;
    for (int i = 0; i < tabBar_->count(); ++i) out << tabBar_->tabText(i);
    return out;
}

// An unknown name, or a tab this role does not have, leaves the current tab selected.
void ModalAjustesTicket::selectTab(const QString& name) {
    const int i = tabNames().indexOf(name);
    if (i >= 0) tabBar_->setCurrentIndex(i);
}

// Passes the working copy down to the tabs that exist. Anything that changes a member shown by a
// tab has to call this afterwards, since the tabs receive their inputs here.
void ModalAjustesTicket::render() {
    if (!cart_) return;
    const CartProvider& c = *cart_;
    encabezado_->setText(encabezado());
    titulo_->setText(titulo());
    // Looks at what the cart holds, not at unsaved edits: typing a tip does not bring the reset
    // button up. For a waiter only the tip counts, as that is all limpiarTodo clears for that
    // role.
    restablecer_->setVisible(esMesero_ ? c.propina() > 0 : c.tieneAjustes());
    const double subtotal = c.subtotal();
    if (tabEnvio_) {
        TabEnvioLlevar::Inputs in;
        in.tipoTarifa = tipoTarifa_;
        in.tarifaEstandar = tarifaEstandarLlevar();
        tabEnvio_->setInputs(in);
    }
    if (tabDescuentos_) {
        TabDescuentos::Inputs in;
        in.subtotal = subtotal;
        in.tipoDescuento = tipoDescuento_;
        in.cupon = cuponValidado_;
        in.cuponError = cuponError_;
        in.validandoCupon = validandoCupon_;
        tabDescuentos_->setInputs(in);
    }
    if (tabPuntos_) {
        TabPuntos::Inputs in;
        in.aplicar = aplicarPuntosLocal_;
        in.puntos = puntosACanjearLocal_;
        in.esRedondeo = esRedondeoLocal_;
        tabPuntos_->setInputs(in);
    }
    if (tabPropina_) {
        TabPropina::Inputs in;
        in.subtotal = subtotal;
        in.tipo = tipoPropina_;
        in.idEmpleado = idEmpleadoPropina_;
        in.nombreEmpleado = nombreEmpleadoPropina_;
        in.esMesero = esMesero_;
        tabPropina_->setInputs(in);
    }
    if (tabCargo_) tabCargo_->setInputs(subtotal, tipoCargo_);
}

// Checks the typed code and leaves the result in cuponValidado_ or cuponError_. It does not touch
// the cart: an accepted coupon gets there when guardarCambios runs.
QCoro::Task<> ModalAjustesTicket::validarCupon() {
    const QString codigo = cuponCtrl_->text().trimmed();
    if (codigo.isEmpty()) {
        cuponError_ = QStringLiteral("Ingresa un código de cupón");
        render();
        co_return;
    }
    // Set and rendered before the wait, so the tab can show the check in progress and the old
    // error goes away.
    validandoCupon_ = true;
    cuponError_.reset();
    render();
    // The user can close the modal while the answer is on its way. This guarded pointer is a local
    // of the coroutine, so it can still be read after the modal is destroyed.
    QPointer<ModalAjustesTicket> self(this);
    QPointer<MarketingProvider> marketing(s_.marketing);
    std::optional<Cupon> cupon;
    std::optional<QString> error;
    // With no marketing provider the lookup is skipped and the result is treated like a code that
    // was not found.
    if (marketing) {
        try {
            cupon = co_await marketing->validarCupon(codigo);
        } catch (...) {
            error = errorText(std::current_exception());
        }
    }
    // self must be tested first, because the other two conditions read members of the modal. A
    // modal that is finished but not yet deleted stops here too.
    if (!self || isFinished() || !cart_) co_return;
    validandoCupon_ = false;
    if (error) {
        // A failed lookup leaves cuponValidado_ as it was, while the rejections below clear it.
        cuponError_ = QStringLiteral("Error al validar cupón: ") + *error;
    } else if (!cupon) {
        cuponError_ = QStringLiteral("Cupón no encontrado o inactivo");
        cuponValidado_.reset();
    } else if (!cupon->esVigente()) {
        cuponError_ = QStringLiteral("El cupón ya expiró o agotó sus usos");
        cuponValidado_.reset();
    } else if (cart_->subtotal() >= cupon->compraMinima) {
        // The minimum is inclusive: for a minimum of 200, a subtotal of 200 is accepted and one of
        // 199.99 gets the message below.
        cuponValidado_ = cupon;
        cuponError_.reset();
        Haptics::light();
    } else {
        cuponError_ = QStringLiteral("Compra mínima requerida: ") + MoneyText::pesos(cupon->compraMinima, 0);
        cuponValidado_.reset();
    }
    render();
}

// Writes the working copy to the cart in a fixed order: delivery, discount, points, extra charge
// and tip. The discount goes before the points because the points are capped against the total at
// the time of their call. A waiter skips straight to the tip, so the other adjustments of the
// ticket remain as they were.
void ModalAjustesTicket::guardarCambios() {
    // Once finished, a second tap must not apply and record everything again.
    if (!cart_ || isFinished()) return;
    CartProvider& c = *cart_;
    Haptics::medium();
    if (!esMesero_) {
        // Delivery tier.
        if (mostrarTabEnvio_) {
            // Stays empty when the field holds no number, which is not the same as 0: "" passes no
            // amount, "12.5" passes 12.5. valorDe returns a plain double and could not tell the
            // two apart.
            std::optional<double> monto;
            const QString texto = costoEspecialCtrl_->text().trimmed();
            // Same rule as valorDe: text left as loaded gives back the exact number behind it.
            if (!costoEspecialCargado_.texto.isEmpty() && costoEspecialCtrl_->text() == costoEspecialCargado_.texto) {
                monto = costoEspecialCargado_.valor;
            } else {
                bool ok = false;
                const double v = texto.toDouble(&ok);
                if (ok) monto = v;
            }
            c.setTarifaEnvioTipo(tipoTarifa_, monto);
        }
        // Discount.
        const double subtotalPrevio = c.subtotal();
        // These two and the label describe the discount for the records; the cart gets its values
        // through the setters in each branch.
        double monto = 0;
        double porcentaje = 0;
        QString etiqueta;
        // Each branch also resets the kinds that were not chosen, so a discount from an earlier
        // visit does not add to the new one. Switching from a coupon to 10 percent sends (0, 10)
        // and removes the coupon.
        if (tipoDescuento_ == 0) {
            monto = valorDe(descuentoMontoCtrl_, descuentoMontoCargado_, 0);
            c.setDescuentoManual(monto, 0);
            c.setCupon(std::nullopt);
            if (monto > 0) etiqueta = MoneyText::pesos(monto, 2) + QStringLiteral(" fijo");
        } else if (tipoDescuento_ == 1) {
            porcentaje = valorDe(descuentoPorcentajeCtrl_, descuentoPorcentajeCargado_, 1);
            c.setDescuentoManual(0, porcentaje);
            c.setCupon(std::nullopt);
            if (porcentaje > 0) etiqueta = MoneyText::number(porcentaje, 0) + QStringLiteral("%");
        } else {
            // If no coupon was validated, this branch clears the manual discount and the coupon,
            // and nothing is recorded because both figures stay at 0.
            c.setDescuentoManual(0, 0);
            c.setCupon(cuponValidado_);
            if (cuponValidado_) {
                etiqueta = QStringLiteral("Cupón: ") + cuponValidado_->codigo;
                // A percentage coupon with a value of 15 gives porcentaje 15 and monto 0; other
                // types have their value recorded as an amount.
                if (cuponValidado_->tipoDescuento == QStringLiteral("porcentaje")) porcentaje = cuponValidado_->valor;
                else monto = cuponValidado_->valor;
            }
        }
        // Has to follow the setters above, because registrarDescuento reads the discount total
        // from the cart and would otherwise record the previous one. A discount of zero leaves no
        // record.
        if (monto > 0 || porcentaje > 0) registrarDescuento(tipoDescuento_, monto, porcentaje, etiqueta, subtotalPrevio);
        // Points, capped by the cart against the total of this moment.
        if (aplicarPuntosLocal_ && puntosACanjearLocal_ > 0) c.setCanjePuntos(true, esRedondeoLocal_, puntosACanjearLocal_);
        else c.setCanjePuntos(false, false, 0);
        // Extra charge.
        const QString concepto = cargoConceptoCtrl_->text().trimmed();
        // One field serves both types, and the argument position tells the cart which it is: 5 as
        // an amount goes as (5, 0), as a percentage as (0, 5).
        const double cargo = valorDe(cargoValorCtrl_, cargoCargado_, tipoCargo_);
        if (tipoCargo_ == 0) c.setCargoExtra(concepto, cargo, 0);
        else c.setCargoExtra(concepto, 0, cargo);
    }
    // Tip, for everybody.
    const double propina = valorDe(propinaValorCtrl_, propinaCargada_, tipoPropina_);
    // The tip goes with the employee it is credited to, also when the amount is 0.
    if (tipoPropina_ == 0) c.setPropinaManual(propina, 0, idEmpleadoPropina_, nombreEmpleadoPropina_);
    else c.setPropinaManual(0, propina, idEmpleadoPropina_, nombreEmpleadoPropina_);
    // Comes last, when the cart already holds everything, so whoever waits for the modal finds the
    // final state.
    finish(aplicado);
}

// Reports a discount already in the cart to two places, each skipped if its service is missing:
// the activity log and the informative alert for the admin. Both get the money really taken off
// along with the rate or amount that was asked for.
void ModalAjustesTicket::registrarDescuento(int tipo, double monto, double porcentaje, const QString& etiqueta,
                                            double subtotalPrevio) {
    const std::optional<UserProfile> perfil = s_.perfil ? s_.perfil->profile() : std::optional<UserProfile>();
    const std::optional<Empleado> activo = s_.activo ? s_.activo->empleadoActivo() : std::optional<Empleado>();
    std::optional<QString> idNegocio = perfil ? perfil->idNegocio : std::nullopt;
    // The profile's own business comes first, then the active one. Without either there is nobody
    // to attribute the event to and nothing is reported.
    if (!idNegocio && s_.perfil) idNegocio = s_.perfil->idNegocioActivo();
    if (!idNegocio) return;
    QString nombre = activo ? activo->nombre : (perfil ? perfil->nombre : QString());
    // Catches an employee or profile with a blank name as well as the absence of both.
    if (nombre.isEmpty()) nombre = QStringLiteral("Cajero en Turno");
    const QString idCajero = activo ? activo->id : (perfil ? perfil->id : QString());
    // Name, id and role all prefer the active employee over the profile, so the record describes a
    // single person.
    const QString rol = activo ? activo->rol.name() : (perfil ? perfil->rol.name() : QStringLiteral("cajero"));
    // What the ticket takes off now, after its cap at the subtotal.
    const double dinero = cart_->descuentoTotal();

    if (s_.registro) {
        RegistroActividad e;
        e.idNegocio = *idNegocio;
        e.tipoEvento = QStringLiteral("descuento_aplicado");
        e.titulo = QStringLiteral("Descuento aplicado en mostrador (") + etiqueta + QStringLiteral(")");
        e.descripcion = QStringLiteral("El cajero ") + nombre + QStringLiteral(" aplicó un descuento de ") + etiqueta +
                        QStringLiteral(" al ticket en curso.");
        e.monto = dinero;
        e.idUsuarioSolicitante = idCajero;
        e.nombreSolicitante = nombre;
        e.rolSolicitante = rol;
        e.metodoAutorizacion = QStringLiteral("pin_cajero");
        QJsonObject d;
        // The log stores the type as a word, while the alert's metadata below carries the number:
        // a percentage is "porcentaje" here and 1 there.
        d.insert(QStringLiteral("tipo_descuento"), tipo == 0   ? QStringLiteral("monto")
                                                   : tipo == 1 ? QStringLiteral("porcentaje")
                                                               : QStringLiteral("cupon"));
        d.insert(QStringLiteral("descuento_monto"), monto);
        d.insert(QStringLiteral("descuento_porcentaje"), porcentaje);
        // Only a coupon that was applied is named.
        d.insert(QStringLiteral("cupon"), tipo == 2 && cuponValidado_ ? QJsonValue(cuponValidado_->codigo) : QJsonValue());
        d.insert(QStringLiteral("subtotal_previo"), subtotalPrevio);
        e.detallesJson = d;
        s_.registro->registrarEvento(std::move(e));
    }
    if (s_.ventas) {
        QJsonObject meta;
        meta.insert(QStringLiteral("tipo_descuento"), tipo);
        meta.insert(QStringLiteral("subtotal"), subtotalPrevio);
        // Left running on its own. The coroutine copies its arguments, so it can go on after the
        // modal closes, but the repository it points to has to stay alive until it ends.
        alertarDescuento(s_.ventas, idCajero, nombre, *idNegocio,
                         QStringLiteral("Descuento ") + etiqueta + QStringLiteral(" aplicado en mostrador"), dinero, meta);
    }
}

// Writes to the cart at once and closes, without going through the working copy, so unsaved edits
// are lost as well.
void ModalAjustesTicket::limpiarTodo() {
    if (!cart_ || isFinished()) return;
    Haptics::light();
    if (esMesero_) {
        // A waiter can clear only what that role can set; discounts and charges put in by somebody
        // else stay on the ticket.
        cart_->setPropinaManual(0, 0);
    } else {
        cart_->limpiarAjustes();
        cart_->setCanjePuntos(false, false, 0);
    }
    finish(restablecido);
}

// There is nothing to undo, as this class writes to the cart only on apply or reset. The test
// keeps a second tap from finishing twice.
void ModalAjustesTicket::cancelar() {
    if (isFinished()) return;
    finish(cancelado);
}
