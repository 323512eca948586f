/*
 * Edits a business's weekly opening shifts, its booking settings and its closing periods, in two
 * tabs. The constructor builds the fixed frame once; the render methods then empty and refill the
 * variable columns from the providers, whose changed signals trigger them. Taps run coroutines
 * that ask for input, check it and call a provider, and they do not alter the drawn rows
 * themselves. Shifts are saved as the whole list of the chosen day, dia_, through guardarDia(). A
 * coroutine that waits on a dialog checks that the screen still exists before it goes on.
 */
#include "presentation/screens/negocio/horarios_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/time_utils.h"
#include "domain/entities/horario_estandar.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/negocio/negocio_estilo.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/caja/dialogo_rango_fechas_cortes.h"
#include "presentation/screens/precios_programados/regla_editor_estilo.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/formulario_scroll_view.h"
#include "presentation/widgets/toggle_switch.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "core/theme/app_glyphs.h"
#include "core/utils/formato.h"

using namespace Qt::StringLiterals;

namespace {

// A weekday with the number the shifts carry in diaSemana, 1 for Monday to 7 for Sunday. The
// letter is the button's text; Tuesday and Wednesday share "M", so the full name goes into the
// tooltip and the accessible name.
struct Dia {
    int numero;
    const char* nombre;
    const char* letra;
};
// Keep the entries in order from 1 to 7 without gaps: renderTurnos takes the button at position i
// to be day i + 1.
constexpr Dia kDias[] = {{1, "Lunes", "L"},   {2, "Martes", "M"}, {3, "Miércoles", "M"}, {4, "Jueves", "J"},
                         {5, "Viernes", "V"}, {6, "Sábado", "S"}, {7, "Domingo", "D"}};
// Minutes offered between bookings. A stored value outside the list, say 20, leaves no button
// marked.
constexpr int kIntervalos[] = {15, 30, 45, 60};
// Percentages offered for the deposit, with the same effect for a stored value that is not among
// them.
constexpr int kAnticipos[] = {20, 30, 50, 70, 100};
const QString kCierreAntes = u"La hora de cierre debe ser posterior a la de apertura."_s;

QLabel* linea(const QString& texto, QWidget* parent, const char* rol = "muted") {
    auto* l = new QLabel(texto, parent);
    l->setWordWrap(true);
    UiEstilo::propiedad(l, "role", QString::fromLatin1(rol));
    return l;
}

QLabel* titulo(const QString& texto, int puntos, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setWordWrap(true);
    l->setFont(AppTheme::current().font(puntos, QFont::Bold));
    return l;
}

// A tight choice button: filled with `color` when chosen, light otherwise.
void marcar(UiBoton* b, bool elegido, QRgb color) {
    // Runs again on the same button as the choice moves, so both cases set the variant and the
    // fill; the unchosen one passes an invalid QColor in place of the earlier colour.
    b->setProperty("elegido", elegido);
    b->setVariante(elegido ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary);
    UiEstilo::colorRelleno(b, elegido ? QColor::fromRgba(color) : QColor());
}

UiBoton* botonEleccion(const QString& texto, QWidget* parent) {
    auto* b = new UiBoton(texto, UiEstilo::Variante::secondary, parent);
    b->setTamano(UiEstilo::Tamano::small);
    UiEstilo::compacto(b);
    return b;
}

// A full-width action with a plus, in `color`.
UiBoton* botonLleno(const QString& texto, const QString& nombre, QRgb color, QWidget* parent) {
    auto* b = new UiBoton(texto, UiEstilo::Variante::primary, parent);
    b->setIcono(AppGlyphs::plus());
    b->setObjectName(nombre);
    b->setMinimumHeight(48);
    b->setEncogible();
    UiEstilo::colorRelleno(b, QColor::fromRgba(color));
    return b;
}

UiBoton* botonBorrar(const QString& nombre, QWidget* parent) {
    auto* b = new UiBoton(QString(), UiEstilo::Variante::tonal, parent);
    // A red cross on the light red tile.
    b->setIcon(AppIcons::icon(AppGlyphs::close(), QColor::fromRgba(AppPalette::kRed700), 18));
    b->setIconSize(QSize(18, 18));
    b->setObjectName(nombre);
    // The button shows only an icon, so this name and the tooltip are what tell its purpose in
    // words.
    b->setAccessibleName(u"Eliminar"_s);
    b->setToolTip(u"Eliminar"_s);
    UiEstilo::compacto(b);
    UiEstilo::colorRelleno(b, QColor::fromRgba(AppPalette::kRed50));
    b->setFixedSize(40, 40);
    return b;
}

// The red line icon on its light tile.
UiIcono* iconoRojo(const QString& glifo, QWidget* parent) {
    auto* i = new UiIcono(glifo, 20, parent);
    i->setFixedSize(40, 40);
    i->setColor(QColor::fromRgba(AppTheme::kDanger));
    i->setDisco(QColor::fromRgba(AppPalette::kRed50), 40);
    return i;
}

// Closing after opening, by hour then minute.
bool cierraDespues(QTime apertura, QTime cierre) {
    // Strict and within one day: 09:00 to 18:00 passes, 09:00 to 09:00 fails, and 22:00 to 02:00
    // fails too, so a shift across midnight cannot be entered as one. Seconds are not compared.
    return cierre.hour() > apertura.hour() || (cierre.hour() == apertura.hour() && cierre.minute() > apertura.minute());
}

}  // namespace

