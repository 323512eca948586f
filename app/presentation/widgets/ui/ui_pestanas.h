#pragma once
// Tabs of a page: text with a line under the selected one (or pills), never the
// platform's grey tabs; `compactas` fits five short tabs on a phone's width. Tabs
// wider than the bar scroll with two chevron buttons. A QTabWidget takes them with
// setTabBar before its pages.
//
//   auto* tabs = new UiPestanas(this);
//   tabs->addTab(u"Efectivo"_s); tabs->addTab(u"Tarjeta"_s);
//   connect(tabs, &QTabBar::currentChanged, …);

#include <QtWidgets/QTabBar>

class UiPestanas : public QTabBar {
    Q_OBJECT
public:
    enum class Forma { subrayadas, pildoras, compactas };
    explicit UiPestanas(QWidget* parent = nullptr, Forma forma = Forma::subrayadas);
    void setForma(Forma forma);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
