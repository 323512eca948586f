#pragma once
// What the activity log shows with no entry to list.

#include <QtWidgets/QWidget>

#include <functional>

class ActividadEmptyView : public QWidget {
    Q_OBJECT
public:
    explicit ActividadEmptyView(std::function<void()> actualizar, QWidget* parent = nullptr);
};
