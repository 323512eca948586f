#pragma once
// Chooses the tags of a movement among suggestions, the tags already chosen
// and new ones typed in a dialog; every change goes to the owner as a new list.

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class QLineEdit;
class QPushButton;
class FlowLayout;

class ErpEtiquetasSelector : public QWidget {
    Q_OBJECT
public:
    ErpEtiquetasSelector(QStringList seleccionadas, std::function<void(QStringList)> onChanged, QStringList sugerencias,
                         QWidget* parent = nullptr);

    // The owner passes its list back after each change.
    void setSeleccionadas(QStringList seleccionadas);
    const QStringList& disponibles() const { return disponibles_; }
    QStringList visibles() const;
    void alternar(const QString& etiqueta);
    // What the new-tag dialog gives: blanks only do nothing.
    void agregar(const QString& texto);
    void mostrarFiltro(bool mostrar);
    QLineEdit* filtro() const { return filtro_; }

private:
    QCoro::Task<> abrirDialogoNuevaEtiqueta();
    void render();

    QStringList seleccionadas_;
    std::function<void(QStringList)> onChanged_;
    QStringList disponibles_;
    QLineEdit* filtro_ = nullptr;
    QPushButton* buscar_ = nullptr;
    QWidget* chips_ = nullptr;
    FlowLayout* flujo_ = nullptr;
};
