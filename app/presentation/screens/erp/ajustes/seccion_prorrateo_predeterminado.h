#pragma once
// The settings' third section: the default pro-rata template, one percentage field
// per group, its sum, "Equitativo" and its own save button. Fields are filled from
// the held template once and then keep what the user types.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>

#include "presentation/screens/erp/ajustes/seccion_ajustes.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

struct GrupoNegocio;
class QLineEdit;
class QPushButton;

class SeccionProrrateoPredeterminado : public SeccionAjustes {
    Q_OBJECT
public:
    explicit SeccionProrrateoPredeterminado(AppContainer& c, QWidget* parent = nullptr);

    // The template's fields added up (each "," read as "."; 0 when unreadable).
    static double sumaPlantilla(const QStringList& campos);
    // Valid when the sum as shown (one decimal) is 99.9 to 100.1, or nothing at all.
    static bool plantillaValida(double suma);
    // What "Equitativo" writes into each of n fields.
    static QString partesIguales(int n);

    QLineEdit* campo(const QString& idGrupo) const { return campos_.value(idGrupo); }
    QLabel* suma() const { return suma_; }
    // The warning after the sum while the template cannot be saved.
    QWidget* avisoSuma() const { return avisoSuma_; }
    QPushButton* equitativo() const { return equitativo_; }
    QPushButton* guardarPlantilla() const { return guardarPlantilla_; }

protected:
    void pintar() override;

private:
    QLineEdit* nuevoCampo(const GrupoNegocio& grupo, const ErpConfiguracion& v);
    void ordenarFilas(const QStringList& orden);
    void pintarSuma();
    // What a save stores: each listed group whose field reads above 0.
    QList<QPair<QString, double>> plantilla() const;
    void guardarProrrateo();

    QHash<QString, QLineEdit*> campos_;  // by group id; a field's parent is its row
    bool camposLlenos_ = false;
    QStringList orden_;  // listed groups with a field, in the list's order
    QLabel* sinGrupos_;
    QWidget* editor_;
    QVBoxLayout* filas_;
    UiTextoColor* suma_;
    UiIcono* avisoSuma_;
    QPushButton* equitativo_;
    QPushButton* guardarPlantilla_;
};
