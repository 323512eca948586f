#include "presentation/screens/erp/creditos/erp_credito_detalle_screen.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/creditos/modal_movimiento_empleado.h"
#include "presentation/screens/erp/erp_scroll_centrado.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/pull_to_refresh.h"

using namespace Qt::StringLiterals;

namespace {
QLabel* texto(const QString& t, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    l->setStyleSheet(AppPalette::hoja(u"QLabel{"_s + estilo + u"}"_s));
    return l;
}
QFrame* tarjeta(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(u"tarjetaCredito"_s);
    f->setStyleSheet(AppPalette::hoja(u"#tarjetaCredito{background:@white;border:1px solid @slate200;border-radius:14px;}"
                                      "#tarjetaCredito QLabel{background:transparent;}"_s));
    return f;
}
}  // namespace

QString ErpCreditoDetalleScreen::etiquetaSubtipo(const QString& s) {
    if (s == u"prestamo") return u"Préstamo"_s;
    if (s == u"consumo") return u"Consumo POS"_s;
    if (s == u"deduccion_nomina") return u"Deducción Nómina"_s;
    return u"Abono Ventanilla"_s;
}

ErpCreditoDetalleScreen::ErpCreditoDetalleScreen(AppContainer& container, EmpleadoCartera empleado, QWidget* parent)
    : QWidget(parent), c_(container), inicial_(std::move(empleado)) {
    setObjectName(u"ErpCreditoDetalleScreen"_s);
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    barra_ = new AppBarVolver(inicial_.nombre, [this] {
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
    }, this);
    barra_->columna()->setContentsMargins(8, 8, 12, 8);
    raiz->addWidget(barra_);
    auto* centro = new ErpScrollCentrado(this);
    cuerpo_ = centro->layout();
    raiz->addWidget(centro, 1);
    pull_ = new PullToRefresh(centro, [this]() -> QCoro::Task<> {
        const std::optional<UserProfile>& p = c_.get<ProfileProvider>().profile();
        const QString id = p ? p->idNegocio.value_or(QString()) : QString();
        CreditosProvider& creditos = c_.get<CreditosProvider>();
        if (!id.isEmpty()) co_await creditos.cargarCartera(id);
    });
    connect(&c_.get<CreditosProvider>(), &CreditosProvider::changed, this, &ErpCreditoDetalleScreen::render);
    render();
}

EmpleadoCartera ErpCreditoDetalleScreen::actual() const {
    for (const EmpleadoCartera& e : c_.get<CreditosProvider>().carteraEmpleados())
        if (e.id == inicial_.id) return e;
    return inicial_;
}

