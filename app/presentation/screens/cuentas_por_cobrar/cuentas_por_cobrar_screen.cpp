/*
 * Finds a customer's credit account by phone or from the debtors dialog and shows it as cards,
 * with a bar to collect the whole debt. Searches, loads and selections go to the CreditosProvider;
 * its changed signal comes back to render(), which reads the selected account and updates the
 * page. render() calls construirCuenta() only when a text signature of the account differs from
 * the last one, so cards survive unrelated signals. The waiting steps are coroutines that hold a
 * QPointer to the screen and test it before they touch members again. Payments end in a new search
 * by phone, which refreshes what is shown.
 */
#include "presentation/screens/cuentas_por_cobrar/cuentas_por_cobrar_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/admin_deudores_list_dialog.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/cliente_info_header_card.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/deuda_consolidada_card.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/tickets_pendientes_list.h"
#include "presentation/screens/cuentas_por_cobrar/widgets/vales_efectivo_list.h"
#include "presentation/screens/erp/creditos/widgets/modal_abono_cliente.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;
using namespace CuentasComun;

// Builds the fixed parts once: title bar, search row, the three-page stack and the collect bar.
// The texts and visibility that depend on state are left to render(), called last.
CuentasPorCobrarScreen::CuentasPorCobrarScreen(AppContainer& c, QString telefonoInicial, QWidget* parent)
    : QWidget(parent), c_(c), creditos_(c.get<CreditosProvider>()), telefonoInicial_(std::move(telefonoInicial)) {
    setObjectName(u"CuentasPorCobrarScreen"_s);
    setAttribute(Qt::WA_StyledBackground);
    UiEstilo::pagina(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* barra = new QWidget(this);
    barra->setObjectName(u"cxcBarra"_s);
    barra->setAttribute(Qt::WA_StyledBackground);
    UiEstilo::propiedad(barra, "appBar", true);
    auto* fila = new QHBoxLayout(barra);
    fila->setContentsMargins(12, 10, 12, 10);
    auto* atras = new IconBtn(AppGlyphs::back(), u"Volver"_s, 40, barra);
    connect(atras, &IconBtn::clicked, this, [this] {
        if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
    });
    fila->addWidget(atras);
    auto* titulos = new QVBoxLayout;
    auto* titulo = cifra(u"Cuentas por Cobrar – Clientes"_s, AppTokens::kTextSubtitle, barra);
    // Ignored width lets the title be cut on a narrow window instead of setting the window's
    // minimum width.
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulos->addWidget(titulo);
    subtitulo_ = texto(QString(), UiEstilo::Rol::caption, barra);
    subtitulo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titulos->addWidget(subtitulo_);
    fila->addLayout(titulos, 1);
    deudores_ = new IconBtn(AppGlyphs::users(), u"Ver lista de deudores"_s, 40, barra);
    deudores_->setObjectName(u"verDeudores"_s);
    connect(deudores_, &IconBtn::clicked, this, [this] { abrirDeudores(); });
    fila->addWidget(deudores_);
    auto* refrescar = new IconBtn(AppGlyphs::refresh(), u"Actualizar cartera"_s, 40, barra);
    refrescar->setObjectName(u"actualizarCartera"_s);
    connect(refrescar, &IconBtn::clicked, this, &CuentasPorCobrarScreen::actualizarCartera);
    fila->addWidget(refrescar);
    col->addWidget(barra);

    auto* zonaBusqueda = new QHBoxLayout;
    zonaBusqueda->setContentsMargins(16, 12, 16, 12);
    barraBusqueda_ = new QWidget(this);
    barraBusqueda_->setObjectName(u"cxcBusqueda"_s);
    auto* busca = new QHBoxLayout(barraBusqueda_);
    busca->setContentsMargins(12, 6, 6, 6);
    busca->setSpacing(8);
    busca->addWidget(texto(u"+52"_s, UiEstilo::Rol::label, barraBusqueda_));
    telefono_ = new QLineEdit(telefonoInicial_, barraBusqueda_);
    telefono_->setObjectName(u"cxcTelefono"_s);
    telefono_->setPlaceholderText(u"Número telefónico (10 dígitos)"_s);
    telefono_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    telefono_->setMinimumWidth(80);
    connect(telefono_, &QLineEdit::returnPressed, this, [this] { buscarPorTelefono(); });
    // Connected after the field got its starting text, so that text cannot fire render() while
    // limpiar_ and the later widgets are still null. From here on each edit updates the clear
    // button.
    connect(telefono_, &QLineEdit::textChanged, this, [this] { render(); });
    busca->addWidget(telefono_, 1);
    limpiar_ = new IconBtn(AppGlyphs::close(), u"Limpiar"_s, 36, barraBusqueda_);
    limpiar_->setObjectName(u"cxcLimpiar"_s);
    // Emptying the field does not drop the account by itself, so the selection is reset as well
    // and the page can go back to the prompt.
    connect(limpiar_, &IconBtn::clicked, this, [this] {
        telefono_->clear();
        creditos_.seleccionarCliente(std::nullopt);
    });
    busca->addWidget(limpiar_);
    auto* consultar = new UiBoton(u"Consultar"_s, UiEstilo::Variante::primary, barraBusqueda_);
    consultar->setObjectName(u"cxcConsultar"_s);
    consultar->setTamano(UiEstilo::Tamano::small);
    connect(consultar, &QPushButton::clicked, this, [this] { buscarPorTelefono(); });
    busca->addWidget(consultar);
    zonaBusqueda->addWidget(barraBusqueda_, 1);
    col->addLayout(zonaBusqueda);

    // render() picks pages by number, so the order of the addWidget calls is fixed: 0 is the
    // progress bar, 1 the empty prompt, 2 the account. A new page belongs at the end, or the
    // numbers in render() must change too.
    contenido_ = new QStackedWidget(this);
    auto* cargando = new QWidget(contenido_);
    auto* cc = new QVBoxLayout(cargando);
    auto* progreso = new QProgressBar(cargando);
    progreso->setObjectName(u"cxcCargando"_s);
    // Equal limits of zero turn the bar into a busy indicator, as the length of a search is
    // unknown.
    progreso->setRange(0, 0);
    progreso->setMaximumWidth(200);
    progreso->setTextVisible(false);
    cc->addWidget(progreso, 0, Qt::AlignCenter);
    contenido_->addWidget(cargando);

    auto* vacio = new QWidget(contenido_);
    vacio->setObjectName(u"cxcVacio"_s);
    auto* vc = new QVBoxLayout(vacio);
    vc->addStretch(1);
    auto* icono = new UiIcono(AppGlyphs::phone(), 40, vacio);
    icono->setDisco(AppTheme::withAlpha(AppTheme::current().mutedText.rgba(), 0.1), 84);
    vc->addWidget(icono, 0, Qt::AlignHCenter);
    auto* tv = new UiTexto(u"Consulta de Crédito y Cuentas por Cobrar"_s, UiEstilo::Rol::title, vacio);
    tv->setAlignment(Qt::AlignCenter);
    vc->addWidget(tv);
    auto* ayuda = new UiTexto(u"Ingresa el número de teléfono del cliente arriba para consultar su estado de cuenta, tickets "
                              "fiados y vales."_s,
                              UiEstilo::Rol::muted, vacio);
    ayuda->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(ayuda, AppTokens::kTextLabel);
    // Wrapped texts follow the width given; they never widen a phone window.
    for (QLabel* l : {static_cast<QLabel*>(tv), static_cast<QLabel*>(ayuda)}) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    vc->addWidget(ayuda);
    explorar_ = new UiBoton(u"Explorar lista de deudores"_s, UiEstilo::Variante::secondary, vacio);
    explorar_->setObjectName(u"explorarDeudores"_s);
    // The member is held as a plain QPushButton, which has no setIcono, hence the cast back to the
    // type created two lines above.
    static_cast<UiBoton*>(explorar_)->setIcono(AppGlyphs::users());
    connect(explorar_, &QPushButton::clicked, this, [this] { abrirDeudores(); });
    vc->addWidget(explorar_, 0, Qt::AlignCenter);
    vc->addStretch(2);
    contenido_->addWidget(vacio);

    cuenta_ = new QScrollArea(contenido_);
    cuenta_->setObjectName(u"cxcCuenta"_s);
    // The canvas follows the width of the area. With the horizontal scroll bar off, anything wider
    // than the window would be out of reach, so the cards have to shrink.
    cuenta_->setWidgetResizable(true);
    cuenta_->setFrameShape(QFrame::NoFrame);
    cuenta_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contenido_->addWidget(cuenta_);
    col->addWidget(contenido_, 1);

    auto* zonaBarra = new QHBoxLayout;
    zonaBarra->setContentsMargins(16, 8, 16, 12);
    barraLiquidar_ = new QFrame(this);
    barraLiquidar_->setObjectName(u"cxcBarraLiquidar"_s);
    barraLiquidar_->setMaximumWidth(900);
    UiEstilo::propiedad(barraLiquidar_, "card", true);
    UiEstilo::elevar(barraLiquidar_, 2);
    // Kept in filaLiquidar_ so that render() can turn it: a row on wide windows, a column with the
    // button under the total on narrow ones.
    auto* bl = new QBoxLayout(QBoxLayout::LeftToRight, barraLiquidar_);
    bl->setObjectName(u"cxcBarraLiquidarFila"_s);
    bl->setContentsMargins(14, 10, 10, 10);
    auto* bt = new QVBoxLayout;
    bt->addWidget(texto(u"Total a liquidar sugerido:"_s, UiEstilo::Rol::caption, barraLiquidar_));
    totalLiquidar_ = cifra(QString(), 17, barraLiquidar_);
    totalLiquidar_->setObjectName(u"cxcTotalLiquidar"_s);
    bt->addWidget(totalLiquidar_);
    bl->addLayout(bt, 1);
    // Created without text; render() writes the amount into it whenever there is a debt to
    // collect.
    auto* cobrar = new UiBoton(QString(), UiEstilo::Variante::primary, barraLiquidar_);
    cobrar->setIcono(AppGlyphs::cash());
    cobrarTotal_ = cobrar;
    cobrarTotal_->setObjectName(u"cxcCobrarTotal"_s);
    connect(cobrarTotal_, &QPushButton::clicked, this, [this] { cobrarDeudaTotal(); });
    bl->addWidget(cobrarTotal_);
    filaLiquidar_ = bl;
    zonaBarra->addWidget(barraLiquidar_, 1);
    col->addLayout(zonaBarra);

    // The finance groups load while the user looks the customer up.
    c_.get<ErpProvider>();
    // The signals are connected only now because render() uses nearly every widget made above.
    // Profile and employee changes matter as well as credit changes, since they decide whether the
    // administrator's buttons show.
    connect(&creditos_, &CreditosProvider::changed, this, &CuentasPorCobrarScreen::render);
    connect(&c_.get<ProfileProvider>(), &ProfileProvider::changed, this, &CuentasPorCobrarScreen::render);
    connect(&c_.get<ActiveEmpleadoProvider>(), &ActiveEmpleadoProvider::changed, this, &CuentasPorCobrarScreen::render);
    // The width class must be known before the cards are laid out, as construirCuenta() chooses
    // one or two columns by it.
    ancho_ = Breakpoints::isWide(width());
    // Called directly because render() would skip it with no account selected: the empty signature
    // equals the unset property, and the scroll area would be left without a canvas.
    construirCuenta();
    render();
}

void CuentasPorCobrarScreen::setTelefonoInicial(const QString& telefono) {
    telefonoInicial_ = telefono;
    // Before the first opening the number goes into the field and alAbrir() searches for it.
    // Afterwards only the stored value changes, so text typed by the user is not overwritten. An
    // empty number leaves the field alone.
    if (!telefono.isEmpty() && !abierto_) telefono_->setText(telefono);
}

void CuentasPorCobrarScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget is shown again each time the user returns to it; the flag limits the opening load
    // to the first time.
    if (abierto_) return;
    abierto_ = true;
    // The zero timer lets the show event finish before loading starts. With this screen as
    // context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] { alAbrir(); });
}

void CuentasPorCobrarScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool ancho = Breakpoints::isWide(width());
    // Resizing sends many events, and only crossing the breakpoint changes the layout. The
    // signature in render() does not include the width, so the rebuild has to be asked for here.
    if (ancho == ancho_) return;
    ancho_ = ancho;
    construirCuenta();
    render();
}

// Starts the portfolio load without waiting for it, then searches for the number already in the
// field, if there is one. Without a business id neither step runs.
QCoro::Task<> CuentasPorCobrarScreen::alAbrir() {
    const QString id = idNegocio(c_);
    if (id.isEmpty()) co_return;
    // The load first: an account found by phone while it runs stays shown.
    creditos_.cargarCartera(id);
    if (!telefono_->text().trimmed().isEmpty()) co_await buscarPorTelefono();
}

// Looks up the number in the field and shows the busy page meanwhile. The result itself only
// decides whether the notice appears; the account displayed is read from the provider by render().
// Blank text ends it at once, with no notice.
QCoro::Task<> CuentasPorCobrarScreen::buscarPorTelefono() {
    // A trimmed copy, so the notice names the number that was searched even if the field is edited
    // during the wait.
    const QString texto = telefono_->text().trimmed();
    if (texto.isEmpty()) co_return;
    // The screen can be closed while the search runs. The pointer then turns null, and the
    // coroutine leaves before it touches a deleted member.
    QPointer<CuentasPorCobrarScreen> self(this);
    buscando_ = true;
    render();
    const std::optional<CreditoCliente> r = co_await creditos_.buscarClientePorTelefono(idNegocio(c_), texto);
    if (!self) co_return;
    // Cleared before render(), which would otherwise keep the busy page up.
    buscando_ = false;
    render();
    if (!r) avisoGris(u"No se encontraron registros ni deudas para el teléfono "_s + texto + u"."_s);
}

