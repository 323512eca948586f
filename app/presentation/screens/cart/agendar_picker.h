#pragma once
// When the order is wanted, written as the ticket's schedule text
// ("days|HH:MM", days from today). Full form for reservations: the next seven
// days and the slots of the chosen one from the weekly hours, the exceptions
// and the booking interval. Optional form for take-away and delivery: one row
// that sets a time today through the time dialog, or leaves it empty.
// It keeps no state: the host gives the text and the change operation.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

#include "domain/entities/excepcion_horario.h"
#include "domain/entities/horario_estandar.h"

class CartProvider;
class HorariosProvider;
class ModulosProvider;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class RejillaHorarios;

class AgendarPicker : public QWidget {
    Q_OBJECT
public:
    using Cambio = std::function<void(std::optional<QString>)>;
    struct Fuentes {
        QPointer<HorariosProvider> horarios;
        QPointer<ModulosProvider> modulos;
    };
    struct DayCell {
        int offset = 0;
        QString label;  // "Hoy", "Mañana", "LUN" …
        int diaMes = 1;
        QDateTime fecha;
        bool cerrado = true;
    };

    AgendarPicker(std::optional<QString> scheduled, Cambio onChanged, bool opcional, Fuentes fuentes,
                  QWidget* parent = nullptr);

    // A picker over `cart`: shows its schedule, writes through setScheduled and
    // follows its changes.
    static AgendarPicker* paraCarrito(CartProvider& cart, bool opcional, Fuentes fuentes, QWidget* parent);

    // The host's rebuild with the current text.
    void setScheduled(std::optional<QString> scheduled);
    std::optional<QString> scheduled() const { return scheduled_; }
    bool opcional() const { return opcional_; }

    static int parseTimeToMinutes(const QString& text);
    static QString formatTime12h(const QString& text);
    // The seven days from `now` (offsets 0 to 6).
    static QList<DayCell> dias(const QDateTime& now, const QList<HorarioEstandar>& horarios,
                               const QList<ExcepcionHorario>& excepciones);
    // Slots of an open day, in the order of the weekly rows; today drops those
    // less than 15 minutes ahead. An interval of 0 or less gives none.
    static QStringList horasDisponibles(const DayCell& dia, const QList<HorarioEstandar>& horarios, int intervalo,
                             const QDateTime& now);

    // What is on screen (full form).
    QString subtitulo() const;
    QString mensaje() const;  // the text in place of the slots, empty with slots
    QList<QAbstractButton*> dayChips() const { return dayChips_; }
    // The slots of the chosen day as the grid shows them (none without a grid).
    QStringList horarios() const;
    RejillaHorarios* rejilla() const { return rejilla_; }
    QAbstractButton* quitar() const { return quitar_; }
    // Optional form.
    QAbstractButton* filaHora() const { return fila_; }
    QString textoFila() const;

    // The optional form's dialog flow.
    QCoro::Task<> selectTime();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void buildFull();
    void buildOpcional();
    void clearBody();
    void sizeSlots();

    std::optional<QString> scheduled_;
    Cambio onChanged_;
    bool opcional_;
    Fuentes fuentes_;
    QVBoxLayout* col_;
    QWidget* body_ = nullptr;
    QLabel* subtitulo_ = nullptr;
    QLabel* mensaje_ = nullptr;
    QLabel* textoFila_ = nullptr;
    QAbstractButton* quitar_ = nullptr;
    QAbstractButton* fila_ = nullptr;
    QList<QAbstractButton*> dayChips_;
    RejillaHorarios* rejilla_ = nullptr;
};
