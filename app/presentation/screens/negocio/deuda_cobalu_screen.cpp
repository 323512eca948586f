/*
 * Loads the debt, the deposit account and the receipts of the active business, and shows them on
 * one of three stacked pages. cargarDatos writes the members and render passes them on to the
 * three cards; a realtime change of the business row updates the debt and limit and takes the same
 * way. A load counter lets the newest load win over slower earlier ones. The client, the profile
 * and the storage are held by reference and must outlive the screen.
 */
#include "presentation/screens/negocio/deuda_cobalu_screen.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "backendkit/backend_client.h"
#include "backendkit/realtime_channel.h"
#include "backendkit/realtime_client.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/negocio/negocio_estilo.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/screens/negocio/datos_bancarios_card.h"
#include "presentation/screens/negocio/deuda_resumen_card.h"
#include "presentation/screens/negocio/historial_liquidaciones_list.h"
#include "presentation/screens/negocio/modal_subir_comprobante.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pull_to_refresh.h"

using namespace Qt::StringLiterals;

namespace {
// A stored number; null or missing keeps `actual`.
double numero(const QJsonValue& v, double actual) {
    // The amount may arrive as a JSON number or as text: 12.5 and "12.5" both give 12.5, while
    // "abc" keeps `actual`.
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (ok) return d;
    }
    return actual;
}
}  // namespace

// The order at the end matters: ancho_ is set before colocar reads it, render shows the waiting
// page, and only then does the first load start. That load runs up to its first wait inside the
// constructor, so every widget must exist by then.
DeudaCobaluScreen::DeudaCobaluScreen(backendkit::BackendClient& client, ProfileProvider& perfil,
                                     R2StorageService& storage, Selector selector, QWidget* parent)
    : QWidget(parent), client_(client), perfil_(perfil), storage_(storage), selector_(std::move(selector)) {
    setObjectName(u"DeudaCobaluScreen"_s);
    setProperty("page", true);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppBarVolver(u"Deuda con Cobalu"_s, [this] { Navigator::navigatorKey()->popPage(this); }, this));
    paginas_ = new QStackedWidget(this);
    raiz->addWidget(paginas_, 1);

    // 0: the first load.
    paginas_->addWidget(negocio_estilo::paginaEspera(u"cargandoDeuda"_s, paginas_));

    // 1: the first load failed: never an empty balance in place of the real one.
    paginas_->addWidget(negocio_estilo::paginaError(u"errorDeuda"_s, u"No se pudo cargar la deuda"_s, nullptr,
                                                    [this] { cargarDatos(); }, paginas_));

    // 2: the content.
    scroll_ = new QScrollArea(paginas_);
    scroll_->setObjectName(u"contenidoDeuda"_s);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget below hands it to the scroll area once its content is in
    // place.
    lienzo_ = new QWidget;
    lienzo_->setProperty("page", true);
    auto* centro = new QHBoxLayout(lienzo_);
    centro->setContentsMargins(16, 16, 16, 24);
    auto* cuerpo = new QWidget(lienzo_);
    cuerpo->setMaximumWidth(1100);
    rejilla_ = new QGridLayout(cuerpo);
    rejilla_->setContentsMargins(0, 0, 0, 0);
    rejilla_->setHorizontalSpacing(20);
    rejilla_->setVerticalSpacing(14);
    centro->addWidget(cuerpo, 1, Qt::AlignTop);
    resumen_ = new DeudaResumenCard(cuerpo);
    bancos_ = new DatosBancariosCard([this] { abrirModalPago(); }, cuerpo);
    // The receipts' heading and list travel together between the layouts.
    columnaHistorial_ = new QWidget(cuerpo);
    auto* colHistorial = new QVBoxLayout(columnaHistorial_);
    colHistorial->setContentsMargins(0, 0, 0, 0);
    colHistorial->setSpacing(10);
    encabezado_ = new QWidget(columnaHistorial_);
    auto* filaEncabezado = new QHBoxLayout(encabezado_);
    filaEncabezado->setContentsMargins(4, 6, 0, 0);
    tituloHistorial_ = new QLabel(encabezado_);
    tituloHistorial_->setObjectName(u"tituloHistorial"_s);
    tituloHistorial_->setFont(AppTheme::current().font(15, QFont::Bold));
    filaEncabezado->addWidget(tituloHistorial_, 1);
    auto* refrescar = new QPushButton(AppIcons::refresh(), encabezado_);
    refrescar_ = refrescar;
    refrescar->setObjectName(u"refrescarDeuda"_s);
    refrescar->setToolTip(u"Refrescar"_s);
    refrescar->setAccessibleName(u"Refrescar"_s);
    refrescar->setFixedSize(36, 36);
    connect(refrescar, &QPushButton::clicked, this, [this] { cargarDatos(); });
    filaEncabezado->addWidget(refrescar);
    historial_ = new HistorialLiquidacionesList(columnaHistorial_);
    colHistorial->addWidget(encabezado_);
    colHistorial->addWidget(historial_);
    colHistorial->addStretch(1);
    scroll_->setWidget(lienzo_);
    paginas_->addWidget(scroll_);
    pull_ = new PullToRefresh(scroll_, [this]() -> QCoro::Task<> { co_await cargarDatos(); });

    ancho_ = Breakpoints::isWide(width());
    colocar();
    render();
    cargarDatos();
}

