/*
 * Presents one content widget as a dialog or a bottom sheet and waits for its result code. The
 * width from adaptiveWidth decides, unless an option or a dialog around the context forces a
 * dialog. Either container is handed to the navigator, and the content ends it through
 * finishRequested.
 */
#include "presentation/navigation/present_adaptive.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/adaptive_content.h"
#include "presentation/widgets/adaptive_dialog.h"
#include "presentation/widgets/draggable_sheet.h"

// With neither a view nor a context the width is 0, which counts as narrow and leads to a sheet.
double adaptiveWidth(const QWidget* context) {
    Navigator* nav = Navigator::navigatorKey();
    if (nav->exists()) return nav->view()->width();
    if (context) return context->window()->width();
    return 0;
}

QCoro::Task<int> presentAdaptive(QWidget* context, AdaptiveContent* content, AdaptiveOptions options) {
    Navigator* nav = Navigator::navigatorKey();
    // Over a dialog a sheet would open in the window the dialog blocks: it is a dialog too.
    QWidget* dialogoAbierto = context && qobject_cast<QDialog*>(context->window()) ? context->window() : nullptr;
    // When neither of the first two conditions holds, a width of 749 gives a sheet and 750 a
    // dialog.
    const bool asDialog = options.alwaysDialog || dialogoAbierto || Breakpoints::isWide(adaptiveWidth(context));
    content->setPresentedAsDialog(asDialog);
    if (asDialog) {
        QWidget* parent = dialogoAbierto ? dialogoAbierto
                                         : nav->exists() ? nav->view()->window() : (context ? context->window() : nullptr);
        auto* dialog = new AdaptiveDialog(content, options.dialogMaxWidth, parent);
        // The dialog is the context object, so the connection ends with it and the lambda is not
        // called on a deleted dialog.
        QObject::connect(content, &AdaptiveContent::finishRequested, dialog, [dialog](int code) { dialog->done(code); });
        const int code = co_await nav->showDialog(dialog);
        co_return code == QDialog::Rejected ? 0 : code;
    }
    auto* sheet = new DraggableSheet(content, nav->exists() ? nav->view() : (context ? context->window() : nullptr));
    sheet->setHeights(options.sheetHeightFactor, options.sheetMinFactor, options.sheetMaxFactor);
    // The current value is copied here; later changes arrive through the signal connected below.
    sheet->setDismissible(content->isDismissible());
    QObject::connect(content, &AdaptiveContent::dismissibleChanged, sheet, &BottomSheet::setDismissible);
    QObject::connect(content, &AdaptiveContent::finishRequested, sheet, [sheet](int code) { sheet->done(code); });
    const int code = co_await nav->showSheet(sheet);
    co_return code;
}