void CuentasPorCobrarScreen::actualizarCartera() {
    // Uses the profile's business alone, without falling back to the loaded record as the search
    // does. An empty id stops the refresh.
    const QString id = idNegocioPerfil(c_);
    if (id.isEmpty()) return;
    creditos_.cargarCartera(id);
    // The search is started and not awaited, so it can overlap the portfolio load.
    if (!telefono_->text().trimmed().isEmpty()) buscarPorTelefono();
}

// Opens the debtors list and waits for it to close. The dialog returns only accepted or rejected;
// the chosen account is left in the provider, where this method and render() pick it up.
QCoro::Task<> CuentasPorCobrarScreen::abrirDeudores() {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return;
    QPointer<CuentasPorCobrarScreen> self(this);
    const int r = co_await nav->showDialog(new AdminDeudoresListDialog(creditos_, window()));
    if (!self || r != QDialog::Accepted) co_return;
    const std::optional<CreditoCliente>& elegido = creditos_.clienteSeleccionado();
    if (elegido && elegido->clienteTelefono) {
        // Blocks textChanged so that copying the phone into the field does not run render() by
        // itself; the explicit call below does it once. An account without a phone leaves the
        // field as it was.
        const QSignalBlocker b(telefono_);
        telefono_->setText(*elegido->clienteTelefono);
        render();
    }
}

