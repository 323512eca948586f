/*
 * Shows one employee's credit account in full: balance, totals and the list of movements, with
 * actions to add or delete one. The screen keeps the account it was opened with, but render() asks
 * actual() for the provider's current entry with the same id and rebuilds the content from it. The
 * provider's changed signal triggers render(), so the refresh gesture and the delete action only
 * call the provider and never touch the widgets. Deleting runs as a coroutine that waits for a
 * confirmation, during which the screen may be closed.
 */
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
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/creditos/modal_movimiento_empleado.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_columna_desplazable.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {
// Wrapping is on for every text made here, so a long name, concept or note takes more lines
// instead of forcing the column wider.
QLabel* texto(const QString& t, QRgb color, int px, int peso, QWidget* parent) {
    auto* l = new UiTextoColor(t, QColor::fromRgba(color), parent);
    l->setWordWrap(true);
    UiEstilo::fuente(l, px, peso);
    return l;
}
// A text on a faint box.
QWidget* enCaja(QLabel* l, QRgb fondo, QRgb borde, int relleno, QWidget* parent) {
    // A border of 0 means none: it becomes an invalid QColor, not a transparent black one. The
    // corner follows the padding, so the badges with 6 get 8 and the empty-list notice with 18
    // gets 12.
    auto* caja = new UiSuperficie(QColor::fromRgba(fondo), borde ? QColor::fromRgba(borde) : QColor(), relleno > 10 ? 12 : 8, parent);
    auto* v = new QVBoxLayout(caja);
    v->setContentsMargins(relleno, relleno, relleno, relleno);
    // The label arrives with another parent and moves into the box, which from then on owns and
    // deletes it.
    l->setParent(caja);
    v->addWidget(l);
    return caja;
}
UiSuperficie* tarjeta(QWidget* parent) {
    auto* f = new UiSuperficie(QColor::fromRgba(AppPalette::kWhite), QColor::fromRgba(AppPalette::kSlate200), 14, parent);
    f->setObjectName(u"tarjetaCredito"_s);
    return f;
}
}  // namespace

// Matches the stored subtype exactly, including case. Whatever matches none of the three, an empty
// string included, is labelled as a counter payment.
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
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    barra_ = new AppBarVolver(inicial_.nombre, [this] {
        // Does nothing when there is no navigator or no page to go back to.
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
    }, this);
    barra_->columna()->setContentsMargins(8, 8, 12, 8);
    barra_->titulo()->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long name never widens the window
    raiz->addWidget(barra_);
    auto* centro = new UiColumnaDesplazable(this);
    centro->setAnchoSegunVentana();
    centro->columna()->setContentsMargins(16, 14, 16, 16);
    cuerpo_ = centro->columna();
    raiz->addWidget(centro, 1);
    // Without a profile or a business id the id is empty and the gesture ends without loading
    // anything. The lambda does not redraw; that is left to the changed connection below.
    pull_ = new PullToRefresh(centro, [this]() -> QCoro::Task<> {
        const std::optional<UserProfile>& p = c_.get<ProfileProvider>().profile();
        const QString id = p ? p->idNegocio.value_or(QString()) : QString();
        CreditosProvider& creditos = c_.get<CreditosProvider>();
        if (!id.isEmpty()) co_await creditos.cargarCartera(id);
    });
    // Passing this as the context ends the connection when the screen is destroyed. The first
    // render() comes after barra_ and cuerpo_ are set, because it uses both.
    connect(&c_.get<CreditosProvider>(), &CreditosProvider::changed, this, &ErpCreditoDetalleScreen::render);
    render();
}

// Searches the provider's list by id and returns a copy, so the result stays valid if that list is
// replaced later. When the employee is not in the list, for example before it is loaded, the
// account given at opening is used.
EmpleadoCartera ErpCreditoDetalleScreen::actual() const {
    for (const EmpleadoCartera& e : c_.get<CreditosProvider>().carteraEmpleados())
        if (e.id == inicial_.id) return e;
    return inicial_;
}