// The realtime client lives on after the screen, so the channel has to be taken out of it here.
DeudaCobaluScreen::~DeudaCobaluScreen() { quitarCanal(); }

void DeudaCobaluScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool ancho = Breakpoints::isWide(width());
    // Rearranging is worth doing only when the width crosses the breakpoint. The constructor
    // places the widgets itself, as this early return would skip a first layout that needs no
    // change.
    if (ancho == ancho_) return;
    ancho_ = ancho;
    colocar();
}

void DeudaCobaluScreen::colocar() {
    // Removing a widget from the grid leaves its parent and state alone, so the same three widgets
    // can be placed again in other cells.
    for (QWidget* w : {static_cast<QWidget*>(resumen_), static_cast<QWidget*>(bancos_), columnaHistorial_})
        rejilla_->removeWidget(w);
    rejilla_->addWidget(resumen_, 0, 0, Qt::AlignTop);
    rejilla_->addWidget(bancos_, 1, 0, Qt::AlignTop);
    if (ancho_) {
        // Two columns, 5 to 6: the balance and the account, then the receipts.
        rejilla_->addWidget(columnaHistorial_, 0, 1, 3, 1, Qt::AlignTop);
        // The receipts span rows 0 to 2 of the second column. Row 2 is empty in the first column
        // and takes the spare height, so a long list does not pull the balance and the account
        // apart.
        rejilla_->setColumnStretch(0, 5);
        rejilla_->setColumnStretch(1, 6);
        rejilla_->setRowStretch(2, 1);
        rejilla_->setHorizontalSpacing(20);
    } else {
        // A grid keeps its stretch factors and spacing after its widgets leave, so each value set
        // for the wide layout is undone here. Otherwise the empty second column would still claim
        // 6 parts of the width.
        rejilla_->setHorizontalSpacing(0);
        rejilla_->addWidget(columnaHistorial_, 2, 0, Qt::AlignTop);
        rejilla_->setColumnStretch(0, 1);
        rejilla_->setColumnStretch(1, 0);
        rejilla_->setRowStretch(2, 0);
    }
    tituloHistorial_->setText(ancho_ ? u"Comprobantes de Pago Registrados"_s : u"Historial de Comprobantes"_s);
    refrescar_->setVisible(ancho_);
}

// The page numbers follow the order in which the constructor added the pages. Waiting comes first,
// and the error page shows only while no load has ever succeeded; after that a failure leaves the
// content in view. The cards are filled even when their page is hidden, so they are right as soon
// as it turns up.
void DeudaCobaluScreen::render() {
    if (cargando_) paginas_->setCurrentIndex(0);
    else paginas_->setCurrentIndex(cargaFallida_ && !cargadoAlgunaVez_ ? 1 : 2);
    resumen_->setValores(deuda_, limite_);
    bancos_->setDatos(banco_, clabe_, titular_);
    historial_->setFilas(liquidaciones_);
}

namespace {

// What one load reads, each part only when its read answered.
struct DatosDeuda {
    std::optional<QJsonObject> negocio;
    QJsonArray ajustes;
    QJsonArray liquidaciones;
};

// The three reads in order; the first failure raises.
QCoro::Task<DatosDeuda> leerDeuda(backendkit::BackendClient& client, QString idNegocio) {
    // Works on the client and its own copy of the id, never on the screen, so it can run to its
    // end after the screen has been closed. An exception in one read skips the reads after it and
    // drops what was read before, so a caller gets all three parts or none.
    DatosDeuda d;
    d.negocio = co_await client.from(u"negocios"_s)
                    .select(u"deuda_plataforma, limite_deuda"_s)
                    .eq(u"id"_s, idNegocio)
                    .maybeSingle();
    const QStringList claves{u"cuenta_deposito_banco"_s, u"cuenta_deposito_numero"_s, u"cuenta_deposito_titular"_s};
    d.ajustes = co_await client.from(u"configuraciones_globales"_s).select(u"clave, valor"_s).in(u"clave"_s, claves);
    // At most 25 receipts are read.
    d.liquidaciones = co_await client.from(u"liquidaciones_negocio"_s)
                          .select()
                          .eq(u"id_negocio"_s, idNegocio)
                          .order(u"creado_en"_s, false)
                          .limit(25);
    co_return d;
}

}  // namespace

