#pragma once

struct EngineContext;

// Starts the application inside the engine's view. Returns 0 when it started.
int appMain(EngineContext* context);
