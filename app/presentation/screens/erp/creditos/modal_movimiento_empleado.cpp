/*
 * Collects one charge or payment for an employee and hands it to CreditosProvider. The chosen
 * subtype drives the form: elegirSubtipo() sets the type and the suggested concept, and render()
 * derives the account block, the cash notice and the colours from them. Changes in the ERP groups
 * or the cash cut run render() again while the dialog is open, so it must keep the user's choice.
 * guardar() validates, builds the movement, awaits the provider, then closes the dialog or unlocks
 * it to try again.
 */
#include "presentation/screens/erp/creditos/modal_movimiento_empleado.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/caja/cortes_caja_provider.h"
#include "presentation/providers/creditos/creditos_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;
namespace F = ErpFormulario;

namespace {

// One kind of movement. clave and tipo are sent with the saved movement as they stand, while
// etiqueta, color and icono serve the chip; concepto is the suggested text, which the user may
// edit.
struct Subtipo {
    QString clave, etiqueta, tipo, concepto;
    QRgb color;
    QString icono;
};

// Built once and kept for the whole run, so references into it stay valid. The order matters:
// chips_ follows it index by index, and the first entry gives the form its starting concept.
const QList<Subtipo>& subtipos() {
    static const QList<Subtipo> s{
        {u"prestamo"_s, u"Préstamo"_s, u"cargo"_s, u"Préstamo personal / Adelanto"_s, AppPalette::kAmber700,
         AppGlyphs::cash()},
        {u"consumo"_s, u"Consumo POS"_s, u"cargo"_s, u"Consumo de alimentos / POS"_s, AppTheme::kPrimaryBlue,
         AppGlyphs::utensils()},
        {u"deduccion_nomina"_s, u"Deducción Nómina"_s, u"abono"_s, u"Deducción de nómina quincenal"_s, AppTheme::kSuccess,
         AppGlyphs::receipt()},
        {u"abono_ventanilla"_s, u"Abono Ventanilla"_s, u"abono"_s, u"Abono en efectivo / ventanilla"_s, AppPalette::kSky600,
         AppGlyphs::wallet()},
    };
    return s;
}

// A missing role reads as "STAFF", since the fallback is put in capitals too.
QString rolDe(const EmpleadoCartera& e) { return e.rol.value_or(u"Staff"_s).toUpper(); }

}  // namespace