// Rebuilds the whole content on each call instead of updating labels, so no pointer to a widget
// inside it may be kept between calls.
void ErpCreditoDetalleScreen::render() {
    const EmpleadoCartera e = actual();
    barra_->titulo()->setText(e.nombre);
    if (contenido_) {
        // The old content may hold the button whose click led here, so it is deleted later from
        // the event loop and not at once. Hiding it first keeps it from showing beside the new
        // content in the meantime.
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
    nombres->addWidget(texto(e.nombre, AppPalette::kGray900, AppTokens::kTextTitle, QFont::Bold, cab));
    QString puesto = u"Puesto: "_s + e.rol.value_or(u"Staff"_s).toUpper();
    if (e.telefono) puesto += u" · Tel: "_s + *e.telefono;
    nombres->addWidget(texto(puesto, AppPalette::kSlate500, AppTokens::kTextBody, QFont::Normal, cab));
    fila->addLayout(nombres, 1);
    auto* nuevo = new UiBoton(u"Nuevo Movimiento"_s, UiEstilo::Variante::primary, cab);
    nuevo->setObjectName(u"nuevoMovimiento"_s);
    UiEstilo::tamano(nuevo, UiEstilo::Tamano::small);
    connect(nuevo, &QPushButton::clicked, this, [this] {
        // Calls actual() at the moment of the click, so the dialog gets the provider's current
        // entry and not the one this render() drew.
        ModalMovimientoEmpleado::show(this, {c_.get<CreditosProvider>(), c_.get<ErpProvider>(), c_.get<CortesCajaProvider>(),
                                             c_.get<ProfileProvider>()},
                                      actual());
    });
    fila->addWidget(nuevo, 0, Qt::AlignTop);
    cl->addLayout(fila);
    const bool deuda = e.tieneDeuda();
    cl->addWidget(texto(u"Saldo Deudor Actual"_s, AppPalette::kSlate500, 12, QFont::Normal, cab));
    // A negative balance, say -50, is shown as zero; the colour comes from tieneDeuda() and not
    // from the printed amount.
    auto* saldo = texto(Formato::dinero(std::max(0.0, e.saldo())), deuda ? AppTheme::kDanger : AppTheme::kSuccess, 26, QFont::ExtraBold, cab);
    saldo->setObjectName(u"saldo"_s);
    cl->addWidget(saldo);
    auto* badges = new QHBoxLayout;
    // Captures by reference, which is fine only because it is called within this render() and
    // never stored. The box is created around the caption, then the amount is moved in and
    // appended below it.
    auto badge = [&](const QString& etq, double v, QRgb color) {
        QLabel* valor = texto(Formato::dinero(v), color, AppTokens::kTextBody, QFont::Bold, cab);
        QWidget* caja = enCaja(texto(etq, AppPalette::kGray900, AppTokens::kTextCaption, QFont::Normal, cab),
                               AppPalette::kSlate50, 0, 6, cab);
        valor->setParent(caja);
        caja->layout()->addWidget(valor);
        badges->addWidget(caja, 1);
    };
    badge(u"Préstamos"_s, e.totalPrestamos(), AppPalette::kAmber700);
    badge(u"Consumos"_s, e.totalConsumos(), AppTheme::kPrimaryBlue);
    badge(u"Abonado"_s, e.totalAbonos, AppTheme::kSuccess);
    cl->addLayout(badges);
    col->addWidget(cab);
    col->addWidget(texto(u"Historial de Movimientos (%1)"_s.arg(e.movimientos.size()), AppPalette::kSlate500, AppTokens::kTextBody,
                         QFont::Bold, contenido_));
    if (e.movimientos.isEmpty())
        col->addWidget(enCaja(texto(u"No hay movimientos registrados para este colaborador."_s, AppPalette::kSlate500,
                                    AppTokens::kTextBody, QFont::Normal, contenido_),
                              AppPalette::kSlate50, AppPalette::kSlate300, 18, contenido_));
    for (const CreditoEmpleado& m : e.movimientos) {
        UiSuperficie* f = tarjeta(contenido_);
        f->setObjectName(u"tarjetaCredito"_s);
        auto* fl = new QHBoxLayout(f);
        fl->setContentsMargins(12, 10, 12, 10);
        auto* tx = new QVBoxLayout;
        tx->addWidget(texto(etiquetaSubtipo(m.subtipo) + u" · "_s + Formato::fechaHora(m.fecha), AppPalette::kSlate500, 12, QFont::Normal, f));
        tx->addWidget(texto(m.concepto, AppPalette::kGray900, AppTokens::kTextBody, QFont::DemiBold, f));
        if (m.notas && !m.notas->isEmpty()) {
            QLabel* notas = texto(*m.notas, AppPalette::kSlate500, AppTokens::kTextBody, QFont::Normal, f);
            QFont cursiva = notas->font();
            cursiva.setItalic(true);
            notas->setFont(cursiva);
            tx->addWidget(notas);
        }
        fl->addLayout(tx, 1);
        // A charge gets "+ " in amber and a payment "- " in the success colour, so a loan of 200
        // reads as "+ " followed by the formatted 200.
        fl->addWidget(texto((m.esCargo() ? u"+ "_s : u"- "_s) + Formato::dinero(m.monto), m.esCargo() ? AppPalette::kAmber700 : AppTheme::kSuccess,
                            AppTokens::kTextBody, QFont::ExtraBold, f));
        auto* borrar = new UiBoton(QString(), UiEstilo::Variante::text, f);
        borrar->setObjectName(u"eliminarMovimiento"_s);
        borrar->setIcono(AppGlyphs::trash());
        borrar->setToolTip(u"Eliminar movimiento"_s);
        borrar->setAccessibleName(u"Eliminar movimiento"_s);
        UiEstilo::tono(borrar, UiEstilo::Tono::danger);
        UiEstilo::compacto(borrar);
        // The movement is captured by value: the loop variable refers into the local copy e, which
        // is gone by the time the button is clicked. The returned task is dropped on purpose,
        // since a QCoro task starts at once and runs on without being awaited.
        connect(borrar, &QPushButton::clicked, this, [this, m] { confirmarEliminar(m); });
        fl->addWidget(borrar);
        col->addWidget(f);
    }
    // Takes up the spare height so that a short list stays at the top.
    col->addStretch(1);
    cuerpo_->addWidget(contenido_);
}

// Takes the movement by value so that it lives in the coroutine frame across the waits; a
// reference could dangle once the click handler returns or render() discards the button.
QCoro::Task<> ErpCreditoDetalleScreen::confirmarEliminar(CreditoEmpleado m) {
    QPointer<ErpCreditoDetalleScreen> self(this);
    const bool si = co_await DialogoConfirmarEliminar::preguntar(
        this, u"¿Eliminar movimiento?"_s,
        u"Se eliminará el movimiento de "_s + Money::formatGrouped(m.monto) + u" ("_s + m.concepto + u") para "_s +
            actual().nombre + u"."_s);
    // The screen can be destroyed while the dialog is open, so self is tested before c_ is used.
    // Nothing after the next wait touches a member; code added there would need to test self
    // again.
    if (!self || !si) co_return;
    try {
        co_await c_.get<CreditosProvider>().eliminarMovimientoEmpleado(m.idCredito, m.idNegocio);
    } catch (...) {
        // Not reported: the movement stays listed until the next reload.
    }
}