void ErpCreditoDetalleScreen::render() {
    const EmpleadoCartera e = actual();
    barra_->titulo()->setText(e.nombre);
    if (contenido_) {
        contenido_->hide();
        contenido_->deleteLater();
    }
    contenido_ = new QWidget(cuerpo_->parentWidget());
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(0, 0, 0, 24);
    col->setSpacing(10);
    QFrame* cab = tarjeta(contenido_);
    auto* cl = new QVBoxLayout(cab);
    cl->setContentsMargins(16, 14, 16, 14);
    auto* fila = new QHBoxLayout;
    auto* nombres = new QVBoxLayout;
    nombres->addWidget(texto(e.nombre, u"font-size:18px;font-weight:700;color:@gray900;"_s, cab));
    QString puesto = u"Puesto: "_s + e.rol.value_or(u"Staff"_s).toUpper();
    if (e.telefono) puesto += u" · Tel: "_s + *e.telefono;
    nombres->addWidget(texto(puesto, u"color:@slate500;"_s, cab));
    fila->addLayout(nombres, 1);
    auto* nuevo = new QPushButton(u"Nuevo Movimiento"_s, cab);
    nuevo->setObjectName(u"nuevoMovimiento"_s);
    nuevo->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@primary;color:@white;border:none;border-radius:10px;padding:8px 14px;font-weight:700;}"_s));
    connect(nuevo, &QPushButton::clicked, this, [this] {
        ModalMovimientoEmpleado::show(this, {c_.get<CreditosProvider>(), c_.get<ErpProvider>(), c_.get<CortesCajaProvider>(),
                                             c_.get<ProfileProvider>()},
                                      actual());
    });
    fila->addWidget(nuevo, 0, Qt::AlignTop);
    cl->addLayout(fila);
    const bool deuda = e.tieneDeuda();
    cl->addWidget(texto(u"Saldo Deudor Actual"_s, u"color:@slate500;font-size:12px;"_s, cab));
    auto* saldo = texto(Money::formatGrouped(std::max(0.0, e.saldo())),
                        deuda ? u"font-size:26px;font-weight:800;color:@danger;"_s : u"font-size:26px;font-weight:800;color:@success;"_s, cab);
    saldo->setObjectName(u"saldo"_s);
    cl->addWidget(saldo);
    auto* badges = new QHBoxLayout;
    auto badge = [&](const QString& etq, double v, const QString& color) {
        badges->addWidget(texto(u"<small>%1</small><br><b style='color:%2'>%3</b>"_s.arg(etq, AppPalette::hoja(color),
                                                                                        Money::formatGrouped(v)),
                                u"background:@slate50;border-radius:8px;padding:6px;"_s, cab), 1);
    };
    badge(u"Préstamos"_s, e.totalPrestamos(), u"@amber700"_s);
    badge(u"Consumos"_s, e.totalConsumos(), u"@primary"_s);
    badge(u"Abonado"_s, e.totalAbonos, u"@success"_s);
    cl->addLayout(badges);
    col->addWidget(cab);
    col->addWidget(texto(u"Historial de Movimientos (%1)"_s.arg(e.movimientos.size()),
                         u"color:@slate500;font-weight:700;"_s, contenido_));
    if (e.movimientos.isEmpty())
        col->addWidget(texto(u"No hay movimientos registrados para este colaborador."_s,
                             u"color:@slate500;background:@slate50;border:1px dashed @slate300;border-radius:12px;padding:18px;"_s,
                             contenido_));
    for (const CreditoEmpleado& m : e.movimientos) {
        QFrame* f = tarjeta(contenido_);
        f->setObjectName(u"tarjetaCredito"_s);
        auto* fl = new QHBoxLayout(f);
        fl->setContentsMargins(12, 10, 12, 10);
        auto* tx = new QVBoxLayout;
        tx->addWidget(texto(etiquetaSubtipo(m.subtipo) + u" · "_s + QLocale().toString(m.fecha, u"dd/MM/yyyy hh:mm a"_s), u"color:@slate500;font-size:12px;"_s, f));
        tx->addWidget(texto(m.concepto, u"color:@gray900;font-weight:600;"_s, f));
        if (m.notas && !m.notas->isEmpty()) tx->addWidget(texto(*m.notas, u"color:@slate500;font-style:italic;"_s, f));
        fl->addLayout(tx, 1);
        fl->addWidget(texto((m.esCargo() ? u"+ "_s : u"- "_s) + Money::formatGrouped(m.monto),
                            m.esCargo() ? u"color:@amber700;font-weight:800;"_s : u"color:@success;font-weight:800;"_s, f));
        auto* borrar = new QToolButton(f);
        borrar->setObjectName(u"eliminarMovimiento"_s);
        borrar->setText(u"🗑"_s);
        borrar->setToolTip(u"Eliminar movimiento"_s);
        borrar->setStyleSheet(AppPalette::hoja(u"QToolButton{border:none;color:@danger;}"_s));
        connect(borrar, &QToolButton::clicked, this, [this, m] { confirmarEliminar(m); });
        fl->addWidget(borrar);
        col->addWidget(f);
    }
    col->addStretch(1);
    cuerpo_->addWidget(contenido_);
}

QCoro::Task<> ErpCreditoDetalleScreen::confirmarEliminar(CreditoEmpleado m) {
    QPointer<ErpCreditoDetalleScreen> self(this);
    const bool si = co_await DialogoConfirmarEliminar::preguntar(
        this, u"¿Eliminar movimiento?"_s,
        u"Se eliminará el movimiento de "_s + Money::formatGrouped(m.monto) + u" ("_s + m.concepto + u") para "_s +
            actual().nombre + u"."_s);
    if (!self || !si) co_return;
    try {
        co_await c_.get<CreditosProvider>().eliminarMovimientoEmpleado(m.idCredito, m.idNegocio);
    } catch (...) {
        // Not reported: the movement stays listed until the next reload.
    }
}
