#pragma once
// The first-use introduction of the point of sale: five cards, one after the
// other, over a dark veil that keeps the point of sale faintly visible and out
// of reach. Finishing it or closing it on any card runs the completion callback;
// it stores nothing itself.

#include <QtCore/QPointer>
#include <QtGui/QRgb>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class UiIcono;

class PosTourOverlay : public QWidget {
    Q_OBJECT
public:
    struct TourStep {
        QString titulo;
        QString descripcion;
        QString icono;
        QRgb acento;
        QString ubicacion;
    };
    static constexpr int kMaxCardWidth = 500;
    static constexpr int kMargin = 24;
    static constexpr int kFadeMs = 300;

    // Covers `parent` and follows its size.
    PosTourOverlay(std::function<void()> onComplete, QWidget* parent);

    static QList<TourStep> pasos();

    int paso() const { return paso_; }
    int totalPasos() const { return pasos_.size(); }
    void siguiente();
    void atras();
    void cerrar();
    QWidget* card() const { return card_; }
    QPushButton* botonAtras() const { return atras_; }
    QPushButton* botonPrincipal() const { return principal_; }
    QToolButton* botonCerrar() const { return cerrar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void irA(int paso);
    void renderPaso();
    void placeCard();
    void completar();

    std::function<void()> onComplete_;
    QList<TourStep> pasos_;
    int paso_ = 0;
    bool completado_ = false;
    QWidget* card_;
    QLabel* contador_;
    QToolButton* cerrar_;
    UiIcono* icono_;
    QLabel* titulo_;
    QLabel* ubicacion_;
    QLabel* descripcion_;
    QPushButton* atras_;
    QPushButton* principal_;
    QPointer<QLabel> anterior_;  // the card being faded out
};
