/*
 * Settles one occurrence of a recurring payment through a small form. The constructor fills the
 * fields from the template, asentarPago() validates them, packs them into one request with an
 * operation id and waits for the provider, and finish() closes the dialog with 1 after a posting
 * or 0 when dismissed. A failure leaves the dialog open with its input, ready for another try.
 * Since the dialog can disappear during a wait, the coroutine keeps what it needs in locals and
 * tests a guarded pointer before touching members.
 */
#include "presentation/screens/erp/pagos_habituales/modal_ejecutar_pago_habitual.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/money.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/pagos_habituales_provider.h"
#include "presentation/screens/erp/erp_formulario.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;
namespace F = ErpFormulario;

// Any type other than "gasto" is worded as income.
QString ModalEjecutarPagoHabitual::mensajeExito(const QString& tipo, double monto) {
    return (tipo == u"gasto" ? u"Egreso de "_s : u"Ingreso de "_s) + Money::format(monto) +
           u" asentado en el ERP y ciclo avanzado."_s;
}

// The payment is the dialog's own copy, so a reload of the list cannot change it under the form.
// The date starts as the moment of opening, time of day included, and moves only when the user
// picks another day.
ModalEjecutarPagoHabitual::ModalEjecutarPagoHabitual(Servicios servicios, PagoHabitual pago, QWidget* parent)
    : AdaptiveContent(parent), s_(servicios), pago_(std::move(pago)), fechaPago_(Clock::now()) {
    setObjectName(u"ModalEjecutarPagoHabitual"_s);
    const bool esGasto = pago_.tipo == u"gasto";
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(20, 16, 20, 16);
    raiz->setSpacing(10);
    auto* cabeza = new QHBoxLayout;
    auto* icono = new UiIcono(esGasto ? AppGlyphs::trendingDown() : AppGlyphs::trendingUp(), 20, this);
    icono->setColor(QColor::fromRgba(esGasto ? AppTheme::kDanger : AppTheme::kSuccess));
    icono->setDisco(QColor::fromRgba(esGasto ? AppPalette::kRed50 : AppPalette::kGreen50), 40);
    cabeza->addWidget(icono);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto* caption = new UiTextoColor(esGasto ? u"Registrar Desembolso"_s : u"Registrar Cobro"_s, QColor::fromRgba(AppPalette::kSlate500), this);
    UiEstilo::fuente(caption, 12, QFont::DemiBold);
    auto* nombre = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kGray900), this);
    nombre->setObjectName(u"nombre"_s);
    UiEstilo::fuente(nombre, 17, QFont::Bold);
    // The text is cut to 340 pixels using the label's metrics, so this has to come after the font
    // is set.
    nombre->setText(nombre->fontMetrics().elidedText(pago_.nombre, Qt::ElideRight, 340));
    textos->addWidget(caption);
    textos->addWidget(nombre);
    cabeza->addLayout(textos, 1);
    cabeza->addWidget(ErpFormulario::botonCerrar(this, [this] { finish(0); }));
    raiz->addLayout(cabeza);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(10);
    monto_ = F::campoMonto(u"monto"_s, this);
    // An estimate of zero leaves the field blank, which makes the user type the real amount.
    if (pago_.montoEstimado > 0) monto_->setText(Money::fixed2(pago_.montoEstimado));
    auto* montoCol = F::conEtiqueta(u"MONTO REAL DEL DESEMBOLSO"_s, F::conCalculadora(monto_, this), this);
    errorMonto_ = F::error(montoCol);
    montoCol->layout()->addWidget(errorMonto_);
    // An old error goes away with the first edit; the amount is checked again on the next attempt
    // to post.
    connect(monto_, &QLineEdit::textChanged, errorMonto_, &QLabel::hide);
    g->addWidget(montoCol, 0, 0, 1, 2);
    fecha_ = new QDateEdit(this);
    fecha_->setObjectName(u"fechaPago"_s);
    fecha_->setCalendarPopup(true);
    fecha_->setLocale(AppLocale::locale());
    fecha_->setDisplayFormat(u"dd MMM yyyy"_s);
    // Accepts days from the start of 2020 up to 30 days from now, so a payment can be dated
    // slightly ahead.
    fecha_->setDateRange(QDate(2020, 1, 1), Clock::now().date().addDays(30));
    // Set before the handler below is connected: otherwise this call could replace the opening
    // time with midnight of the same day.
    fecha_->setDate(fechaPago_.date());
    // A day picked in the calendar carries no time of day.
    connect(fecha_, &QDateEdit::dateChanged, this, [this](const QDate& d) { fechaPago_ = QDateTime(d, QTime(0, 0)); });
    metodo_ = F::combo(u"metodo"_s, QString(), this);
    metodo_->addItem(u"Transferencia"_s, u"transferencia"_s);
    metodo_->addItem(u"Efectivo"_s, u"efectivo"_s);
    metodo_->addItem(u"Tarjeta"_s, u"tarjeta"_s);
    // Transfer is the choice when the template names no method.
    F::elegir(metodo_, pago_.metodoPago.isEmpty() ? u"transferencia"_s : pago_.metodoPago);
    g->addWidget(F::conEtiqueta(u"FECHA DEL PAGO"_s, fecha_, this), 1, 0);
    g->addWidget(F::conEtiqueta(u"MÉTODO DE PAGO"_s, metodo_, this), 1, 1);
    grupo_ = F::combo(u"grupo"_s, u"Matriz / General"_s, this);
    for (const GrupoNegocio& gr : s_.erp.grupos()) grupo_->addItem(gr.nombre, gr.idGrupo);
    F::elegir(grupo_, pago_.idGrupo);
    g->addWidget(F::conEtiqueta(u"CUENTA CONTABLE / SUCURSAL"_s, grupo_, this), 2, 0, 1, 2);
    notas_ = new QLineEdit(this);
    notas_->setObjectName(u"notas"_s);
    notas_->setPlaceholderText(u"Ej. No. rastreo SPEI, folio factura..."_s);
    g->addWidget(F::conEtiqueta(u"NOTAS / FOLIO O COMPROBANTE (OPCIONAL)"_s, notas_, this), 3, 0, 1, 2);
    raiz->addLayout(g);
    raiz->addStretch(1);

    auto* botones = new QHBoxLayout;
    cancelar_ = F::boton(u"Cancelar"_s, u"cancelar"_s, UiEstilo::Variante::secondary, this);
    connect(cancelar_, &QPushButton::clicked, this, [this] { finish(0); });
    asentar_ = F::boton(esGasto ? u"Asentar Gasto"_s : u"Asentar Ingreso"_s, u"asentar"_s,
                        esGasto ? UiEstilo::Variante::danger : UiEstilo::Variante::success, this);
    connect(asentar_, &QPushButton::clicked, this, [this] { asentarPago(); });
    botones->addWidget(cancelar_);
    botones->addWidget(asentar_, 1);
    raiz->addLayout(botones);
}

