/*
 * Edits the date and time of one appointment, saves them and records the change. fecha_ and hora_
 * hold the choice; the pickers go through setFecha() and setHora(), and render() copies state to
 * the widgets. guardarCambio() first moves the appointment in the repository and then writes the
 * activity entry, closing the dialog at the end. guardando_ blocks the pickers and buttons
 * meanwhile, and mostrar() turns the dialog's result code into the caller's answer.
 */
#include "presentation/screens/pedidos/dialogo_cambiar_cita.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/theme/pedidos_palette.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_tarjeta_opcion.h"
#include "core/utils/clock.h"
#include "core/utils/fechas_es.h"
#include "domain/repositories/ventas_repository.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/empleados/registro_actividad_provider.h"
#include "presentation/screens/pedidos/widgets/agenda/dialogo_fecha_agenda.h"
#include "presentation/widgets/dialogo_hora_12h.h"

using namespace Qt::StringLiterals;

namespace {
// Must differ from QDialog's Rejected (0) and Accepted (1), so that mostrar() can tell the cancel
// button from a plain dismissal.
constexpr int kCancelado = 2;

// Reads the message as UTF-8, so accented letters in it come out right.
QString textoWhat(const std::exception& e) { return QString::fromUtf8(e.what()); }
}  // namespace

QString DialogoCambiarCita::formatearFecha(QDate d) {
    return FechasEs::dia(d.dayOfWeek()) + u", "_s + QString::number(d.day()) + u" de "_s + FechasEs::mes(d.month()) +
           u" de "_s + QString::number(d.year());
}

// Maps 24 hours to 12: hours 0 and 12 both give remainder 0 and are written as 12. So 00:05
// becomes "12:05 AM", 12:05 becomes "12:05 PM" and 15:07 becomes "03:07 PM". Both numbers are
// padded to two digits.
QString DialogoCambiarCita::formatearHora(QTime t) {
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return u"%1:%2 %3"_s.arg(h12, 2, 10, QChar(u'0')).arg(t.minute(), 2, 10, QChar(u'0')).arg(t.hour() < 12 ? u"AM"_s : u"PM"_s);
}

// Looks for the capacity code anywhere in the message, since it may be wrapped in other text.
// Other errors are shown with their raw message after a Spanish prefix.
QString DialogoCambiarCita::textoError(const QString& error) {
    if (error.contains(u"CAPACIDAD_AGOTADA"_s)) return u"El horario seleccionado ya no tiene cupo disponible en la agenda."_s;
    return u"Error al reprogramar la cita: "_s + error;
}

