#pragma once
// A chip of a row of choices styled by the theme; the chosen one outlined in an
// accent colour. Narrow rows clip its text rather than overflow.
//
//   auto* hoy = new UiChipEleccion(u"Hoy"_s, this);
//   hoy->setElegido(true, QColor::fromRgba(AppTheme::kBrightBlue));

#include <QtGui/QColor>
#include <QtWidgets/QPushButton>

class UiChipEleccion : public QPushButton {
    Q_OBJECT
public:
    explicit UiChipEleccion(const QString& texto, QWidget* parent = nullptr);
    void setElegido(bool elegido, const QColor& acento);
    bool elegido() const { return property("elegido").toBool(); }
};
