#pragma once
// Pull-to-refresh for a scroll area: a drag down that starts while the list is
// at its top runs the action once it passes the threshold and is let go. A
// round indicator at the top follows the drag and spins until the action ends;
// a pull while one runs does nothing.

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QAbstractScrollArea;

class PullToRefresh : public QWidget {
    Q_OBJECT
public:
    static constexpr int kUmbral = 72;  // drag distance that arms the refresh
    static constexpr int kDiametro = 36;

    // Sits on `area` (its parent) and watches the drags over its viewport.
    PullToRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<>()> action);
    ~PullToRefresh() override;

    bool refrescando() const { return refrescando_; }
    // How far the indicator is pulled, 0 to kUmbral.
    int arrastre() const { return arrastre_; }
    // Runs the action with the indicator shown, as a released pull does.
    QCoro::Task<> refrescar();

signals:
    void refrescado();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool sobreLista(QObject* watched) const;
    bool enLaCima() const;
    void colocar();

    QPointer<QAbstractScrollArea> area_;
    std::function<QCoro::Task<>()> action_;
    std::optional<qreal> inicioY_{};
    int arrastre_ = 0;
    bool refrescando_ = false;
    int giro_ = 0;
    QTimer animacion_;
};
