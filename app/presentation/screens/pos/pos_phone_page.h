#pragma once
// The phone point of sale as the home screen lays it out: PosHeader over
// PosBody, with the actions the header runs, and a keyboard-wedge reader whose
// reads add products as a scanner does.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class AccionesVentaPos;
class AppContainer;
class CartProvider;
class CatalogoProvider;
class ModulosProvider;
class PosBody;
class PosHeader;
class ScannerReadHandler;
class ShellSources;
class WedgeScanner;

class PosPhonePage : public QWidget {
    Q_OBJECT
public:
    // sources may be none (tests without the shell); openDrawer runs the menu action.
    PosPhonePage(AppContainer& container, ShellSources* sources, std::function<void()> openDrawer,
                 QWidget* parent = nullptr);

    PosHeader* header() const { return header_; }
    PosBody* body() const { return body_; }
    WedgeScanner* wedge() const;
    ScannerReadHandler* reader() const;
    // The send, charge and save actions the cart sheet runs.
    AccionesVentaPos* acciones() const { return acciones_; }

    // Active categories, the "groups" the shortcut counts.
    static int gruposCategoria(const CatalogoProvider& catalogo);

private:
    void refreshHeader();
    void abrirCarrito();

    AppContainer& container_;
    QPointer<ShellSources> sources_;
    CatalogoProvider& catalogo_;
    CartProvider& cart_;
    ModulosProvider& modulos_;
    PosHeader* header_;
    PosBody* body_;
    AccionesVentaPos* acciones_;
};
