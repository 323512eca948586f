#pragma once
// A row of filter chips that wraps onto more lines on a phone; the chip whose
// value is selected is drawn filled. A tap reports the chip's value.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <utility>

class QPushButton;

class FilaChips : public QWidget {
    Q_OBJECT
public:
    // (value, label) in order.
    using Opciones = QList<std::pair<QString, QString>>;

    FilaChips(const QString& nombre, const Opciones& opciones, std::function<void(const QString&)> alElegir,
              QWidget* parent = nullptr);

    void setSeleccionado(const QString& valor);
    void setEtiqueta(const QString& valor, const QString& etiqueta);
    QPushButton* chip(const QString& valor) const;

private:
    QList<QPushButton*> chips_;
};
