/*
 * Moves money between two groups through ErpProvider::transferirFondos. origen_ and destino_ hold
 * the choice; render rebuilds both combo boxes from them, and elegirGrupos fills in a missing or
 * clashing side first. ejecutarTransferencia checks the input, copies it into locals, sets
 * guardando_ and awaits the provider; success finishes with 1, and a failure leaves the form open
 * for another attempt. The modal can be destroyed during an await, so its member coroutines check
 * a QPointer before they touch members again.
 */
#include "presentation/screens/erp/widgets/modal_transferencia_fondos.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_boton_icono.h"
#include "presentation/widgets/ui/ui_encabezado_modal.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<bool>> ModalTransferenciaFondos::show(QWidget* context, AppContainer& c,
                                                                std::optional<QString> initialGrupoOrigenId) {
    auto* modal = new ModalTransferenciaFondos(c, std::move(initialGrupoOrigenId));
    AdaptiveOptions o;
    o.dialogMaxWidth = 480;
    const int code = co_await presentAdaptive(context, modal, o);
    // The result is true or empty, never false: a failed transfer keeps the modal open, and the
    // header closes it with 0.
    if (code != 1) co_return std::nullopt;
    co_return true;
}

ModalTransferenciaFondos::ModalTransferenciaFondos(AppContainer& c, std::optional<QString> initialGrupoOrigenId,
                                                   QWidget* parent)
    : AdaptiveContent(parent), c_(c), origen_(std::move(initialGrupoOrigenId)) {
    setObjectName(u"modalTransferencia"_s);
    UiEstilo::paginaOscura(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(10);
    col->addLayout(new UiEncabezadoModal(
        ErpIcono{ErpIconHelper::kTransferir}.texto(), u"Transferencia entre Cuentas"_s, [this] { finish(0); }, this));
    col->addWidget(UiTexto::linea(u"Desde Cuenta (Origen):"_s, UiEstilo::Rol::label, this));
    origenBox_ = new QComboBox(this);
    origenBox_->setObjectName(u"origenTransferencia"_s);
    // activated reports a choice made by the user, so a row selected by render does not land here.
    // The id comes from the item data because positions differ between the boxes: the destination
    // list leaves out the origin.
    connect(origenBox_, &QComboBox::activated, this, [this](int i) { elegirOrigen(origenBox_->itemData(i).toString()); });
    col->addWidget(origenBox_);
    col->addWidget(UiTexto::linea(u"Hacia Cuenta (Destino):"_s, UiEstilo::Rol::label, this));
    destinoBox_ = new QComboBox(this);
    destinoBox_->setObjectName(u"destinoTransferencia"_s);
    connect(destinoBox_, &QComboBox::activated, this, [this](int i) { elegirDestino(destinoBox_->itemData(i).toString()); });
    col->addWidget(destinoBox_);
    col->addWidget(UiTexto::linea(u"Monto a Transferir (MXN):"_s, UiEstilo::Rol::label, this));
    auto* fila = new QHBoxLayout;
    fila->addWidget(new UiTextoColor(u"$"_s, QColor::fromRgba(AppPalette::kSlate400), 20, QFont::Black, this));
    monto_ = new QLineEdit(this);
    monto_->setObjectName(u"montoTransferencia"_s);
    monto_->setPlaceholderText(u"0.00"_s);
    monto_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    fila->addWidget(monto_, 1);
    auto* calc =
        new UiBotonIcono(ErpIcono{ErpIconHelper::kCalculadora}.texto(), u"Calculadora"_s, AppTheme::dark().text, this);
    calc->setObjectName(u"calculadoraTransferencia"_s);
    connect(calc, &QPushButton::clicked, this, [this] { abrirCalculadora(); });
    fila->addWidget(calc);
    col->addLayout(fila);
    col->addWidget(UiTexto::linea(u"Concepto / Motivo (Opcional):"_s, UiEstilo::Rol::label, this));
    concepto_ = new QLineEdit(this);
    concepto_->setObjectName(u"conceptoTransferencia"_s);
    concepto_->setPlaceholderText(u"Ej. Compra de insumos, fondo de caja..."_s);
    col->addWidget(concepto_);
    confirmar_ = new UiBoton(u"Confirmar Transferencia"_s, UiEstilo::Variante::primary, this);
    confirmar_->setMinimumHeight(46);
    confirmar_->setObjectName(u"confirmarTransferencia"_s);
    // The returned task is dropped on purpose: a QCoro task starts at the call and keeps running
    // without being awaited.
    connect(confirmar_, &QPushButton::clicked, this, [this] { ejecutarTransferencia(); });
    col->addSpacing(6);
    col->addWidget(confirmar_);
    // Refreshes names and balances while the form is open. With this as the context object, the
    // connection ends with the modal.
    connect(&c_.get<ErpProvider>(), &ErpProvider::changed, this, [this] {
        elegirGrupos();
        render();
    });
    elegirGrupos();
    render();
}

// Fills gaps and otherwise keeps the choice: the first group becomes the origin, the first other
// group the destination. With a single group destino_ stays empty, and ejecutarTransferencia then
// refuses to go on.
void ModalTransferenciaFondos::elegirGrupos() {
    const QList<GrupoNegocio>& grupos = c_.get<ErpProvider>().grupos();
    if (grupos.isEmpty()) return;
    if (!origen_) origen_ = grupos.first().idGrupo;
    if (!destino_ || destino_ == origen_) {
        destino_.reset();
        for (const GrupoNegocio& g : grupos)
            if (g.idGrupo != *origen_) {
                destino_ = g.idGrupo;
                break;
            }
    }
}

// With groups A, B and C and a transfer from A to B, picking B as the origin clears the
// destination, and elegirGrupos sets it to A, the first group that is not B.
void ModalTransferenciaFondos::elegirOrigen(const QString& id) {
    origen_ = id;
    if (destino_ == origen_) destino_.reset();
    elegirGrupos();
    render();
}

// Needs no test against the origin, because render builds the destination list without it.
void ModalTransferenciaFondos::elegirDestino(const QString& id) {
    destino_ = id;
    render();
}

void ModalTransferenciaFondos::render() {
    const QList<GrupoNegocio>& grupos = c_.get<ErpProvider>().grupos();
    auto llenar = [&](QComboBox* box, const std::optional<QString>& elegido, const std::optional<QString>& excluir) {
        // clear and addItem change the current index, and the blocker keeps the half-filled box
        // from emitting signals about it.
        const QSignalBlocker b(box);
        box->clear();
        for (const GrupoNegocio& g : grupos) {
            if (excluir && g.idGrupo == *excluir) continue;
            box->addItem(ErpIconHelper::icon(ErpIconHelper::getIcon(g.icono), ErpIconHelper::parseColor(g.color), 18),
                         g.nombre + u"   "_s + Formato::dinero(g.balance), g.idGrupo);
            if (g.balance < 0) box->setItemData(box->count() - 1, QColor::fromRgba(AppPalette::kRed400), Qt::ForegroundRole);
            else box->setItemData(box->count() - 1, QColor::fromRgba(AppPalette::kEmerald500), Qt::ForegroundRole);
        }
        // Rebuilding loses the selected row, so it is found again by its id; -1 shows no
        // selection.
        box->setCurrentIndex(elegido ? box->findData(*elegido) : -1);
    };
    llenar(origenBox_, origen_, std::nullopt);
    llenar(destinoBox_, destino_, origen_);
    confirmar_->setEnabled(!guardando_);
    confirmar_->setText(guardando_ ? u"Procesando Traspaso..."_s : u"Confirmar Transferencia"_s);
}

QCoro::Task<> ModalTransferenciaFondos::abrirCalculadora() {
    QPointer<ModalTransferenciaFondos> self(this);
    const std::optional<double> actual = ErpFormulario::leerMonto(monto_->text());
    const std::optional<double> v = co_await ErpCalculadoraModal::show(this, actual);
    // If the calculator returns no value, the amount already typed stays as it is.
    if (!self || !v) co_return;
    monto_->setText(Formato::importeEditable(*v, true));
}

// Joins origin, destination, amount and concept into the text handed to idOperacion_. The amount
// is rounded to centavos and the concept trimmed just as ejecutarTransferencia sends them, so an
// edit that does not alter the transfer, such as 10.004 for 10 or a trailing space, leaves the
// text the same. Keep both places in step. An amount that is not finite goes in as an empty part.
QString ModalTransferenciaFondos::idOperacionActual() {
    const double monto = ErpFormulario::leerMonto(monto_->text());
    const QString cifra = std::isfinite(monto) ? Money::fixed2(std::round(monto * 100.0) / 100.0) : QString();
    return idOperacion_.para(
        QStringList{origen_.value_or(QString()), destino_.value_or(QString()), cifra, concepto_->text().trimmed()}.join(u'|'));
}

QCoro::Task<> ModalTransferenciaFondos::ejecutarTransferencia() {
    if (guardando_) co_return;
    if (!origen_ || !destino_) {
        FloatingMessages::error(u"Selecciona la cuenta de origen y destino."_s, 4000);
        co_return;
    }
    if (*origen_ == *destino_) {
        FloatingMessages::error(u"La cuenta de origen y destino no pueden ser iguales."_s, 4000);
        co_return;
    }
    const double monto = ErpFormulario::leerMonto(monto_->text());
    if (!(std::isfinite(monto) && monto > 0)) {
        FloatingMessages::error(u"Ingresa un monto válido mayor a $0."_s, 4000);
        co_return;
    }
    QPointer<ModalTransferenciaFondos> self(this);
    // Nothing suspends between the test of guardando_ at the top and this line, so a second click
    // cannot start a second transfer while one is pending.
    guardando_ = true;
    render();
    const std::optional<UserProfile>& perfil = c_.get<ProfileProvider>().profile();
    // Every argument a named local: g++ 12 may destroy a temporary of an awaited expression twice.
    const QString destino = *destino_;
    const QString origen = *origen_;
    std::optional<QString> usuario;
    if (perfil) usuario = perfil->id;
    const QString concepto = concepto_->text().trimmed();
    // Rounded to whole centavos: 12.346 is sent as 12.35.
    const double centavos = std::round(monto * 100.0) / 100.0;
    // Taken before the await from the same fields as the locals above, so the id matches the data
    // sent even if the user types while the call is pending.
    const QString idOperacion = idOperacionActual();
    ErpProvider& erp = c_.get<ErpProvider>();
    try {
        co_await erp.transferirFondos(destino, origen, usuario, concepto, centavos, idOperacion);
        // An empty self means the modal was destroyed during the wait. Nothing here undoes the
        // transfer; just the message and finish are skipped.
        if (!self) co_return;
        FloatingMessages::success(u"Traspaso de fondos realizado exitosamente."_s, 4000);
        guardando_ = false;
        finish(1);
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        FloatingMessages::error(u"Error al procesar transferencia: "_s + errorText(e), 4000);
    }
    // Reached after a caught error, since the success path has returned. The amount and concept
    // keep their text and the button works again, so the user can retry with the same data.
    guardando_ = false;
    render();
}
