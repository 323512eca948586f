#include "core/platform/file_selector.h"

#include "core/platform/platform_channels.h"
#include "engine/method_channel.h"

namespace {
QVariantList toGroups(const QList<FileSelector::TypeGroup>& groups) {
    QVariantList out;
    for (const auto& g : groups)
        out.append(QVariantMap{{QStringLiteral("label"), g.label}, {QStringLiteral("extensions"), g.extensions}});
    return out;
}
QCoro::Task<QVariant> call(QString method, QVariantMap args) {
    co_return co_await PlatformChannels::channel(QStringLiteral("cobalu/file_selector")).invokeMethod(method, args);
}
std::optional<QString> optionalPath(const QVariant& v) {
    if (!v.isValid() || v.toString().isEmpty()) return std::nullopt;
    return v.toString();
}
}  // namespace

QCoro::Task<std::optional<QString>> FileSelector::openFile(QList<TypeGroup> groups, QString initialDirectory) {
    const QVariant r = co_await call(QStringLiteral("openFile"), {{QStringLiteral("acceptedTypeGroups"), toGroups(groups)},
                                                                  {QStringLiteral("initialDirectory"), initialDirectory}});
    co_return optionalPath(r);
}

QCoro::Task<QStringList> FileSelector::openFiles(QList<TypeGroup> groups, QString initialDirectory) {
    const QVariant r = co_await call(QStringLiteral("openFiles"), {{QStringLiteral("acceptedTypeGroups"), toGroups(groups)},
                                                                   {QStringLiteral("initialDirectory"), initialDirectory}});
    co_return r.toStringList();
}

QCoro::Task<std::optional<QString>> FileSelector::getSavePath(QString suggestedName, QList<TypeGroup> groups) {
    const QVariant r = co_await call(QStringLiteral("getSavePath"), {{QStringLiteral("suggestedName"), suggestedName},
                                                                     {QStringLiteral("acceptedTypeGroups"), toGroups(groups)}});
    co_return optionalPath(r);
}

QCoro::Task<std::optional<QString>> FileSelector::getDirectoryPath(QString initialDirectory) {
    const QVariant r = co_await call(QStringLiteral("getDirectoryPath"), {{QStringLiteral("initialDirectory"), initialDirectory}});
    co_return optionalPath(r);
}
