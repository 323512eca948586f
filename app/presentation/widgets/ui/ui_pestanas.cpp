#include "presentation/widgets/ui/ui_pestanas.h"

#include "presentation/widgets/ui/ui_estilo.h"

UiPestanas::UiPestanas(QWidget* parent, Forma forma) : QTabBar(parent) {
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setCursor(Qt::PointingHandCursor);
    setForma(forma);
}

void UiPestanas::setForma(Forma forma) {
    UiEstilo::propiedad(this, "tabs",
                        forma == Forma::pildoras    ? QVariant(QStringLiteral("pills"))
                        : forma == Forma::compactas ? QVariant(QStringLiteral("compact"))
                                                    : QVariant());
}
