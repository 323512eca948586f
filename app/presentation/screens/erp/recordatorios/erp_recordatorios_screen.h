/*
 * Widget that keeps pointers to its parts so that render can refresh them in place, and exposes
 * some of them, with the reload and create actions, to other code.
 */
#pragma once
// The console's reminders: the header, search, state and type chips and one card
// per reminder of the selected group; a floating button creates one.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class AppContainer;
class ErpRecordatoriosProvider;
class PullToRefresh;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class RecordatoriosKpiHeader;

class ErpRecordatoriosScreen : public QWidget {
    Q_OBJECT
public:
    explicit ErpRecordatoriosScreen(AppContainer& c, QWidget* parent = nullptr);

    void recargarDatos();
    QCoro::Task<> nuevo();

    RecordatoriosKpiHeader* kpis() const { return kpis_; }
    QLineEdit* busqueda() const { return busqueda_; }
    // Null when i is out of range. The order is that of creation: 0 pending, 1 urgent, 2 today, 3
    // all, 4 completed.
    QPushButton* chipEstado(int i) const { return estados_.value(i); }
    QPushButton* chipTipo(int i) const { return tipos_.value(i); }
    QPushButton* botonNuevo() const { return nuevo_; }
    QPushButton* recargar() const { return recargar_; }
    QLabel* vacio() const { return vacio_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();

    // Both references are borrowed, so the container and its provider must outlive the screen.
    AppContainer& c_;
    ErpRecordatoriosProvider& recordatorios_;
    QPushButton* centro_;
    QPushButton* recargar_;
    RecordatoriosKpiHeader* kpis_;
    QLineEdit* busqueda_;
    QList<QPushButton*> estados_;
    QList<QPushButton*> tipos_;
    QWidget* lista_;
    QVBoxLayout* listaLayout_;
    QLabel* vacio_;
    QLabel* cargando_;
    QPushButton* nuevo_;
    PullToRefresh* pull_ = nullptr;
    // Set on the first show, so the data loads once.
    bool abierto_ = false;
    // True while render runs.
    bool pintando_ = false;
};
