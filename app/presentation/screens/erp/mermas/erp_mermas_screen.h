#pragma once
// The console's waste and loss screen: key figures, search, reason chips and one
// card per record of the selected group; a floating button records a new waste.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

class AppContainer;
class ErpMermasProvider;
class MermasKpiHeader;
class PullToRefresh;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class ErpMermasScreen : public QWidget {
    Q_OBJECT
public:
    explicit ErpMermasScreen(AppContainer& c, QWidget* parent = nullptr);

    // Loads the profile's business for the console's selected group (not awaited by the screen).
    QCoro::Task<> sincronizarDatos();
    QCoro::Task<> abrirRegistro();
    // Period chips: 0 "Día" … 4 "Período"; "Mes" when the screen opens.
    QCoro::Task<> elegirPeriodo(int indice);
    QPushButton* chipPeriodo(int indice) const { return periodos_.value(indice); }

    MermasKpiHeader* kpis() const { return kpis_; }
    QLineEdit* busqueda() const { return busqueda_; }
    QPushButton* recargar() const { return recargar_; }
    QPushButton* registrar() const { return registrar_; }
    QPushButton* chipMotivo(int indice) const;  // 0: every reason
    QLabel* vacio() const { return vacio_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void llenarLista();
    void masTarjetas();

    AppContainer& c_;
    ErpMermasProvider& mermas_;
    QPushButton* recargar_;
    MermasKpiHeader* kpis_;
    QLineEdit* busqueda_;
    QList<QPushButton*> chips_;
    QList<QPushButton*> periodos_;
    int periodo_ = 2;
    QScrollArea* scroll_;
    QWidget* lista_;
    QVBoxLayout* listaLayout_;
    QLabel* vacio_;
    QLabel* cargando_;
    QPushButton* registrar_;
    PullToRefresh* pull_ = nullptr;
    int mostradas_ = 0;
    bool sincronizado_ = false;
};
