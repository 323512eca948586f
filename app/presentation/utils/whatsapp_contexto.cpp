/*
 * Fills a WhatsAppContexto with callbacks to the real desktop services, so the code that uses it
 * needs no direct call to them.
 */
#include "presentation/utils/whatsapp_contexto.h"

#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QWidget>

#include "core/config/env_config.h"
#include "core/platform/url_launcher.h"
#include "presentation/widgets/floating_messages.h"

WhatsAppContexto whatsAppContexto(QWidget* pantalla, VentasRepository* ventas) {
    WhatsAppContexto c;
    // The callbacks may outlive the screen. The guarded pointer turns null when the widget is
    // destroyed, and visible then answers false instead of reading a dead object.
    QPointer<QWidget> guard(pantalla);
    c.visible = [guard] { return guard && guard->isVisible(); };
    c.ventas = ventas;
    c.puedeAbrir = [](QUrl url) { return UrlLauncher::canLaunch(std::move(url)); };
    c.abrir = [](QUrl url) { return UrlLauncher::launch(std::move(url)); };
    c.copiar = [](const QString& texto) {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(texto);
    };
    c.aviso = [](const QString& texto, int ms) { FloatingMessages::warning(texto, ms); };
    c.exito = [](const QString& texto, int ms) { FloatingMessages::success(texto, ms); };
    if (const EnvConfig* env = EnvConfig::current()) {
        // A missing or blank entry leaves the field as WhatsAppContexto initialises it.
        if (const auto v = env->nonBlank(QStringLiteral("CHAT_LINK_BASE"))) c.chatBase = v->trimmed();
        if (const auto v = env->nonBlank(QStringLiteral("MAPS_SEARCH_URL"))) c.mapsBase = v->trimmed();
    }
    return c;
}
