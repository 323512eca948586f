#include "presentation/utils/enlaces_contacto.h"

#include "core/platform/url_launcher.h"

using namespace Qt::StringLiterals;

namespace EnlacesContacto {

QString soloDigitos(const QString& telefono) {
    QString d;
    for (const QChar c : telefono)
        if (c >= u'0' && c <= u'9') d.append(c);
    return d;
}

QUrl llamada(const QString& telefono) { return QUrl(u"tel:"_s + soloDigitos(telefono)); }

QUrl chat(const QString& telefono) {
    QString d = soloDigitos(telefono);
    if (d.size() == 10) d.prepend(u"52"_s);
    return QUrl(u"https://wa.me/"_s + d);
}

namespace {
QCoro::Task<> abrir(QUrl url) {
    if (co_await UrlLauncher::canLaunch(url)) co_await UrlLauncher::launch(url);
}
}  // namespace

QCoro::Task<> abrirLlamada(QString telefono) { co_await abrir(llamada(telefono)); }
QCoro::Task<> abrirChat(QString telefono) { co_await abrir(chat(telefono)); }

}  // namespace EnlacesContacto
