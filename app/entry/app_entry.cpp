// Entry point of the application image, loaded by the engine from data/app.so.
#include "app_main.h"

#include "engine/engine_context.h"

extern "C" __attribute__((visibility("default"))) int cobalu_main(EngineContext* context) {
    return appMain(context);
}
