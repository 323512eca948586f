#pragma once
// A grid of round colour swatches, six to a row, each named "color_RRGGBB"; the
// chosen one (matched without regard to case) marked. A tap hands its colour text back.
//
//   new UiSelectorColores(ErpIconHelper::paletaColores(), color_, [this](QString c) { elegirColor(c); }, this);

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>

class UiSelectorColores : public QWidget {
    Q_OBJECT
public:
    UiSelectorColores(const QStringList& colores, const QString& elegido, std::function<void(QString)> elegir,
                      QWidget* parent = nullptr);
};
