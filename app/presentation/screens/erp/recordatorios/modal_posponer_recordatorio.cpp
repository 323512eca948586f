/*
 * Lets the user pick a new due date for one reminder and saves it. Quick rows and the calendar
 * both end in setFecha, which stores nuevaFecha_ and calls pintar; the checked row is always
 * worked out from that date, never kept apart. Confirming runs guardar, which sends the date to
 * the reminders provider and closes the dialog, or reopens it for another try if the call throws.
 * The methods that wait keep a guarded pointer, since the dialog may be destroyed meanwhile.
 */
#include "presentation/screens/erp/recordatorios/modal_posponer_recordatorio.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "presentation/screens/erp/recordatorios/dialogo_calendario_erp.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {
// Labels of the four rows by index. The first three line up with the dates from rapidas; the last
// is the calendar row.
const QStringList kEtiquetas{u"Mañana"_s, u"En 3 días"_s, u"Próxima semana"_s, u"Elegir en calendario..."_s};
}

// Adds 24, 72 and 168 hours to the given moment. From Monday 10:00 that is Tuesday, Thursday and
// the next Monday, at 10:00 unless the clocks change in between.
QList<QDateTime> ModalPosponerRecordatorio::rapidas(const QDateTime& ahora) {
    return {ahora.addSecs(24 * 3600), ahora.addSecs(72 * 3600), ahora.addSecs(168 * 3600)};
}

ModalPosponerRecordatorio::ModalPosponerRecordatorio(AppContainer& c, QString idNegocio, ErpRecordatorio recordatorio,
                                                     QWidget* parent)
    : QDialog(parent), c_(c), idNegocio_(std::move(idNegocio)), r_(std::move(recordatorio)),
      nuevaFecha_(Clock::now().addSecs(24 * 3600)) {
    setObjectName(u"ModalPosponerRecordatorio"_s);
    UiEstilo::temaOscuro(this);
    // At most 440 wide, 20 from the window's sides.
    const int ancho = parent ? std::min(440, parent->width() - 40) : 440;
    // A parent 400 pixels wide gives a dialog of 360.
    setMaximumWidth(ancho);
    resize(ancho, 460);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* fondo = new UiSuperficie(QColor::fromRgba(AppTheme::kPanelRaised), {}, 0, this);
    raiz->addWidget(fondo);
    auto* v = new QVBoxLayout(fondo);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(10);
    auto* cabeza = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    auto* t = new QLabel(u"Posponer Recordatorio"_s, this);
    UiEstilo::fuente(t, AppTokens::kTextTitle, QFont::Bold);
    auto* sub = new QLabel(u"Selecciona una nueva fecha de vencimiento"_s, this);
    sub->setProperty("role", "muted");
    sub->setWordWrap(true);
    titulos->addWidget(t);
    titulos->addWidget(sub);
    cabeza->addLayout(titulos, 1);
    auto* cerrar = new UiBoton(QString(), UiEstilo::Variante::text, this);
    cerrar->setIcono(AppGlyphs::close());
    cerrar->setAccessibleName(u"Cerrar"_s);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabeza->addWidget(cerrar, 0, Qt::AlignTop);
    v->addLayout(cabeza);
    auto* caja = new UiSuperficie(QColor::fromRgba(AppTheme::kPanel), {}, 10, this);
    auto* enCaja = new QVBoxLayout(caja);
    enCaja->setContentsMargins(10, 10, 10, 10);
    auto* tituloCaja = new QLabel(r_.titulo, caja);
    // Ignoring the label's own width keeps a long title from widening the dialog.
    tituloCaja->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    UiEstilo::fuente(tituloCaja, AppTokens::kTextBody, QFont::Bold);
    enCaja->addWidget(tituloCaja);
    v->addWidget(caja);
    auto* rapidasTitulo = new UiTextoColor(u"OPCIONES RÁPIDAS"_s, QColor::fromRgba(AppPalette::kSlate400), this);
    UiEstilo::fuente(rapidasTitulo, AppTokens::kTextCaption, QFont::Bold);
    v->addWidget(rapidasTitulo);
    for (int i = 0; i < 4; ++i) {
        auto* b = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
        b->setObjectName(u"opcionPosponer%1"_s.arg(i));
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setMinimumHeight(68);  // two lines: the choice and its date
        // The quick dates are computed again on the click, so a dialog left open past midnight
        // counts from the new day.
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (i < 3) setFecha(rapidas(Clock::now()).at(i));
            else seleccionarEnCalendario();
        });
        opciones_.append(b);
        v->addWidget(b);
    }
    v->addStretch(1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    cancelar_ = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::text, this);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    confirmar_ = new UiBoton(u"Confirmar"_s, UiEstilo::Variante::primary, this);
    confirmar_->setObjectName(u"confirmarPosponer"_s);
    connect(confirmar_, &QPushButton::clicked, this, [this] { guardar(); });
    botones->addWidget(cancelar_);
    botones->addWidget(confirmar_);
    v->addLayout(botones);
    // Needs the four rows to exist. nuevaFecha_ starts 24 hours from now, so "Mañana" opens
    // checked.
    pintar();
}

