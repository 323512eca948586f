/*
 * Makes marked symbols visible outside the library while building the engine.
 */
#pragma once
#if defined(COBALU_ENGINE_BUILD)
#define ENGINE_EXPORT __attribute__((visibility("default")))
#else
#define ENGINE_EXPORT
#endif
