/*
 * Builds a month grid with a title, two arrows and one button per day, all inside the constructor.
 * The look of each day comes from the chosen date, today's date and the reservations and orders
 * passed in. Nothing is refreshed afterwards, so another month or selection needs a new widget.
 * Taps leave through the callbacks in acciones, which are copied into the button handlers and may
 * be empty.
 */
#include "presentation/screens/pedidos/widgets/agenda/agenda_calendar_month.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/screens/pedidos/widgets/agenda/agenda_eventos.h"

using namespace Qt::StringLiterals;

AgendaCalendarMonth::AgendaCalendarMonth(QDate mes, std::optional<QDate> seleccionado,
                                         const QList<Reservacion>& reservaciones, const QList<Venta>& pedidos,
                                         QDate hoy, Acciones acciones, QWidget* parent)
    : UiSuperficie(QColor::fromRgba(AppPalette::kWhite), QColor::fromRgba(AppPalette::kGray200), 14, parent) {
    setObjectName(u"AgendaCalendarMonth"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 10, 8, 12);
    auto* cab = new QHBoxLayout;
    auto* atras = new QToolButton(this);
    atras->setIcon(AppIcons::icon(AppGlyphs::chevronLeft(), AppTheme::current().text, 20));
    atras->setToolTip(u"Mes anterior"_s);
    atras->setObjectName(u"mesAnterior"_s);
    // Only the callback needed is copied into the handler, so it doesn't depend on the acciones
    // argument, which ends with the constructor.
    connect(atras, &QToolButton::clicked, this, [a = acciones.mesAnterior] {
        if (a) a();
    });
    auto* titulo = new QLabel((agenda_eventos::mes(mes.month(), false) + u" "_s + QString::number(mes.year())).toUpper(), this);
    titulo->setObjectName(u"tituloMes"_s);
    titulo->setAlignment(Qt::AlignCenter);
    UiEstilo::colorTexto(titulo, QColor::fromRgba(AppTheme::kInk));
    UiEstilo::fuente(titulo, AppTokens::kTextBody, QFont::ExtraBold);
    auto* adelante = new QToolButton(this);
    adelante->setIcon(AppIcons::icon(AppGlyphs::chevronRight(), AppTheme::current().text, 20));
    adelante->setToolTip(u"Mes siguiente"_s);
    adelante->setObjectName(u"mesSiguiente"_s);
    connect(adelante, &QToolButton::clicked, this, [a = acciones.mesSiguiente] {
        if (a) a();
    });
    cab->addWidget(atras);
    cab->addWidget(titulo, 1);
    cab->addWidget(adelante);
    col->addLayout(cab);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    // The week starts on Sunday, and the blank cells counted below have to follow the same order
    // or the days would stand under the wrong initials.
    const QStringList iniciales{u"D"_s, u"L"_s, u"M"_s, u"M"_s, u"J"_s, u"V"_s, u"S"_s};
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(iniciales[i], this);
        l->setAlignment(Qt::AlignCenter);
        UiEstilo::rol(l, UiEstilo::Rol::muted);
        // The initials take row 0, which is why the days start at row 1.
        grid->addWidget(l, 0, i);
    }
    // Only the year and month of mes matter; whatever day it carries is ignored.
    const QDate primero(mes.year(), mes.month(), 1);
    const int vacias = agenda_eventos::celdasVacias(primero);
    for (int d = 1; d <= primero.daysInMonth(); ++d) {
        const QDate dia(mes.year(), mes.month(), d);
        // Counts cells from zero across the weeks. With 3 blanks, day 1 is cell 3, in row 1 and
        // column 3; day 5 is cell 7, which wraps to row 2 and column 0.
        const int celda = vacias + d - 1;
        const bool esHoy = dia == hoy;
        // With no chosen date, no day is drawn as selected.
        const bool elegido = seleccionado && *seleccionado == dia;
        const bool ocupado = agenda_eventos::diaOcupado(dia, reservaciones, pedidos);
        // Chosen: filled; today: outlined; a day with events: tinted; any other: plain.
        const UiEstilo::Variante variante = elegido ? UiEstilo::Variante::primary
                                            : esHoy ? UiEstilo::Variante::secondary
                                            : ocupado ? UiEstilo::Variante::tonal
                                                      : UiEstilo::Variante::text;
        // The dot under the number marks a day with events. It matters most when that day is
        // today, since the outlined style wins over the tinted one; the chosen day shows no dot.
        auto* b = new UiBoton(QString::number(d) + (ocupado && !elegido ? u"\n\u2022"_s : QString()), variante, this);
        b->setObjectName(u"dia_"_s + QString::number(d));
        b->setMinimumSize(28, 40);
        // The buttons share the column width evenly but keep their height, so the rows don't
        // stretch.
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        UiEstilo::compacto(b);
        // Skipped when today is also the chosen day, which then keeps the filled look alone.
        if (esHoy && !elegido) UiEstilo::colorContorno(b, AppTheme::current().primary);
        // The date is captured by value, so each button reports its own day after the loop has
        // ended.
        connect(b, &QPushButton::clicked, this, [a = acciones.diaTocado, dia] {
            if (a) a(dia);
        });
        grid->addWidget(b, 1 + celda / 7, celda % 7);
    }
    col->addLayout(grid);
}
