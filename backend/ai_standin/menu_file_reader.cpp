/*
 * Turns the bytes of a menu into text by writing them to a temporary folder and awaiting
 * command-line tools on that file. A PDF's own text is tried first and its pages are drawn for OCR
 * only when that text is blank; any other type goes straight to OCR. A failed tool gives empty
 * text instead of an error, so the check at the end decides whether the file was readable.
 */
#include "backend/ai_standin/menu_file_reader.h"

#include <QCoro/QCoroProcess>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

using namespace Qt::StringLiterals;

namespace ai_standin {

namespace {

// Counts for each tool run, so a scanned PDF can take this long for every page.
constexpr int kToolLimitMs = 60000;

// Standard output of one tool run; empty when it failed.
QCoro::Task<QString> run(QString program, QStringList args) {
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));  // one core per page
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!co_await qCoro(process).start(program, args)) {
        qWarning("[AiStandin] no se pudo ejecutar %s", qPrintable(program));
        co_return QString();
    }
    if (!co_await qCoro(process).waitForFinished(kToolLimitMs)) {
        // The short wait lets the killed child end before its QProcess is destroyed.
        process.kill();
        process.waitForFinished(1000);
        qWarning("[AiStandin] %s tardó demasiado", qPrintable(program));
        co_return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) co_return QString();
    co_return QString::fromUtf8(process.readAllStandardOutput());
}

QCoro::Task<QString> ocr(QString imagePath) {
    // Mode 6 has tesseract take the picture as one uniform block of text.
    const QStringList args{imagePath, u"stdout"_s, u"-l"_s, u"spa"_s, u"--psm"_s, u"6"_s};
    co_return co_await run(u"tesseract"_s, args);
}

}  // namespace

QCoro::Task<QString> MenuFileReader::readText(QByteArray bytes, QString mimeType) {
    // Lives in the coroutine across its waits, so the files stay until the tools are done and are
    // removed on return or throw.
    QTemporaryDir dir;
    if (!dir.isValid()) throw std::runtime_error("no se pudo crear una carpeta temporal");
    const bool pdf = mimeType == QStringLiteral("application/pdf");
    const QString input = dir.filePath(pdf ? QStringLiteral("menu.pdf") : QStringLiteral("menu.img"));
    {
        // The inner scope closes the file, and so flushes it, before a tool opens it.
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw std::runtime_error("no se pudo escribir el archivo temporal");
    }
    QString text;
    if (pdf) {
        const QStringList textArgs{u"-layout"_s, input, u"-"_s};
        text = co_await run(u"pdftotext"_s, textArgs);
        if (text.trimmed().isEmpty()) {
            // No text layer: the pages as pictures.
            const QStringList pageArgs{u"-r"_s, u"300"_s, u"-png"_s, input, dir.filePath(u"pagina"_s)};
            co_await run(u"pdftoppm"_s, pageArgs);
            // pdftoppm pads page numbers with zeros to one width, so order by name is page order.
            QStringList pages = QDir(dir.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
            for (const QString& page : pages) text += co_await ocr(dir.filePath(page)) + u'\n';
        }
    } else {
        text = co_await ocr(input);
    }
    if (text.trimmed().isEmpty()) throw UnreadableFile("No se pudo leer texto en el archivo del menú.");
    co_return text;
}

}  // namespace ai_standin
