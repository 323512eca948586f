#pragma once
// The camera as a BarcodeSource: each decoded frame's first code is one read;
// every frame is also offered for the preview.

#include <QtGui/QImage>

#include "presentation/screens/pos/barcode_source.h"

class CameraFrameReader;

class CameraBarcodeSource : public BarcodeSource {
    Q_OBJECT
public:
    explicit CameraBarcodeSource(QObject* parent = nullptr);

    // Opens the default camera; false when the device has none.
    bool start();
    CameraFrameReader* reader() const { return reader_; }

signals:
    void preview(const QImage& image);

private:
    CameraFrameReader* reader_;
};
