/*
 * Loads the application image as a shared library, looks up its entry point and starts it once
 * with a context of messenger, view, asset folder and arguments. A failure while loading leaves a
 * text in error_ and entry_ null, and run() then does nothing. Plugins get their registrars here,
 * one per name, sharing the messenger that the constructor creates.
 */
#include "engine/engine.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>

#include <cstdio>

#include "engine/plugin_registrar.h"

Engine::Engine(const EngineProject& project, QObject* parent)
    : QObject(parent), project_(project), messenger_(new BinaryMessenger(this)) {
    // The ICU data file is optional: Qt brings its own.
    const QString image = project_.applicationImagePath();
    if (!QFileInfo::exists(image)) {
        error_ = QStringLiteral("No se encontró la imagen de la aplicación: ") + image;
        return;
    }
    library_.setFileName(image);
    // Asks for the symbols to be resolved during load(), where a failure can still be reported.
    library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library_.load()) {
        error_ = QStringLiteral("No se pudo cargar la imagen de la aplicación: ") + library_.errorString();
        return;
    }
    const QByteArray symbol = project_.entrypoint().isEmpty() ? QByteArray(EngineProject::kDefaultEntrypoint)
                                                             : project_.entrypoint().toUtf8();
    entry_ = reinterpret_cast<EngineEntrypoint>(library_.resolve(symbol.constData()));
    if (!entry_) error_ = QStringLiteral("La imagen de la aplicación no tiene el punto de entrada ") + QString::fromUtf8(symbol);
}

Engine::~Engine() {
    // Registrars and the messenger go with this object; the image stays loaded
    // until the process ends so that no code of it is unmapped while in use.
}

void Engine::run(QWidget* view) {
    if (!entry_ || ran_) return;
    view_ = view;
    ran_ = true;
    // Kept as a member because the entry point gets a bare pointer to it, and runs from the event
    // loop after run() has returned.
    context_ = std::make_unique<EngineContext>();
    context_->messenger = messenger_;
    context_->view = view;
    context_->assetFolder = project_.assetFolder();
    context_->arguments = project_.entrypointArguments();
    QPointer<Engine> self(this);
    QTimer::singleShot(0, this, [self]() {
        if (!self) return;
        self->result_ = self->entry_(self->context_.get());
    });
}

PluginRegistrar* Engine::registrarForPlugin(const QString& pluginName) {
    auto it = registrars_.find(pluginName);
    if (it != registrars_.end()) return it.value();
    // The registrar stores the view held at this moment and is reused for later calls with this
    // name, so run() has to come first for it to see the view.
    auto* registrar = new PluginRegistrar(pluginName, messenger_, view_, this);
    registrars_.insert(pluginName, registrar);
    return registrar;
}

void Engine::reloadSystemFonts() {
    QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    Q_EMIT systemFontsReloaded();
}

void Engine::resyncOutputStreams() {
    std::fflush(stdout);
    std::fflush(stderr);
}
