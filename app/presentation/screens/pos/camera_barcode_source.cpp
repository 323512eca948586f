/*
 * Turns a camera frame reader's codes and preview into this source's own signals, joined signal to
 * signal.
 */
#include "presentation/screens/pos/camera_barcode_source.h"

#include "core/platform/scanner/camera_frame_reader.h"

CameraBarcodeSource::CameraBarcodeSource(QObject* parent)
    : BarcodeSource(parent), reader_(new CameraFrameReader({}, this)) {
    connect(reader_, &CameraFrameReader::codeRead, this, &BarcodeSource::detected);
    connect(reader_, &CameraFrameReader::preview, this, &CameraBarcodeSource::preview);
}

// The constructor has already connected both signals, so the first read is passed on.
bool CameraBarcodeSource::start() { return reader_->start(); }
