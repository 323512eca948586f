#include "presentation/screens/shell/shell_binder.h"

#include "core/di/app_container.h"
#include "presentation/providers/auth/identity_user_stream.h"
#include "presentation/screens/shell/shell_sources.h"

ShellBinder::ShellBinder(AppContainer& container, ShellSources& sources, QObject* parent)
    : QObject(parent), container_(container), sources_(sources) {
    if (container_.has<IdentityUserStream>())
        connect(&container_.get<IdentityUserStream>(), &IdentityUserStream::changed, this, &ShellBinder::refresh);
    refresh();
}

void ShellBinder::refresh() {
    ShellSnapshot s = sources_.snapshot();
    const auto* user = container_.has<IdentityUserStream>() ? &container_.get<IdentityUserStream>() : nullptr;
    s.guard.identityUser = user && user->signedIn();
    // Until the profile holder is registered a signed-in device waits for it.
    s.guard.profileStatus = s.guard.identityUser ? AuthGuardInput::Profile::loading : AuthGuardInput::Profile::initial;
    s.guard.now = QDateTime::currentDateTime();
    sources_.set(s);
}
