#pragma once
// The courier-name field of a hand-off or an assignment: free text plus the
// business's frequent couriers as chips (a tap picks one, a right click opens
// its menu to rename it or take it off the list).

#include <QCoro/QCoroTask>
#include <QtWidgets/QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class FlowLayout;
class RepartidoresLocalesProvider;

class SelectorRepartidorEntrega : public QWidget {
    Q_OBJECT
public:
    // provider may be null: the field alone, no list.
    SelectorRepartidorEntrega(RepartidoresLocalesProvider* provider, const QString& nombreInicial,
                              QWidget* parent = nullptr);

    QLineEdit* campo() const { return campo_; }
    QString nombre() const;
    QPushButton* chip(const QString& nombre) const;
    QPushButton* toggleLista() const { return toggle_; }
    bool listaVisible() const { return listaVisible_; }

    // The courier menu and its two dialogs.
    QCoro::Task<> mostrarMenu(QString idRepartidor, QString nombre);
    QCoro::Task<> confirmarEliminar(QString idRepartidor, QString nombre);
    QCoro::Task<> dialogoEditar(QString idRepartidor, QString nombre);

private:
    void render();

    RepartidoresLocalesProvider* provider_;
    QLineEdit* campo_ = nullptr;
    QPushButton* toggle_ = nullptr;
    QWidget* caja_ = nullptr;
    FlowLayout* chips_ = nullptr;
    bool listaVisible_ = true;
};
