/*
 * Takes a new reservation by form and changes the state of an existing one, both as coroutines
 * that wait for a dialog or for the provider's write. In the form, date, time and party size live
 * in members; the handlers change those and call render(), which copies them to the widgets, while
 * name, phone, notes and table are read from their widgets only on saving. After each wait the
 * code checks that its widget still exists before touching it. Write errors are caught here and
 * become messages, since the click handlers drop the tasks.
 */
#include "presentation/screens/pedidos/widgets/modals/reservacion_modals.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/di/app_container.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/providers/mesas/mesas_provider.h"
#include "presentation/providers/reservaciones/reservaciones_provider.h"
#include "presentation/screens/pedidos/widgets/agenda/agenda_eventos.h"
#include "presentation/screens/pedidos/widgets/agenda/dialogo_fecha_agenda.h"
#include "presentation/screens/pos/widgets/mesas/hoja_opciones_mesa.h"
#include "presentation/widgets/dialogo_hora_12h.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace {
// Turns optional form text into what the provider takes: "  " becomes no value and " Ana " becomes
// "Ana", so blanks are not stored as content.
std::optional<QString> recortadoONada(const QString& t) {
    const QString r = t.trimmed();
    return r.isEmpty() ? std::nullopt : std::optional<QString>(r);
}
}  // namespace

// Starts the form at 13:00 local time on the given day, for the two people set as the member's
// default. A day of 5 May thus opens as 05/05 at one in the afternoon.
CrearReservacionModal::CrearReservacionModal(AppContainer& c, QDate dia, QWidget* parent)
    : AdaptiveContent(parent), c_(c), fechaHora_(dia, QTime(13, 0), Qt::LocalTime) {
    setObjectName(u"CrearReservacionModal"_s);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, AppTheme::current().surface);
    setPalette(fondo);
    // Without this a plain child widget does not paint its Window colour, and the surface colour
    // set above would not show.
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 18);
    col->setSpacing(10);
    auto* cab = new QHBoxLayout;
    auto* t = new QLabel(u"Nueva Reservación"_s, this);
    t->setProperty("role", u"title"_s);
    cab->addWidget(t, 1);
    auto* cerrar = new QToolButton(this);
    cerrar->setText(AppIcons::close());
    cerrar->setToolTip(u"Cerrar"_s);
    // Closes with 0, meaning nothing was created; crear() closes with 1.
    connect(cerrar, &QToolButton::clicked, this, [this] { finish(0); });
    cab->addWidget(cerrar);
    col->addLayout(cab);
    // Adds a caption and its input to the column at the point of the call, so the call order is
    // the order on screen. It captures locals by reference and must not be kept past the
    // constructor.
    auto campo = [&](const QString& etiqueta, const QString& nombreObjeto) {
        auto* l = new QLabel(etiqueta, this);
        l->setProperty("role", u"muted"_s);
        col->addWidget(l);
        auto* e = new QLineEdit(this);
        e->setObjectName(nombreObjeto);
        col->addWidget(e);
        return e;
    };
    nombre_ = campo(u"Nombre del Cliente *"_s, u"nombreCliente"_s);
    telefono_ = campo(u"Teléfono (WhatsApp)"_s, u"telefonoCliente"_s);
    // This only advises the on-screen keyboard; it does not validate what is typed.
    telefono_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    auto* fila = new QHBoxLayout;
    fecha_ = new QPushButton(this);
    fecha_->setObjectName(u"fechaReservacion"_s);
    hora_ = new QPushButton(this);
    hora_->setObjectName(u"horaReservacion"_s);
    // A QCoro task starts at once and keeps running when its handle is dropped, so the cast to
    // void only says that the click handler does not wait.
    connect(fecha_, &QPushButton::clicked, this, [this] { (void)elegirFecha(); });
    connect(hora_, &QPushButton::clicked, this, [this] { (void)elegirHora(); });
    fila->addWidget(fecha_, 1);
    fila->addWidget(hora_, 1);
    col->addLayout(fila);
    auto* personas = new QHBoxLayout;
    personas->addWidget(new QLabel(u"Número de Personas"_s, this), 1);
    menos_ = new QPushButton(u"−"_s, this);
    menos_->setFixedWidth(40);
    cuantos_ = new QLabel(this);
    cuantos_->setObjectName(u"numeroPersonas"_s);
    cuantos_->setAlignment(Qt::AlignCenter);
    cuantos_->setMinimumWidth(32);
    auto* mas = new QPushButton(u"+"_s, this);
    mas->setFixedWidth(40);
    connect(menos_, &QPushButton::clicked, this, [this] {
        // Keeps the party at one or more. render() also disables the button at 1, so the limit
        // holds in both places.
        if (personas_ > 1) --personas_;
        render();
    });
    connect(mas, &QPushButton::clicked, this, [this] {
        ++personas_;
        render();
    });
    personas->addWidget(menos_);
    personas->addWidget(cuantos_);
    personas->addWidget(mas);
    col->addLayout(personas);
    auto* etiquetaMesa = new QLabel(u"Asignar Mesa (Opcional)"_s, this);
    etiquetaMesa->setProperty("role", u"muted"_s);
    col->addWidget(etiquetaMesa);
    mesa_ = new QComboBox(this);
    mesa_->setObjectName(u"mesaReservacion"_s);
    // The first entry carries an empty id, which crear() turns into "no table".
    mesa_->addItem(u"Ninguna (Mesa libre al llegar)"_s, QString());
    // The list is read once, when the form opens. Inactive tables are left out, but occupied ones
    // stay, since the booking is for another moment.
    for (const Mesa& m : c_.get<MesasProvider>().mesas())
        if (m.activa) mesa_->addItem(m.nombre, m.id);
    col->addWidget(mesa_);
    notas_ = campo(u"Notas / Detalles"_s, u"notasReservacion"_s);
    auto* crearB = new QPushButton(u"Crear Reservación"_s, this);
    crearB->setMinimumHeight(46);
    connect(crearB, &QPushButton::clicked, this, [this] { (void)crear(); });
    col->addWidget(crearB);
    // Must come after the date, time, count and minus widgets exist, because it writes to them
    // all.
    render();
}

