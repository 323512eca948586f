/*
 * Shows a floating notice with the path of a saved file and a button that opens it. The box is
 * built here and handed to FloatingMessages; a click starts a coroutine that nobody waits for and
 * that swallows standard exceptions.
 */
#include "presentation/widgets/aviso_archivo_guardado.h"

#include <QtCore/QUrl>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <QCoro/QCoroTask>

#include <climits>

#include "core/platform/url_launcher.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

// The path is taken by value because the coroutine can outlive the click that starts it; a
// reference could dangle after the first co_await.
QCoro::Task<> abrirArchivo(QString ruta) {
    const QUrl url = QUrl::fromLocalFile(ruta);
    try {
        if (co_await UrlLauncher::canLaunch(url)) co_await UrlLauncher::launch(url);
    } catch (const std::exception&) {
        // Nothing to open it with: nothing happens.
    }
}

}  // namespace

void AvisoArchivoGuardado::mostrar(const QString& ruta) {
    // The purple notice: white text and a white action on its own fill.
    auto* caja = new UiSuperficie(QColor::fromRgba(AppPalette::kViolet700), {}, AppTokens::kRadiusM);
    caja->setObjectName(u"avisoGuardado"_s);
    auto* h = new QHBoxLayout(caja);
    h->setContentsMargins(14, 10, 8, 10);
    auto* texto = new QLabel(u"Guardado en: "_s + ruta, caja);
    texto->setObjectName(u"textoGuardado"_s);
    texto->setWordWrap(true);
    UiEstilo::colorTexto(texto, QColor::fromRgba(AppPalette::kWhite));
    h->addWidget(texto, 1);
    auto* abrir = new UiBoton(u"Abrir"_s, caja);
    UiEstilo::colorRelleno(abrir, Qt::transparent);
    abrir->setObjectName(u"abrirGuardado"_s);
    // The handler keeps its own copy of the path, since the caller's string may be gone by then;
    // caja as context ends the connection with the notice.
    QObject::connect(abrir, &QPushButton::clicked, caja, [ruta] { (void)abrirArchivo(ruta); });
    h->addWidget(abrir);
    // The largest int as duration means no time limit in practice.
    FloatingMessages::showCustom(caja, INT_MAX);
}
