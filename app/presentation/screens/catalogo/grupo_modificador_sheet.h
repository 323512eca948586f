#pragma once
// Creates or edits a modifier group: name, label, selection limits, repetition
// and its options. Only edits and checks: the finished group is its result.

#include <QtWidgets/QDialog>

#include <optional>

#include "domain/entities/grupo_personalizacion.h"

class QLineEdit;
class QLabel;
class QCheckBox;
class QVBoxLayout;
class QPushButton;

struct OpcionDraft {
    QString idOpcion;  // "" for a new option
    QString nombre;
    QString precio;
    bool activo = true;
};

class GrupoModificadorSheet : public QDialog {
    Q_OBJECT
public:
    GrupoModificadorSheet(std::optional<GrupoPersonalizacion> existente, QString idNegocio, QWidget* parent = nullptr);

    // Set after a successful save (accept()).
    const std::optional<GrupoPersonalizacion>& resultado() const { return resultado_; }

    void setMinimo(int v);
    void setMaximo(int v);
    int minimo() const { return min_; }
    int maximo() const { return max_; }
    void agregarOpcion();
    // Builds the group, or a message when something is missing.
    bool confirmar();

    static double leerPrecioOpcion(const QString& texto);

private:
    void renderOpciones();
    void renderLimites();

    std::optional<GrupoPersonalizacion> existente_;
    QString idNegocio_;
    int min_ = 0;
    int max_ = 0;
    QList<OpcionDraft> opciones_;
    std::optional<GrupoPersonalizacion> resultado_;

    QLineEdit* nombre_ = nullptr;
    QLabel* nombreError_ = nullptr;
    QLineEdit* etiqueta_ = nullptr;
    QCheckBox* repeticion_ = nullptr;
    QLabel* minValor_ = nullptr;
    QLabel* maxValor_ = nullptr;
    QPushButton* minMenos_ = nullptr;
    QPushButton* minMas_ = nullptr;
    QPushButton* maxMenos_ = nullptr;
    QPushButton* maxMas_ = nullptr;
    QVBoxLayout* filas_ = nullptr;
};
