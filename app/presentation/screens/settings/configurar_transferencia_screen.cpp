/*
 * Form where the owner edits how the business takes bank transfers and booking deposits. The
 * constructor builds the cards, then copies the current business record into fields and members,
 * so edits stay local until guardar() sends them through NegocioProvider. The switches and
 * percentage buttons change a member and call render(), which repaints chips, switches and state
 * texts; a bank chip writes into the text field instead, whose textChanged signal leads to the
 * same render(). guardar() checks the fields with validar(), awaits the provider and closes the
 * page with true on success. The widgets must exist before the record is copied in, because that
 * copy can already trigger render().
 */
#include "presentation/screens/settings/configurar_transferencia_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/precios_programados/regla_editor_estilo.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/boton_con_progreso.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/formulario_scroll_view.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace {

// Quick picks for the bank field, shown in this order. Other names can be typed as well; render()
// marks a chip when its text equals the trimmed field, ignoring case.
const QStringList kBancos = {u"BBVA"_s, u"Santander"_s, u"Banamex"_s, u"Nu"_s, u"Banco Azteca"_s,
                             u"Banorte"_s, u"Mercado Pago"_s, u"STP"_s};
// Position matters: the constructor adds one button per entry to porcentajes_, and render() pairs
// button i with entry i. A stored value outside the list, such as 40, marks no button but is still
// described by the note and saved as 40.
constexpr int kPorcentajes[] = {20, 30, 50, 70, 100};

// Starts hidden and without text; guardar() fills and shows it when validar() refuses its field,
// and editing that field hides it again.
QLabel* errorCampo(const QString& nombre, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    UiEstilo::rol(l, UiEstilo::Rol::error);
    l->hide();
    return l;
}

// Labels whose wording depends on the state are created through here with an empty string and get
// their text from render().
QLabel* nota(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setWordWrap(true);
    l->setProperty("role", u"muted"_s);
    return l;
}

}  // namespace

