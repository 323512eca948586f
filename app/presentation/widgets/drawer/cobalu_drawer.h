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
    // The summary's "Refrescar": the dashboard, then the catalogue and its modifier groups.
    QCoro::Task<> refrescarResumen();

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    // The tips summary loads once each time the drawer opens, and on its refresh button.
    void cargarPropinasAlAbrir();
    void cargarPropinas();
    QWidget* buildHeader();
    QWidget* buildEmployeeRow();
    QWidget* buildFooter();

    ShellSources& sources_;
    QVBoxLayout* column_;
    QStringList keys_;
    bool conPropinas_ = false;     // the last render drew the tips summary
    bool propinasCargadas_ = false;  // loaded since the drawer opened
};
