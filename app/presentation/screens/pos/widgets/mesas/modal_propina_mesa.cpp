/*
 * Collects a tip for one order and writes it through PedidosProvider. The constructor builds the
 * widgets and settles who may receive the tip, then setTipo fills the quick-value buttons and
 * render shows the result. From then on each change follows one path: tipo_, the field's text or
 * guardando_ changes first, and render then recomputes the widgets from them. guardar awaits the
 * write, stores the updated order in resultado_ and closes the modal, in that order, because show
 * reads resultado_ once the presentation ends.
 */
#include "presentation/screens/pos/widgets/mesas/modal_propina_mesa.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "domain/errors/error_text.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/pedidos/pedidos_provider.h"
#include "presentation/screens/pos/widgets/mesas/tareas_plano.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"

using namespace Qt::StringLiterals;

namespace {

QString dineroPropina(double v) { return Formato::dinero(v); }

// A small pill button: blue while chosen, grey otherwise.
UiBoton* chip(const QString& texto, QWidget* parent) {
    auto* b = new UiBoton(texto, UiEstilo::Variante::secondary, parent);
    b->setTamano(UiEstilo::Tamano::small);
    return b;
}

// The members that hold these buttons are typed QPushButton*, so the cast holds only for buttons
// made by chip(). Passing another kind of button would be undefined behaviour.
void marcarChip(QPushButton* b, bool activo) {
    static_cast<UiBoton*>(b)->setVariante(activo ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary);
}

// The switch has no default, which lets the compiler warn when a role is added without a label. A
// value outside the enum gives an empty label.
QString etiquetaRol(UserRole rol) {
    switch (rol) {
    case UserRole::admin: return u"Administrador"_s;
    case UserRole::cajero: return u"Cajero"_s;
    case UserRole::mesero: return u"Mesero"_s;
    case UserRole::cocinero: return u"Cocina"_s;
    case UserRole::repartidor: return u"Repartidor"_s;
    case UserRole::cliente: return u"Cliente"_s;
    case UserRole::superAdmin: return u"Super Admin"_s;
    case UserRole::autoservicio: return u"Autoservicio"_s;
    case UserRole::fleetManager: return u"Administrador de Flotilla"_s;
    case UserRole::fleetManagerPending: return u"Solicitud Flotilla Pendiente"_s;
    case UserRole::fleetOperator: return u"Operador de Flotilla"_s;
    }
    return QString();
}


}  // namespace

double ModalPropinaMesa::calcularPropina(const QString& texto, Tipo tipo, const Venta& venta) {
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    if (!ok || valor <= 0) return 0;
    if (tipo == Tipo::monto) return valor;
    // With a subtotal of 200, "10" as a percentage gives 20; with a subtotal of 0 and a total of
    // 150 it gives 15. The result is not rounded.
    const double base = venta.subtotal > 0 ? venta.subtotal : venta.total;
    return base * valor / 100.0;
}

double ModalPropinaMesa::calcularNuevoTotal(const Venta& venta, double propina) {
    // Taking out the old tip first keeps successive edits from adding up: a total of 230 that
    // includes a tip of 30 becomes 220 with a new tip of 20, and 200 with a tip of 0. The inner
    // clamp stops an old tip larger than the total from eating into the new one.
    const double sinPropina = std::max(0.0, venta.total - venta.propina);
    return std::max(0.0, sinPropina + propina);
}

QString ModalPropinaMesa::filtrarValor(const QString& texto) {
    // The match is anchored at the start, so it keeps the longest valid beginning: "12.345" gives
    // "12.34", "1.2.3" gives "1.2", and ".5" gives an empty text because a digit must come first.
    // "5." is kept so that decimals can still be typed.
    static const QRegularExpression kValor(u"^\\d+\\.?\\d{0,2}"_s);
    const QRegularExpressionMatch m = kValor.match(texto);
    return m.hasMatch() ? m.captured(0) : QString();
}