QCoro::Task<> CuentasPorCobrarScreen::cobrarDeudaTotal() {
    // A copy, not a reference: the provider's selection may change while the payment dialog is
    // open.
    const std::optional<CreditoCliente> cuenta = creditos_.clienteSeleccionado();
    if (!cuenta) co_return;
    QPointer<CuentasPorCobrarScreen> self(this);
    const bool guardado = co_await ModalAbonoCliente::abrir(c_, this, *cuenta, std::nullopt);
    // A saved payment changes the balance, so the account is fetched again by the phone in the
    // field. A cancelled one leaves the page as it is.
    if (self && guardado) co_await buscarPorTelefono();
}

// Builds a new canvas with the four cards for the selected account and swaps it into the scroll
// area. Without an account the canvas is empty.
void CuentasPorCobrarScreen::construirCuenta() {
    QPointer<CuentasPorCobrarScreen> self(this);
    // Handed to the cards that can change the account. It holds a guarded pointer, so a late call
    // after the screen has gone does nothing.
    const Refrescar refrescar = [self] {
        if (self) self->buscarPorTelefono();
    };
    // Has no parent yet; setWidget() below makes the scroll area its owner.
    auto* lienzo = new QWidget;
    lienzo->setObjectName(u"cxcLienzo"_s);
    const std::optional<CreditoCliente>& sel = creditos_.clienteSeleccionado();
    if (sel) {
        auto* info = new ClienteInfoHeaderCard(c_, *sel, lienzo);
        auto* deuda = new DeudaConsolidadaCard(c_, *sel, refrescar, lienzo);
        auto* vales = new ValesEfectivoList(c_, *sel, refrescar, lienzo);
        auto* tickets = new TicketsPendientesList(c_, *sel, refrescar, lienzo);
        if (ancho_) {
            auto* fila = new QHBoxLayout(lienzo);
            fila->setContentsMargins(16, 4, 16, 16);
            fila->setSpacing(16);
            auto* izq = new QVBoxLayout;
            izq->addWidget(info);
            izq->addWidget(deuda);
            izq->addStretch(1);
            auto* der = new QVBoxLayout;
            der->addWidget(vales);
            der->addWidget(tickets);
            der->addStretch(1);
            // The stretches share the width 5 to 6: with 1100 pixels left after margins and
            // spacing, the summary side gets about 500 and the vouchers and tickets about 600.
            fila->addLayout(izq, 5);
            fila->addLayout(der, 6);
        } else {
            auto* lista = new QVBoxLayout(lienzo);
            lista->setContentsMargins(12, 4, 12, 12);
            lista->setSpacing(12);
            for (QWidget* w : {static_cast<QWidget*>(info), static_cast<QWidget*>(deuda), static_cast<QWidget*>(vales),
                               static_cast<QWidget*>(tickets)})
                lista->addWidget(w);
            lista->addStretch(1);
        }
    }
    // setWidget() would delete the old canvas on the spot, perhaps while one of its cards is still
    // running the click that led here. Taking it out first and using deleteLater() puts that off
    // until control is back in the event loop.
    QWidget* anterior = cuenta_->takeWidget();
    cuenta_->setWidget(lienzo);
    if (anterior) anterior->deleteLater();
}

