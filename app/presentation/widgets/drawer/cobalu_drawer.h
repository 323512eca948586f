#pragma once
// The phone navigation drawer: business header, employee row (its account
// sheet), one tile per navigation entry and a footer summary, on a dark panel
// 312 logical pixels wide.

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include <QCoro/QCoroTask>

class ShellSources;
class QVBoxLayout;
class QScrollArea;

class CobaluDrawer : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 312;

    explicit CobaluDrawer(ShellSources& sources, QWidget* parent = nullptr);

    // The navigation of one entry (the drawer closes first).
    QCoro::Task<> handleNav(QString key);
    // The account sheet of the employee row.
    QCoro::Task<> mostrarOpcionesSucursal();

    QStringList entryKeys() const { return keys_; }

signals:
    void closeRequested();

private:
    void render();
    QWidget* buildHeader();
    QWidget* buildEmployeeRow();
    QWidget* buildFooter();

    ShellSources& sources_;
    QVBoxLayout* column_;
    QStringList keys_;
};
