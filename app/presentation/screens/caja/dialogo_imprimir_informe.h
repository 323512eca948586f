#pragma once
// The print step of a report: the first page as a preview, the installed
// printers to choose from and "Imprimir"; with no printer installed it says so
// and offers "Guardar PDF" instead.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtGui/QImage>
#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include "core/platform/pdf_printing.h"

class QComboBox;
class QLabel;
class QPushButton;

class DialogoImprimirInforme : public QDialog {
    Q_OBJECT
public:
    enum Resultado { cancelado = 0, impreso = 1, guardarPdf = 2 };
    static inline const QString kSinImpresoras = QStringLiteral(
        "No hay impresoras instaladas en este equipo. Puedes guardar el informe como PDF.");

    DialogoImprimirInforme(QByteArray pdf, QString trabajo, QList<PdfPrinting::Printer> impresoras,
                           QWidget* parent = nullptr);

    // Lists the printers, shows the dialog and waits for its answer.
    static QCoro::Task<Resultado> mostrar(QWidget* parent, QByteArray pdf, QString trabajo);

    // The first page of a PDF document as a picture `ancho` pixels wide; null when it cannot be read.
    static QImage primeraPagina(const QByteArray& pdf, int ancho);

    QComboBox* selectorImpresora() const { return impresora_; }
    QPushButton* botonImprimir() const { return imprimir_; }
    QPushButton* botonGuardar() const { return guardar_; }
    QLabel* aviso() const { return aviso_; }

private:
    QCoro::Task<> imprimir();

    QByteArray pdf_;
    QString trabajo_;
    QComboBox* impresora_ = nullptr;
    QPushButton* imprimir_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QLabel* aviso_ = nullptr;
    bool imprimiendo_ = false;
};
