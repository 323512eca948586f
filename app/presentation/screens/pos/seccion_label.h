#pragma once
// A section title of the configurator in small grey capitals, with a red " *"
// when the section is required.

#include <QtWidgets/QLabel>

class SeccionLabel : public QLabel {
    Q_OBJECT
public:
    SeccionLabel(const QString& titulo, bool requerido, QWidget* parent = nullptr);
    QString titulo() const { return titulo_; }

private:
    QString titulo_;
};
