#pragma once
// Prepares the restock report: how many rows, in which order, which products
// and whether price variants get rows of their own; prints, saves or shares
// the document.

#include <QtWidgets/QDialog>

#include <QCoro/QCoroTask>

#include "presentation/providers/catalogo/informe_stock_opciones.h"

class CatalogoProvider;
class UiBoton;
class QLabel;
class QPushButton;
class QRadioButton;

class InformeStockDialog : public QDialog {
    Q_OBJECT
public:
    enum class Accion { imprimir, guardar, compartir };

    // nombreNegocio: the active branch's name, else the profile's, else "Mi Negocio";
    // generadoPor: who prints it; "Cajero" when empty.
    InformeStockDialog(CatalogoProvider& catalogo, QString nombreNegocio, QString generadoPor,
                       QWidget* parent = nullptr);

    InformeStockOpciones& opciones() { return opciones_; }
    void refrescar() { render(); }
    QString resumen() const;
    QCoro::Task<> ejecutarAccion(Accion accion);
    const QString& nombreNegocio() const { return nombreNegocio_; }
    // The last saved file (tests).
    const QString& ultimoGuardado() const { return ultimoGuardado_; }

    static QString nombreNegocioPara(const QList<QPair<QString, QString>>& sucursales,
                                     const std::optional<QString>& idActivo, const std::optional<QString>& nombrePerfil);

private:
    void construir();
    void render();

    CatalogoProvider& catalogo_;
    QString nombreNegocio_;
    QString generadoPor_;
    InformeStockOpciones opciones_;
    bool generando_ = false;
    QString ultimoGuardado_;
    QLabel* resumen_ = nullptr;
    QList<QPushButton*> chips_;
    QList<QRadioButton*> criterios_;
    UiBoton* imprimir_ = nullptr;
    QPushButton* guardar_ = nullptr;
    QPushButton* compartir_ = nullptr;
};