// A fixed employee sets the id at once and leaves out the picker, so empleado_ is not created in
// that case and code that touches it has to test it first.
ModalMovimientoEmpleado::ModalMovimientoEmpleado(Servicios servicios, std::optional<EmpleadoCartera> empleado,
                                                 QWidget* parent)
    : AdaptiveContent(parent), s_(servicios), fijo_(std::move(empleado)) {
    setObjectName(u"ModalMovimientoEmpleado"_s);
    setAttribute(Qt::WA_StyledBackground);
    if (fijo_) idEmpleado_ = fijo_->id;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(20, 16, 20, 16);
    raiz->setSpacing(10);
    auto* cabeza = new QHBoxLayout;
    cabeza->setSpacing(12);
    iconoTipo_ = new UiIcono(AppGlyphs::wallet(), 20, this);
    iconoTipo_->setObjectName(u"iconoTipo"_s);
    cabeza->addWidget(iconoTipo_, 0, Qt::AlignTop);
    auto* titulos = new QVBoxLayout;
    auto* titulo = new UiTexto(u"Movimiento de Colaborador"_s, UiEstilo::Rol::title, this);
    auto* sub = new QLabel(fijo_ ? u"Colaborador: "_s + fijo_->nombre : u"Préstamo, consumo o deducción"_s, this);
    sub->setObjectName(u"subtitulo"_s);
    UiEstilo::rol(sub, UiEstilo::Rol::muted);
    titulos->addWidget(titulo);
    titulos->addWidget(sub);
    cabeza->addLayout(titulos, 1);
    cabeza->addWidget(ErpFormulario::botonCerrar(this, [this] { finish(0); }));
    raiz->addLayout(cabeza);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiEstilo::propiedad(scroll->verticalScrollBar(), "thin", true);
    auto* cuerpo = new QWidget(scroll);
    cuerpo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 10, 0);
    col->setSpacing(10);
    if (!fijo_) {
        empleado_ = F::combo(u"empleado"_s, QString(), cuerpo);
        connect(empleado_, &QComboBox::currentIndexChanged, this,
                [this] { idEmpleado_ = empleado_->currentData().toString(); });
        // The block is kept apart from its combo so that label and picker can be hidden together
        // when the portfolio is empty.
        bloqueEmpleado_ = F::conEtiqueta(u"Seleccionar Colaborador"_s, empleado_, cuerpo);
        col->addWidget(bloqueEmpleado_);
        rellenarEmpleados();
        // The picker follows the portfolios while the dialog is open.
        connect(&s_.creditos, &CreditosProvider::changed, this, &ModalMovimientoEmpleado::rellenarEmpleados);
    }
    auto* etqTipo = new QLabel(u"Tipo de Operación"_s, cuerpo);
    etqTipo->setObjectName(u"etiqueta"_s);
    UiEstilo::rol(etqTipo, UiEstilo::Rol::label);
    col->addWidget(etqTipo);
    auto* rejilla = new QGridLayout;
    rejilla->setSpacing(8);
    // Two chips per row: index 3 lands in row 1, column 1. chips_ must keep the order of
    // subtipos(), because render() and resizeEvent() pair the two lists by index.
    for (int i = 0; i < subtipos().size(); ++i) {
        const Subtipo& st = subtipos()[i];
        auto* b = new UiBoton(st.etiqueta, UiEstilo::Variante::secondary, cuerpo);
        b->setObjectName(u"chip_"_s + st.clave);
        b->setMinimumHeight(40);
        UiEstilo::compacto(b);
        const QString clave = st.clave;
        connect(b, &QPushButton::clicked, this, [this, clave] { elegirSubtipo(clave); });
        rejilla->addWidget(b, i / 2, i % 2);
        chips_ << b;
    }
    col->addLayout(rejilla);
    monto_ = F::campoMonto(u"monto"_s, cuerpo);
    col->addWidget(F::conEtiqueta(u"Monto (MXN)"_s, monto_, cuerpo));
    concepto_ = new QLineEdit(subtipos().first().concepto, cuerpo);
    concepto_->setObjectName(u"concepto"_s);
    col->addWidget(F::conEtiqueta(u"Concepto / Descripción"_s, concepto_, cuerpo));
    grupo_ = F::combo(u"grupo"_s, QString(), cuerpo);
    bloqueGrupo_ = F::conEtiqueta(QString(), grupo_, cuerpo);
    // The search starts at the block, as the label above the chips has the same object name. The
    // result can be null, which render() checks before writing the text.
    etiquetaGrupo_ = bloqueGrupo_->findChild<QLabel*>(u"etiqueta"_s);
    col->addWidget(bloqueGrupo_);
    avisoCaja_ = new UiAviso(UiEstilo::Tono::warning, cuerpo);
    avisoCaja_->setObjectName(u"avisoCaja"_s);
    avisoCaja_->setOcultoSinTexto(true);
    col->addWidget(avisoCaja_);
    notas_ = new QPlainTextEdit(cuerpo);
    notas_->setObjectName(u"notas"_s);
    notas_->setPlaceholderText(u"Observaciones internas..."_s);
    notas_->setFixedHeight(64);
    col->addWidget(F::conEtiqueta(u"Notas adicionales (Opcional)"_s, notas_, cuerpo));
    col->addStretch(1);
    scroll->setWidget(cuerpo);
    raiz->addWidget(scroll, 1);

    auto* botones = new QHBoxLayout;
    cancelar_ = F::boton(u"Cancelar"_s, u"cancelar"_s, UiEstilo::Variante::secondary, this);
    connect(cancelar_, &QPushButton::clicked, this, [this] { finish(0); });
    // Created without a label: render() writes it according to the type, and runs before the
    // constructor ends.
    guardar_ = F::boton(QString(), u"guardar"_s, UiEstilo::Variante::primary, this);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    botones->addWidget(cancelar_, 1);
    botones->addWidget(guardar_, 2);
    raiz->addLayout(botones);

    // Both sources can change while the dialog is open: the groups fill the account combo, and the
    // cash cut decides whether the notice appears.
    connect(&s_.erp, &ErpProvider::changed, this, &ModalMovimientoEmpleado::render);
    connect(&s_.cortes, &CortesCajaProvider::changed, this, &ModalMovimientoEmpleado::render);
    render();
    // After the first frame: the first group, and the first employee when none is fixed.
    QTimer::singleShot(0, this, [this] {
        if (!s_.erp.grupos().isEmpty() && grupo_->count() > 0) grupo_->setCurrentIndex(0);
        if (idEmpleado_.isEmpty() && empleado_ && empleado_->count() > 0) {
            empleado_->setCurrentIndex(0);
            idEmpleado_ = empleado_->currentData().toString();
        }
    });
}

QSize ModalMovimientoEmpleado::sizeHint() const { return {520, 640}; }

