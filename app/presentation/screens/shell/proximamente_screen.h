#pragma once
// Stands in for a screen that is not built yet: a clearly marked
// "Disponible próximamente" page named after the screen it replaces.

#include <QtWidgets/QWidget>

class ProximamenteScreen : public QWidget {
    Q_OBJECT
public:
    // route: the screen's class name (also the object name, for tests);
    // descripcion: what the screen will do, in Spanish.
    ProximamenteScreen(const QString& route, const QString& descripcion, QWidget* parent = nullptr);
    QString route() const { return route_; }

private:
    QString route_;
};
