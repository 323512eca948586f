// Channel "cobalu/file_selector": open, save and folder dialogs. Each call
// answers when its dialog closes (none when cancelled).
#include <QtWidgets/QFileDialog>

#include "engine/method_channel.h"
#include "plugins/plugin_registrations.h"

namespace {

// Builds the filter text QFileDialog expects, with groups separated by ";;". A group labelled
// Fotos with extensions ".png" and "jpg" gives "Fotos (*.png *.jpg)".
QString nameFilters(const QVariantList& groups) {
    QStringList filters;
    for (const QVariant& g : groups) {
        const QVariantMap group = g.toMap();
        QStringList patterns;
        for (const QVariant& ext : group.value(QStringLiteral("extensions")).toList())
            patterns.append(QStringLiteral("*.") + ext.toString().remove(QLatin1Char('.')));
        // A group without extensions would give empty parentheses, so it is left out.
        if (patterns.isEmpty()) continue;
        const QString label = group.value(QStringLiteral("label")).toString();
        filters.append((label.isEmpty() ? QStringLiteral("Archivos") : label) + QStringLiteral(" (") +
                       patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

COBALU_PLUGIN_EXPORT void FileSelectorPluginRegisterWithRegistrar(PluginRegistrar* registrar) {
    QWidget* view = registrar->view();
    MethodChannel channel(registrar->messenger(), QStringLiteral("cobalu/file_selector"), BinaryMessenger::Side::Platform);
    channel.setMethodCallHandler([view](const MethodCall& call, MethodResult result) {
        const QVariantMap args = call.arguments.toMap();
        // Parented to the window that holds the view, when there is one, so the dialog stays on
        // top of it.
        auto* dialog = new QFileDialog(view ? view->window() : nullptr);
        dialog->setObjectName(QStringLiteral("cobaluFileSelector"));
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        // The dialog deletes itself once closed, so the finished handler must not delete it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const QString initial = args.value(QStringLiteral("initialDirectory")).toString();
        if (!initial.isEmpty()) dialog->setDirectory(initial);
        const QString filters = nameFilters(args.value(QStringLiteral("acceptedTypeGroups")).toList());
        if (!filters.isEmpty()) dialog->setNameFilter(filters);
        const QString confirm = args.value(QStringLiteral("confirmButtonText")).toString();
        if (!confirm.isEmpty()) dialog->setLabelText(QFileDialog::Accept, confirm);

        // Decides the shape of the answer: a list for openFiles, a single path for the other
        // methods.
        bool many = false;
        if (call.method == QLatin1String("openFile")) {
            dialog->setFileMode(QFileDialog::ExistingFile);
        } else if (call.method == QLatin1String("openFiles")) {
            dialog->setFileMode(QFileDialog::ExistingFiles);
            many = true;
        } else if (call.method == QLatin1String("getSavePath")) {
            // The file mode is left at its default, which accepts a name that does not exist yet.
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            const QString suggested = args.value(QStringLiteral("suggestedName")).toString();
            if (!suggested.isEmpty()) dialog->selectFile(suggested);
        } else if (call.method == QLatin1String("getDirectoryPath")) {
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly, true);
        } else {
            // This dialog is never shown and so never closes, which means WA_DeleteOnClose would
            // not free it.
            delete dialog;
            result.notImplemented();
            return;
        }
        // Connected before open(), and result is captured by value because the answer comes long
        // after this handler has returned.
        QObject::connect(dialog, &QFileDialog::finished, [dialog, result, many](int code) {
            const QStringList files = code == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
            // On cancel, openFiles answers with an empty list and the other methods with a null
            // value.
            if (many) result.success(QVariant(files));
            else result.success(files.isEmpty() ? QVariant() : QVariant(files.first()));
        });
        // open() returns at once, unlike exec(), so the channel handler does not block while the
        // user chooses.
        dialog->open();
    });
}
