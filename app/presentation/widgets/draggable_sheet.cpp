#include "presentation/widgets/draggable_sheet.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"

DraggableSheet::DraggableSheet(QWidget* body, QWidget* parent) : BottomSheet(parent), body_(body) {
    setObjectName(QStringLiteral("bottomSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(0);
    handle_ = new QWidget(this);
    handle_->setObjectName(QStringLiteral("sheetHandle"));
    handle_->setFixedHeight(20);
    handle_->setCursor(Qt::SizeVerCursor);
    auto* hl = new QVBoxLayout(handle_);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QFrame(handle_);
    bar->setFixedSize(40, 5);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(AppTheme::css(AppTheme::current().border)));
    hl->addWidget(bar, 0, Qt::AlignHCenter | Qt::AlignTop);
    col->addWidget(handle_);
    body_->setParent(this);
    col->addWidget(body_, 1);
    handle_->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
}

QSize DraggableSheet::sizeHint() const {
    QSize s = BottomSheet::sizeHint();
    if (heightFactor_ > 0 && parentWidget()) s.setHeight(int(parentWidget()->height() * heightFactor_));
    return s;
}

bool DraggableSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched != handle_) return BottomSheet::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        pressY_ = int(m->globalPosition().y());
        startTop_ = y();
        return true;
    }
    case QEvent::MouseMove: {
        if (pressY_ < 0) return false;
        auto* m = static_cast<QMouseEvent*>(event);
        const int dy = qMax(0, int(m->globalPosition().y()) - pressY_);
        move(x(), startTop_ + dy);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (pressY_ < 0) return false;
        auto* m = static_cast<QMouseEvent*>(event);
        const int dy = int(m->globalPosition().y()) - pressY_;
        pressY_ = -1;
        if (dy > height() / 4 && isDismissible()) {
            dismiss();
        } else {
            move(x(), startTop_);
        }
        return true;
    }
    default: return false;
    }
}

void DraggableSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    BottomSheet::keyPressEvent(event);
}
