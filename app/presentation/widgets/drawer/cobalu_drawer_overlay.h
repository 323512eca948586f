#pragma once
// The side drawer over a page: a dimming scrim over the whole page and the
// drawer along its left edge, both following the page's size. A tap on the
// scrim, or an entry of the drawer, closes it. It belongs to the page, and
// takes the scrim and the drawer with it when it goes.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include "presentation/widgets/drawer/cobalu_drawer.h"

class ShellSources;
class QWidget;

class CobaluDrawerOverlay : public QObject {
    Q_OBJECT
public:
    CobaluDrawerOverlay(ShellSources& sources, QWidget* page);
    ~CobaluDrawerOverlay() override;

    CobaluDrawer* drawer() const { return drawer_; }
    void open();
    void close();
    bool isOpen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QWidget> page_;
    QPointer<QWidget> scrim_;
    QPointer<CobaluDrawer> drawer_;
};
