/*
 * Builds the panel where the weekdays, the time window, the moment of application and the channels
 * of a price rule are chosen. The constructor creates the widgets once and ends in setValores,
 * which stores the days and hours and repaints the controls from them. Pressing a day, a time or
 * an option does not change the stored state: the card emits a signal with the proposed value and
 * keeps its old look until setValores is called again. The two static helpers hold the rules for
 * toggling a day and for a window that runs past midnight.
 */
#include "presentation/screens/precios_programados/dias_horarios_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "core/utils/time_utils.h"
#include "presentation/screens/precios_programados/regla_editor_estilo.h"
#include "presentation/widgets/toggle_switch.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

struct Dia {
    int numero;
    const char16_t* letra;
    const char16_t* corto;
};
// Days run from 1 for Monday to 7 for Sunday, the same numbering as QDate::dayOfWeek. The order
// matters: the constructor makes one chip per entry, and setValores pairs chips_[i] with kDias[i]
// by index.
constexpr Dia kDias[] = {{1, u"L", u"Lun"}, {2, u"M", u"Mar"}, {3, u"M", u"Mié"}, {4, u"J", u"Jue"},
                         {5, u"V", u"Vie"}, {6, u"S", u"Sáb"}, {7, u"D", u"Dom"}};

// Minutes since midnight, so two times of day compare as plain integers: "22:30" gives 22 * 60 +
// 30 = 1350.
int minutos(const QString& hora) {
    const QTime t = TimeUtils::parseTime(hora);
    return t.hour() * 60 + t.minute();
}

}  // namespace