ConfigurarTransferenciaScreen::ConfigurarTransferenciaScreen(NegocioProvider& negocio,
                                                             std::optional<QString> telefonoPerfil, QWidget* parent)
    : QWidget(parent), negocio_(negocio) {
    setObjectName(u"ConfigurarTransferenciaScreen"_s);
    setProperty("page", true);
    const AppTheme& t = AppTheme::current();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    // Leaving through the bar hands over no explicit result, unlike the popPage(this, true) after
    // a save, and unsaved edits are dropped with the page.
    auto* barra = new AppBarVolver(u"Datos de Transferencia"_s, [this] { Navigator::navigatorKey()->popPage(this); }, this);
    raiz->addWidget(barra);
    auto* scroll = new FormularioScrollView(600, QMargins(16, 16, 16, 24), 12, this);
    QWidget* cuerpo = scroll->cuerpo();
    QVBoxLayout* col = scroll->columna();

    // Switch card.
    QFrame* tarjeta = regla_editor_estilo::tarjetaConColumna(u"tarjetaTransferencia"_s, cuerpo);
    auto* fila = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    auto* titulo = new QLabel(u"Aceptar pagos por transferencia"_s, tarjeta);
    titulo->setFont(t.font(15, QFont::Bold));
    titulo->setWordWrap(true);
    estado_ = nota(QString(), tarjeta);
    estado_->setObjectName(u"estadoTransferencia"_s);
    textos->addWidget(titulo);
    textos->addWidget(estado_);
    fila->addLayout(textos, 1);
    interruptor_ = new ToggleSwitch(tarjeta);
    interruptor_->setObjectName(u"transferenciaActiva"_s);
    // The handler only records the wish in activa_ and lets render() set the switch and its text,
    // so what is shown and what is saved come from the same member.
    connect(interruptor_, &ToggleSwitch::toggleRequested, this, [this](bool v) {
        activa_ = v;
        render();
    });
    fila->addWidget(interruptor_);
    // The cast relies on tarjetaConColumna() giving the card a QVBoxLayout; the other cards of
    // this screen depend on the same thing.
    static_cast<QVBoxLayout*>(tarjeta->layout())->addLayout(fila);
    col->addWidget(tarjeta);

    // Where receipts arrive.
    QFrame* info = regla_editor_estilo::tarjetaConColumna(u"tarjetaComprobantes"_s, cuerpo);
    auto* colInfo = static_cast<QVBoxLayout*>(info->layout());
    auto* tituloInfo = new QLabel(u"Recepción directa de comprobantes"_s, info);
    tituloInfo->setFont(t.font(14, QFont::Bold));
    colInfo->addWidget(tituloInfo);
    const std::optional<QString>& telefono = telefonoPerfil;
    // A phone of blanks counts as no phone. The number is trimmed before it goes behind the
    // prefix, so " 5512345678 " is shown as (+52 5512345678).
    auto* textoInfo = nota(telefono && !telefono->trimmed().isEmpty()
                               ? u"Los clientes enviarán su comprobante al WhatsApp registrado de tu negocio (+52 "_s +
                                     telefono->trimmed() + u") con 1 solo toque."_s
                               : u"Los clientes enviarán su comprobante al WhatsApp de contacto de tu negocio registrado."_s,
                           info);
    textoInfo->setObjectName(u"textoComprobantes"_s);
    colInfo->addWidget(textoInfo);
    col->addWidget(info);

    col->addWidget(FormularioScrollView::seccion(u"DATOS BANCARIOS DEL NEGOCIO"_s, cuerpo));
    QFrame* datos = regla_editor_estilo::tarjetaConColumna(u"tarjetaDatosBancarios"_s, cuerpo);
    auto* colDatos = static_cast<QVBoxLayout*>(datos->layout());
    colDatos->addWidget(regla_editor_estilo::etiqueta(u"Banco Destino *"_s, datos));
    banco_ = new QLineEdit(datos);
    banco_->setObjectName(u"banco"_s);
    banco_->setPlaceholderText(u"Ej. BBVA, Santander, Nu..."_s);
    colDatos->addWidget(banco_);
    errorBanco_ = errorCampo(u"errorBanco"_s, datos);
    colDatos->addWidget(errorBanco_);
    colDatos->addWidget(nota(u"Sugerencias rápidas:"_s, datos));
    auto* chips = new QWidget(datos);
    auto* flujo = new FlowLayout(chips, 8, 8);
    for (const QString& b : kBancos) {
        auto* chip = new QPushButton(b, chips);
        chip->setObjectName(u"banco_"_s + b);
        chip->setCursor(Qt::PointingHandCursor);
        // Nothing is marked here: setText() emits textChanged when the text differs, and that
        // signal clears the bank error and has render() highlight the chip.
        connect(chip, &QPushButton::clicked, this, [this, b] { banco_->setText(b); });
        bancos_ << chip;
        flujo->addWidget(chip);
    }
    colDatos->addWidget(chips);
    // Runs on each change of the text, typed or set by code, so the chips follow the field. Since
    // render() also touches widgets created further down, the field must stay untouched until the
    // constructor has built them.
    connect(banco_, &QLineEdit::textChanged, this, &ConfigurarTransferenciaScreen::render);

    colDatos->addWidget(regla_editor_estilo::etiqueta(u"CLABE Interbancaria o Tarjeta (16-18 dígitos) *"_s, datos));
    cuenta_ = new QLineEdit(datos);
    cuenta_->setObjectName(u"cuenta"_s);
    cuenta_->setPlaceholderText(u"18 dígitos para transferencias SPEI"_s);
    cuenta_->setInputMethodHints(Qt::ImhDigitsOnly);
    // Limits what can be typed or pasted to at most 18 digits. An empty field is acceptable to it,
    // and setText() bypasses it, so a stored account appears as it was saved; presence and minimum
    // length are checked in validar().
    cuenta_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,18}"_s), cuenta_));
    colDatos->addWidget(cuenta_);
    errorCuenta_ = errorCampo(u"errorCuenta"_s, datos);
    colDatos->addWidget(errorCuenta_);
    colDatos->addWidget(nota(u"El cliente podrá copiar este número con un solo botón en el carrito."_s, datos));

    colDatos->addWidget(regla_editor_estilo::etiqueta(u"Nombre del Beneficiario / Titular *"_s, datos));
    beneficiario_ = new QLineEdit(datos);
    beneficiario_->setObjectName(u"beneficiario"_s);
    beneficiario_->setPlaceholderText(u"Nombre de la persona o negocio registrado en la cuenta"_s);
    colDatos->addWidget(beneficiario_);
    errorBeneficiario_ = errorCampo(u"errorBeneficiario"_s, datos);
    colDatos->addWidget(errorBeneficiario_);

    colDatos->addWidget(regla_editor_estilo::etiqueta(u"Instrucciones o Concepto (Opcional)"_s, datos));
    instrucciones_ = new QPlainTextEdit(datos);
    instrucciones_->setObjectName(u"instrucciones"_s);
    instrucciones_->setPlaceholderText(u"Ej. Colocar tu nombre o número de pedido como concepto"_s);
    // Room for two lines of the field's font plus 18 pixels: a line spacing of 16 gives a fixed
    // height of 50. Longer instructions scroll inside.
    instrucciones_->setFixedHeight(QFontMetrics(instrucciones_->font()).lineSpacing() * 2 + 18);
    colDatos->addWidget(instrucciones_);
    col->addWidget(datos);

    // Deposit card.
    QFrame* anticipo = regla_editor_estilo::tarjetaConColumna(u"tarjetaAnticipo"_s, cuerpo);
    auto* colAnt = static_cast<QVBoxLayout*>(anticipo->layout());
    auto* tituloAnt = new QLabel(u"Anticipo para Reservas y Citas"_s, anticipo);
    tituloAnt->setFont(t.font(15, QFont::Bold));
    colAnt->addWidget(tituloAnt);
    colAnt->addWidget(nota(u"Porcentaje que el cliente debe transferir para apartar su cita."_s, anticipo));
    auto* filaPct = new QHBoxLayout;
    filaPct->setSpacing(8);
    for (int p : kPorcentajes) {
        auto* b = new QPushButton(QString::number(p) + u"%"_s, anticipo);
        b->setObjectName(u"porcentaje_"_s + QString::number(p));
        b->setCursor(Qt::PointingHandCursor);
        // Five to a phone's row: tight padding, never wider than the row.
        UiEstilo::compacto(b);
        // With the width hint ignored, the equal stretch of 1 alone divides the row, so "100%"
        // gets no more room than "20%".
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this, [this, p] {
            porcentaje_ = p;
            render();
        });
        porcentajes_ << b;
        filaPct->addWidget(b, 1);
    }
    colAnt->addLayout(filaPct);
    nota_ = nota(QString(), anticipo);
    nota_->setObjectName(u"notaAnticipo"_s);
    colAnt->addWidget(nota_);
    auto* filaObl = new QHBoxLayout;
    auto* textosObl = new QVBoxLayout;
    auto* tituloObl = new QLabel(u"Hacer obligatorio el anticipo"_s, anticipo);
    tituloObl->setFont(t.font(14, QFont::Bold));
    estadoObligatorio_ = nota(QString(), anticipo);
    estadoObligatorio_->setObjectName(u"estadoObligatorio"_s);
    textosObl->addWidget(tituloObl);
    textosObl->addWidget(estadoObligatorio_);
    filaObl->addLayout(textosObl, 1);
    obligatorioSwitch_ = new ToggleSwitch(anticipo);
    obligatorioSwitch_->setObjectName(u"anticipoObligatorio"_s);
    // Goes through a method instead of setting the member directly, because turning this on has a
    // condition.
    connect(obligatorioSwitch_, &ToggleSwitch::toggleRequested, this, &ConfigurarTransferenciaScreen::pedirObligatorio);
    filaObl->addWidget(obligatorioSwitch_);
    colAnt->addLayout(filaObl);
    col->addWidget(anticipo);

    guardarBtn_ = new BotonConProgreso(u"Guardar Configuración"_s, cuerpo);
    guardarBtn_->setObjectName(u"guardar"_s);
    guardarBtn_->setMaximumWidth(400);
    // The returned task is dropped on purpose: a QCoro task starts running when called and goes on
    // without its handle. guardar() reports its own outcome.
    connect(guardarBtn_, &QPushButton::clicked, this, [this] { guardar(); });
    col->addWidget(guardarBtn_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    scroll->terminar();
    raiz->addWidget(scroll, 1);

    // A field's refusal goes once the field is edited.
    connect(banco_, &QLineEdit::textChanged, errorBanco_, &QWidget::hide);
    connect(cuenta_, &QLineEdit::textChanged, errorCuenta_, &QWidget::hide);
    connect(beneficiario_, &QLineEdit::textChanged, errorBeneficiario_, &QWidget::hide);

    // Filled once from the record held now.
    if (const std::optional<Negocio>& n = negocio_.negocio()) {
        // Without a record the header's defaults stay: transfers off, 50% and an optional deposit.
        // No change signal of negocio_ is connected, so a later update of the record does not
        // overwrite what the owner is typing.
        activa_ = n->transferenciaActiva;
        banco_->setText(n->transferenciaBanco.value_or(QString()));
        cuenta_->setText(n->transferenciaCuentaClabe.value_or(QString()));
        const QString titular = n->transferenciaBeneficiario.value_or(QString());
        // A missing or blank holder is prefilled with the business name. This is just a proposal
        // in the field and reaches the record when the owner saves.
        beneficiario_->setText(titular.trimmed().isEmpty() ? n->nombre : titular);
        instrucciones_->setPlainText(n->transferenciaInstrucciones.value_or(QString()));
        porcentaje_ = n->porcentajeAnticipoReserva;
        obligatorio_ = n->anticipoReservaObligatorio;
    }
    // Needed even after the fill: setting an empty bank on an empty field emits no signal, and
    // without a record nothing has yet written the state texts or marked the 50% button.
    render();
}

