#pragma once
// A large figure typed in place (the amount of a movement): centred, bold, with
// no box, only a line under it that takes the primary colour while focused.
//
//   auto* monto = new UiCampoCifra(34, this);
//   monto->setFixedWidth(200);

#include <QtWidgets/QLineEdit>

class UiCampoCifra : public QLineEdit {
    Q_OBJECT
public:
    explicit UiCampoCifra(int pixelSize = 34, QWidget* parent = nullptr);
};
