/*
 * Builds the inbox view inside a draggable sheet, hands it to the navigator and waits until it is
 * closed.
 */
#include "presentation/screens/notificaciones/notifications_sheet.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include "presentation/navigation/navigator.h"
#include "presentation/screens/notificaciones/notifications_inbox_view.h"
#include "presentation/widgets/draggable_sheet.h"

using namespace Qt::StringLiterals;

QCoro::Task<> NotificationsSheet::show(AppContainer& container, QWidget* context) {
    Navigator* nav = Navigator::navigatorKey();
    // Without a navigator nothing is shown and the task completes at once.
    if (!nav) co_return;
    auto* cuerpo = new QWidget;
    cuerpo->setObjectName(u"NotificationsSheet"_s);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    auto* sheet = new DraggableSheet(cuerpo, nav->exists() ? nav->view() : (context ? context->window() : nullptr));
    sheet->setObjectName(u"hojaNotificaciones"_s);
    sheet->setHeights(0.65, 0.40, 0.88);
    // The close callback lives in a view inside the sheet, so it holds a guarded pointer that
    // turns null once the sheet is destroyed.
    QPointer<DraggableSheet> guard(sheet);
    col->addWidget(new NotificationsInboxView(container, NotificationsInboxView::Forma::hoja, [guard] {
        if (guard) guard->done(0);
    }, cuerpo), 1);
    co_await nav->showSheet(sheet);
}
