#pragma once
// The category picker: "Todas" and one large card per active category, as a
// centred dialog from 750 logical pixels and a draggable bottom sheet below.
// A choice sets the catalogue's point-of-sale filter, brings a shared grid
// back to its top and closes the picker.

#include <QtCore/QPointer>

#include <QCoro/QCoroTask>

#include "presentation/widgets/adaptive_content.h"

class CatalogoProvider;
class PosScrollController;
class QGridLayout;
class QLabel;

class CategoriasSheet : public AdaptiveContent {
    Q_OBJECT
public:
    // anchoVentana: the window's width, which sizes the dialog's cards.
    CategoriasSheet(CatalogoProvider& catalogo, PosScrollController* scrollSync, bool asDialog,
                    double anchoVentana = 1000, QWidget* parent = nullptr);

    // Opens the picker and completes when it closes.
    static QCoro::Task<> show(QWidget* context, CatalogoProvider& catalogo, PosScrollController* scrollSync = nullptr);

    // "" for "Todas", else the category id.
    void choose(const QString& idCategoria);
    int columns() const { return asDialog_ ? 5 : 3; }
    QStringList cardLabels() const;
    QString highlightedLabel() const;

private:
    void render();

    CatalogoProvider& catalogo_;
    QPointer<PosScrollController> scrollSync_;
    bool asDialog_;
    double anchoVentana_;
    QLabel* count_;
    QWidget* scroll_;
    QWidget* grid_;
    QGridLayout* gridLayout_;
    QLabel* vacio_;
};