DiasHorariosCard::DiasHorariosCard(QList<int> dias, QString horaInicio, QString horaFin,
                                   MomentoAplicacionPrecio momento, bool aplicaPos, bool aplicaB2c, QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"DiasHorariosCard"_s);
    regla_editor_estilo::tarjeta(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(10);
    col->addLayout(regla_editor_estilo::encabezado(AppGlyphs::calendar(), u"Días y Horarios de Aplicación"_s,
                                                   u"Ventana operativa automática en el TPV"_s, this));

    col->addWidget(regla_editor_estilo::etiqueta(u"Días activos de la semana"_s, this));
    auto* filaDias = new QHBoxLayout;
    filaDias->setSpacing(6);
    for (const Dia& d : kDias) {
        auto* chip = new UiBoton(QString::fromUtf16(d.letra) + u"\n"_s + QString::fromUtf16(d.corto), UiEstilo::Variante::secondary, this);
        chip->setTamano(UiEstilo::Tamano::small);
        UiEstilo::compacto(chip);
        chip->setObjectName(u"dia_"_s + QString::number(d.numero));
        chip->setMinimumHeight(52);
        // A tiny minimum, an ignored size hint and an equal stretch make the seven chips share the
        // row evenly and shrink together on a narrow screen, instead of the text setting their
        // width.
        chip->setMinimumWidth(10);
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const int numero = d.numero;
        // dias_ is read when the chip is pressed, so the proposal starts from the list last stored
        // by setValores. With {1, 2} stored, pressing 3 emits {1, 2, 3}. Pressing the only active
        // day still emits, with the list unchanged.
        connect(chip, &QPushButton::clicked, this, [this, numero] {
            Haptics::light();
            emit diasCambiados(toggleDia(dias_, numero));
        });
        chips_ << chip;
        filaDias->addWidget(chip, 1);
    }
    col->addLayout(filaDias);

    auto* horas = new QGridLayout;
    horas->setHorizontalSpacing(12);
    horas->setVerticalSpacing(6);
    horas->addWidget(regla_editor_estilo::etiqueta(u"De (Inicio):"_s, this), 0, 0);
    auto* cabFin = new QHBoxLayout;
    QLabel* hasta = regla_editor_estilo::etiqueta(u"Hasta (Fin):"_s, this);
    // The label gives way first when the column is narrow, down to 40 px, which leaves the badge
    // beside it its room.
    hasta->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hasta->setMinimumWidth(40);
    cabFin->addWidget(hasta, 1);
    // The badge: its text on a pill of its colour.
    auto* insignia = new UiSuperficie({}, {}, 8, this);
    auto* enInsignia = new QHBoxLayout(insignia);
    enInsignia->setContentsMargins(8, 2, 8, 2);
    // The label has to stay a direct child of the pill: setValores finds the pill through
    // medianoche_->parentWidget() to colour it.
    medianoche_ = new QLabel(insignia);
    medianoche_->setObjectName(u"medianoche"_s);
    UiEstilo::fuente(medianoche_, AppTokens::kTextCaption, QFont::Bold);
    enInsignia->addWidget(medianoche_);
    cabFin->addWidget(insignia);
    horas->addLayout(cabFin, 0, 1);
    auto* botonInicio = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
    auto* botonFin = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
    inicio_ = botonInicio;
    inicio_->setObjectName(u"horaInicio"_s);
    fin_ = botonFin;
    fin_->setObjectName(u"horaFin"_s);
    for (UiBoton* b : {botonInicio, botonFin}) {
        // A clock before the time (a second after it leaves no room at 390 px).
        b->setIcono(AppGlyphs::clock());
        UiEstilo::compacto(b);
        b->setMinimumHeight(44);
        b->setMinimumWidth(60);
        // With the hint ignored and equal column stretch below, both time buttons get the same
        // width whatever their text.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    horas->addWidget(inicio_, 1, 0);
    horas->addWidget(fin_, 1, 1);
    horas->setColumnStretch(0, 1);
    horas->setColumnStretch(1, 1);
    col->addLayout(horas);
    // The returned task is dropped on purpose by both handlers: a QCoro task starts running at
    // once and carries on by itself after the picker closes.
    connect(inicio_, &QPushButton::clicked, this, [this] { seleccionarHora(true); });
    connect(fin_, &QPushButton::clicked, this, [this] { seleccionarHora(false); });

    col->addWidget(regla_editor_estilo::etiqueta(u"Momento de Aplicación en la cuenta:"_s, this));
    alOrdenar_ = opcionMomento(u"Al ordenar / comanda (Estándar)"_s,
                               u"Congela el precio del producto al momento de solicitarlo."_s, &marcaOrdenar_);
    alOrdenar_->setObjectName(u"alOrdenar"_s);
    alCobrar_ = opcionMomento(u"Al cobrar / liquidar cuenta"_s, u"Recalcula el total al instante exacto de pagar en caja."_s,
                              &marcaCobrar_);
    alCobrar_->setObjectName(u"alCobrar"_s);
    col->addWidget(alOrdenar_);
    col->addWidget(alCobrar_);
    connect(alOrdenar_, &QPushButton::clicked, this, [this] { emit momentoElegido(MomentoAplicacionPrecio::alOrdenar); });
    connect(alCobrar_, &QPushButton::clicked, this, [this] { emit momentoElegido(MomentoAplicacionPrecio::alCobrar); });

    col->addWidget(regla_editor_estilo::etiqueta(u"Canales Habilitados:"_s, this));
    col->addWidget(filaCanal(u"Punto de Venta (POS Local)"_s, u"Aplica a ventas físicas de mostrador y mesas"_s, &pos_));
    col->addWidget(filaCanal(u"App de Clientes (Vecindo)"_s, u"Aplica a pedidos a domicilio y para llevar digitales"_s, &b2c_));
    pos_->setObjectName(u"aplicaPos"_s);
    b2c_->setObjectName(u"aplicaB2c"_s);
    connect(pos_, &ToggleSwitch::toggleRequested, this, &DiasHorariosCard::aplicaPosCambiado);
    connect(b2c_, &ToggleSwitch::toggleRequested, this, &DiasHorariosCard::aplicaB2cCambiado);

    // This must come last, because setValores dereferences the chips, buttons, badge, markers and
    // switches created above. The strings and the list are moved, so the parameters must not be
    // read after this call.
    setValores(std::move(dias), std::move(horaInicio), std::move(horaFin), momento, aplicaPos, aplicaB2c);
}

// Makes a button with empty text and lays an icon and two labels over it, since a plain button
// text could not hold a bold title above a muted, wrapping line. The icon goes back through marca
// so that setValores can later switch it between an empty and a filled circle; the button owns it.
QPushButton* DiasHorariosCard::opcionMomento(const QString& titulo, const QString& linea, QLabel** marca) {
    auto* b = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
    auto* fila = new QHBoxLayout(b);
    fila->setContentsMargins(12, 10, 12, 10);
    fila->setSpacing(10);
    *marca = new UiIcono(AppGlyphs::circle(), 20, b);
    fila->addWidget(*marca, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t1 = new QLabel(titulo, b);
    t1->setFont(AppTheme::current().font(14, QFont::Bold));
    t1->setWordWrap(true);
    auto* t2 = new QLabel(linea, b);
    UiEstilo::rol(t2, UiEstilo::Rol::muted);
    t2->setFont(AppTheme::current().font(12));
    t2->setWordWrap(true);
    UiEstilo::colorTexto(t1, AppTheme::current().text);
    // Mouse events pass through the icon and the labels to the button, so a press anywhere on the
    // option counts as a click on it.
    for (QLabel* l : {*marca, t1, t2}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    textos->addWidget(t1);
    textos->addWidget(t2);
    fila->addLayout(textos, 1);
    b->setMinimumHeight(64);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    return b;
}

// Unlike opcionMomento, the row is a plain widget without a click handler, so the switch is its
// only control. The switch is owned by the row and handed back through interruptor, which has to
// be filled before the constructor connects its signal.
QWidget* DiasHorariosCard::filaCanal(const QString& titulo, const QString& linea, ToggleSwitch** interruptor) {
    auto* w = new QWidget(this);
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 2, 0, 2);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t1 = new QLabel(titulo, w);
    t1->setFont(AppTheme::current().font(14, QFont::DemiBold));
    t1->setWordWrap(true);
    auto* t2 = new QLabel(linea, w);
    UiEstilo::rol(t2, UiEstilo::Rol::muted);
    t2->setFont(AppTheme::current().font(12));
    t2->setWordWrap(true);
    textos->addWidget(t1);
    textos->addWidget(t2);
    fila->addLayout(textos, 1);
    *interruptor = new ToggleSwitch(w);
    fila->addWidget(*interruptor);
    return w;
}

void DiasHorariosCard::setValores(QList<int> dias, QString horaInicio, QString horaFin,
                                  MomentoAplicacionPrecio momento, bool aplicaPos, bool aplicaB2c) {
    const AppTheme& tema = AppTheme::current();
    // Stored before any painting: the code below reads the members, as the parameters are empty
    // shells once moved from. The moment and the two channel flags are not kept, only painted.
    dias_ = std::move(dias);
    horaInicio_ = std::move(horaInicio);
    horaFin_ = std::move(horaFin);
    // With dias_ = {5, 6}, the chips at index 4 and 5 turn primary and the other five secondary.
    for (int i = 0; i < chips_.size(); ++i) {
        const bool activo = dias_.contains(kDias[i].numero);
        chips_[i]->setProperty("activo", activo);
        if (auto* b = qobject_cast<UiBoton*>(chips_[i])) b->setVariante(activo ? UiEstilo::Variante::primary : UiEstilo::Variante::secondary);
    }
    inicio_->setText(TimeUtils::format12HourFromString(horaInicio_));
    fin_->setText(TimeUtils::format12HourFromString(horaFin_));
    const bool cruza = cruzaMedianoche(horaInicio_, horaFin_);
    // One colour serves the whole badge: the text takes it as it is, the pill takes it with an
    // alpha of 0.14.
    const QRgb color = cruza ? AppTheme::kWarning : AppTheme::kSuccess;
    medianoche_->setText(cruza ? u"🌙 Siguiente día"_s : u"☀️ Mismo día"_s);
    UiEstilo::colorTexto(medianoche_, QColor::fromRgba(color));
    if (auto* caja = qobject_cast<UiSuperficie*>(medianoche_->parentWidget())) caja->setColores(AppTheme::withAlpha(color, 0.14));
    // The markers are held as QLabel pointers, so they are cast back to UiIcono to change glyph
    // and colour. An option that is not chosen gets an invalid QColor as its outline, which clears
    // the primary one set while it was chosen.
    const auto pintarOpcion = [&](QPushButton* b, QLabel* marca, bool elegido) {
        if (auto* radio = qobject_cast<UiIcono*>(marca)) {
            radio->setSimbolo(elegido ? AppGlyphs::circleDot() : AppGlyphs::circle());
            radio->setColor(elegido ? tema.primary : tema.hintText);
        }
        b->setProperty("elegido", elegido);
        UiEstilo::colorContorno(b, elegido ? tema.primary : QColor());
    };
    pintarOpcion(alOrdenar_, marcaOrdenar_, momento == MomentoAplicacionPrecio::alOrdenar);
    pintarOpcion(alCobrar_, marcaCobrar_, momento == MomentoAplicacionPrecio::alCobrar);
    pos_->setOn(aplicaPos);
    b2c_->setOn(aplicaB2c);
}

// Asks for one end of the window, the start when inicio is true, with the picker opened at the
// stored time. The answer is only emitted; horaInicio_ and horaFin_ change when setValores brings
// the new time back.
QCoro::Task<> DiasHorariosCard::seleccionarHora(bool inicio) {
    QPointer<DiasHorariosCard> self(this);
    const QTime actual = TimeUtils::parseTime(inicio ? horaInicio_ : horaFin_);
    const std::optional<QTime> elegida = co_await TimeUtils::pickTime12Hour(this, actual);
    // The card can be destroyed while the picker is open, so self is tested before any signal is
    // emitted. An empty result means no time was chosen, and nothing is emitted.
    if (!self || !elegida) co_return;
    const QString texto = TimeUtils::to24HourString(*elegida);
    if (inicio) emit horaInicioElegida(texto);
    else emit horaFinElegida(texto);
}

// Works on a copy, so the caller's list stays as it was: {1, 3} with day 2 gives {1, 2, 3}, {1, 3}
// with day 3 gives {1}, and {5} with day 5 stays {5}. The list is expected to hold each day once,
// because the size test counts entries while removeAll drops every copy.
QList<int> DiasHorariosCard::toggleDia(const QList<int>& dias, int dia) {
    QList<int> out = dias;
    if (!out.contains(dia)) {
        out.append(dia);
        std::sort(out.begin(), out.end());
    } else if (out.size() > 1) {
        out.removeAll(dia);
    }
    return out;
}

bool DiasHorariosCard::cruzaMedianoche(const QString& horaInicio, const QString& horaFin) {
    // 20:00 to 02:00 compares 120 < 1200 and crosses midnight; 08:00 to 14:00 compares 840 < 480
    // and does not. The strict comparison is what keeps equal times on the same day.
    return minutos(horaFin) < minutos(horaInicio);
}