HorariosScreen::HorariosScreen(Servicios servicios, QWidget* parent) : QWidget(parent), s_(servicios) {
    setObjectName(u"HorariosScreen"_s);
    UiEstilo::pagina(this);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new AppBarVolver(u"Horarios de Atención"_s, [this] { Navigator::navigatorKey()->popPage(this); }, this);
    // The two tabs under the title.
    auto* tabs = new QWidget(barra);
    auto* filaTabs = new QHBoxLayout(tabs);
    filaTabs->setContentsMargins(0, 0, 0, 0);
    filaTabs->setSpacing(0);
    const QStringList nombresTabs{u"Horarios Estándar"_s, u"Cierres / Excepciones"_s};
    // The position i doubles as the page index in pestanas_, so these names must keep the order in
    // which the two pages are added below: weekly first, exceptions second.
    for (int i = 0; i < nombresTabs.size(); ++i) {
        auto* b = new UiBoton(nombresTabs[i], UiEstilo::Variante::text, tabs);
        b->setTamano(UiEstilo::Tamano::small);
        b->setObjectName(i == 0 ? u"tabEstandar"_s : u"tabExcepciones"_s);
        b->setMinimumHeight(42);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &QPushButton::clicked, this, [this, i] { mostrarPestana(i); });
        botonesPestana_ << b;
        filaTabs->addWidget(b, 1);
    }
    barra->columna()->addWidget(tabs);
    raiz->addWidget(barra);

    cuerpo_ = new QStackedWidget(this);
    raiz->addWidget(cuerpo_, 1);
    // The wait page has to be added first: render() shows index 0 while the provider loads and
    // index 1, the tabs, afterwards.
    cuerpo_->addWidget(negocio_estilo::paginaEspera(u"cargandoHorarios"_s, cuerpo_));
    pestanas_ = new QStackedWidget(cuerpo_);
    cuerpo_->addWidget(pestanas_);

    // Weekly tab.
    auto* semanal = new FormularioScrollView(700, QMargins(16, 16, 16, 24), 12, pestanas_);
    semanal->setObjectName(u"pestanaEstandar"_s);
    QWidget* c1 = semanal->cuerpo();
    auto* dias = new QWidget(c1);
    auto* filaDias = new QHBoxLayout(dias);
    filaDias->setContentsMargins(0, 0, 0, 0);
    filaDias->setSpacing(6);
    for (const Dia& d : kDias) {
        auto* b = botonEleccion(QString::fromUtf8(d.letra), dias);
        b->setObjectName(u"dia_"_s + QString::number(d.numero));
        b->setAccessibleName(QString::fromUtf8(d.nombre));
        b->setToolTip(QString::fromUtf8(d.nombre));
        b->setMinimumSize(36, 44);
        b->setMaximumWidth(64);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setCursor(Qt::PointingHandCursor);
        // A copy of the number for the handler, which runs long after the loop variable is gone.
        const int n = d.numero;
        connect(b, &QPushButton::clicked, this, [this, n] { seleccionarDia(n); });
        botonesDia_ << b;
        filaDias->addWidget(b, 1);
    }
    semanal->columna()->addWidget(dias);
    tituloDia_ = titulo(QString(), 16, c1);
    tituloDia_->setObjectName(u"tituloDia"_s);
    semanal->columna()->addWidget(tituloDia_);
    // An own container for the shifts, so that renderTurnos can empty its column without touching
    // the title, the add button or the agenda around it.
    turnos_ = new QWidget(c1);
    colTurnos_ = new QVBoxLayout(turnos_);
    colTurnos_->setContentsMargins(0, 0, 0, 0);
    colTurnos_->setSpacing(10);
    semanal->columna()->addWidget(turnos_);
    auto* agregar = botonLleno(u"Agregar Horario (Turno)"_s, u"agregarTurno"_s, AppTheme::kPrimaryBlue, c1);
    connect(agregar, &QPushButton::clicked, this, [this] { agregarTurno(); });
    semanal->columna()->addWidget(agregar);
    agenda_ = new QWidget(c1);
    agenda_->setObjectName(u"agenda"_s);
    colAgenda_ = new QVBoxLayout(agenda_);
    colAgenda_->setContentsMargins(0, 8, 0, 0);
    colAgenda_->setSpacing(12);
    semanal->columna()->addWidget(agenda_);
    semanal->columna()->addStretch(1);
    semanal->terminar();
    pestanas_->addWidget(semanal);

    // Exceptions tab.
    auto* cierres = new FormularioScrollView(700, QMargins(16, 16, 16, 24), 12, pestanas_);
    cierres->setObjectName(u"pestanaExcepciones"_s);
    QWidget* c2 = cierres->cuerpo();
    auto* agregarCierre =
        botonLleno(u"Agregar Cierre / Periodo Excepcional"_s, u"agregarExcepcion"_s, AppTheme::kDanger, c2);
    connect(agregarCierre, &QPushButton::clicked, this, [this] { agregarExcepcion(); });
    cierres->columna()->addWidget(agregarCierre);
    cierres->columna()->addWidget(FormularioScrollView::seccion(u"PERIODOS DE CIERRE REGISTRADOS"_s, c2));
    excepciones_ = new QWidget(c2);
    colExcepciones_ = new QVBoxLayout(excepciones_);
    colExcepciones_->setContentsMargins(0, 0, 0, 0);
    colExcepciones_->setSpacing(10);
    cierres->columna()->addWidget(excepciones_);
    cierres->columna()->addStretch(1);
    cierres->terminar();
    pestanas_->addWidget(cierres);

    // A change in the schedules redraws shifts and closings, while a change in the modules or the
    // business redraws just the agenda card group. With the screen as receiver, Qt drops these
    // connections when it is destroyed.
    connect(&s_.horarios, &HorariosProvider::changed, this, &HorariosScreen::render);
    connect(&s_.modulos, &ModulosProvider::changed, this, &HorariosScreen::renderAgenda);
    connect(&s_.negocio, &NegocioProvider::changed, this, &HorariosScreen::renderAgenda);
    // The signals above report later changes only, so the first drawing is done by hand. It comes
    // last because these calls use the buttons, pages and columns built before.
    mostrarPestana(0);
    render();
    renderAgenda();
}

