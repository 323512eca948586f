/*
 * Lets the user choose weekdays and a start and end time in a dialog, without storing them
 * anywhere itself. Chip clicks go to alternarDia() and time buttons to elegirHora(); both change
 * the fields in place and then call render(), which copies them to the widgets. Edits therefore
 * remain in the fields even after a cancel, so the caller must check the dialog's result before
 * using dias(), inicio() and fin(). Times enter and leave as text but are held as QTime in
 * between.
 */
#include "presentation/screens/negocio/modal_horario_disponibilidad.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/time_utils.h"
#include "presentation/screens/negocio/horarios_screen.h"
#include "presentation/widgets/flow_layout.h"

#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace {
QString hhmm00(QTime t) { return HorariosScreen::formatTimeOfDay(t); }
}  // namespace

// Seconds don't survive the round trip: "09:30:45" is held as 09:30 and returned as "09:30:00".
// The widgets get their first state from the render() at the end, which needs every chip and both
// time buttons to exist.
ModalHorarioDisponibilidad::ModalHorarioDisponibilidad(const QString& nombre, QList<int> dias, const QString& inicio,
                                                       const QString& fin, QWidget* parent)
    : QDialog(parent), dias_(std::move(dias)), inicio_(HorariosScreen::parseTimeStr(inicio)),
      fin_(HorariosScreen::parseTimeStr(fin)) {
    setObjectName(u"ModalHorarioDisponibilidad"_s);
    setWindowTitle(u"Horario de disponibilidad"_s);
    // 480 wide, narrower on a phone.
    const int ancho = parent && parent->width() > 0 ? qMin(480, parent->width() - 24) : 480;
    setFixedWidth(ancho);
    setAttribute(Qt::WA_StyledBackground);
    UiEstilo::propiedad(this, "kitDialog", true);
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 18, 20, 16);
    col->setSpacing(10);
    auto* titulo = new QLabel(u"Horario de disponibilidad:\n"_s + nombre, this);
    titulo->setObjectName(u"tituloHorario"_s);
    titulo->setWordWrap(true);
    titulo->setFont(t.font(16, QFont::Bold));
    col->addWidget(titulo);
    auto* diasTitulo = new QLabel(u"Días disponibles:"_s, this);
    diasTitulo->setFont(t.font(13, QFont::Bold));
    col->addWidget(diasTitulo);
    auto* chips = new QWidget(this);
    auto* flujo = new FlowLayout(chips, 6, 6);
    for (int d = 1; d <= 7; ++d) {
        // Chips are created in day order, so chips_[0] is day 1 and chips_[6] is day 7; render()
        // relies on that offset. The lambda copies d, so each chip keeps its own number.
        auto* chip = new UiChipFiltro(HorariosScreen::nombreDia(d).left(3), chips);
        chip->setObjectName(u"diaChip_"_s + QString::number(d));
        connect(chip, &QPushButton::clicked, this, [this, d] { alternarDia(d); });
        chips_ << chip;
        flujo->addWidget(chip);
    }
    col->addWidget(chips);
    auto* rango = new QLabel(u"Rango de horas:"_s, this);
    rango->setFont(t.font(13, QFont::Bold));
    col->addWidget(rango);
    // Side by side, one over the other on a phone.
    auto* filaHoras = new QBoxLayout(ancho < 420 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    auto* botonInicio = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
    botonInicio->setIcono(AppGlyphs::clock());
    inicioBtn_ = botonInicio;
    inicioBtn_->setObjectName(u"horaInicio"_s);
    connect(inicioBtn_, &QPushButton::clicked, this, [this] { elegirHora(true); });
    auto* botonFin = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
    botonFin->setIcono(AppGlyphs::clock());
    finBtn_ = botonFin;
    finBtn_->setObjectName(u"horaFin"_s);
    connect(finBtn_, &QPushButton::clicked, this, [this] { elegirHora(false); });
    // Equal stretch gives both buttons the same share of the row. They stack when the dialog is
    // under 420: a parent 443 wide gives 419 and stacks, while 444 gives 420 and stays side by
    // side.
    filaHoras->addWidget(inicioBtn_, 1);
    filaHoras->addWidget(finBtn_, 1);
    col->addLayout(filaHoras);
    col->addSpacing(8);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    auto* cancelar = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::secondary, this);
    cancelar->setObjectName(u"cancelarHorario"_s);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* guardar = new UiBoton(u"Guardar"_s, UiEstilo::Variante::primary, this);
    guardar->setObjectName(u"guardarHorario"_s);
    connect(guardar, &QPushButton::clicked, this, &QDialog::accept);
    botones->addWidget(cancelar);
    botones->addWidget(guardar);
    col->addLayout(botones);
    render();
}

QString ModalHorarioDisponibilidad::inicio() const { return hhmm00(inicio_); }
QString ModalHorarioDisponibilidad::fin() const { return hhmm00(fin_); }

void ModalHorarioDisponibilidad::alternarDia(int dia) {
    // The order of choosing is kept: with 1, 3 chosen, toggling 1 twice gives 3, 1. removeAll also
    // clears duplicates that came in through the constructor.
    if (dias_.contains(dia)) dias_.removeAll(dia);
    else dias_.append(dia);
    render();
}

QCoro::Task<> ModalHorarioDisponibilidad::elegirHora(bool inicio) {
    // The dialog may be destroyed while the picker is open, so self is tested before any member is
    // touched. An empty result leaves the time as it was.
    QPointer<ModalHorarioDisponibilidad> self(this);
    const std::optional<QTime> hora = co_await TimeUtils::pickTime12Hour(this, inicio ? inicio_ : fin_);
    if (!self || !hora) co_return;
    (inicio ? inicio_ : fin_) = *hora;
    render();
}

void ModalHorarioDisponibilidad::render() {
    for (int i = 0; i < chips_.size(); ++i) {
        chips_[i]->setProperty("elegido", dias_.contains(i + 1));
        // setChecked doesn't emit clicked, so refreshing a chip can't call alternarDia() again.
        chips_[i]->setChecked(dias_.contains(i + 1));
    }
    inicioBtn_->setText(u"Inicio: "_s + TimeUtils::format12Hour(inicio_));
    finBtn_->setText(u"Fin: "_s + TimeUtils::format12Hour(fin_));
}
