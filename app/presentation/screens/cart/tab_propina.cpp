/*
 * Turns a typed tip into a sum for the ticket and decides which employee receives it. Every
 * trigger (setInputs, an edit of the shared field, a change in either source) ends in render,
 * which rebuilds the candidates, settles the selection and redraws the notes. The choice itself is
 * kept by the owner: the tab reports a beneficiary through onEmpleadoChanged_ and takes it as
 * settled once it comes back in in_.idEmpleado. Until then seleccionado_ is only a proposal, sent
 * from a zero-delay timer.
 */
#include "presentation/screens/cart/tab_propina.h"

#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/screens/cart/ajustes_ui.h"
#include "presentation/screens/cart/selector_monto_porcentaje.h"
#include "presentation/utils/money_text.h"

// The switch has no default case, so a compiler with switch warnings enabled can point out a role
// added to the enum and not labelled here.
QString TabPropina::rolLabel(UserRole rol) {
    switch (rol) {
    case UserRole::admin: return QStringLiteral("Administrador");
    case UserRole::cajero: return QStringLiteral("Cajero");
    case UserRole::mesero: return QStringLiteral("Mesero");
    case UserRole::cocinero: return QStringLiteral("Cocina");
    case UserRole::repartidor: return QStringLiteral("Repartidor");
    case UserRole::cliente: return QStringLiteral("Cliente");
    case UserRole::superAdmin: return QStringLiteral("Super Admin");
    case UserRole::autoservicio: return QStringLiteral("Autoservicio");
    case UserRole::fleetManager: return QStringLiteral("Administrador de Flotilla");
    case UserRole::fleetManagerPending: return QStringLiteral("Solicitud Flotilla Pendiente");
    case UserRole::fleetOperator: return QStringLiteral("Operador de Flotilla");
    }
    // Reached only by a value outside the cases above; the label is then empty and the combo shows
    // the name followed by "()".
    return QString();
}

// Order matters, since render falls back to the first entry when neither the ticket nor the
// profile gives a usable id. The cook filter applies to employees only: a profile with that role
// is still listed.
QList<TabPropina::Beneficiario> TabPropina::beneficiarios(const std::optional<UserProfile>& perfil,
                                                          const QList<Empleado>& empleados) {
    QList<Beneficiario> out;
    // Updates in place or appends, so ids stay unique and findData in render has one match. With
    // profile 7 and employees 3 and 7, the result is 7, 3, and 7 carries the employee record's
    // name and role.
    auto poner = [&out](const QString& id, const QString& nombre, UserRole rol) {
        for (Beneficiario& b : out) {
            if (b.id != id) continue;
            b.nombre = nombre;
            b.rolLabel = rolLabel(rol);
            return;
        }
        out.append({id, nombre, rolLabel(rol)});
    };
    if (perfil && !perfil->id.isEmpty()) poner(perfil->id, perfil->nombre, perfil->rol);
    // A cook's record is skipped before poner sees it, so it cannot overwrite a profile entry with
    // the same id.
    for (const Empleado& e : empleados)
        if (e.rol != UserRole::cocinero && !e.id.isEmpty()) poner(e.id, e.nombre, e.rol);
    return out;
}

// With a subtotal of 250 and the text "10", tipo 1 gives 250 × 0.10 = 25, and another tipo gives
// 10. The result is not rounded here; render formats it to two decimals.
double TabPropina::calcular(const QString& texto, int tipo, double subtotal) {
    const double v = MoneyText::parse(texto.trimmed());
    // Written as a negation so that NaN, for which every comparison is false, also gives 0.
    if (!(v > 0)) return 0;
    return tipo == 1 ? subtotal * (v / 100.0) : v;
}

// Builds the widgets without filling them in: the combo and both notes stay without content until
// the first render. valorCtrl is used from here on without a null check.
TabPropina::TabPropina(QLineEdit* valorCtrl, Fuentes fuentes, std::function<void(int)> onTipoChanged,
                       std::function<void(QString, QString)> onEmpleadoChanged, QWidget* parent)
    : QWidget(parent), valorCtrl_(valorCtrl), fuentes_(std::move(fuentes)),
      onEmpleadoChanged_(std::move(onEmpleadoChanged)) {
    setObjectName(QStringLiteral("TabPropina"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    SelectorMontoPorcentaje::Tipo monto{QStringLiteral("Monto directo de propina ($):"), QStringLiteral("Ej. 20"),
                                        {{{}, 10}, {{}, 15}, {{}, 20}, {{}, 30}, {{}, 50}, {{}, 100}}};
    SelectorMontoPorcentaje::Tipo porcentaje{QStringLiteral("Porcentaje de propina sobre la cuenta (%):"),
                                             QStringLiteral("Ej. 10"),
                                             {{QStringLiteral("5%"), 5},
                                              {QStringLiteral("10% (estándar)"), 10},
                                              {QStringLiteral("15%"), 15},
                                              {QStringLiteral("20% (excelente)"), 20}}};
    selector_ = new SelectorMontoPorcentaje(valorCtrl_, std::move(monto), std::move(porcentaje),
                                            std::move(onTipoChanged), this);
    col->addWidget(selector_);

    auto* cap = AjustesUi::caption(QStringLiteral("EMPLEADO BENEFICIARIO"), this);
    cap->setFont(AppTheme::current().font(11, QFont::Bold));
    col->addWidget(cap);
    meseroCard_ = AjustesUi::nota(AppTheme::kPrimaryBlue, this);
    meseroCard_->setObjectName(QStringLiteral("propinaMeseroCard"));
    col->addWidget(meseroCard_);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("propinaBeneficiario"));
    combo_->setMinimumHeight(44);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // An ignored width hint keeps long employee names from widening the tab.
    combo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    combo_->setPlaceholderText(QStringLiteral("Selecciona al empleado que atendió..."));
    // activated fires for a user's pick and not for setCurrentIndex, so render can move the
    // selection without reporting it as a choice. The index is valid for lista_ because render
    // fills the combo in the same order.
    connect(combo_, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= lista_.size()) return;
        Haptics::selection();
        if (onEmpleadoChanged_) onEmpleadoChanged_(lista_[i].id, lista_[i].nombre);
    });
    col->addWidget(combo_);
    resumen_ = AjustesUi::nota(AppTheme::kSuccess, this);
    resumen_->setObjectName(QStringLiteral("propinaResumen"));
    col->addWidget(resumen_);
    col->addStretch(1);

    // Connected last, because render uses every widget created above. textChanged also covers text
    // set by code, unlike textEdited, so a value written into the field by a button updates the
    // summary too.
    connect(valorCtrl_, &QLineEdit::textChanged, this, &TabPropina::render);
    if (fuentes_.perfil) connect(fuentes_.perfil, &ProfileProvider::changed, this, &TabPropina::render);
    if (fuentes_.empleados) connect(fuentes_.empleados, &EmpleadosProvider::changed, this, &TabPropina::render);
}

