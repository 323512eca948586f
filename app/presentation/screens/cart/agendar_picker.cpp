/*
 * Shows a schedule text either as a card of days and slots or as a single time row, and turns taps
 * into new texts. A tap doesn't alter scheduled_; it calls onChanged_, and the screen moves once
 * the host answers through setScheduled. With paraCarrito the cart sits in that loop: taps write
 * to it and its changed signal brings the text back. A rebuild replaces the whole body, so the
 * widget pointers hold only until the next one. Days and slots come from static functions that
 * work on the data passed in.
 */
#include "presentation/screens/cart/agendar_picker.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_tokens.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/cart/cart_provider.h"
#include "presentation/providers/negocio/horarios_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/screens/cart/chip_agenda.h"
#include "presentation/screens/cart/rejilla_horarios.h"
#include "presentation/screens/cart/windows_time_picker_dialog.h"
#include "presentation/widgets/boton_tarjeta.h"
#include "presentation/widgets/ui/ui_boton_superficie.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

namespace {

constexpr QRgb kAmbar = AppPalette::kAmber500;
constexpr QRgb kRojoAviso = AppTheme::kDanger;
constexpr int kMinutosAntelacion = 15;
constexpr int kSeparacion = 6;

// Pads to two digits, 7 to "07". Slots are compared with the stored time as strings, so both need
// this same form.
QString dosDigitos(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Day piece and time piece of a schedule text; an absent text counts as empty.
struct Partes {
    std::optional<QString> dia;
    std::optional<QString> hora;
};
Partes partes(const std::optional<QString>& text) {
    // "2|13:30" gives day "2" and time "13:30", while "2|" gives a day without a time. Splitting
    // an empty text yields one empty piece, which leaves both fields unset.
    const QStringList p = text.value_or(QString()).split(QLatin1Char('|'));
    Partes out;
    if (!p.value(0).isEmpty()) out.dia = p.value(0);
    if (p.size() >= 2 && !p[1].isEmpty()) out.hora = p[1];
    return out;
}

QLabel* etiqueta(const QString& text, int px, int weight, QRgb color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    UiEstilo::fuente(l, px, weight);
    UiEstilo::colorTexto(l, QColor::fromRgba(color));
    // Clicks pass through the label to the widget beneath, so tapping a text inside the optional
    // row counts as tapping the row.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

}  // namespace

AgendarPicker::AgendarPicker(std::optional<QString> scheduled, Cambio onChanged, bool opcional, Fuentes fuentes,
                             QWidget* parent)
    : QWidget(parent), scheduled_(std::move(scheduled)), onChanged_(std::move(onChanged)), opcional_(opcional),
      fuentes_(std::move(fuentes)) {
    setObjectName(QStringLiteral("AgendarPicker"));
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(0, 0, 0, 0);
    // The optional form uses neither the opening hours nor the booking interval, so only the full
    // form follows the providers.
    if (!opcional_) {
        if (fuentes_.horarios) connect(fuentes_.horarios, &HorariosProvider::changed, this, &AgendarPicker::rebuild);
        if (fuentes_.modulos) connect(fuentes_.modulos, &ModulosProvider::changed, this, &AgendarPicker::rebuild);
    }
    rebuild();
}

AgendarPicker* AgendarPicker::paraCarrito(CartProvider& cart, bool opcional, Fuentes fuentes, QWidget* parent) {
    // The callbacks hold a guarded pointer because the picker can outlive the cart.
    QPointer<CartProvider> c(&cart);
    auto* picker = new AgendarPicker(
        cart.state().scheduled,
        [c](std::optional<QString> v) {
            if (c) c->setScheduled(std::move(v));
        },
        opcional, std::move(fuentes), parent);
    connect(&cart, &CartProvider::changed, picker, [picker, c] {
        // A rebuild discards every widget of the body, so cart changes that leave the schedule as
        // it was are ignored.
        if (c && c->state().scheduled != picker->scheduled()) picker->setScheduled(c->state().scheduled);
    });
    return picker;
}

// Doesn't call onChanged_, so a host can answer a change by calling this without starting a loop.
void AgendarPicker::setScheduled(std::optional<QString> scheduled) {
    scheduled_ = std::move(scheduled);
    rebuild();
}

// Missing or unreadable parts count as 0: "09:30" gives 9 * 60 + 30 = 570, "9" gives 540 and "abc"
// gives 0. Anything after a second colon is ignored, and the range is not checked.
int AgendarPicker::parseTimeToMinutes(const QString& text) {
    const QStringList p = text.split(QLatin1Char(':'));
    bool ok = false;
    int h = p.value(0).trimmed().toInt(&ok);
    if (!ok) h = 0;
    int m = 0;
    if (p.size() >= 2) {
        m = p[1].trimmed().toInt(&ok);
        if (!ok) m = 0;
    }
    return h * 60 + m;
}

// "13:05" becomes "1:05 PM" and "00:30" becomes "12:30 AM", since hours divisible by 12 show as
// 12. A text without a colon, or with a negative part, comes back unchanged.
QString AgendarPicker::formatTime12h(const QString& text) {
    const QStringList p = text.split(QLatin1Char(':'));
    if (p.size() < 2) return text;
    bool ok = false;
    int h = p[0].toInt(&ok);
    if (!ok) h = 0;
    int m = p[1].toInt(&ok);
    if (!ok) m = 0;
    if (h < 0 || m < 0) return text;
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return QStringLiteral("%1:%2 %3").arg(h12).arg(dosDigitos(m), h < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QList<AgendarPicker::DayCell> AgendarPicker::dias(const QDateTime& now, const QList<HorarioEstandar>& horarios,
                                                  const QList<ExcepcionHorario>& excepciones) {
    static const char* const kDias[] = {"LUN", "MAR", "MIÉ", "JUE", "VIE", "SÁB", "DOM"};
    QList<DayCell> out;
    for (int offset = 0; offset < 7; ++offset) {
        DayCell d;
        d.offset = offset;
        d.fecha = now.addSecs(qint64(offset) * 24 * 3600);
        // Qt counts Monday as 1 and Sunday as 7, and diaSemana is compared on that same scale. An
        // invalid date gives 0, which qBound lifts to 1 so that the table index stays in range.
        const int weekday = d.fecha.date().dayOfWeek();
        d.diaMes = d.fecha.date().day();
        d.label = offset == 0   ? QStringLiteral("Hoy")
                  : offset == 1 ? QStringLiteral("Mañana")
                                : QString::fromUtf8(kDias[qBound(1, weekday, 7) - 1]);
        bool conHorario = false;
        for (const HorarioEstandar& h : horarios) conHorario = conHorario || h.diaSemana == weekday;
        bool excepcionCerrada = false;
        for (const ExcepcionHorario& e : excepciones)
            excepcionCerrada = excepcionCerrada || (e.estaCerrado && e.aplicaAFecha(d.fecha));
        // A day needs at least one weekly row to be open, and a closing exception for its date
        // overrides those rows. Exceptions without estaCerrado change nothing here, and an empty
        // weekly list closes all seven days.
        d.cerrado = !conHorario || excepcionCerrada;
        out << d;
    }
    return out;
}

QStringList AgendarPicker::horasDisponibles(const DayCell& dia, const QList<HorarioEstandar>& horarios, int intervalo,
                                 const QDateTime& now) {
    QStringList out;
    // The interval test also protects the loop below: with a step of 0 it would never get past the
    // closing time.
    if (dia.cerrado || intervalo <= 0) return out;
    const int weekday = dia.fecha.date().dayOfWeek();
    const bool hoy = dia.fecha.date() == now.date();
    // At 10:20 the limit is 620 + 15 = 635, so today's 10:30 slot (630) is dropped and 11:00 (660)
    // stays. Other days ignore the limit.
    const int limite = now.time().hour() * 60 + now.time().minute() + kMinutosAntelacion;
    for (const HorarioEstandar& h : horarios) {
        if (h.diaSemana != weekday) continue;
        const int inicio = parseTimeToMinutes(h.horaApertura);
        const int fin = parseTimeToMinutes(h.horaCierre);
        // The closing time itself is a slot when the step lands on it: 09:00 to 10:00 every 30
        // minutes gives 09:00, 09:30 and 10:00. Each row starts counting from its own opening
        // time.
        for (int v = inicio; v <= fin; v += intervalo) {
            if (hoy && v < limite) continue;
            out << dosDigitos(v / 60) + QLatin1Char(':') + dosDigitos(v % 60);
        }
    }
    return out;
}

void AgendarPicker::clearBody() {
    // These pointers lead into the old body. They are reset first so that the accessors and
    // sizeSlots don't reach widgets that are waiting for deletion.
    dayChips_.clear();
    rejilla_ = nullptr;
    subtitulo_ = mensaje_ = textoFila_ = nullptr;
    quitar_ = fila_ = nullptr;
    if (body_) {
        // Deletion waits for the event loop, so the old body leaves the layout and is hidden now;
        // otherwise it could show beside the new one.
        col_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();  // a chip's tap may still be running
        body_ = nullptr;
    }
}

// The build functions only fill body_, so it has to exist before they run, and clearBody has to
// come first because it acts on the previous one.
void AgendarPicker::rebuild() {
    clearBody();
    // The full picker is a white card; the optional row is a card of its own.
    if (opcional_) body_ = new QWidget(this);
    else body_ = new UiSuperficie(Qt::white, AppTheme::withAlpha(AppTheme::kMuted, 0.22), AppTokens::kRadiusM + 4, this);
    if (opcional_) buildOpcional();
    else buildFull();
    col_->addWidget(body_);
}

void AgendarPicker::buildFull() {
    // The clock is read once, so the day strip and the slots agree even if midnight passes during
    // the build.
    const QDateTime now = Clock::now();
    // A missing or destroyed hours source counts as empty lists, which shows every day as closed.
    // Without the module source the interval falls back to 30 minutes.
    const QList<HorarioEstandar> horarios = fuentes_.horarios ? fuentes_.horarios->horarios() : QList<HorarioEstandar>{};
    const QList<ExcepcionHorario> excepciones =
        fuentes_.horarios ? fuentes_.horarios->excepciones() : QList<ExcepcionHorario>{};
    const int intervalo = fuentes_.modulos ? fuentes_.modulos->config().intervaloReservaMinutos : 30;
    const QList<DayCell> cells = dias(now, horarios, excepciones);
    const Partes elegido = partes(scheduled_);
    std::optional<DayCell> celda;
    if (elegido.dia) {
        bool ok = false;
        const int n = elegido.dia->toInt(&ok);
        // Positions in cells equal the day offsets, so the number serves as index. A day piece
        // such as "9" or "x" leaves celda empty, and the picker then asks for a day.
        if (ok && n >= 0 && n <= 6) celda = cells[n];
    }
    const QStringList horas = celda && !celda->cerrado ? horasDisponibles(*celda, horarios, intervalo, now) : QStringList{};

    body_->setObjectName(QStringLiteral("agendarFull"));
    auto* col = new QVBoxLayout(body_);
    col->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
    col->setSpacing(AppTheme::kSpaceM);

    // Header.
    auto* header = new QHBoxLayout;
    auto* icon = new UiIcono(AppGlyphs::clock(), 22, body_);
    icon->setColor(QColor(kAmbar));
    icon->setDisco(AppTheme::withAlpha(kAmbar, 0.12), 36);
    header->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(etiqueta(QStringLiteral("Reservar fecha y hora"), 15, QFont::Bold, AppPalette::kGray900, body_));
    QString sub = QStringLiteral("Selecciona un día y horario disponible");
    // The choice is shown only while its slot is still offered. If the hours change or the slot
    // comes too close, the hint returns although scheduled_ keeps its text.
    if (elegido.dia && elegido.hora && celda && horas.contains(*elegido.hora))
        sub = QStringLiteral("%1 %2 · %3").arg(celda->label).arg(celda->diaMes).arg(*elegido.hora);
    subtitulo_ = etiqueta(sub, 12, QFont::Normal, AppTheme::kMuted, body_);
    subtitulo_->setObjectName(QStringLiteral("agendarSubtitulo"));
    titles->addWidget(subtitulo_);
    header->addLayout(titles, 1);
    // Tests for any stored text, not for a valid choice, so a schedule whose day or slot is no
    // longer offered can still be removed.
    if (scheduled_) {
        auto* quitar = new QToolButton(body_);
        quitar->setObjectName(QStringLiteral("agendarQuitar"));
        quitar->setToolTip(QStringLiteral("Quitar horario"));
        quitar->setIcon(AppIcons::icon(AppIcons::close(), QColor(kRojoAviso), 18));
        quitar->setFixedSize(38, 38);
        quitar->setCursor(Qt::PointingHandCursor);
        UiEstilo::propiedad(quitar, "round", true);
        connect(quitar, &QToolButton::clicked, this, [this] {
            Haptics::selection();
            // Calling an empty std::function throws, so each use of the callback tests it first.
            if (onChanged_) onChanged_(std::nullopt);
        });
        quitar_ = quitar;
        header->addWidget(quitar);
    }
    col->addLayout(header);

    // Day strip.
    auto* strip = new QScrollArea(body_);
    strip->setObjectName(QStringLiteral("agendarDias"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setWidgetResizable(true);
    UiEstilo::propiedad(strip->horizontalScrollBar(), "thin", true);
    strip->viewport()->setAutoFillBackground(false);
    auto* row = new QWidget(strip);
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(kSeparacion);
    // Changing the day keeps the time: with "0|13:30" stored, tapping the third chip writes
    // "2|13:30". With no time chosen it writes "2|", a day alone.
    const QString horaElegida = elegido.hora.value_or(QString());
    for (const DayCell& d : cells) {
        const bool sel = elegido.dia && QString::number(d.offset) == *elegido.dia;
        auto* chip = new ChipAgenda(ChipAgenda::Forma::dia, d.label.toUpper() + QLatin1Char('\n') + QString::number(d.diaMes),
                                    row);
        chip->setObjectName(QStringLiteral("dia%1").arg(d.offset));
        chip->setChecked(sel);
        chip->setCerrado(d.cerrado);
        // The chip at offset 1 carries the longest label, "MAÑANA", and is wider for it.
        chip->setFixedSize(d.offset == 1 ? 74 : 58, 60);
        connect(chip, &QAbstractButton::clicked, this, [this, offset = d.offset, horaElegida] {
            Haptics::selection();
            if (onChanged_) onChanged_(QString::number(offset) + QLatin1Char('|') + horaElegida);
        });
        dayChips_ << chip;
        rl->addWidget(chip);
    }
    rl->addStretch(1);
    strip->setWidget(row);
    strip->setFixedHeight(60 + 12);
    col->addWidget(strip);

    // Slots, or why there are none.
    QString aviso;
    QRgb color = AppTheme::kMuted;
    // The order matters. The later tests rely on celda having a value, and a closed day also has
    // an empty horas, so it must be caught before the general message.
    if (!celda) {
        aviso = QStringLiteral("Selecciona un día para ver los horarios");
    } else if (celda->cerrado) {
        aviso = QStringLiteral("Cerrado / No laborable este día");
        color = kRojoAviso;
    } else if (horas.isEmpty()) {
        aviso = QStringLiteral("Sin horarios disponibles para este día");
    }
    if (!aviso.isEmpty()) {
        mensaje_ = etiqueta(aviso, 13, color == kRojoAviso ? QFont::DemiBold : QFont::Normal, color, body_);
        mensaje_->setObjectName(QStringLiteral("agendarMensaje"));
        mensaje_->setAlignment(Qt::AlignCenter);
        mensaje_->setWordWrap(true);
        mensaje_->setMinimumHeight(40);
        col->addWidget(mensaje_);
        // Returning here leaves rejilla_ null, which is how sizeSlots and horarios() recognise a
        // body without slots.
        return;
    }
    // Copied into the lambda, so a tap joins the day shown with the slot: "2" and "13:30" give
    // "2|13:30".
    const QString diaTexto = elegido.dia.value_or(QString());
    rejilla_ = new RejillaHorarios(horas, elegido.hora, body_);
    connect(rejilla_, &RejillaHorarios::elegidoHorario, this, [this, diaTexto](const QString& s) {
        Haptics::selection();
        if (onChanged_) onChanged_(diaTexto + QLatin1Char('|') + s);
    });
    col->addWidget(rejilla_);
    // The new grid has missed earlier resize events, so its chip height is set now.
    sizeSlots();
}

void AgendarPicker::sizeSlots() {
    if (!rejilla_) return;
    // Four per row, each 2.4 times as wide as high.
    const int inner = qMax(200, width() - 2 * AppTheme::kSpaceM - 2);
    // Three gaps separate four chips. An inner width of 338 gives (338 - 18) / 4 = 80, and 80 /
    // 2.4 rounds to a height of 33; narrow pickers stop at 30.
    const int w = (inner - 3 * kSeparacion) / 4;
    rejilla_->setAltoChip(qMax(30, int(w / 2.4 + 0.5)));
}

void AgendarPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    sizeSlots();
}

void AgendarPicker::buildOpcional() {
    const QStringList p = scheduled_.value_or(QString()).split(QLatin1Char('|'));
    // Only the time piece matters in this form: "0|13:30" and "2|13:30" both show "1:30 PM".
    const bool conHora = scheduled_ && p.size() >= 2;
    auto* fila = new UiBotonSuperficie(Qt::white, AppTheme::withAlpha(AppTheme::kMuted, 0.22), AppTokens::kRadiusM + 4, body_);
    fila->setAnchoBorde(1);
    fila->setObjectName(QStringLiteral("agendarFila"));
    fila->setMinimumHeight(60);
    auto* rl = new QHBoxLayout(fila);
    rl->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
    auto* icon = new UiIcono(AppGlyphs::clock(), 20, fila);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setColor(QColor(AppTheme::kPrimaryBlue));
    icon->setDisco(AppTheme::withAlpha(AppTheme::kPrimaryBlue, 0.08), 36);
    rl->addWidget(icon);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(etiqueta(QStringLiteral("Hora programada"), 14, QFont::Bold, AppPalette::kGray900, fila));
    textoFila_ = etiqueta(conHora ? formatTime12h(p[1]) : QStringLiteral("Establecer hora programada (opcional)"), 12,
                          conHora ? QFont::DemiBold : QFont::Normal, conHora ? AppTheme::kPrimaryBlue : AppTheme::kMuted, fila);
    textoFila_->setObjectName(QStringLiteral("agendarHora"));
    titles->addWidget(textoFila_);
    rl->addLayout(titles, 1);
    if (scheduled_) {
        // This button sits inside the row but takes its own clicks, so clearing the time doesn't
        // open the dialog as well.
        auto* clear = new QToolButton(fila);
        clear->setObjectName(QStringLiteral("agendarLimpiar"));
        clear->setToolTip(QStringLiteral("Quitar horario"));
        clear->setIcon(AppIcons::icon(AppIcons::close(), QColor(kRojoAviso), 14));
        clear->setFixedSize(28, 28);
        clear->setCursor(Qt::PointingHandCursor);
        connect(clear, &QToolButton::clicked, this, [this] {
            Haptics::light();
            if (onChanged_) onChanged_(std::nullopt);
        });
        quitar_ = clear;
        rl->addWidget(clear);
    }
    auto* trailing = new QLabel(fila);
    trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
    trailing->setPixmap(AppIcons::pixmap(scheduled_ ? AppGlyphs::edit() : AppGlyphs::chevronRight(), QColor(AppTheme::kMuted),
                                         18, devicePixelRatioF()));
    rl->addWidget(trailing);
    // The returned task is dropped on purpose of no waiting here: a QCoro task starts at once and
    // runs on without its handle, so selectTime has to guard itself.
    connect(fila, &QPushButton::clicked, this, [this] { selectTime(); });
    fila_ = fila;
    auto* col = new QVBoxLayout(body_);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(fila);
}

QStringList AgendarPicker::horarios() const { return rejilla_ ? rejilla_->horarios() : QStringList(); }

// These read the labels of the current body and give an empty text when the form on screen didn't
// build them.
QString AgendarPicker::subtitulo() const { return subtitulo_ ? subtitulo_->text() : QString(); }
QString AgendarPicker::mensaje() const { return mensaje_ ? mensaje_->text() : QString(); }
QString AgendarPicker::textoFila() const { return textoFila_ ? textoFila_->text() : QString(); }

QCoro::Task<> AgendarPicker::selectTime() {
    // The picker can be destroyed while the dialog is open, so self is tested before any member is
    // used after the wait.
    QPointer<AgendarPicker> self(this);
    const QDateTime now = Clock::now();
    // The dialog starts at the current time, and each readable stored piece replaces its own part:
    // "0|13:xx" starts at hour 13 with the current minute.
    int h = now.time().hour();
    int m = now.time().minute();
    const QStringList p = scheduled_.value_or(QString()).split(QLatin1Char('|'));
    if (scheduled_ && p.size() >= 2) {
        const QStringList hm = p[1].split(QLatin1Char(':'));
        if (hm.size() >= 2) {
            bool ok = false;
            const int hh = hm[0].toInt(&ok);
            if (ok) h = hh;
            const int mm = hm[1].toInt(&ok);
            if (ok) m = mm;
        }
    }
    // QTime is invalid outside its range, so the parts are bounded: "25:70" starts at 23:59.
    QPointer<WindowsTimePickerDialog> dialog = new WindowsTimePickerDialog(QTime(qBound(0, h, 23), qBound(0, m, 59)));
    Navigator* nav = Navigator::navigatorKey();
    co_await nav->showDialog(dialog);
    // A dialog destroyed by now counts as cancelled, and cancelling leaves the schedule as it was.
    const std::optional<QTime> elegida = dialog ? dialog->resultado() : std::nullopt;
    if (!self || !elegida) co_return;
    // The day piece is always 0. Choosing 14:05 over a stored "2|13:30" writes "0|14:05".
    if (onChanged_) onChanged_(QStringLiteral("0|%1:%2").arg(dosDigitos(elegida->hour()), dosDigitos(elegida->minute())));
}