// Every widget that render and setTipo touch must exist before the setTipo call near the end; the
// pointers are null until then.
ModalPropinaMesa::ModalPropinaMesa(AppContainer& container, Venta venta, QWidget* parent)
    : AdaptiveContent(parent), container_(container), venta_(std::move(venta)) {
    setObjectName(u"ModalPropinaMesa"_s);
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    // A plain child widget does not paint its own Window colour unless this is on, so the white
    // palette alone would have no effect.
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(12);

    auto* cab = new QHBoxLayout;
    auto* badge = new UiSuperficie(QColor::fromRgba(AppPalette::kBlue50), {}, 20, this);
    badge->setFixedSize(40, 40);
    auto* bl = new QHBoxLayout(badge);
    bl->setContentsMargins(0, 0, 0, 0);
    auto* signo = new QLabel(u"$"_s, badge);
    signo->setAlignment(Qt::AlignCenter);
    UiEstilo::letra(signo, 18, QFont::ExtraBold, QColor::fromRgba(AppTheme::kPrimaryBlue));
    bl->addWidget(signo);
    cab->addWidget(badge);
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    auto* caption = new QLabel(u"PROPINA DEL CLIENTE"_s, this);
    UiEstilo::letra(caption, AppTokens::kTextCaption, QFont::Bold, QColor::fromRgba(AppTheme::kMuted));
    titulos->addWidget(caption);
    // The table name may be absent or present but empty; both cases fall back to the folio.
    const QString donde = venta_.nombreMesa && !venta_.nombreMesa->isEmpty() ? u"Mesa "_s + *venta_.nombreMesa
                                                                             : u"Folio #"_s + venta_.folio;
    auto* lugar = new QLabel(donde, this);
    UiEstilo::letra(lugar, 17, QFont::ExtraBold, QColor::fromRgba(AppTheme::kInk));
    titulos->addWidget(lugar);
    cab->addLayout(titulos, 1);
    auto* cerrar = new QToolButton(this);
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor::fromRgba(AppTheme::kMuted), 18));
    cerrar->setIconSize(QSize(18, 18));
    cerrar->setToolTip(u"Cerrar"_s);
    // Closes without setting resultado_, so show reports that nothing changed.
    connect(cerrar, &QToolButton::clicked, this, [this] { finish(0); });
    cab->addWidget(cerrar, 0, Qt::AlignTop);
    col->addLayout(cab);

    auto* chips = new QHBoxLayout;
    chipMonto_ = chip(u"Monto ($)"_s, this);
    chipPorcentaje_ = chip(u"Porcentaje (%)"_s, this);
    connect(chipMonto_, &QPushButton::clicked, this, [this] { setTipo(Tipo::monto); });
    connect(chipPorcentaje_, &QPushButton::clicked, this, [this] { setTipo(Tipo::porcentaje); });
    chips->addWidget(chipMonto_);
    chips->addWidget(chipPorcentaje_);
    chips->addStretch(1);
    col->addLayout(chips);

    leyenda_ = new QLabel(this);
    leyenda_->setProperty("role", u"muted"_s);
    col->addWidget(leyenda_);
    // The current tip is an amount in pesos, which fits the monto mode the modal opens in. Without
    // a tip the field starts empty and the placeholder shows.
    campo_ = new QLineEdit(venta_.propina > 0 ? QString::number(std::llround(venta_.propina)) : QString(), this);
    campo_->setObjectName(u"valorPropina"_s);
    campo_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited fires for the user's typing but not for setText, so writing the cleaned text back
    // does not re-enter this handler.
    connect(campo_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString limpio = filtrarValor(t);
        // Written only when something was removed, because setText moves the cursor to the end and
        // would disturb an edit in the middle of the number.
        if (limpio != t) campo_->setText(limpio);
        render();
    });
    col->addWidget(campo_);
    rapidos_ = new QWidget(this);
    // The layout installs itself on rapidos_, and setTipo later reaches it through
    // rapidos_->layout().
    new FlowLayout(rapidos_, 6, 6);
    rapidos_->layout()->setContentsMargins(0, 0, 0, 0);
    col->addWidget(rapidos_);

    // Both the waiter's note and the picker are built here; the role decides further down which of
    // them is visible.
    auto* cajaMesero = new UiSuperficie(QColor::fromRgba(AppPalette::kEmerald100), {}, AppTokens::kRadiusS, this);
    auto* cm = new QVBoxLayout(cajaMesero);
    cm->setContentsMargins(AppTokens::kSpaceS, AppTokens::kSpaceS, AppTokens::kSpaceS, AppTokens::kSpaceS);
    notaMesero_ = new QLabel(cajaMesero);
    notaMesero_->setObjectName(u"beneficiarioMesero"_s);
    UiEstilo::letra(notaMesero_, AppTokens::kTextBody, QFont::DemiBold, QColor::fromRgba(AppPalette::kEmerald700));
    cm->addWidget(notaMesero_);
    col->addWidget(cajaMesero);
    auto* asignar = new QLabel(u"Asignar propina a:"_s, this);
    asignar->setObjectName(u"asignarPropina"_s);
    asignar->setProperty("role", u"muted"_s);
    col->addWidget(asignar);
    beneficiario_ = new QComboBox(this);
    beneficiario_->setObjectName(u"beneficiarioPropina"_s);
    col->addWidget(beneficiario_);

    // Beneficiary: a waiter sees himself; anyone else picks among the profile and the staff but cooks.
    const auto& empleadoActivo = container_.get<ActiveEmpleadoProvider>().empleadoActivo();
    const auto& perfil = container_.get<ProfileProvider>().profile();
    // The active employee outranks the signed-in profile for both the role and the id: with an
    // admin profile and a waiter active, the modal behaves as the waiter's.
    const std::optional<UserRole> rol = empleadoActivo ? std::optional<UserRole>(empleadoActivo->rol)
                                                       : (perfil ? std::optional<UserRole>(perfil->rol) : std::nullopt);
    const QString idInicial = empleadoActivo ? empleadoActivo->id : (perfil ? perfil->id : QString());
    // With neither an employee nor a profile there is no role, and the picker is shown.
    const bool mesero = rol && *rol == UserRole::mesero;
    cajaMesero->setVisible(mesero);
    asignar->setVisible(!mesero);
    beneficiario_->setVisible(!mesero);
    if (mesero) {
        QString nombre = empleadoActivo ? empleadoActivo->nombre : (perfil ? perfil->nombre : QString());
        // Stands in for the name on screen only; the id that is saved does not change.
        if (nombre.isEmpty()) nombre = u"Mesero asignado"_s;
        notaMesero_->setText(u"Beneficiario: "_s + nombre);
        // Once this is set, guardar takes it instead of reading the picker, which stays empty in
        // this branch.
        beneficiarioMesero_ = idInicial;
    } else {
        QList<std::pair<QString, QString>> candidatos;  // id, label
        if (perfil && !perfil->id.isEmpty())
            candidatos.append({perfil->id, perfil->nombre + u" ("_s + etiquetaRol(perfil->rol) + u")"_s});
        for (const Empleado& e : container_.get<EmpleadosProvider>().empleados()) {
            // Entries without an id are dropped, so an empty idInicial can match no item in the
            // search below.
            if (e.rol == UserRole::cocinero || e.id.isEmpty()) continue;
            const QString etiqueta = e.nombre + u" ("_s + etiquetaRol(e.rol) + u")"_s;
            // The profile may also be in the staff list. A repeated id keeps its place and takes
            // the staff entry's label, so each person appears once.
            auto it = std::find_if(candidatos.begin(), candidatos.end(), [&](const auto& c) { return c.first == e.id; });
            if (it != candidatos.end()) it->second = etiqueta;
            else candidatos.append({e.id, etiqueta});
        }
        for (const auto& [id, etiqueta] : candidatos) beneficiario_->addItem(etiqueta, id);
        // Preference runs from the active employee to the profile and then to the first item. An
        // active cook, for example, is not found in the staff entries, so the profile is tried
        // next. With an empty list the index stays at -1 and guardar sends no beneficiary.
        int i = beneficiario_->findData(idInicial);
        if (i < 0 && perfil) i = beneficiario_->findData(perfil->id);
        if (i < 0 && beneficiario_->count() > 0) i = 0;
        beneficiario_->setCurrentIndex(i);
    }

    auto* resumen = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate50), QColor::fromRgba(AppPalette::kGray200),
                                     AppTokens::kRadiusM, this);
    resumen->setObjectName(u"resumenPropina"_s);
    auto* g = new QGridLayout(resumen);
    g->setContentsMargins(14, 12, 14, 12);
    g->addWidget(new QLabel(u"Subtotal de la mesa:"_s, resumen), 0, 0);
    subtotal_ = new QLabel(resumen);
    g->addWidget(subtotal_, 0, 1, Qt::AlignRight);
    auto* etiquetaPropina = new QLabel(u"Propina del cliente:"_s, resumen);
    g->addWidget(etiquetaPropina, 1, 0);
    propina_ = new QLabel(resumen);
    propina_->setObjectName(u"propinaCalculada"_s);
    g->addWidget(propina_, 1, 1, Qt::AlignRight);
    auto* linea = new QFrame(resumen);
    linea->setProperty("divider", true);
    linea->setFixedHeight(1);
    g->addWidget(linea, 2, 0, 1, 2);
    auto* etiquetaTotal = new QLabel(u"Nuevo total a pagar:"_s, resumen);
    UiEstilo::fuente(etiquetaTotal, AppTokens::kTextBody, QFont::Bold);
    g->addWidget(etiquetaTotal, 3, 0);
    nuevoTotal_ = new QLabel(resumen);
    nuevoTotal_->setObjectName(u"nuevoTotal"_s);
    UiEstilo::letra(nuevoTotal_, AppTokens::kTextSubtitle, QFont::ExtraBold, QColor::fromRgba(AppTheme::kInk));
    g->addWidget(nuevoTotal_, 3, 1, Qt::AlignRight);
    col->addWidget(resumen);

    auto* pie = new QHBoxLayout;
    quitar_ = new UiBoton(u"Quitar"_s, UiEstilo::Variante::secondary, this);
    UiEstilo::colorContorno(quitar_, QColor::fromRgba(AppTheme::kDanger));
    // There is something to remove only when the order arrived with a tip.
    quitar_->setVisible(venta_.propina > 0);
    // Removal is a save of 0, whatever the field holds. The task can be discarded because a QCoro
    // coroutine starts at once and keeps its own frame until it ends.
    connect(quitar_, &QPushButton::clicked, this, [this] { (void)guardar(0); });
    pie->addWidget(quitar_);
    guardar_ = new UiBoton(QString(), UiEstilo::Variante::primary, this);
    guardar_->setObjectName(u"guardarPropina"_s);
    guardar_->setMinimumHeight(44);
    // The amount is computed at the click with the same function render uses, so what is saved
    // equals what is displayed. An empty field saves 0.
    connect(guardar_, &QPushButton::clicked, this,
            [this] { (void)guardar(calcularPropina(campo_->text(), tipo_, venta_)); });
    pie->addWidget(guardar_, 1);
    col->addLayout(pie);

    // tipo_ already holds monto, so this gives no haptic tap; it is called to fill the quick
    // values and make the first render.
    setTipo(Tipo::monto);
    campo_->setFocus();
}

