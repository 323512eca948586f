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
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace {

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
    auto* caja = new QFrame;
    caja->setObjectName(u"avisoGuardado"_s);
    caja->setStyleSheet(AppPalette::hoja(
        u"#avisoGuardado{background:@violet700;border-radius:12px;}QLabel{color:@white;}"
        "QPushButton{background:transparent;color:@white;font-weight:800;border:none;padding:6px;}"_s));
    auto* h = new QHBoxLayout(caja);
    h->setContentsMargins(14, 10, 8, 10);
    auto* texto = new QLabel(u"Guardado en: "_s + ruta, caja);
    texto->setObjectName(u"textoGuardado"_s);
    texto->setWordWrap(true);
    h->addWidget(texto, 1);
    auto* abrir = new QPushButton(u"Abrir"_s, caja);
    abrir->setObjectName(u"abrirGuardado"_s);
    QObject::connect(abrir, &QPushButton::clicked, caja, [ruta] { (void)abrirArchivo(ruta); });
    h->addWidget(abrir);
    FloatingMessages::showCustom(caja, INT_MAX);
}
