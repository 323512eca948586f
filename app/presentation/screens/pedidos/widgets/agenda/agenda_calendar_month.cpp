#include "presentation/screens/pedidos/widgets/agenda/agenda_calendar_month.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/screens/pedidos/widgets/agenda/agenda_eventos.h"

using namespace Qt::StringLiterals;

AgendaCalendarMonth::AgendaCalendarMonth(QDate mes, std::optional<QDate> seleccionado,
                                         const QList<Reservacion>& reservaciones, const QList<Venta>& pedidos,
                                         QDate hoy, Acciones acciones, QWidget* parent)
    : QWidget(parent) {
    setObjectName(u"AgendaCalendarMonth"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(AppPalette::hoja(u"#AgendaCalendarMonth{background:@white;border:1px solid @gray200;border-radius:14px;}"_s));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 10, 8, 12);
    auto* cab = new QHBoxLayout;
    auto* atras = new QToolButton(this);
    atras->setText(AppIcons::back());
    atras->setObjectName(u"mesAnterior"_s);
    connect(atras, &QToolButton::clicked, this, [a = acciones.mesAnterior] {
        if (a) a();
    });
    auto* titulo = new QLabel((agenda_eventos::mes(mes.month(), false) + u" "_s + QString::number(mes.year())).toUpper(), this);
    titulo->setObjectName(u"tituloMes"_s);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(AppPalette::hoja(u"font-weight:800;color:@ink;"_s));
    auto* adelante = new QToolButton(this);
    adelante->setText(AppIcons::forward());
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
    const QStringList iniciales{u"D"_s, u"L"_s, u"M"_s, u"M"_s, u"J"_s, u"V"_s, u"S"_s};
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(iniciales[i], this);
        l->setAlignment(Qt::AlignCenter);
        l->setProperty("role", u"muted"_s);
        grid->addWidget(l, 0, i);
    }
    const QDate primero(mes.year(), mes.month(), 1);
    const int vacias = agenda_eventos::celdasVacias(primero);
    for (int d = 1; d <= primero.daysInMonth(); ++d) {
        const QDate dia(mes.year(), mes.month(), d);
        const int celda = vacias + d - 1;
        const bool esHoy = dia == hoy;
        const bool elegido = seleccionado && *seleccionado == dia;
        const bool ocupado = agenda_eventos::diaOcupado(dia, reservaciones, pedidos);
        auto* b = new QPushButton(QString::number(d) + (ocupado && !elegido ? u"\n\u2022"_s : QString()), this);
        b->setObjectName(u"dia_"_s + QString::number(d));
        b->setMinimumSize(28, 40);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QString estilo = u"QPushButton{border-radius:10px;padding:2px;"_s;
        if (elegido) estilo += u"background:@primary;color:@white;font-weight:800;border:none;"_s;
        else {
            estilo += ocupado ? u"background:@primary/8;"_s : u"background:transparent;"_s;
            estilo += esHoy ? u"border:1.2px solid @primary;color:@primary;font-weight:800;"_s : u"border:none;color:@ink;"_s;
        }
        b->setStyleSheet(AppPalette::hoja(estilo + u"}"_s));
        connect(b, &QPushButton::clicked, this, [a = acciones.diaTocado, dia] {
            if (a) a(dia);
        });
        grid->addWidget(b, 1 + celda / 7, celda % 7);
    }
    col->addLayout(grid);
}