// Checks in the order of the form and stops at the first problem, so one message shows at a time.
// Static and free of widgets; campo tells guardar() which error label to use.
std::optional<ConfigurarTransferenciaScreen::Rechazo> ConfigurarTransferenciaScreen::validar(
    const QString& banco, const QString& cuenta, const QString& beneficiario) {
    if (banco.trimmed().isEmpty()) return Rechazo{u"banco"_s, u"Ingresa el nombre del banco"_s};
    if (cuenta.trimmed().isEmpty()) return Rechazo{u"cuenta"_s, u"Ingresa la CLABE o número de cuenta"_s};
    // Counts characters after trimming: 9 are refused, 10 pass. The digits-only rule for typed
    // input belongs to the field's validator.
    if (cuenta.trimmed().size() < 10) return Rechazo{u"cuenta"_s, u"Debe tener al menos 10 dígitos (o 18 para CLABE)"_s};
    if (beneficiario.trimmed().isEmpty()) return Rechazo{u"beneficiario"_s, u"Ingresa el nombre del titular"_s};
    return std::nullopt;
}

// The two shares add up to 100: for 30 the text names a 30% deposit and 70% on arrival. 100 has
// its own sentence because no balance would remain.
QString ConfigurarTransferenciaScreen::notaAnticipo(int porcentaje) {
    if (porcentaje == 100) return u"El cliente liquidará el 100% del servicio al momento de agendar."_s;
    return u"El cliente pagará %1% de anticipo por transferencia y el saldo restante (%2%) al acudir."_s.arg(porcentaje).arg(
        100 - porcentaje);
}

