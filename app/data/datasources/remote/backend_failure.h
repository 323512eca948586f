#pragma once

#include <exception>

// No answer from the back end (no connection, time-out) or a failure of the server
// itself: the request may be queued and sent again later.
bool esFalloDeTransporte(std::exception_ptr error);
