#pragma once
// A keyboard-wedge reader: the scanner types the code fast and ends it with
// Enter. A run of at least kMinLength characters, each within kMaxGapMs of
// the previous one (by the keys' own times where the platform gives them),
// followed by Enter is a read; typing by hand is not. The
// characters still reach the focused field (the host removes them); the Enter
// of a read is consumed.

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>

#include <functional>

#include "presentation/screens/pos/barcode_source.h"

class PageKeyHook;
class QKeyEvent;
class QWidget;

class WedgeScanner : public BarcodeSource {
    Q_OBJECT
public:
    static constexpr int kMinLength = 3;
    static constexpr qint64 kMaxGapMs = 50;
    using Clock = std::function<qint64()>;  // milliseconds, monotonic

    // Listens to the keys of `page` while it is the topmost route.
    explicit WedgeScanner(QWidget* page, Clock clock = {});
    ~WedgeScanner() override;

    // One key-down; true when consumed.
    bool handleKey(QKeyEvent* event);

private:
    Clock clock_;
    QElapsedTimer elapsed_;
    QPointer<PageKeyHook> hook_;
    QString buffer_;
    qint64 lastKeyMs_ = -1;
    bool lastKeyPropia_ = false;  // lastKeyMs_ is the key's own time, not the clock's
};