// Below 460 px the chips lose their icons; at the preferred width of 520 they have them. The cast
// holds because the constructor puts nothing but UiBoton objects in chips_.
void ModalMovimientoEmpleado::resizeEvent(QResizeEvent* event) {
    AdaptiveContent::resizeEvent(event);
    // The chips' icons only where their labels still fit beside them.
    const bool conIcono = width() >= 460;
    for (int i = 0; i < chips_.size(); ++i) {
        auto* chip = static_cast<UiBoton*>(chips_[i]);
        const QString icono = conIcono ? subtipos()[i].icono : QString();
        if (chip->icono() != icono) chip->setIcono(icono);
    }
}

// Rebuilds the picker and keeps the chosen employee by id, since positions and balances may have
// changed. If that id is gone, the first entry is taken; if the list is empty, the id becomes
// empty and guardar() refuses to go on.
void ModalMovimientoEmpleado::rellenarEmpleados() {
    if (!empleado_) return;
    const QString elegido = idEmpleado_;
    // With signals on, clear() would run the index handler and replace idEmpleado_ in the middle
    // of the refill. As the handler is silenced, the id is read again by hand at the end.
    empleado_->blockSignals(true);
    empleado_->clear();
    for (const EmpleadoCartera& e : s_.creditos.carteraEmpleados())
        empleado_->addItem(e.nombre + u" ("_s + rolDe(e) + u") · Saldo: "_s + Money::formatGrouped(e.saldo()), e.id);
    const int i = empleado_->findData(elegido);
    empleado_->setCurrentIndex(i >= 0 ? i : 0);
    empleado_->blockSignals(false);
    idEmpleado_ = empleado_->currentData().toString();
    bloqueEmpleado_->setVisible(empleado_->count() > 0);
}

// Replaces the concept, even one the user has typed, with the suggestion of the new subtype.
// Choosing "consumo", for example, sets the type to "cargo" and the text to "Consumo de alimentos
// / POS". A key not in the list changes no field.
void ModalMovimientoEmpleado::elegirSubtipo(const QString& subtipo) {
    for (const Subtipo& st : subtipos())
        if (st.clave == subtipo) {
            subtipo_ = st.clave;
            tipo_ = st.tipo;
            concepto_->setText(st.concepto);
        }
    render();
}

// Brings the form in line with subtipo_, tipo_ and the providers. It can be called at any moment,
// also during a save, and leaves amount, concept and notes alone.
void ModalMovimientoEmpleado::render() {
    for (int i = 0; i < chips_.size(); ++i) {
        const Subtipo& st = subtipos()[i];
        const bool sel = st.clave == subtipo_;
        UiEstilo::colorContorno(chips_[i], sel ? QColor::fromRgba(st.color) : QColor());
    }
    // Read before clear() empties the combo, then restored by id, so that a refresh of the
    // balances does not lose the chosen account.
    const std::optional<QString> elegido = F::elegido(grupo_);
    grupo_->blockSignals(true);
    grupo_->clear();
    for (const GrupoNegocio& g : s_.erp.grupos())
        grupo_->addItem(g.nombre + u" (Saldo: "_s + Formato::dinero(g.balance) + u")"_s, g.idGrupo);
    if (elegido) F::elegir(grupo_, elegido);
    grupo_->blockSignals(false);
    // Cash changes hands only in these two subtypes, so "consumo" and "deduccion_nomina" show
    // neither account nor notice. With "abono_ventanilla" and an open cut, the label names the
    // destination account and the notice says ENTRADA. guardar() repeats this test, and both must
    // agree.
    const bool dinero = subtipo_ == u"prestamo" || subtipo_ == u"abono_ventanilla";
    bloqueGrupo_->setVisible(dinero && !s_.erp.grupos().isEmpty());
    if (etiquetaGrupo_)
        etiquetaGrupo_->setText(subtipo_ == u"prestamo" ? u"Cuenta de Origen (Sale el dinero)"_s
                                                       : u"Cuenta de Destino (Entra el dinero)"_s);
    // The notice shows only while it has a text.
    avisoCaja_->setText(!(dinero && s_.cortes.cortePropio().has_value()) ? QString()
                   : subtipo_ == u"prestamo" ? u"Se registrará como SALIDA de efectivo en el corte de caja activo."_s
                                            : u"Se registrará como ENTRADA de efectivo en el corte de caja activo."_s);
    const bool cargo = tipo_ == u"cargo";
    const QColor tono = QColor::fromRgba(cargo ? AppPalette::kAmber500 : AppTheme::kSuccess);
    iconoTipo_->setColor(tono);
    QColor disco = tono;
    // The disc behind the icon takes the same tone at 36 of 255, about 14 % opacity.
    disco.setAlpha(36);
    iconoTipo_->setDisco(disco, 40);
    // A provider change can bring render() here during a save, when the button's label must be
    // left alone; the failure path clears the flag before calling render().
    if (!guardando_) guardar_->setText(cargo ? u"Registrar Cargo"_s : u"Registrar Abono"_s);
    UiEstilo::colorRelleno(guardar_, QColor::fromRgba(cargo ? AppPalette::kAmber500 : AppTheme::kSuccess));
}