// Brings the whole page in line with the provider, the role, the width and the phone field. It can
// be called at any time after construction and is the one place that picks the visible page.
void CuentasPorCobrarScreen::render() {
    const bool admin = esAdmin(c_);
    subtitulo_->setText(ancho_ ? u"Estado de cuenta, tickets pendientes y saldos en tiempo real"_s
                               : u"Consulta de saldos y créditos"_s);
    deudores_->setVisible(admin);
    explorar_->setVisible(admin);
    // QWIDGETSIZE_MAX is Qt's value for no limit, so it lifts the 720 cap after the window has
    // been narrowed.
    barraBusqueda_->setMaximumWidth(ancho_ ? 720 : QWIDGETSIZE_MAX);
    filaLiquidar_->setDirection(ancho_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    limpiar_->setVisible(!telefono_->text().isEmpty());
    const std::optional<CreditoCliente>& sel = creditos_.clienteSeleccionado();
    // The cards follow the held account.
    const QString firma = sel ? sel->clave + u'|' + QString::number(sel->totalDeudaConsolidada(), 'g', 12) + u'|' +
                                    QString::number(sel->limiteCredito.value_or(-1), 'g', 12) + u'|' +
                                    QString::number(sel->deudas.size()) + u'|' + QString::number(sel->vales.size()) +
                                    u'|' + sel->clienteNombre + u'|' + (admin ? u"a"_s : u"c"_s)
                              : QString();
    // The last signature lives in a dynamic property of the screen; until it is first set it reads
    // as empty, the same as no account.
    if (firma != property("firmaCuenta").toString()) {
        setProperty("firmaCuenta", firma);
        construirCuenta();
    }
    // A portfolio reload behind a shown account keeps the account on screen.
    if (buscando_ || (creditos_.isLoading() && !sel))
        contenido_->setCurrentIndex(0);
    else
        contenido_->setCurrentIndex(sel ? 2 : 1);
    // The cent of tolerance keeps rounding leftovers in a double from counting as debt: 0.005
    // hides the bar, 0.02 shows it.
    const bool conDeuda = sel && sel->totalDeudaConsolidada() > 0.01;
    barraLiquidar_->setVisible(conDeuda);
    if (conDeuda) {
        // Formatted once so that the label and the button show the same amount.
        const QString total = moneda(sel->totalDeudaConsolidada());
        totalLiquidar_->setText(total + u" MXN"_s);
        cobrarTotal_->setText(u"Cobrar Deuda Total ("_s + total + u")"_s);
    }
}