// The one place that shows date, time and party size; call it after changing any of them. At 2
// people the minus button is enabled, at 1 it is not.
void CrearReservacionModal::render() {
    fecha_->setText(fechaHora_.toString(u"dd/MM/yyyy"_s));
    hora_->setText(agenda_eventos::hora12(fechaHora_));
    cuantos_->setText(QString::number(personas_));
    menos_->setEnabled(personas_ > 1);
}

QCoro::Task<> CrearReservacionModal::elegirFecha() {
    // The form may be destroyed while the picker is open. The guarded pointer then turns null, and
    // the check after the wait stops before any member is used.
    QPointer<CrearReservacionModal> self(this);
    const QDate hoy = Clock::now().date();
    // The range counts from today, not from the date already chosen: 30 days back to 365 days
    // ahead.
    const std::optional<QDate> d =
        co_await DialogoFechaAgenda::elegir(this, fechaHora_.date(), hoy.addDays(-30), hoy.addDays(365));
    if (!self || !d) co_return;
    // Replaces the day and keeps the hour: 5 May 13:00 with 9 May picked gives 9 May 13:00.
    fechaHora_ = QDateTime(*d, fechaHora_.time(), Qt::LocalTime);
    render();
}

QCoro::Task<> CrearReservacionModal::elegirHora() {
    QPointer<CrearReservacionModal> self(this);
    auto* dialogo = new DialogoHora12h(window(), fechaHora_.time());
    const int r = co_await Navigator::navigatorKey()->showDialog(dialogo);
    const QTime t = dialogo->hora();
    if (!self || r != QDialog::Accepted) co_return;
    // Replaces the hour on the same day and rebuilds it from hour and minute alone, so seconds are
    // zero.
    fechaHora_ = QDateTime(fechaHora_.date(), QTime(t.hour(), t.minute()), Qt::LocalTime);
    render();
}

// Checks the name, writes the reservation, then closes the form. A failed write leaves the form
// open with its input, so the user can try again.
QCoro::Task<> CrearReservacionModal::crear() {
    QPointer<CrearReservacionModal> self(this);
    const QString nombre = nombre_->text().trimmed();
    if (nombre.isEmpty()) {
        FloatingMessages::error(u"El nombre del cliente es obligatorio."_s, 4000);
        co_return;
    }
    // The item data is the table's id; an empty one is passed on as no table rather than as an
    // empty id.
    const QString idMesa = mesa_->currentData().toString();
    try {
        co_await c_.get<ReservacionesProvider>().crearReservacion(
            fechaHora_, idMesa.isEmpty() ? std::nullopt : std::optional<QString>(idMesa), nombre,
            recortadoONada(notas_->text()), personas_, recortadoONada(telefono_->text()));
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al crear reservación: "_s + errorText(e), 4000);
        co_return;
    }
    // The reservation is stored by now; if the form has gone there is nothing left to close and no
    // notice is given.
    if (!self) co_return;
    // The form is done after this call, so what follows must not use its members.
    finish(1);
    FloatingMessages::success(u"Reservación creada exitosamente."_s, 4000);
}

QCoro::Task<> CrearReservacionModal::mostrarCrearReservacionModal(QWidget* context, AppContainer& c, QDate dia) {
    co_await presentAdaptive(context, new CrearReservacionModal(c, dia));
}

// Takes the reservation by value: it is read after the sheet closes, when the card that supplied
// it may be gone.
QCoro::Task<> CrearReservacionModal::mostrarCambiarEstatusModal(QWidget* context, AppContainer& c, Reservacion r) {
    QPointer<QWidget> ctx(context);
    // The order here is the order of the options, and the sheet's answer is an index into this
    // list. Index 2, for example, is sentada.
    const QList<EstatusReservacion> estados{EstatusReservacion::pendiente, EstatusReservacion::confirmada,
                                            EstatusReservacion::sentada, EstatusReservacion::cancelada,
                                            EstatusReservacion::noAsistio};
    HojaOpcionesMesa hoja{.titulo = u"Cambiar estatus"_s, .botonCerrar = true, .anchoMaximo = 560};
    for (EstatusReservacion e : estados)
        hoja.opciones.append({.titulo = agenda_eventos::etiquetaEstatus(e),
                              .icono = AppGlyphs::circleDot(),
                              .color = agenda_eventos::colorEstatus(e),
                              .negrita = true});
    const std::optional<int> i = co_await hoja.mostrar(context);
    // No index means the sheet was closed without a choice, and nothing is written.
    if (!i) co_return;
    const EstatusReservacion elegido = estados.at(*i);
    try {
        // Sends the reservation's current table along with the new state. The write does not
        // depend on the calling widget; only the notices below do.
        co_await c.get<ReservacionesProvider>().actualizarEstatus(r.id, elegido, r.idMesa);
    } catch (const std::exception& e) {
        if (ctx) FloatingMessages::error(u"Error al actualizar estatus: "_s + errorText(e), 4000);
        co_return;
    }
    if (ctx)
        FloatingMessages::success(u"Estatus de reservación actualizado a "_s + agenda_eventos::etiquetaEstatus(elegido) + u"."_s,
                                  4000);
}
