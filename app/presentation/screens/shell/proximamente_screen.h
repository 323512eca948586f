#pragma once
// Stands in for a screen that is not built yet: a clearly marked
// "Disponible próximamente" page named after the screen it replaces.

#include <QtWidgets/QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class ProximamenteScreen : public QWidget {
    Q_OBJECT
public:
    // route: the screen's class name (also the object name, for tests);
    // descripcion: what the screen will do, in Spanish.
    // cerrarSesion: signs the device out; offered when the page is the first
    // route (nothing to go back to), so nobody is left without a way out.
    ProximamenteScreen(const QString& route, const QString& descripcion, QWidget* parent = nullptr,
                       std::function<QCoro::Task<>()> cerrarSesion = {});
    QString route() const { return route_; }

private:
    QString route_;
};
