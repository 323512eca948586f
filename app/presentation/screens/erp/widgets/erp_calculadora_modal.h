#pragma once
// The console's small calculator: an expression typed on the keypad, its value
// shown while typing, and applied to the form that opened it. Parentheses group.

#include <QtCore/QString>

#include <QCoro/QCoroTask>

#include <optional>

#include "presentation/widgets/adaptive_content.h"

class QLabel;
class QPushButton;

class ErpCalculadoraModal : public AdaptiveContent {
    Q_OBJECT
public:
    // The applied number (never negative), or none when closed without applying.
    static QCoro::Task<std::optional<double>> show(QWidget* context, std::optional<double> initialValue = std::nullopt);

    explicit ErpCalculadoraModal(std::optional<double> initialValue, QWidget* parent = nullptr);

    // The value of an expression with "*" and "/"; none when it does not read
    // (a lone sign or point, two points, a missing operand, unbalanced parentheses).
    static std::optional<double> evaluar(const QString& expresion);
    // 12 -> "12", 10/3 -> "3.33" (halves up).
    static QString textoValor(double v);

    void pulsar(const QString& tecla);
    void aplicar();
    const QString& expresion() const { return expresion_; }
    const QString& resultado() const { return resultado_; }
    double aplicado() const { return aplicado_; }

private:
    void recalcular();
    void render();

    QString expresion_;
    QString resultado_ = QStringLiteral("0");
    double aplicado_ = 0;
    QLabel* pantalla_ = nullptr;
    QLabel* vista_ = nullptr;
    QPushButton* aplicar_ = nullptr;
};
