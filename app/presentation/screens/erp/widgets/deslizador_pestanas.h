#pragma once
// Swiping across an area switches its tab bar: a horizontal drag of at least
// kDistancia pixels, clearly more sideways than up or down, goes to the next
// tab (to the left) or the previous one (to the right). A drag that switches is
// not also a tap on what it started on.

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QPointer>

#include <optional>

class QTabBar;
class QWidget;

class DeslizadorPestanas : public QObject {
    Q_OBJECT
public:
    static constexpr int kDistancia = 60;

    DeslizadorPestanas(QWidget* zona, QTabBar* pestanas);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dentro(QObject* watched) const;

    QPointer<QWidget> zona_;
    QPointer<QTabBar> pestanas_;
    std::optional<QPointF> inicio_;
};
