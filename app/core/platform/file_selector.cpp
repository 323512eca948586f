/*
 * Opens the desktop's file dialogs by sending a method name and an argument map over the
 * "cobalu/file_selector" channel. Each public coroutine builds its map with dialogArgs, awaits
 * call and converts the answer. Single paths go through optionalPath, so no choice becomes
 * nullopt, while openFiles answers a list that may be empty.
 */
#include "core/platform/file_selector.h"

#include "core/platform/platform_channels.h"
#include "engine/method_channel.h"

namespace {

// Each group becomes a map the channel can carry, such as {label: "Fotos", extensions: ["png",
// "jpg"]}.
QVariantList toGroups(const QList<FileSelector::TypeGroup>& groups) {
    QVariantList out;
    for (const auto& g : groups)
        out.append(QVariantMap{{QStringLiteral("label"), g.label}, {QStringLiteral("extensions"), g.extensions}});
    return out;
}

// Empty texts are left out, so the platform sees a missing key and not an empty path or name. The
// group list is sent even when empty.
QVariantMap dialogArgs(const QList<FileSelector::TypeGroup>& groups, const QString& initialDirectory,
                       const QString& suggestedName = {}) {
    QVariantMap args;
    args.insert(QStringLiteral("acceptedTypeGroups"), toGroups(groups));
    if (!initialDirectory.isEmpty()) args.insert(QStringLiteral("initialDirectory"), initialDirectory);
    if (!suggestedName.isEmpty()) args.insert(QStringLiteral("suggestedName"), suggestedName);
    return args;
}

// Plain function: the channel encodes the call before it returns.
QCoro::Task<QVariant> call(const QString& method, const QVariantMap& args) {
    return PlatformChannels::channel(QStringLiteral("cobalu/file_selector")).invokeMethod(method, args);
}

// A null answer and an empty text both mean that no path was chosen.
std::optional<QString> optionalPath(const QVariant& v) {
    if (!v.isValid() || v.toString().isEmpty()) return std::nullopt;
    return v.toString();
}

}  // namespace

QCoro::Task<std::optional<QString>> FileSelector::openFile(QList<TypeGroup> groups, QString initialDirectory) {
    const QVariant r = co_await call(QStringLiteral("openFile"), dialogArgs(groups, initialDirectory));
    co_return optionalPath(r);
}

QCoro::Task<QStringList> FileSelector::openFiles(QList<TypeGroup> groups, QString initialDirectory) {
    const QVariant r = co_await call(QStringLiteral("openFiles"), dialogArgs(groups, initialDirectory));
    // A null answer converts to an empty list, so this method needs no optional.
    co_return r.toStringList();
}

QCoro::Task<std::optional<QString>> FileSelector::getSavePath(QString suggestedName, QList<TypeGroup> groups) {
    // The empty directory only fills the parameter before suggestedName; dialogArgs leaves its key
    // out.
    const QVariant r = co_await call(QStringLiteral("getSavePath"), dialogArgs(groups, QString(), suggestedName));
    co_return optionalPath(r);
}

QCoro::Task<std::optional<QString>> FileSelector::getDirectoryPath(QString initialDirectory) {
    const QVariant r = co_await call(QStringLiteral("getDirectoryPath"), dialogArgs(QList<FileSelector::TypeGroup>(), initialDirectory));
    co_return optionalPath(r);
}