void TabPropina::setInputs(const Inputs& in) {
    in_ = in;
    render();
}

// Depends on lista_ and seleccionado_ unless the user is a waiter, so render sets both before
// calling it. For a waiter, the name on the ticket wins over the profile's name.
QString TabPropina::nombreBeneficiario() const {
    const std::optional<UserProfile> perfil =
        fuentes_.perfil ? fuentes_.perfil->profile() : std::optional<UserProfile>();
    if (in_.esMesero) {
        if (in_.nombreEmpleado) return *in_.nombreEmpleado;
        if (perfil) return perfil->nombre;
        return QStringLiteral("Mesero en turno");
    }
    for (const Beneficiario& b : lista_)
        if (seleccionado_ && b.id == *seleccionado_) return b.nombre;
    return QStringLiteral("Empleado que atendió");
}

void TabPropina::render() {
    selector_->setInputs(in_.tipo, in_.subtotal);
    const std::optional<UserProfile> perfil =
        fuentes_.perfil ? fuentes_.perfil->profile() : std::optional<UserProfile>();
    const QList<Empleado> empleados = fuentes_.empleados ? fuentes_.empleados->empleados() : QList<Empleado>();
    const QList<Beneficiario> lista = beneficiarios(perfil, empleados);

    // An id counts only if it is in the new list. A ticket that names someone no longer listed
    // falls through to the next candidate.
    auto esClave = [&lista](const std::optional<QString>& id) {
        if (!id) return false;
        for (const Beneficiario& b : lista)
            if (b.id == *id) return true;
        return false;
    };
    // The ticket's employee comes first, then the profile, then the first entry; with an empty
    // list there is no selection. If the ticket holds 9 and the list is 7, 3 with profile 7, the
    // selection is 7.
    std::optional<QString> sel;
    if (esClave(in_.idEmpleado)) sel = in_.idEmpleado;
    else if (perfil && esClave(perfil->id)) sel = perfil->id;
    else if (!lista.isEmpty()) sel = lista.first().id;
    seleccionado_ = sel;

    // The combo is refilled only when an id, name or label differs, so typing in the value field
    // does not rebuild it on each key.
    if (lista != lista_) {
        lista_ = lista;
        const QSignalBlocker block(combo_);
        combo_->clear();
        for (const Beneficiario& b : lista_) combo_->addItem(b.nombre + QStringLiteral(" (") + b.rolLabel + QStringLiteral(")"), b.id);
    }
    {
        // Runs even when the list is unchanged, since the ticket's employee may have moved; -1
        // brings back the placeholder.
        const QSignalBlocker block(combo_);
        combo_->setCurrentIndex(sel ? combo_->findData(*sel) : -1);
    }
    combo_->setVisible(!in_.esMesero);
    meseroCard_->setVisible(in_.esMesero);
    const QString nombre = nombreBeneficiario();
    meseroCard_->setText(QStringLiteral("Asignada a: ") + nombre + QStringLiteral(" (Tu cuenta)"));

    const double propina = calcular(valorCtrl_->text(), in_.tipo, in_.subtotal);
    if (propina > 0) {
        const QString monto = MoneyText::number(propina, 2);
        AjustesUi::pintarNota(resumen_, AppTheme::kSuccess);
        resumen_->setText(QStringLiteral("Propina del cliente: +$") + monto +
                          QStringLiteral("\nSe agradecerá en el ticket con \"Gracias por la propina de $") + monto +
                          QStringLiteral(" pesos\" y se acumulará para ") + nombre + QStringLiteral("."));
    } else {
        AjustesUi::pintarNota(resumen_, AppTheme::kMuted);
        resumen_->setText(QStringLiteral("Sin propina agregada. Ingresa un monto o porcentaje si el cliente desea dejar propina."));
    }

    // The proposed beneficiary reaches the modal once this frame is drawn.
    if (sel && sel != in_.idEmpleado && !propuestaPendiente_) {
        // The flag merges several renders before the timer fires into one proposal.
        propuestaPendiente_ = true;
        QTimer::singleShot(0, this, [this] {
            propuestaPendiente_ = false;
            // State is read again here because it may have changed since the timer was set: the
            // owner may already have accepted this id, or the selection may be gone. Acceptance
            // also ends the cycle, as the next render finds both ids equal.
            if (!seleccionado_ || seleccionado_ == in_.idEmpleado) return;
            for (const Beneficiario& b : lista_)
                if (b.id == *seleccionado_) {
                    if (onEmpleadoChanged_) onEmpleadoChanged_(b.id, b.nombre);
                    return;
                }
        });
    }
}
