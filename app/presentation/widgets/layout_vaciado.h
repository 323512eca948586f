#pragma once
// Emptying a layout that is rebuilt on every render.

class QLayout;
class QWidget;

class LayoutVaciado {
public:
    // Takes every item out of the layout; its widgets go away once the event loop
    // runs (one of them may be the button whose click got us here) and are no
    // longer found among the parent's children.
    static void vaciar(QLayout* layout);
    // The same for one widget.
    static void descartar(QWidget* w);
};