// Switches between pesos and percentage and rebuilds the quick values. The typed text stays and is
// read anew: with a subtotal of 300, "20" goes from 20 pesos to 20%, which is 60.
void ModalPropinaMesa::setTipo(Tipo tipo) {
    // Must compare before tipo_ is overwritten, or the change would go unnoticed.
    if (tipo != tipo_) Haptics::selection();
    tipo_ = tipo;
    QLayout* fila = rapidos_->layout();
    // takeAt hands over the layout item but not its widget, which is still a child of rapidos_.
    // Both have to be released, or old buttons would remain beside the new ones.
    while (QLayoutItem* item = fila->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    const QList<int> valores = tipo_ == Tipo::monto ? QList<int>{10, 15, 20, 30, 50, 100} : QList<int>{5, 10, 15, 20};
    for (int v : valores) {
        QPushButton* b = chip(tipo_ == Tipo::monto ? u"+"_s + Formato::pesosEnteros(v) : QString::number(v) + u"%"_s, rapidos_);
        // The value replaces the field's text, even where the label starts with a plus. render is
        // called by hand because setText does not emit textEdited.
        connect(b, &QPushButton::clicked, this, [this, v] {
            Haptics::selection();
            campo_->setText(QString::number(v));
            render();
        });
        fila->addWidget(b);
    }
    render();
}

// Copies the state to the widgets and changes no state itself, so it can be called repeatedly. It
// must run after any change to tipo_, guardando_ or the field's text.
void ModalPropinaMesa::render() {
    const bool monto = tipo_ == Tipo::monto;
    marcarChip(chipMonto_, monto);
    marcarChip(chipPorcentaje_, !monto);
    leyenda_->setText(monto ? u"Monto de propina en pesos ($):"_s : u"Porcentaje sobre la cuenta (%):"_s);
    campo_->setPlaceholderText(monto ? u"Ej. 20"_s : u"Ej. 10"_s);
    const double propina = calcularPropina(campo_->text(), tipo_, venta_);
    const QColor color = QColor::fromRgba(propina > 0 ? AppTheme::kPrimaryBlue : AppPalette::kGray500);
    subtotal_->setText(dineroPropina(venta_.subtotal));
    UiEstilo::colorTexto(subtotal_, color);
    propina_->setText(u"+"_s + dineroPropina(propina));
    UiEstilo::colorTexto(propina_, color);
    UiEstilo::fuente(propina_, AppTokens::kTextBody, QFont::Bold);
    nuevoTotal_->setText(dineroPropina(calcularNuevoTotal(venta_, propina)));
    guardar_->setText(guardando_ ? u"Guardando..."_s : u"Guardar propina"_s);
    // Both saving buttons are locked while a write is pending; the guard in guardar covers calls
    // that do not come from a button.
    guardar_->setEnabled(!guardando_);
    quitar_->setEnabled(!guardando_);
}

// Saves the tip and closes on success. On failure the modal stays open with the entered value,
// ready for another try.
QCoro::Task<> ModalPropinaMesa::guardar(double propina) {
    if (guardando_) co_return;
    // The modal can be destroyed while the write is awaited. After the wait, self must be checked
    // before any member is touched, in the catch block as well.
    QPointer<ModalPropinaMesa> self(this);
    // Set before the first suspension, so a second click finds it and returns.
    guardando_ = true;
    render();
    Haptics::medium();
    const double total = calcularNuevoTotal(venta_, propina);
    const QString elegido = beneficiarioMesero_ ? *beneficiarioMesero_ : beneficiario_->currentData().toString();
    // An empty id, from an empty picker or a waiter without one, is sent as no beneficiary.
    const std::optional<QString> beneficiario = elegido.isEmpty() ? std::nullopt : std::optional<QString>(elegido);
    try {
        Venta nueva = co_await container_.get<PedidosProvider>().actualizarPropinaVenta(venta_.idVenta, total, propina,
                                                                                        beneficiario);
        if (!self) co_return;
        // guardando_ stays true on success, which keeps the buttons locked while the modal closes.
        resultado_ = std::move(nueva);
        finish(1);
    } catch (const std::exception& e) {
        if (!self) co_return;
        // Cleared before render, which would otherwise leave the buttons disabled.
        guardando_ = false;
        render();
        FloatingMessages::error(u"Error al actualizar propina: "_s + errorText(e));
    }
}

// The container is held by reference in the modal and must outlive it, while the order is moved
// in.
QCoro::Task<std::optional<Venta>> ModalPropinaMesa::show(QWidget* context, AppContainer& container, Venta venta) {
    auto* modal = new ModalPropinaMesa(container, std::move(venta));
    QPointer<ModalPropinaMesa> vivo(modal);
    AdaptiveOptions opciones;
    opciones.dialogMaxWidth = 480;
    co_await presentAdaptive(context, modal, opciones);
    // The modal may be gone once the presentation ends; that counts as no change.
    if (!vivo) co_return std::nullopt;
    co_return vivo->resultado();
}
