#pragma once
// The agenda's month grid: the month's name with its arrows, the weekday
// initials from Sunday, and one cell per day; busy days carry a dot, today a
// ring, the selected day is filled. A tap passes the day to the screen.

#include <QtCore/QDate>
#include "presentation/widgets/ui/ui_superficie.h"

#include <functional>
#include <optional>

#include "domain/entities/reservacion.h"
#include "domain/entities/venta.h"

class AgendaCalendarMonth : public UiSuperficie {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void(QDate)> diaTocado;
        std::function<void()> mesAnterior;
        std::function<void()> mesSiguiente;
    };

    AgendaCalendarMonth(QDate mes, std::optional<QDate> seleccionado, const QList<Reservacion>& reservaciones,
                        const QList<Venta>& pedidos, QDate hoy, Acciones acciones, QWidget* parent = nullptr);
};
