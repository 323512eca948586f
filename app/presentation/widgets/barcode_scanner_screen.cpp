/*
 * Answers a scan request with an information message and an empty result, without suspending.
 */
#include "presentation/widgets/barcode_scanner_screen.h"

#include "presentation/widgets/floating_messages.h"

QCoro::Task<std::optional<QString>> BarcodeScannerScreen::scan(QWidget*) {
    FloatingMessages::info(kMensajeEscritorio, FloatingMessages::kLongMs);
    co_return std::nullopt;
}
