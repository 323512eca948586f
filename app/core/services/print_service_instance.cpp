// The process's PrintService: real clock, links from the configuration file.
// Kept in the program library because the configuration lives there.

#include "core/config/env_config.h"
#include "core/printing/print_service.h"
#include "core/utils/clock.h"

PrintLinks PrintService::linksFromEnv() {
    const EnvConfig* env = EnvConfig::current();
    auto setting = [env](const QString& key, const QString& fallback) {
        if (!env) return fallback;
        const auto v = env->nonBlank(key);
        return v ? v->trimmed() : fallback;
    };
    return PrintLinks{
        setting(QStringLiteral("VECINDO_STORE_URL"),
                QStringLiteral("https://play.google.com/store/apps/details?id=mx.vecindo.app")),
        setting(QStringLiteral("MAPS_SEARCH_URL"), QStringLiteral("https://maps.google.com/")),
    };
}

PrintService& PrintService::instance() {
    static PrintService service([] { return Clock::now(); }, linksFromEnv());
    return service;
}