void HorariosScreen::push(Servicios servicios) {
    // Without a navigator no screen is created, so nothing is left without an owner.
    if (Navigator* nav = Navigator::navigatorKey()) nav->push(new HorariosScreen(servicios));
}

QString HorariosScreen::nombreDia(int dia) {
    for (const Dia& d : kDias)
        if (d.numero == dia) return QString::fromUtf8(d.nombre);
    // A number outside 1 to 7 gives an empty name.
    return {};
}

QString HorariosScreen::formatTimeOfDay(QTime hora) {
    // Hours and minutes are padded to two digits and the seconds are fixed at zero: five past nine
    // becomes "09:05:00". parseTimeStr reads this form back.
    return u"%1:%2:00"_s.arg(hora.hour(), 2, 10, QChar(u'0')).arg(hora.minute(), 2, 10, QChar(u'0'));
}

QTime HorariosScreen::parseTimeStr(const QString& texto) {
    const QStringList partes = texto.split(u':');
    // A text without a colon counts as midnight. Otherwise the first two parts are used, so
    // "18:30:00" and "18:30" both give 18:30, and a part that is not a number counts as 0.
    if (partes.size() < 2) return QTime(0, 0);
    return QTime(partes.value(0).toInt(), partes.value(1).toInt());
}

QString HorariosScreen::fechasExcepcion(QDate inicio, QDate fin) {
    const QString a = inicio.toString(u"dd/MM/yyyy"_s);
    // A closing of one day shows a single date; a longer one reads like "24/12/2030 al
    // 26/12/2030".
    if (inicio == fin) return a;
    return a + u" al "_s + fin.toString(u"dd/MM/yyyy"_s);
}