// Reads everything again and shows it. The constructor, the retry and refresh buttons, the pull
// gesture and a sent receipt all end up here, so several loads may overlap.
QCoro::Task<> DeudaCobaluScreen::cargarDatos() {
    QPointer<DeudaCobaluScreen> self(this);
    // Counted up before the check of the id, so that a call without an active business also makes
    // an answer still on its way go stale.
    const quint64 generacion = ++generacion_;
    const std::optional<QString> id = perfil_.idNegocioActivo();
    if (!id || id->isEmpty()) {
        cargando_ = false;
        render();
        co_return;
    }
    if (cargaFallida_ && !cargadoAlgunaVez_) {
        cargando_ = true;  // a retry of the first load waits in front again
        render();
    }
    // The client and the id are taken into locals so that nothing is read through the screen
    // during the wait, when it may be destroyed.
    backendkit::BackendClient& client = client_;
    const QString idNegocio = *id;
    std::optional<DatosDeuda> datos;
    std::optional<QString> fallo;
    try {
        datos = co_await leerDeuda(client, idNegocio);
    } catch (const std::exception& e) {
        // The failure is only noted here and dealt with after the check below, since the screen
        // may already be gone.
        fallo = errorText(e);
    }
    // self is tested first because generacion_ is a member and cannot be read once the screen is
    // destroyed. With loads 4 and 5 under way the counter stands at 5, so the answer of 4 is
    // dropped whichever comes first.
    if (!self || generacion != generacion_) co_return;
    if (datos) {
        // When no row is found the debt and the limit keep their former values. When the row is
        // there, a null debt reads as 0 and a null limit as 1000.
        if (const std::optional<QJsonObject>& fila = datos->negocio) {
            deuda_ = numero(fila->value(u"deuda_plataforma"_s), 0);
            limite_ = numero(fila->value(u"limite_deuda"_s), 1000);
        }
        for (const QJsonValue& v : datos->ajustes) {
            const QString clave = v[u"clave"_s].toString();
            const QString valor = v[u"valor"_s].toString();
            // An empty setting does not wipe the value already held, such as the initial "BBVA".
            if (valor.isEmpty()) continue;
            if (clave == u"cuenta_deposito_banco") banco_ = valor;
            else if (clave == u"cuenta_deposito_numero") clabe_ = valor;
            else if (clave == u"cuenta_deposito_titular") titular_ = valor;
        }
        liquidaciones_.clear();
        for (const QJsonValue& v : datos->liquidaciones) liquidaciones_.append(v.toObject());
        // Each good load subscribes afresh, so the channel follows the business that was just
        // read, even after the active one has changed.
        suscribirRealtime(idNegocio);
        cargaFallida_ = false;
        cargadoAlgunaVez_ = true;
    } else {
        qDebug().noquote() << "Error cargando datos de deuda cobalu: " + fallo.value_or(QString());
        cargaFallida_ = true;
        // After a good load the values stay, and the failure is said.
        if (cargadoAlgunaVez_) FloatingMessages::error(u"No se pudo cargar la deuda"_s);
    }
    cargando_ = false;
    render();
}

// canal_ is a QPointer and turns null if the channel is destroyed elsewhere, so a dead channel is
// never passed to the client. Calling this twice does no harm.
void DeudaCobaluScreen::quitarCanal() {
    if (canal_) client_.realtime().removeChannel(canal_);
    canal_ = nullptr;
}

void DeudaCobaluScreen::suscribirRealtime(const QString& idNegocio) {
    // The former channel goes first, or its updates would keep arriving beside those of the new
    // one.
    quitarCanal();
    canal_ = client_.realtime().channel(nombreCanal(idNegocio));
    backendkit::PostgresChangeFilter filtro;
    filtro.event = backendkit::ChangeEvent::Update;
    filtro.schema = u"public"_s;
    filtro.table = u"negocios"_s;
    filtro.filter = u"id=eq."_s + idNegocio;
    QPointer<DeudaCobaluScreen> self(this);
    canal_->onPostgresChanges(
        filtro,
        [self](const backendkit::PostgresChange& cambio) {
            // The callback may run after the screen is gone. A change that does not carry the debt
            // is ignored as a whole, its limit included.
            if (!self || !cambio.newRecord.contains(u"deuda_plataforma"_s)) return;
            // Here the fallback is the value on screen and not a fixed default, so a null in the
            // change does not reset the balance.
            self->deuda_ = numero(cambio.newRecord.value(u"deuda_plataforma"_s), self->deuda_);
            self->limite_ = numero(cambio.newRecord.value(u"limite_deuda"_s), self->limite_);
            self->render();
        },
        this);
    canal_->subscribe();
}

QCoro::Task<> DeudaCobaluScreen::abrirModalPago() {
    const std::optional<QString> id = perfil_.idNegocioActivo();
    // With no active business there is nobody to book the payment to, and the dialog does not
    // open.
    if (!id || id->isEmpty()) co_return;
    QPointer<DeudaCobaluScreen> self(this);
    // Every argument a named local: no temporaries inside the awaited call.
    std::function<void()> alEnviar = [self] {
        if (self) self->cargarDatos();
    };
    // A credit is not something to pay: a debt of -50 suggests 0, one of 150 suggests 150.
    const double sugerido = deuda_ > 0 ? deuda_ : 0;
    // Copied so that the move below empties the copy, and selector_ still serves the next time the
    // dialog opens.
    Selector selector = selector_;
    QString idNegocio = *id;
    co_await ModalSubirComprobante::show(this, client_, storage_, std::move(idNegocio), std::move(alEnviar), sugerido,
                                         std::move(selector));
}
