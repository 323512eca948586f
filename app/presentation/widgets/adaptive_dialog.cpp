#include "presentation/widgets/adaptive_dialog.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QVBoxLayout>

#include "presentation/widgets/adaptive_content.h"

AdaptiveDialog::AdaptiveDialog(AdaptiveContent* content, int maxWidth, QWidget* parent)
    : QDialog(parent), content_(content) {
    setObjectName(QStringLiteral("adaptiveDialog"));
    setModal(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    col->addWidget(content);
    if (maxWidth > 0) setMaximumWidth(maxWidth);
    const QSize hint = content->sizeHint();
    resize(maxWidth > 0 ? qMin(maxWidth, qMax(hint.width(), 360)) : hint.width(), hint.height());
}

void AdaptiveDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (content_->isDismissible()) reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AdaptiveDialog::closeEvent(QCloseEvent* event) {
    if (!content_->isDismissible()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