QSize ModalEjecutarPagoHabitual::sizeHint() const { return {480, 460}; }

// Checks, posts and reloads in that order. Validation comes before the form is locked, so a wrong
// amount only shows its message and leaves the buttons usable.
QCoro::Task<> ModalEjecutarPagoHabitual::asentarPago() {
    // Stops a second call that comes while the first is waiting; disabling the button alone would
    // not cover direct calls to this public method.
    if (ocupado_) co_return;
    const QString error = F::validarMonto(monto_->text(), u"Ingresa el monto"_s);
    errorMonto_->setText(error);
    errorMonto_->setVisible(!error.isEmpty());
    if (!error.isEmpty()) co_return;
    QPointer<ModalEjecutarPagoHabitual> self(this);
    const double monto = monto_->text().trimmed().toDouble();
    ocupado_ = true;
    asentar_->setEnabled(false);
    cancelar_->setEnabled(false);
    // Kept because the caption depends on the payment type and has to be put back after a failure.
    const QString etiqueta = asentar_->text();
    asentar_->setText(u"…"_s);
    PagosHabitualesRepository::PagoRealizado r;
    r.pago = pago_;
    r.monto = monto;
    r.fecha = fechaPago_;
    r.metodoPago = metodo_->currentData().toString();
    r.idGrupo = F::elegido(grupo_);
    const std::optional<UserProfile>& perfil = s_.perfil.profile();
    // Without a profile the user id is left unset and the posting still goes ahead.
    if (perfil) r.idUsuario = perfil->id;
    const QString nota = notas_->text().trimmed();
    if (!nota.isEmpty()) r.notas = nota;
    // The id is tied to a text of all the inputs, such as
    // "p1|1200.00|2025-03-05T00:00:00|efectivo||F-12", where an absent group leaves an empty
    // place. A retry with the same fields gives the same text and so the same id. The date must
    // therefore come from the stored value, not from the clock, or each try would look like a new
    // operation. A field added to the request belongs here too.
    r.idOperacion = idOperacion_.para(QStringList{pago_.idPagoHabitual, Money::fixed2(r.monto), r.fecha.toString(Qt::ISODate),
                                                  r.metodoPago, r.idGrupo.value_or(QString()), r.notas.value_or(QString())}
                                          .join(u'|'));
    // Taken out of the dialog before the first wait: these locals live in the coroutine and remain
    // usable if the dialog is destroyed.
    PagosHabitualesProvider& pagos = s_.pagos;
    ErpProvider& erp = s_.erp;
    const QString idNegocio = pago_.idNegocio;
    QString fallo;
    try {
        // The request is handed over here and must not be read afterwards.
        co_await pagos.registrarPagoRealizado(std::move(r));
        // The posting changes the ERP figures, so they are loaded again, but only if the dialog is
        // still there.
        if (self) co_await erp.cargarDatos(idNegocio, true);
    } catch (...) {
        fallo = errorText(std::current_exception());
    }
    // With the dialog gone there is nothing to restore or close, and neither message is shown.
    if (!self) co_return;
    if (!fallo.isEmpty()) {
        // Unlocks the form with its fields and operation id untouched, so pressing the button
        // again repeats the same operation.
        ocupado_ = false;
        asentar_->setEnabled(true);
        cancelar_->setEnabled(true);
        asentar_->setText(etiqueta);
        FloatingMessages::error(u"Error al asentar el pago: "_s + fallo);
        co_return;
    }
    finish(1);
    FloatingMessages::success(mensajeExito(pago_.tipo, monto));
}

// Finishes when the dialog is closed, whatever the outcome. The width limit equals the width in
// sizeHint().
QCoro::Task<> ModalEjecutarPagoHabitual::show(QWidget* context, Servicios servicios, PagoHabitual pago) {
    AdaptiveOptions opciones;
    opciones.dialogMaxWidth = 480;
    co_await presentAdaptive(context, new ModalEjecutarPagoHabitual(servicios, std::move(pago)), opciones);
}
