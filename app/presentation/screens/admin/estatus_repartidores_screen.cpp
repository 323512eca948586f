#include "presentation/screens/admin/estatus_repartidores_screen.h"

#include <QCoro/QCoroSignal>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/admin/dialogo_desconexion_repartidor.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;

EstatusRepartidoresScreen::EstatusRepartidoresScreen(backendkit::BackendClient& client, QString idUsuario,
                                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"EstatusRepartidoresScreen"_s);
    setProperty("page", true);
    provider_ = std::make_unique<EstatusRepartidoresProvider>(client, std::move(idUsuario),
                                                              [](const QString& texto, const QString& tipo) {
                                                                  if (tipo == u"error") FloatingMessages::error(texto);
                                                                  else if (tipo == u"exito") FloatingMessages::success(texto);
                                                                  else FloatingMessages::info(texto);
                                                              });
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    auto* titulo = new QLabel(u"Estatus de repartidores"_s, this);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    estado_ = new QLabel(this);
    estado_->setProperty("role", u"muted"_s);
    col->addWidget(estado_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* cuerpo = new QWidget(scroll);
    cuerpo->setMaximumWidth(720);
    filas_ = new QVBoxLayout(cuerpo);
    filas_->setContentsMargins(0, 0, 0, 0);
    filas_->setSpacing(AppTheme::kSpaceS);
    filas_->setAlignment(Qt::AlignTop);
    scroll->setWidget(cuerpo);
    col->addWidget(scroll, 1);
    connect(provider_.get(), &EstatusRepartidoresProvider::changed, this, &EstatusRepartidoresScreen::render);
    render();
    QPointer<EstatusRepartidoresScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->provider_->iniciar();
    });
}

EstatusRepartidoresScreen::~EstatusRepartidoresScreen() = default;

void EstatusRepartidoresScreen::render() {
    const EstatusRepartidoresState& s = provider_->state();
    estado_->setText(s.cargando ? u"Cargando repartidores…"_s
                     : s.repartidores.isEmpty() ? u"Tu flotilla aún no tiene repartidores."_s
                                                : QString::number(s.repartidores.size()) + u" repartidores"_s);
    IdentificarClientePiezas::vaciar(filas_);
    for (const RepartidorFlotilla& r : s.repartidores) {
        auto* fila = new QFrame(filas_->parentWidget());
        fila->setObjectName(u"repartidor_"_s + r.id);
        fila->setProperty("card", true);
        fila->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(fila);
        row->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
        QString detalle = r.telefono.isEmpty() ? r.email : r.telefono;
        detalle += (detalle.isEmpty() ? QString() : u" · "_s) + (r.activo() ? u"Con acceso"_s : u"Sin acceso"_s);
        if (!r.activo() && r.motivoDesconexion) detalle += u" · "_s + *r.motivoDesconexion;
        auto* texto = new QLabel(u"<b>"_s + r.nombre.toHtmlEscaped() + u"</b><br>"_s + detalle.toHtmlEscaped(), fila);
        texto->setWordWrap(true);
        row->addWidget(texto, 1);
        auto* sw = new ToggleSwitch(fila);
        sw->setObjectName(u"acceso_"_s + r.id);
        sw->setOn(r.activo());
        connect(sw, &ToggleSwitch::toggleRequested, this, [this, r](bool quiere) { cambiar(r, quiere); });
        row->addWidget(sw);
        filas_->addWidget(fila);
    }
}

QCoro::Task<> EstatusRepartidoresScreen::cambiar(RepartidorFlotilla r, bool activar) {
    QPointer<EstatusRepartidoresScreen> self(this);
    const std::optional<PedidoActivoRepartidor> pedido = co_await provider_->intentarCambiarAcceso(r.id, activar);
    if (!self || !pedido) co_return;
    auto* dialogo = new DialogoDesconexionRepartidor(r.nombre, pedido->folio, window());
    QPointer<DialogoDesconexionRepartidor> guard(dialogo);
    int code = QDialog::Rejected;
    if (Navigator* nav = Navigator::navigatorKey()) {
        code = co_await nav->showDialog(dialogo);
    } else {
        dialogo->open();
        code = co_await qCoro(dialogo, &QDialog::finished);
    }
    if (!self || code != QDialog::Accepted || !guard) co_return;
    const QString motivo = guard->motivo();
    co_await provider_->aplicarEstado(r.id, false, motivo);
}
