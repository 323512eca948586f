#pragma once
// The reminders' header over the whole list (every group): pending tasks, the
// amount still to settle, and the overdue, due-today and high-priority counts.

#include <QtWidgets/QFrame>

class ErpRecordatoriosProvider;
class QLabel;
class UiIcono;
class UiSuperficie;
class UiTextoColor;

class RecordatoriosKpiHeader : public QFrame {
    Q_OBJECT
public:
    explicit RecordatoriosKpiHeader(ErpRecordatoriosProvider& recordatorios, QWidget* parent = nullptr);

    QLabel* tareas() const { return tareas_; }
    QLabel* total() const { return total_; }
    void render();

private:
    struct Indicador {
        UiSuperficie* marco;
        UiIcono* icono;
        UiTextoColor* numero;
        char32_t glifo;
        QRgb color;
    };
    Indicador indicador(char32_t glifo, QRgb color, const QString& etiqueta);
    void pintar(Indicador& i, int n);

    ErpRecordatoriosProvider& recordatorios_;
    QLabel* tareas_;
    QLabel* total_;
    Indicador vencidos_, hoy_, alta_;
};
