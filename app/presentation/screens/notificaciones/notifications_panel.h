#pragma once
// The wide layout's inbox: the shared inbox content in a column of at most 400 pixels
// beside the point of sale or the kitchen board; a new one each time it shows.

#include <QtWidgets/QFrame>

#include <functional>

class AppContainer;
class NotificationsInboxView;

class NotificationsPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    NotificationsPanel(AppContainer& container, std::function<void()> onCerrar, QWidget* parent = nullptr);
    NotificationsInboxView* view() const { return view_; }

private:
    NotificationsInboxView* view_;
};