// Runs without a pause up to the co_await, so validation and the copying of the fields see one
// consistent form. Past that point the dialog may be gone or its fields changed, and the code
// relies on locals until self has been checked.
QCoro::Task<> ModalMovimientoEmpleado::guardar() {
    // A second click while the first save is pending ends here, so it does not register the
    // movement twice.
    if (guardando_) co_return;
    const double monto = monto_->text().trimmed().toDouble();
    // Empty or unreadable text converts to 0, so this one test covers it along with zero and
    // negative amounts; written in this negated form it also rejects NaN.
    if (!(monto > 0)) {
        FloatingMessages::error(u"Ingresa un monto válido mayor a 0."_s, 4000);
        co_return;
    }
    if (idEmpleado_.isEmpty()) {
        FloatingMessages::error(u"Selecciona un colaborador."_s, 4000);
        co_return;
    }
    if (concepto_->text().trimmed().isEmpty()) {
        FloatingMessages::error(u"Ingresa un concepto descriptivo."_s, 4000);
        co_return;
    }
    QPointer<ModalMovimientoEmpleado> self(this);
    guardando_ = true;
    static_cast<UiBoton*>(guardar_)->setOcupado(true);
    cancelar_->setEnabled(false);
    const std::optional<UserProfile>& perfil = s_.perfil.profile();
    CreditosRepository::MovimientoEmpleado m;
    m.concepto = concepto_->text().trimmed();
    // Without a cut of the user's own, idCorte keeps its default.
    if (const auto& c = s_.cortes.cortePropio()) m.idCorte = c->idCorte;
    m.idEmpleado = idEmpleado_;
    m.idGrupo = F::elegido(grupo_);
    m.idNegocio = perfil ? perfil->idNegocio.value_or(QString()) : QString();
    m.monto = monto;
    const QString notas = notas_->toPlainText().trimmed();
    if (!notas.isEmpty()) m.notas = notas;
    m.subtipo = subtipo_;
    m.tipo = tipo_;
    // The id is requested with the movement's fields joined by '|', so the values must already be
    // in m. Absent group and notes count as empty text, which keeps the number of parts constant.
    // The cut and the business are not part of the text.
    m.idOperacion = idOperacion_.para(QStringList{m.idEmpleado, m.tipo, m.subtipo, Money::fixed2(m.monto),
                                                  m.idGrupo.value_or(QString()), m.concepto, m.notas.value_or(QString())}
                                          .join(u'|'));
    // Copied now because m is moved into the call below, and the reload afterwards still needs the
    // business id.
    const QString idNegocio = m.idNegocio;
    const bool dinero = subtipo_ == u"prestamo" || subtipo_ == u"abono_ventanilla";
    // Taken as a local reference so the reload can reach the provider without going through a
    // dialog that may no longer exist.
    ErpProvider& erp = s_.erp;
    QString fallo;
    try {
        co_await s_.creditos.registrarMovimientoEmpleado(std::move(m));
    } catch (...) {
        // Turned into text inside the handler, where the current exception is available; an empty
        // fallo afterwards means success.
        fallo = errorText(std::current_exception());
    }
    // Cash movements affect the group balances, so the ERP data is loaded again. This comes before
    // the check of self, so it happens even if the dialog was closed during the wait.
    if (fallo.isEmpty() && dinero && !idNegocio.isEmpty()) erp.cargarDatos(idNegocio, true);
    if (!self) co_return;
    // On failure the form keeps what was entered and its buttons work again, so the user can
    // correct it or try once more.
    if (!fallo.isEmpty()) {
        guardando_ = false;
        static_cast<UiBoton*>(guardar_)->setOcupado(false);
        cancelar_->setEnabled(true);
        render();
        FloatingMessages::error(u"Error al registrar movimiento: "_s + fallo);
        co_return;
    }
    // finish(1) marks a saved movement, where the cancel and close buttons pass 0. The message
    // after it uses the local amount and no member of the dialog.
    finish(1);
    FloatingMessages::success(u"Movimiento de "_s + Formato::dineroSinSeparador(monto) + u" registrado correctamente."_s);
}

// The task ends when the presentation does, and gives back no result, so callers learn of a new
// movement through the providers. The maximum width matches the one in sizeHint().
QCoro::Task<> ModalMovimientoEmpleado::show(QWidget* context, Servicios servicios, std::optional<EmpleadoCartera> empleado) {
    AdaptiveOptions opciones;
    opciones.dialogMaxWidth = 520;
    opciones.alwaysDialog = true;
    co_await presentAdaptive(context, new ModalMovimientoEmpleado(servicios, std::move(empleado)), opciones);
}
