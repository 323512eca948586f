/*
 * Hosts a content widget in a modal dialog sized to fit the parent's window, and asks the content
 * before Escape or a window close may end it.
 */
#include "presentation/widgets/adaptive_dialog.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QVBoxLayout>

#include "presentation/widgets/adaptive_content.h"

namespace {
constexpr int kMargen = 16;
}  // namespace

AdaptiveDialog::AdaptiveDialog(AdaptiveContent* content, int maxWidth, QWidget* parent)
    : QDialog(parent), content_(content) {
    setObjectName(QStringLiteral("adaptiveDialog"));
    setModal(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    col->addWidget(content);
    // On a narrow window the dialog keeps a margin on each side and below the window's height.
    const QWidget* ventana = parent ? parent->window() : nullptr;
    if (ventana && ventana->width() > 0) {
        // A 400 px window leaves 368; under 312 px the floor of 280 applies and the margins
        // shrink.
        const int cabe = qMax(280, ventana->width() - 2 * kMargen);
        maxWidth = maxWidth > 0 ? qMin(maxWidth, cabe) : cabe;
    }
    if (maxWidth > 0) setMaximumWidth(maxWidth);
    const QSize hint = content->sizeHint();
    int alto = hint.height();
    if (ventana && ventana->height() > 0) alto = qMin(alto, qMax(240, ventana->height() - 2 * kMargen));
    // The width follows the content's hint, at least 360 but never over maxWidth: with a limit of
    // 500, a hint of 300 gives 360 and one of 700 gives 500.
    resize(maxWidth > 0 ? qMin(maxWidth, qMax(hint.width(), qMin(360, maxWidth))) : hint.width(), alto);
}

void AdaptiveDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (content_->isDismissible()) reject();
        // Accepted even when nothing closes, so the key does not travel on to a parent.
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