// Empty when the profile has no active business; the interval and capacity choices then save
// nothing.
std::optional<QString> HorariosScreen::idNegocioPerfil() const { return s_.perfil.idNegocioActivo(); }

void HorariosScreen::mostrarPestana(int indice) {
    pestanas_->setCurrentIndex(indice);
    for (int i = 0; i < botonesPestana_.size(); ++i) {
        const bool activa = i == indice;
        // Kept as a property on the button, next to the variant, so the open tab can be read from
        // the widget itself.
        botonesPestana_[i]->setProperty("activa", activa);
        // The open tab tinted, the other plain.
        if (auto* b = qobject_cast<UiBoton*>(botonesPestana_[i])) b->setVariante(activa ? UiEstilo::Variante::tonal : UiEstilo::Variante::text);
    }
}

void HorariosScreen::seleccionarDia(int dia) {
    // Numbers that are no weekday are dropped, and a tap on the day already open does not rebuild
    // its rows.
    if (dia < 1 || dia > 7 || dia == dia_) return;
    dia_ = dia;
    renderTurnos();
}

// Copies the chosen day's shifts in the provider's order. A position in this list is the index
// that the row buttons pass to editarHora and eliminarTurno, so drawing and editing must both go
// through this method.
QList<HorarioEstandar> HorariosScreen::turnosDelDia() const {
    QList<HorarioEstandar> out;
    for (const HorarioEstandar& h : s_.horarios.horarios())
        if (h.diaSemana == dia_) out << h;
    return out;
}

void HorariosScreen::render() {
    // The lists are refilled even while the wait page covers them, so they are ready when it goes.
    cuerpo_->setCurrentIndex(s_.horarios.isLoading() ? 0 : 1);
    renderTurnos();
    renderExcepciones();
}

