#pragma once
// Warns the kitchen when the current hour, or the coming one from a quarter
// past, has historically been busy for today's weekday (0.8 orders or more on
// average). Evaluated from the clock each time it is rebuilt, with no timer of
// its own; its close button hides it for as long as it lives.

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtWidgets/QFrame>

#include <optional>

class NegocioProvider;
class QLabel;
class QToolButton;

class AlertaPrediccionCocina : public QFrame {
    Q_OBJECT
public:
    struct Prediccion {
        int hora = 0;
        double promedioPedidos = 0;
        bool horaActual = false;  // false: the coming hour
    };
    static constexpr double kUmbral = 0.8;

    explicit AlertaPrediccionCocina(NegocioProvider& negocio, QWidget* parent = nullptr);

    // The first row of the history, in its order, that matches `ahora` (local time).
    static std::optional<Prediccion> filaCoincidente(const QList<QJsonObject>& filas, const QDateTime& ahora);
    static QString mensaje(const Prediccion& p);
    // 0 → "12:00 AM", 12 → "12:00 PM", 18 → "6:00 PM", 9 → "9:00 AM".
    static QString formatHour(int hora);

    // Re-evaluates against the clock (the holder's every change does).
    void refresh();
    bool dismissed() const { return dismissed_; }
    // What it shows; none while it takes no space.
    std::optional<Prediccion> mostrada() const { return mostrada_; }
    QString badgeText() const;
    QString mensajeText() const;
    QToolButton* cerrar() const { return cerrar_; }

private:
    NegocioProvider& negocio_;
    bool dismissed_ = false;
    std::optional<Prediccion> mostrada_;
    QLabel* badge_;
    QLabel* mensaje_;
    QToolButton* cerrar_;
};
