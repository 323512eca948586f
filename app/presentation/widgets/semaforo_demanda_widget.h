#pragma once
// The demand light of online orders, on the dark rail and drawer: the level the
// business announces ("baja", "media", "alta") with the waiting time each stands
// for. A tap saves the level through the business holder, which shows it at once
// and puts the previous one back when the save fails. Takes no space without a
// loaded business.

#include <QtCore/QList>
#include <QtGui/QRgb>
#include <QtWidgets/QFrame>
#include "core/theme/app_palette.h"

class NegocioProvider;
class QAbstractButton;
class QLabel;

class SemaforoDemandaWidget : public QFrame {
    Q_OBJECT
public:
    struct Nivel {
        QString valor;     // stored value
        QString etiqueta;  // button label
        QString espera;    // waiting time shown
        QRgb color;
    };
    struct Badge {
        QString texto;
        QRgb color;
    };
    static constexpr QRgb kVerde = AppPalette::kEmerald500;
    static constexpr QRgb kAmbar = AppPalette::kAmber500;
    static constexpr QRgb kRojo = AppPalette::kRed500;
    static constexpr int kAnimacionMs = 200;

    explicit SemaforoDemandaWidget(NegocioProvider& negocio, QWidget* parent = nullptr);

    // Left to right.
    static const QList<Nivel>& niveles();
    // Any value but "media" and "alta" reads as "BAJA".
    static Badge getDemandaBadge(const QString& nivel);

    // The stored value of the selected button; empty when none is.
    QString seleccionado() const;
    QString badgeText() const;
    QAbstractButton* boton(const QString& valor) const;

private:
    void render();

    NegocioProvider& negocio_;
    QLabel* badge_;
    QList<QAbstractButton*> botones_;
};
