#pragma once
// The phone inbox: the shared inbox content in a draggable bottom sheet
// (opens at 65 % of the height, drags between 40 % and 88 %).

#include <QCoro/QCoroTask>

class AppContainer;
class QWidget;

class NotificationsSheet {
public:
    // Completes when the sheet is closed.
    static QCoro::Task<> show(AppContainer& container, QWidget* context = nullptr);
};