// Gate for the mandatory deposit: switching it on needs transfers on, while switching it off is
// accepted at any time. A refusal leaves obligatorio_ as it was and shows a warning.
void ConfigurarTransferenciaScreen::pedirObligatorio(bool quiere) {
    if (quiere && !activa_) {
        FloatingMessages::warning(u"Activa primero los pagos por transferencia para requerir anticipos obligatorios."_s, 4000);
        return;
    }
    obligatorio_ = quiere;
    render();
}

// Repaints what depends on the state and can be called at any time after construction. It reads
// the bank field but never writes to a text field, so the textChanged connection cannot loop back
// into it.
void ConfigurarTransferenciaScreen::render() {
    interruptor_->setOn(activa_);
    estado_->setText(activa_ ? u"Activo: los clientes verán la opción de transferir en el carrito."_s
                             : u"Desactivado: no aparecerá en los métodos de pago."_s);
    const QString banco = banco_->text().trimmed();
    for (QPushButton* chip : bancos_) {
        // Typing "bbva " marks the BBVA chip, as the field was trimmed and case is ignored. A bank
        // outside the suggestions leaves the chips unmarked.
        const bool elegido = chip->text().compare(banco, Qt::CaseInsensitive) == 0;
        chip->setProperty("elegido", elegido);
        regla_editor_estilo::marcarSegmento(chip, elegido, AppTheme::kPrimaryBlue);
    }
    for (int i = 0; i < porcentajes_.size(); ++i) {
        const bool elegido = kPorcentajes[i] == porcentaje_;
        porcentajes_[i]->setProperty("elegido", elegido);
        regla_editor_estilo::marcarSegmento(porcentajes_[i], elegido, AppTheme::kPrimaryBlue);
    }
    nota_->setText(notaAnticipo(porcentaje_));
    obligatorioSwitch_->setOn(obligatorio_);
    estadoObligatorio_->setText(obligatorio_
                                    ? u"Obligatorio: el cliente solo podrá agendar transfiriendo el anticipo (no efectivo)."_s
                                    : u"Opcional: el cliente puede agendar y pagar en efectivo o por transferencia."_s);
    guardarBtn_->setOcupado(guardando_, guardando_ ? u"Guardando..."_s : u"Guardar Configuración"_s);
}

