/*
 * Rethrows the given exception to sort it by type, so the pointer must not be null; a request
 * error counts only when it reports a server failure.
 */
#include "data/datasources/remote/backend_failure.h"

#include "backendkit/backend_request_error.h"
#include "backendkit/backend_unreachable_error.h"
#include "core/utils/time_limit.h"

bool esFalloDeTransporte(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const backendkit::BackendUnreachableError&) {
        return true;
    } catch (const backendkit::BackendRequestError& r) {
        return r.isServerFailure();
    } catch (const TiempoAgotado&) {
        return true;
    } catch (...) {
        return false;
    }
}