DialogoCambiarCita::DialogoCambiarCita(AppContainer& c, Venta venta, QWidget* parent)
    : QDialog(parent), c_(c), venta_(std::move(venta)) {
    setObjectName(u"dialogoCambiarCita"_s);
    setMaximumWidth(460);
    // Starts from the current appointment in local time, or from now when the order has none.
    const QDateTime inicial = venta_.agendadoPara ? venta_.agendadoPara->toLocalTime() : Clock::now().toLocalTime();
    fecha_ = inicial.date();
    // Drops seconds and milliseconds, so 14:30:45 starts as 14:30, the precision that the dialog
    // shows and saves.
    hora_ = QTime(inicial.time().hour(), inicial.time().minute());
    auto* col = new QVBoxLayout(this);
    auto* filaTitulo = new QHBoxLayout;
    filaTitulo->setSpacing(AppTokens::kSpaceS);
    auto* icono = new UiIcono(AppGlyphs::calendar(), 20, this);
    icono->setColor(AppTheme::current().primary);
    filaTitulo->addWidget(icono);
    auto* titulo = new QLabel(u"Reprogramar cita"_s, this);
    titulo->setProperty("role", u"title"_s);
    filaTitulo->addWidget(titulo, 1);
    col->addLayout(filaTitulo);
    auto* sub = new QLabel(u"Pedido #"_s + venta_.folio, this);
    sub->setProperty("role", u"muted"_s);
    col->addWidget(sub);
    auto* actual = new UiAviso(UiEstilo::Tono::neutral, this);
    actual->setIcono(AppGlyphs::clock());
    // Depends on agendadoPara and not on inicial, which falls back to the present and would
    // otherwise be shown as an existing appointment.
    actual->setText(u"Cita actual agendada:\n"_s +
                    (venta_.agendadoPara ? formatearFecha(inicial.date()) + u" a las "_s + formatearHora(inicial.time())
                                         : u"Sin fecha asignada"_s));
    col->addWidget(actual);
    auto* nueva = new QLabel(u"Nueva fecha y hora"_s, this);
    UiEstilo::fuente(nueva, AppTokens::kTextBody, QFont::Bold);
    col->addWidget(nueva);
    tileFecha_ = new UiTarjetaOpcion(u"Fecha del servicio"_s, QString(), this);
    tileFecha_->setObjectName(u"citaFecha"_s);
    tileFecha_->setIcono(AppGlyphs::calendar());
    tileFecha_->setChevron(true);
    tileFecha_->descripcion()->setVisible(true);
    // The returned task is dropped here; a QCoro task starts at once and carries on without being
    // awaited.
    connect(tileFecha_, &QPushButton::clicked, this, [this] { elegirFecha(); });
    col->addWidget(tileFecha_);
    tileHora_ = new UiTarjetaOpcion(u"Hora del servicio"_s, QString(), this);
    tileHora_->setObjectName(u"citaHora"_s);
    tileHora_->setIcono(AppGlyphs::clock());
    tileHora_->setChevron(true);
    tileHora_->descripcion()->setVisible(true);
    connect(tileHora_, &QPushButton::clicked, this, [this] { elegirHora(); });
    col->addWidget(tileHora_);
    errorBox_ = new UiAviso(UiEstilo::Tono::danger, this);
    col->addWidget(errorBox_);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    cancelar_ = new QPushButton(u"Cancelar"_s, this);
    cancelar_->setProperty("variant", u"text"_s);
    // Closes with its own code instead of reject(), which would read as a dismissal in mostrar().
    connect(cancelar_, &QPushButton::clicked, this, [this] { done(kCancelado); });
    botones->addWidget(cancelar_);
    guardar_ = new QPushButton(u"Guardar cambio"_s, this);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardarCambio(); });
    botones->addWidget(guardar_);
    col->addLayout(botones);
    render();
}

// The one place that brings the widgets in line with the state, so each change to fecha_, hora_,
// error_ or guardando_ is followed by a call to it.
void DialogoCambiarCita::render() {
    tileFecha_->descripcion()->setText(formatearFecha(fecha_));
    tileHora_->descripcion()->setText(formatearHora(hora_));
    errorBox_->setVisible(error_.has_value());
    errorBox_->setText(error_.value_or(QString()));
    tileFecha_->setEnabled(!guardando_);
    tileHora_->setEnabled(!guardando_);
    cancelar_->setEnabled(!guardando_);
    guardar_->setEnabled(!guardando_);
    guardar_->setText(guardando_ ? u"…"_s : u"Guardar cambio"_s);
}

void DialogoCambiarCita::setFecha(QDate d) {
    fecha_ = d;
    // An earlier failure, such as a full slot, concerned the old choice, so it is cleared once the
    // choice changes.
    error_.reset();
    render();
}

void DialogoCambiarCita::setHora(QTime t) {
    hora_ = QTime(t.hour(), t.minute());
    error_.reset();
    render();
}

// Offers days from 30 before today to 365 after it. With today at 10 March 2025, the range runs
// from 8 February 2025 to 10 March 2026. A dismissed picker leaves fecha_ alone.
QCoro::Task<> DialogoCambiarCita::elegirFecha() {
    if (guardando_) co_return;
    QPointer<DialogoCambiarCita> self(this);
    const QDate hoy = Clock::now().toLocalTime().date();
    const std::optional<QDate> d = co_await DialogoFechaAgenda::elegir(this, fecha_, hoy.addDays(-30), hoy.addDays(365));
    if (self && d) setFecha(*d);
}

// Opens the time picker on the current choice; any result but Accepted leaves hora_ unchanged.
QCoro::Task<> DialogoCambiarCita::elegirHora() {
    if (guardando_) co_return;
    QPointer<DialogoCambiarCita> self(this);
    auto* dialogo = new DialogoHora12h(this, hora_);
    const int r = co_await Navigator::navigatorKey()->showDialog(dialogo);
    const QTime t = dialogo->hora();
    if (self && r == QDialog::Accepted) setHora(t);
}

