#pragma once
// Splits one expense over several groups by percentage. The shares are whole
// centavos worked out from the percentages, the last share taking what
// rounding leaves, so they always add up to the amount.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/grupo_negocio.h"
#include "domain/entities/prorrateo_item.h"
#include "presentation/widgets/adaptive_content.h"

class QLabel;
class UiAviso;
class QLineEdit;
class QPushButton;

class ModalRepartoProrrateo : public AdaptiveContent {
    Q_OBJECT
public:
    // The confirmed split, or none when closed without confirming.
    static QCoro::Task<std::optional<QList<ProrrateoItem>>> show(QWidget* context, QList<ProrrateoItem> distribucionInicial,
                                                                 QList<GrupoNegocio> grupos, double montoTotal);

    ModalRepartoProrrateo(QList<ProrrateoItem> distribucionInicial, QList<GrupoNegocio> grupos, double montoTotal,
                          QWidget* parent = nullptr);

    // 100 / n to two decimals, the last taking the rest (3: 33.33, 33.33, 33.34).
    static QList<double> partesIguales(int n);
    // One share per group with a percentage above 0, in the groups' order.
    static QList<ProrrateoItem> distribuir(const QList<GrupoNegocio>& grupos, const QHash<QString, double>& porcentajes,
                                           double montoTotal);

    double suma() const;
    bool esValido100() const;
    QLineEdit* campo(const QString& idGrupo) const { return campos_.value(idGrupo); }
    void dividirEnPartesIguales();
    void confirmar();
    const QList<ProrrateoItem>& resultado() const { return resultado_; }

private:
    void render();

    QList<GrupoNegocio> grupos_;
    double montoTotal_;
    QHash<QString, double> porcentajes_;
    QHash<QString, QLineEdit*> campos_;
    QHash<QString, QLabel*> montos_;
    UiAviso* estado_ = nullptr;
    QPushButton* confirmar_ = nullptr;
    QList<ProrrateoItem> resultado_;
};
