#pragma once
// The text of a menu file: photos through tesseract (Spanish), PDFs through
// pdftotext -layout, and a PDF without a text layer through pdftoppm and then
// tesseract page by page. Each tool runs as a child process with a time limit.

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <stdexcept>

namespace ai_standin {

struct UnreadableFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class MenuFileReader {
public:
    // Throws UnreadableFile when the file gives no text.
    static QCoro::Task<QString> readText(QByteArray bytes, QString mimeType);
};

}  // namespace ai_standin
