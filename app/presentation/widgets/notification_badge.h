/*
 * Declares a count badge whose text is derived from the stored count on each request, so there is
 * no second copy to keep in step.
 */
#pragma once
// A small round count: nothing below 1, the number up to 99, "99+" from 100.

#include <QtGui/QColor>
#include <QtWidgets/QWidget>
#include "core/theme/app_palette.h"

class NotificationBadge : public QWidget {
    Q_OBJECT
public:
    explicit NotificationBadge(int count = 0, bool visible = true, QColor color = QColor(AppPalette::kRed500),
                               QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return count_; }
    // "" below 1.
    static QString texto(int count);
    QString text() const { return texto(count_); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    int count_ = 0;
    // The visibility asked for at construction; refresh combines it with the count, so true alone
    // does not show an empty badge.
    bool wanted_ = true;
    QColor color_;
};