// Saves in two stages with different weight. If moving the appointment fails, the dialog stays
// open with the error and its controls enabled again. If only the activity entry fails, the change
// already stands, so the failure is logged and the dialog still closes as accepted.
QCoro::Task<> DialogoCambiarCita::guardarCambio() {
    if (guardando_) co_return;
    QPointer<DialogoCambiarCita> self(this);
    const QDateTime nueva(fecha_, QTime(hora_.hour(), hora_.minute()), Qt::LocalTime);
    // Set before the first wait, so a second click meanwhile returns at the guard above instead of
    // saving twice.
    guardando_ = true;
    error_.reset();
    render();
    try {
        // These copies live in the coroutine's own frame, so the arguments do not hang on venta_
        // while the call is suspended.
        const QString idNegocio = venta_.idNegocio;
        const QString idVenta = venta_.idVenta;
        co_await c_.get<VentasRepository>().reprogramarCita(idNegocio, idVenta, nueva);
    } catch (const std::exception& e) {
        if (!self) co_return;
        // Must be reset before render(), or the buttons would stay disabled and no retry would be
        // possible.
        guardando_ = false;
        error_ = textoError(textoWhat(e));
        render();
        co_return;
    }
    const std::optional<Empleado>& emp = c_.get<ActiveEmpleadoProvider>().empleadoActivo();
    const std::optional<UserProfile>& prof = c_.get<ProfileProvider>().profile();
    RegistroActividad ev;
    ev.descripcion = u"Cita reprogramada al "_s + formatearFecha(nueva.date()) + u" a las "_s +
                     formatearHora(nueva.time()) + u"."_s;
    // Records the old and new times. venta_ still holds the old appointment, as saving does not
    // update it, and an order without one gives a JSON null. The new time is written as local time
    // without an offset, for example "2025-03-07T14:30:00".
    ev.detallesJson = QJsonObject{
        {u"fecha_anterior"_s, venta_.agendadoPara ? QJsonValue(venta_.agendadoPara->toString(Qt::ISODateWithMs))
                                                  : QJsonValue(QJsonValue::Null)},
        {u"fecha_nueva"_s, nueva.toString(u"yyyy-MM-ddTHH:mm:ss"_s)}};
    ev.idNegocio = venta_.idNegocio;
    // The active employee comes first, then the signed-in profile, and with neither the id stays
    // empty.
    ev.idUsuarioSolicitante = emp ? std::optional<QString>(emp->id) : prof ? std::optional<QString>(prof->id) : std::nullopt;
    ev.metodoAutorizacion = u"cajero_directo"_s;
    ev.monto = venta_.total;
    // The name falls back on its own: an employee with an empty name takes the profile's name,
    // while the id and role remain the employee's. "Cajero" is used when neither has a name.
    ev.nombreSolicitante = emp && !emp->nombre.isEmpty()     ? emp->nombre
                           : prof && !prof->nombre.isEmpty() ? prof->nombre
                                                             : u"Cajero"_s;
    ev.rolSolicitante = emp ? emp->rol.name() : prof ? prof->rol.name() : u"cajero"_s;
    ev.tipoEvento = u"modificacion_pedido"_s;
    ev.titulo = u"Reprogramación Cita #"_s + venta_.folio;
    ev.folio = venta_.folio;
    ev.idVenta = venta_.idVenta;
    ev.idCorte = venta_.idCorte;
    try {
        co_await c_.get<RegistroActividadProvider>().registrarEvento(std::move(ev));
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[DialogoCambiarCita] Error al registrar actividad: "_s + textoWhat(e);
    }
    if (!self) co_return;
    accept();
}

// Shows the dialog and waits for its result. Codes other than Accepted and kCancelado, such as the
// 0 from reject(), give no value.
QCoro::Task<std::optional<bool>> DialogoCambiarCita::mostrar(AppContainer& c, QWidget* context, Venta venta) {
    auto* dlg = new DialogoCambiarCita(c, std::move(venta), context);
    const int r = co_await Navigator::navigatorKey()->showDialog(dlg);
    if (r == QDialog::Accepted) co_return true;
    if (r == kCancelado) co_return false;
    co_return std::nullopt;
}
