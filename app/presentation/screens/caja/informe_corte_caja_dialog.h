#pragma once
// The report of one cash-register session: a summary card of the session and
// the three actions on its PDF (print, save, share). The document is built on
// the first action and reused by the later ones, so every output of one sheet
// carries the same issue time.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include <optional>

#include "domain/entities/negocio.h"
#include "domain/entities/reporte_corte_caja.h"

class NegocioProvider;
class QPushButton;
class UiBoton;

class InformeCorteCajaDialog : public QDialog {
    Q_OBJECT
public:
    // No wider than the window it opens over.
    QSize sizeHint() const override;
    enum class Accion { imprimir, guardar, compartir };

    InformeCorteCajaDialog(ReporteCorteCaja reporte, NegocioProvider* negocio, QWidget* parent = nullptr);

    using QDialog::show;
    // Opens the sheet over `context` and completes when it is closed.
    static QCoro::Task<> show(QWidget* context, ReporteCorteCaja reporte, NegocioProvider* negocio);

    QCoro::Task<> ejecutarAccion(Accion accion);
    bool ocupado() const { return ocupado_; }
    QString shiftCode() const;
    const ReporteCorteCaja& reporte() const { return reporte_; }
    // How many times the document was built (once per sheet), and the last saved file.
    int documentosGenerados() const { return generados_; }
    const QString& ultimoGuardado() const { return ultimoGuardado_; }

private:
    QCoro::Task<QByteArray> obtenerPdfBytes();
    void construir();
    void render();
    std::optional<Negocio> negocio() const;
    static void mostrarGuardado(const QString& ruta);

    ReporteCorteCaja reporte_;
    NegocioProvider* negocio_ = nullptr;
    std::optional<QByteArray> bytes_;
    bool ocupado_ = false;
    int generados_ = 0;
    QString ultimoGuardado_;
    UiBoton* imprimir_ = nullptr;
    UiBoton* guardar_ = nullptr;
    UiBoton* compartir_ = nullptr;
};
