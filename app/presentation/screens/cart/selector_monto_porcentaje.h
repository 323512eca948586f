#pragma once
// The common top of the tip and extra-charge tabs: the "Monto ($)" and
// "Porcentaje (%)" chips, the value field (owned by the modal) with its caption
// and hint, and the presets of the selected kind.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QGridLayout;

class SelectorMontoPorcentaje : public QWidget {
    Q_OBJECT
public:
    struct Preset {
        QString etiqueta;  // percentage presets: the label before the preview
        int valor = 0;
    };
    struct Tipo {
        QString caption;
        QString hint;
        QList<Preset> presets;
    };

    // Kind 0 is the amount, kind 1 the percentage.
    SelectorMontoPorcentaje(QLineEdit* valorCtrl, Tipo monto, Tipo porcentaje, std::function<void(int)> onTipoChanged,
                            QWidget* parent = nullptr);

    void setInputs(int tipo, double subtotal);

    QPushButton* tipoChip(int tipo) const { return tipos_[tipo]; }
    QList<QPushButton*> presets() const { return presets_; }
    QLabel* captionLabel() const { return caption_; }

private:
    QLineEdit* valorCtrl_;
    Tipo defs_[2];
    std::function<void(int)> onTipoChanged_;
    int tipo_ = -1;
    QPushButton* tipos_[2]{};
    QLabel* caption_;
    QWidget* presetsBox_;
    QList<QPushButton*> presets_;
};