QCoro::Task<> ModalPosponerRecordatorio::show(QWidget* context, AppContainer& c, QString idNegocio,
                                              ErpRecordatorio recordatorio) {
    auto* d = new ModalPosponerRecordatorio(c, idNegocio, std::move(recordatorio), context ? context->window() : nullptr);
    co_await Navigator::navigatorKey()->showDialog(d);
}

// Finds the row for the chosen date by comparing days only, without the hour. With today the 10th,
// the 13th gives row 1 and the 14th gives row 3. A day picked in the calendar that equals a quick
// one marks the quick row.
int ModalPosponerRecordatorio::seleccionada() const {
    const QList<QDateTime> r = rapidas(Clock::now());
    for (int i = 0; i < 3; ++i)
        if (r[i].date() == nuevaFecha_.date()) return i;
    return 3;
}

void ModalPosponerRecordatorio::setFecha(const QDateTime& fecha) {
    nuevaFecha_ = fecha;
    pintar();
}

// Rewrites the four rows from nuevaFecha_. The rows are checkable and toggle themselves when
// clicked, so each change must end here to leave exactly one checked. The calendar row shows the
// chosen date even when a quick row is the checked one.
void ModalPosponerRecordatorio::pintar() {
    const QLocale mx(u"es_MX"_s);
    const QList<QDateTime> r = rapidas(Clock::now());
    const int sel = seleccionada();
    for (int i = 0; i < 4; ++i) {
        const QString fecha = i < 3 ? mx.toString(r[i].date(), u"ddd d MMM"_s)
                                    : mx.toString(nuevaFecha_.date(), u"dddd d 'de' MMMM, yyyy"_s);
        // The cast holds because the constructor puts only UiBoton objects in opciones_.
        auto* b = static_cast<UiBoton*>(opciones_[i]);
        b->setText(kEtiquetas[i] + u"\n"_s + fecha);
        b->setChecked(i == sel);
        // The chosen one: its check and the accent outline.
        b->setIcono(i == sel ? AppGlyphs::check() : QString());
        UiEstilo::colorContorno(b, i == sel ? QColor::fromRgba(AppTheme::kBrightBlue) : QColor());
    }
}

QCoro::Task<> ModalPosponerRecordatorio::seleccionarEnCalendario() {
    QPointer<ModalPosponerRecordatorio> self(this);
    const QDateTime ahora = Clock::now();
    // Opens on the chosen date if it is still ahead, otherwise on tomorrow; the range runs from
    // today to 730 days later.
    const QDate inicio = nuevaFecha_ > ahora ? nuevaFecha_.date() : ahora.addSecs(24 * 3600).date();
    const std::optional<QDate> dia =
        co_await DialogoCalendarioErp::elegir(this, inicio, ahora.date(), ahora.addSecs(730LL * 24 * 3600).date());
    if (!self) co_return;
    // Dismissing the calendar changes no date, but the click has toggled the row, so the checks
    // must be redrawn.
    if (dia) setFecha(QDateTime(*dia, QTime(0, 0)));
    else pintar();
}

// Saves once: guardando_ and the disabled buttons hold back a second confirmation while the
// provider works. On success they stay that way because the dialog closes; on failure they are
// restored so the user can retry.
QCoro::Task<> ModalPosponerRecordatorio::guardar() {
    if (guardando_) co_return;
    guardando_ = true;
    confirmar_->setEnabled(false);
    cancelar_->setEnabled(false);
    confirmar_->setText(u"Guardando..."_s);
    QPointer<ModalPosponerRecordatorio> self(this);
    // Copied before the wait, as the rows stay enabled and could change nuevaFecha_; the message
    // then names the date that was sent.
    const QDateTime fecha = nuevaFecha_;
    try {
        co_await c_.get<ErpRecordatoriosProvider>().posponerRecordatorio(r_.idRecordatorio, fecha, idNegocio_);
        if (!self) co_return;
        accept();
        FloatingMessages::info(u"Recordatorio pospuesto al "_s + QLocale(u"es_MX"_s).toString(fecha.date(), u"dd MMM yyyy"_s));
    } catch (const std::exception& e) {
        // With the dialog gone there are no buttons to restore, and the error isn't shown.
        if (!self) co_return;
        guardando_ = false;
        confirmar_->setEnabled(true);
        cancelar_->setEnabled(true);
        confirmar_->setText(u"Confirmar"_s);
        FloatingMessages::error(u"Error al posponer: "_s + errorText(e));
    }
}