void HorariosScreen::renderTurnos() {
    for (int i = 0; i < botonesDia_.size(); ++i) {
        // With dia_ at 3, the button at position 2 is marked as Wednesday.
        const bool elegido = i + 1 == dia_;
        if (auto* b = qobject_cast<UiBoton*>(botonesDia_[i])) marcar(b, elegido, AppPalette::kBlue900);
    }
    tituloDia_->setText(u"Configuración para el día "_s + nombreDia(dia_));
    // Clears the old cards before either branch adds its own; a day without shifts gets the single
    // closed card and stops there.
    negocio_estilo::vaciar(colTurnos_);
    const QList<HorarioEstandar> turnos = turnosDelDia();
    if (turnos.isEmpty()) {
        QFrame* cerrado = regla_editor_estilo::tarjetaConColumna(u"diaCerrado"_s, turnos_);
        // The cast is unchecked: it relies on tarjetaConColumna giving the card a QVBoxLayout.
        auto* col = static_cast<QVBoxLayout*>(cerrado->layout());
        auto* fila = new QHBoxLayout;
        fila->addWidget(iconoRojo(AppGlyphs::lock(), cerrado), 0, Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        auto* t = titulo(u"Cerrado todo el día"_s, 15, cerrado);
        UiEstilo::colorTexto(t, QColor::fromRgba(AppTheme::kDanger));
        textos->addWidget(t);
        textos->addWidget(linea(u"El negocio no mostrará turnos de atención de cara al cliente este día."_s, cerrado));
        fila->addLayout(textos, 1);
        col->addLayout(fila);
        colTurnos_->addWidget(cerrado);
        return;
    }
    for (int i = 0; i < turnos.size(); ++i) {
        const HorarioEstandar& h = turnos[i];
        QFrame* tarjeta = regla_editor_estilo::tarjetaConColumna(u"turno_"_s + QString::number(i), turnos_);
        auto* fila = new QHBoxLayout;
        fila->setSpacing(10);
        fila->addWidget(new UiIcono(AppGlyphs::clock(), 20, tarjeta));
        // Builds one end of the shift as a button, its caption above its time. The lambda may
        // capture by reference because it is called only within this pass of the loop.
        auto campo = [&](const QString& etiqueta, const QString& nombre, const QString& hora, bool apertura) {
            auto* b = new UiBoton(etiqueta + u"\n"_s + TimeUtils::format12Hour(parseTimeStr(hora)), UiEstilo::Variante::secondary, tarjeta);
            b->setObjectName(nombre);
            UiEstilo::compacto(b);
            b->setEncogible();
            b->setMinimumHeight(52);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // The click handler outlives the loop, so it holds the index and the flag by value. It
            // passes a position, not the shift, and editarHora reads the day again.
            connect(b, &QPushButton::clicked, this, [this, i, apertura] { editarHora(i, apertura); });
            return b;
        };
        fila->addWidget(campo(u"De"_s, u"turno_"_s + QString::number(i) + u"_de"_s, h.horaApertura, true), 1);
        fila->addWidget(linea(u"a"_s, tarjeta));
        fila->addWidget(campo(u"Hasta"_s, u"turno_"_s + QString::number(i) + u"_hasta"_s, h.horaCierre, false), 1);
        auto* borrar = botonBorrar(u"turno_"_s + QString::number(i) + u"_eliminar"_s, tarjeta);
        connect(borrar, &QPushButton::clicked, this, [this, i] { eliminarTurno(i); });
        fila->addWidget(borrar);
        static_cast<QVBoxLayout*>(tarjeta->layout())->addLayout(fila);
        colTurnos_->addWidget(tarjeta);
    }
}

void HorariosScreen::renderAgenda() {
    negocio_estilo::vaciar(colAgenda_);
    const bool visible = s_.modulos.config().serviciosAgenda;
    // Without the agenda module the section is hidden with its column already emptied, so its old
    // buttons cannot be reached.
    agenda_->setVisible(visible);
    if (!visible) return;
    QWidget* p = agenda_;
    colAgenda_->addWidget(UiEstilo::divisor(p));
    colAgenda_->addWidget(titulo(u"Configuración de Agenda"_s, 16, p));
    colAgenda_->addWidget(linea(u"Define el intervalo de tiempo para las reservaciones y citas de los clientes."_s, p));

    // Builds one card with a row of choices and marks the one equal to actual. It returns the
    // card's column so that the caller can add more below the choices, as the deposit card does.
    auto opciones = [&](const QString& nombre, const QString& encabezado, const QString& texto, QList<int> valores,
                        int actual, QRgb color, const std::function<QString(int)>& etiqueta,
                        const std::function<void(int)>& alElegir) {
        QFrame* tarjeta = regla_editor_estilo::tarjetaConColumna(nombre, p);
        auto* col = static_cast<QVBoxLayout*>(tarjeta->layout());
        col->addWidget(titulo(encabezado, 15, tarjeta));
        if (!texto.isEmpty()) col->addWidget(linea(texto, tarjeta));
        auto* fila = new QHBoxLayout;
        fila->setSpacing(8);
        for (int v : valores) {
            auto* b = botonEleccion(etiqueta(v), tarjeta);
            b->setObjectName(nombre + u"_"_s + QString::number(v));
            // Equal shares of the row, whatever their labels: a label too long draws smaller.
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            marcar(b, v == actual, color);
            // Copies alElegir, because the parameter is gone when the tap comes. The tap does not
            // move the mark; that happens when a provider's changed signal runs renderAgenda with
            // the stored value.
            connect(b, &QPushButton::clicked, this, [alElegir, v] { alElegir(v); });
            fila->addWidget(b, 1);
        }
        col->addLayout(fila);
        colAgenda_->addWidget(tarjeta);
        return col;
    };
    const ConfiguracionModulos& m = s_.modulos.config();
    opciones(u"intervalo"_s, u"Intervalo de Reservas"_s, QString(), {std::begin(kIntervalos), std::end(kIntervalos)},
             m.intervaloReservaMinutos, AppTheme::kPrimaryBlue, [](int v) { return QString::number(v) + u" min"_s; },
             [this](int v) {
                 // The business id is looked up at the tap, not when drawing, so a switch of
                 // business in between is respected.
                 if (const auto id = idNegocioPerfil()) s_.modulos.guardarIntervaloReservas(*id, v);
             });
    opciones(u"capacidad"_s, u"Reservaciones Simultáneas"_s,
             u"Cantidad máxima de reservaciones o citas que se pueden atender al mismo tiempo en cada horario."_s,
             {1, 2, 3, 4, 5}, m.capacidadSimultaneaReserva, AppTheme::kPrimaryBlue,
             [](int v) { return Formato::conteo(v, u"cita"_s); },
             [this](int v) {
                 if (const auto id = idNegocioPerfil()) s_.modulos.guardarCapacidadSimultanea(*id, v);
             });
    const std::optional<Negocio>& n = s_.negocio.negocio();
    // With no business loaded, the deposit counts as optional and its percentage is drawn as 50.
    const bool obligatorio = n && n->anticipoReservaObligatorio;
    QVBoxLayout* colAnticipo = opciones(
        u"anticipo"_s, u"Anticipo Requerido (Transferencia)"_s,
        u"Porcentaje que el cliente debe transferir para apartar su cita."_s,
        {std::begin(kAnticipos), std::end(kAnticipos)}, n ? n->porcentajeAnticipoReserva : 50, AppTheme::kViolet,
        [](int v) { return QString::number(v) + u"%"_s; },
        [this](int v) {
            NegocioProvider& negocio = s_.negocio;
            // A coroutine started on the spot and not awaited. The provider and the percentage are
            // parameters because those live in the coroutine's frame, whereas captures would die
            // with the temporary lambda at the first wait. It does not use the screen, so closing
            // the screen during the save does no harm to it.
            [](NegocioProvider& neg, int pct) -> QCoro::Task<> {
                try {
                    co_await neg.actualizarPorcentajeAnticipoReserva(pct);
                } catch (const std::exception&) {
                    // The record puts the previous value back; nothing more to say.
                }
            }(negocio, v);
        });
    // The card that owns the returned column, needed as the parent for the widgets added to it.
    QWidget* tarjetaAnticipo = colAnticipo->parentWidget();
    colAnticipo->addWidget(UiEstilo::divisor(tarjetaAnticipo));
    auto* fila = new QHBoxLayout;
    auto* textos = new QVBoxLayout;
    textos->addWidget(titulo(u"Hacer obligatorio el anticipo"_s, 14, tarjetaAnticipo));
    auto* estado = linea(obligatorio ? u"Obligatorio: solo transferencia para apartar citas."_s
                                     : u"Opcional: el cliente puede pagar en establecimiento o transferir."_s,
                         tarjetaAnticipo);
    estado->setObjectName(u"estadoAnticipoObligatorio"_s);
    textos->addWidget(estado);
    fila->addLayout(textos, 1);
    auto* interruptor = new ToggleSwitch(tarjetaAnticipo);
    interruptor->setObjectName(u"anticipoObligatorio"_s);
    interruptor->setOn(obligatorio);
    connect(interruptor, &ToggleSwitch::toggleRequested, this, [this](bool quiere) {
        // Reads the business again at the tap, as it may have changed since the card was drawn.
        const std::optional<Negocio>& neg = s_.negocio.negocio();
        // Making the deposit compulsory requires active bank transfers, since the client could pay
        // it in no other way; making it optional again has no condition. On refusal nothing is
        // sent to the provider.
        if (quiere && !(neg && neg->transferenciaActiva)) {
            FloatingMessages::info(u"Configura y activa primero los datos de transferencia en Ajustes."_s, 4000);
            return;
        }
        // Takes its values as parameters for the same reason as the percentage coroutine above.
        [](NegocioProvider& negocio, bool v) -> QCoro::Task<> {
            try {
                co_await negocio.actualizarAnticipoReservaObligatorio(v);
            } catch (const std::exception&) {
                // Restored by the record.
            }
        }(s_.negocio, quiere);
    });
    fila->addWidget(interruptor);
    colAnticipo->addLayout(fila);
}

void HorariosScreen::renderExcepciones() {
    negocio_estilo::vaciar(colExcepciones_);
    const QList<ExcepcionHorario>& lista = s_.horarios.excepciones();
    if (lista.isEmpty()) {
        auto* vacio = new QWidget(excepciones_);
        vacio->setObjectName(u"sinExcepciones"_s);
        auto* col = new QVBoxLayout(vacio);
        col->setContentsMargins(0, 32, 0, 32);
        col->addWidget(new UiIcono(AppGlyphs::calendar(), 36, vacio), 0, Qt::AlignHCenter);
        auto* t = titulo(u"Sin periodos de cierre temporales"_s, 15, vacio);
        t->setAlignment(Qt::AlignCenter);
        col->addWidget(t);
        auto* l = linea(u"La tienda operará bajo sus horarios estándar."_s, vacio);
        l->setAlignment(Qt::AlignCenter);
        col->addWidget(l);
        colExcepciones_->addWidget(vacio);
        return;
    }
    for (const ExcepcionHorario& e : lista) {
        // Named by id and not by position, so the name stays with the same closing when others are
        // removed.
        QFrame* tarjeta = regla_editor_estilo::tarjetaConColumna(u"excepcion_"_s + e.idExcepcion, excepciones_);
        auto* fila = new QHBoxLayout;
        fila->setSpacing(12);
        fila->addWidget(iconoRojo(AppGlyphs::calendar(), tarjeta));
        auto* textos = new QVBoxLayout;
        auto* t = titulo(u"Cerrado (Excepción)"_s, 15, tarjeta);
        UiEstilo::colorTexto(t, QColor::fromRgba(AppTheme::kDanger));
        textos->addWidget(t);
        auto* fechas = linea(fechasExcepcion(e.fechaInicio.date(), e.fechaFin.date()), tarjeta);
        fechas->setObjectName(u"fechas_"_s + e.idExcepcion);
        textos->addWidget(fechas);
        fila->addLayout(textos, 1);
        auto* borrar = botonBorrar(u"excepcion_"_s + e.idExcepcion + u"_eliminar"_s, tarjeta);
        // A copy for the handler: e refers into the provider's list, which can change before the
        // tap.
        const QString id = e.idExcepcion;
        connect(borrar, &QPushButton::clicked, this, [this, id] { eliminarExcepcion(id); });
        fila->addWidget(borrar);
        static_cast<QVBoxLayout*>(tarjeta->layout())->addLayout(fila);
        colExcepciones_->addWidget(tarjeta);
    }
}

// Sends the given shifts as the full list for dia_, reduced to their opening and closing texts.
// The list has to belong to the day chosen at this moment, so callers build it with turnosDelDia()
// and do not wait between that and this call.
QCoro::Task<> HorariosScreen::guardarDia(QList<HorarioEstandar> turnos, QString prefijo) {
    QPointer<HorariosScreen> self(this);
    QList<HorariosRepository::Turno> lista;
    for (const HorarioEstandar& h : turnos) lista.append({h.horaApertura, h.horaCierre});
    HorariosProvider& horarios = s_.horarios;
    try {
        co_await horarios.guardarHorariosDia(dia_, std::move(lista));
    } catch (const std::exception& e) {
        // The save may end after the screen was closed; the error is then dropped and not shown
        // over another page. prefijo tells which action failed.
        if (self) FloatingMessages::error(prefijo + errorText(e));
    }
}

QCoro::Task<> HorariosScreen::agregarTurno() {
    // Refused during a load: the save sends the whole day, so it must start from a complete list.
    if (s_.horarios.isLoading()) co_return;
    QPointer<HorariosScreen> self(this);
    // Two pickers follow each other, proposing 09:00 and 18:00. Leaving either without a time, or
    // closing the screen meanwhile, ends here with nothing saved.
    const std::optional<QTime> apertura = co_await TimeUtils::pickTime12Hour(this, QTime(9, 0));
    if (!self || !apertura) co_return;
    const std::optional<QTime> cierre = co_await TimeUtils::pickTime12Hour(this, QTime(18, 0));
    if (!self || !cierre) co_return;
    if (!cierraDespues(*apertura, *cierre)) {
        FloatingMessages::error(kCierreAntes, 4000);
        co_return;
    }
    // Read after the pickers and not before, so that shifts changed while they were open are kept.
    QList<HorarioEstandar> turnos = turnosDelDia();
    turnos.append(HorarioEstandar{dia_, formatTimeOfDay(*apertura), formatTimeOfDay(*cierre)});
    const QString prefijo = u"Error al guardar horarios: "_s;
    co_await guardarDia(std::move(turnos), prefijo);
}

QCoro::Task<> HorariosScreen::editarHora(int indice, bool apertura) {
    QList<HorarioEstandar> turnos = turnosDelDia();
    if (indice < 0 || indice >= turnos.size() || s_.horarios.isLoading()) co_return;
    QPointer<HorariosScreen> self(this);
    // A copy, because turnos is assigned anew after the picker.
    const HorarioEstandar turno = turnos[indice];
    const std::optional<QTime> hora =
        co_await TimeUtils::pickTime12Hour(this, parseTimeStr(apertura ? turno.horaApertura : turno.horaCierre));
    if (!self || !hora) co_return;
    // The new time is checked against the other end. For a shift from 09:00 to 18:00, an opening
    // moved to 19:00 is refused, and so is a closing moved to 08:30.
    const bool valida = apertura ? cierraDespues(*hora, parseTimeStr(turno.horaCierre))
                                 : cierraDespues(parseTimeStr(turno.horaApertura), *hora);
    if (!valida) {
        FloatingMessages::error(kCierreAntes, 4000);
        co_return;
    }
    // The day as it stands now, with only this end replaced.
    turnos = turnosDelDia();
    // The day may have lost shifts during the picker; if this position is gone, nothing is saved.
    if (indice >= turnos.size()) co_return;
    (apertura ? turnos[indice].horaApertura : turnos[indice].horaCierre) = formatTimeOfDay(*hora);
    const QString prefijo = u"Error al guardar horarios: "_s;
    co_await guardarDia(std::move(turnos), prefijo);
}

QCoro::Task<> HorariosScreen::eliminarTurno(int indice) {
    QList<HorarioEstandar> turnos = turnosDelDia();
    if (indice < 0 || indice >= turnos.size() || s_.horarios.isLoading()) co_return;
    // Removing the last shift saves an empty list, and a day without shifts is drawn as closed all
    // day.
    turnos.removeAt(indice);
    const QString prefijo = u"Error al eliminar turno: "_s;
    co_await guardarDia(std::move(turnos), prefijo);
}

QCoro::Task<> HorariosScreen::agregarExcepcion() {
    if (s_.horarios.isLoading()) co_return;
    QPointer<HorariosScreen> self(this);
    // The clock is read once, so the proposed day and both limits stem from the same moment even
    // around midnight.
    const QDateTime ahora = Clock::now();
    const QDate hoy = ahora.date();
    auto* dialogo = new DialogoRangoFechasCortes(hoy, hoy, hoy, window());
    dialogo->setObjectName(u"rangoExcepcion"_s);
    dialogo->setEncabezado(u"SELECCIONA FECHA O PERIODO DE CIERRE"_s);
    // From yesterday to 365 days ahead: on 10 March 2030 that is 9 March 2030 to 10 March 2031.
    dialogo->setLimites(ahora.addSecs(-24 * 3600).date(), ahora.addDays(365).date());
    // The dates are read from the dialog after it closes, so its existence has to be checked then
    // as well as the screen's.
    QPointer<DialogoRangoFechasCortes> d(dialogo);
    const int r = co_await Navigator::navigatorKey()->showDialog(dialogo);
    if (!self || !d || r != QDialog::Accepted) co_return;
    // Copied out before the next wait, after which the dialog is no longer used. For a closing of
    // one day both dates are equal.
    const QDate desde = d->desde(), hasta = d->hasta();
    HorariosProvider& horarios = s_.horarios;
    try {
        co_await horarios.crearExcepcion(desde, hasta);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al guardar la excepción: "_s + errorText(e));
    }
}

// Takes the id by value: the provider's change can rebuild the list and destroy the tapped button
// during the wait, and the frame's copy stays valid.
QCoro::Task<> HorariosScreen::eliminarExcepcion(QString idExcepcion) {
    if (s_.horarios.isLoading()) co_return;
    QPointer<HorariosScreen> self(this);
    HorariosProvider& horarios = s_.horarios;
    try {
        co_await horarios.eliminarExcepcion(idExcepcion);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al eliminar excepción: "_s + errorText(e));
    }
}