// Checks the fields, saves and closes the page. The bank data is checked only with transfers on,
// so an owner can switch them off with empty or incomplete fields; those values are sent all the
// same.
QCoro::Task<> ConfigurarTransferenciaScreen::guardar() {
    // A second click while a save is pending ends here. Each path after the await that still has a
    // screen must reset guardando_, or the form could not be saved again.
    if (guardando_) co_return;
    for (QLabel* l : {errorBanco_, errorCuenta_, errorBeneficiario_}) l->hide();
    if (activa_) {
        if (const std::optional<Rechazo> r = validar(banco_->text(), cuenta_->text(), beneficiario_->text())) {
            // The holder's label is the fallback, so a new campo value in validar() needs its own
            // branch here to avoid showing its message under the holder.
            QLabel* destino = r->campo == u"banco"_s ? errorBanco_ : r->campo == u"cuenta"_s ? errorCuenta_ : errorBeneficiario_;
            destino->setText(r->texto);
            destino->show();
            co_return;
        }
    }
    // The page may be closed and destroyed while the save is awaited. The guarded pointer turns
    // null then, which the coroutine can test without touching its members.
    QPointer<ConfigurarTransferenciaScreen> self(this);
    guardando_ = true;
    render();
    const QString instrucciones = instrucciones_->toPlainText().trimmed();
    // Blank instructions are sent as no value instead of an empty string.
    const std::optional<QString> textoInstrucciones =
        instrucciones.isEmpty() ? std::nullopt : std::optional<QString>(instrucciones);
    // The failure is kept as text and handled after the try block, so success and failure pass
    // through the same check of self and the same reset of the button.
    std::optional<QString> fallo;
    try {
        // The holder goes before the account; both are strings, so swapping them would still
        // compile. A deposit is saved as mandatory only together with transfers: switching
        // transfers off stores false, although obligatorio_ keeps the choice while the form is
        // open.
        co_await negocio_.actualizarDatosTransferencia(activa_, activa_ && obligatorio_, banco_->text().trimmed(),
                                                       beneficiario_->text().trimmed(), cuenta_->text().trimmed(),
                                                       textoInstrucciones, porcentaje_);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // Must come before any use of a member or widget: after the await, this may no longer exist.
    // The save itself is not undone, only its message and the closing are skipped.
    if (!self) co_return;
    guardando_ = false;
    render();
    if (fallo) {
        FloatingMessages::error(u"Error al guardar: "_s + *fallo);
        co_return;
    }
    Haptics::medium();
    FloatingMessages::success(u"Datos de transferencia actualizados con éxito."_s);
    // Last step, since the page is on its way out. The true marks a completed save; a failed one
    // returned earlier and left the form open with its values.
    Navigator::navigatorKey()->popPage(this, true);
}
