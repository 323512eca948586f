/*
 * Draws the card common to the settings sections and runs their saves. A derived constructor
 * appends its controls to the shared column and then calls pintar() itself, because the base only
 * connects it to the provider's changed signal. Later a control hands its change to guardar(),
 * which awaits the provider, reports the outcome and has the section draw the held values again.
 */
#include "presentation/screens/erp/ajustes/seccion_ajustes.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/erp/erp_configuracion_provider.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

SeccionAjustes::SeccionAjustes(AppContainer& c, const QString& titulo, const QString& subtitulo, char32_t icono,
                               QWidget* parent)
    : QFrame(parent), c_(c), config_(c.get<ErpConfiguracionProvider>()) {
    UiEstilo::propiedad(this, "card", true);
    cuerpo_ = new QVBoxLayout(this);
    cuerpo_->setContentsMargins(16, 14, 16, 16);
    cuerpo_->setSpacing(10);
    auto* cabeza = new QHBoxLayout;
    auto* mosaico = new UiIcono(ErpIcono{icono}.texto(), 18, QColor::fromRgba(AppTheme::kBrightBlue), this);
    mosaico->setMosaico(AppTheme::withAlpha(AppTheme::kBrightBlue, 0.16), 36, 9);
    cabeza->addWidget(mosaico);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto* t = new QLabel(titulo, this);
    UiEstilo::fuente(t, 15, QFont::Bold);
    textos->addWidget(t);
    textos->addWidget(nota(subtitulo));
    cabeza->addLayout(textos, 1);
    cuerpo_->addLayout(cabeza);
    // The lambda defers the call: pintar() is pure virtual at this level and must not run before
    // the derived constructor has made its controls.
    connect(&config_, &ErpConfiguracionProvider::changed, this, [this] { pintar(); });
}

ErpConfiguracion SeccionAjustes::vista() const {
    const std::optional<ErpConfiguracion>& cfg = config_.configuracion();
    return cfg ? *cfg : ErpConfiguracion::porDefecto(QString());
}

QLabel* SeccionAjustes::rotulo(const QString& texto) {
    auto* l = new QLabel(texto, this);
    UiEstilo::fuente(l, AppTokens::kTextBody, QFont::Bold);
    l->setWordWrap(true);
    return l;
}

QLabel* SeccionAjustes::nota(const QString& texto) {
    auto* l = new QLabel(texto, this);
    l->setProperty("role", "muted");
    l->setWordWrap(true);
    return l;
}

// With no settings held (a first load that failed) a change saves nothing: say so.
bool SeccionAjustes::hayAjustes() {
    // Tested before the change starts; when it fails, the redraw below flips back a switch the
    // user has just clicked.
    if (config_.configuracion()) return true;
    FloatingMessages::warning(u"La configuración aún no se ha cargado. Recárgala e inténtalo de nuevo."_s);
    pintar();
    return false;
}

// The parameters are taken by value so that the coroutine frame owns them: callers pass
// temporaries that are gone before the save ends.
QCoro::Task<> SeccionAjustes::guardar(std::function<QCoro::Task<>()> cambio, QString exito, QString prefijoError) {
    if (!hayAjustes()) co_return;
    // The section can be destroyed while the save is awaited, so after co_await nothing of it is
    // touched unless self is still set.
    QPointer<SeccionAjustes> self(this);
    try {
        co_await cambio();
        if (self && !exito.isEmpty()) FloatingMessages::success(exito, FloatingMessages::kShortMs);
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(prefijoError + errorText(e));
    }
    // Runs after success and failure alike, so a rejected change does not stay on screen in a
    // switch or a list.
    if (self) pintar();
}
