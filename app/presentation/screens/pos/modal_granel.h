#pragma once
// Asks how much of a product sold by weight or volume: in grams (millilitres),
// in kilograms (litres) or as the money to spend, shows what the entry is worth
// in all three and gives back the grams or millilitres. It changes nothing by
// itself; the caller decides what to do with the quantity.

#include <QtCore/QPointer>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/producto.h"
#include "presentation/widgets/adaptive_content.h"

class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVariantAnimation;
class UiIcono;
class UiSuperficie;

class ModalGranel : public AdaptiveContent {
    Q_OBJECT
public:
    enum Modo { gramos = 0, kilos = 1, monto = 2 };
    struct OpcionRapida {
        QString etiqueta;
        QString texto;
    };

    static constexpr int kMaxWidth = 480;

    // gramosIniciales: the line's current grams when a line is changed.
    ModalGranel(Producto producto, std::optional<double> gramosIniciales = std::nullopt, QWidget* parent = nullptr);

    // Opens the dialog; the grams or millilitres, none when it was closed without confirming.
    static QCoro::Task<std::optional<double>> show(QWidget* context, Producto producto,
                                                   std::optional<double> gramosIniciales = std::nullopt);

    // Arithmetic of the entry.
    static bool esVolumen(const QString& unidadMedida);
    // Commas read as points; what does not read as a number counts as 0.
    static double valorIngresado(const QString& texto);
    static double baseCalculada(int modo, double valor, double precioBase, const QString& unidadMedida);
    static double montoCalculado(double base, double precioBase, const QString& unidadMedida);
    // "—" for 0, else grams · kilograms · amount.
    static QString equivalenciaTexto(double base, double precioBase, const QString& unidadMedida);
    static QList<OpcionRapida> opcionesRapidas(int modo, bool volumen);

    int modo() const { return modo_; }
    void setModo(int modo);
    QLineEdit* field() const { return field_; }
    QString texto() const;
    double base() const;
    bool valido() const { return base() > 0; }
    QString equivalencia() const;
    QPushButton* confirmar() const { return confirmar_; }
    QList<QPushButton*> quickButtons() const { return quick_; }
    // The confirmed quantity, none until confirmed.
    std::optional<double> resultado() const { return resultado_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void renderModo();
    void agregar();
    void pintarResaltado(double t);

    Producto producto_;
    bool volumen_;
    int modo_ = kilos;
    std::optional<double> resultado_;
    QButtonGroup* segmentos_;
    QLabel* fieldLabel_;
    QLineEdit* field_;
    QLabel* suffix_;
    QList<QPushButton*> quick_;
    UiSuperficie* resumen_;
    UiIcono* resumenIcono_;
    QLabel* equivalencia_;
    QPushButton* confirmar_;
    QVariantAnimation* resaltado_;
    double nivelResaltado_ = 0;
};
