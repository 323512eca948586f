#pragma once
// A fresh business of its own against the local back end, its owner signed in
// on a device with the real holders, and a window with the navigator; kitchen
// tickets written straight to its realtime node.

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>

#include "ui_test_support.h"

class NavigatorView;
class RealtimeDatabase;
class ShellBinder;
class ShellSources;

namespace kds_test {

// One line of a ticket node.
QVariantMap linea(const QString& nombre, bool preparado, int qty = 1, const QString& idProducto = {},
                  const QString& idCategoria = {});

class KdsWorld {
public:
    KdsWorld();
    ~KdsWorld();

    // An employee of the business that signs in with `pin`; its kitchen filter as JSON text.
    void agregarEmpleado(const QString& nombre, const QString& rol, const QString& pin, const QString& filtro = {});
    bool entrarConPin(const QString& pin);
    // A sale row of the business (columns set by `sets`), and its id.
    QString venta(const QString& sets);
    // A line of that sale (no product), and its id.
    QString detalle(const QString& idVenta);
    // Writes the ticket node of `idVenta`; `minutos` is its age.
    void publicar(const QString& idVenta, const QString& folio, const QString& tipoEntrega, QVariantMap items,
                  int minutos = 0, QVariantMap extra = {});
    RealtimeDatabase& rtdb();
    NavigatorView& view() { return *view_; }
    ShellSources& sources() { return *sources_; }
    // Shows `w` as the navigator's only page at that size.
    void mostrar(QWidget* w, QSize size);

    ui_test::LiveApp app;
    QString negocio, duena, corte;

private:
    std::unique_ptr<ShellSources> sources_;
    std::unique_ptr<ShellBinder> binder_;
    std::unique_ptr<NavigatorView> view_;
};

}  // namespace kds_test
