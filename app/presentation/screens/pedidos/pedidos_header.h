#pragma once
// The orders centre's header: back, the day ("CENTRO DE PEDIDOS", HOY or
// HISTORIAL) with its calendar, back to today, the joint-charge toggle and refresh.

#include <QtCore/QDate>
#include <QtWidgets/QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class UiSuperficie;
class QPushButton;

class PedidosHeader : public QWidget {
    Q_OBJECT
public:
    struct Acciones {
        std::function<void()> atras;
        std::function<void()> refrescar;
        std::function<void(QDate)> fechaElegida;
        std::function<void()> toggleSeleccion;
    };
    PedidosHeader(Acciones acciones, QWidget* parent = nullptr);
    void render(const QDate& dia, const QDate& hoy, bool mostrarCobroJunto, bool modoSeleccion);
    // "Lunes 14 de diciembre".
    static QString fmtFecha(const QDate& d);
    // Opens the calendar (the last 365 days) at `dia`.
    void abrirCalendario();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // Narrow: the day keeps the first row and the day and joint-charge buttons go below.
    void aplicarForma(bool estrecho);

    Acciones acciones_;
    bool estrecho_ = false;
    QHBoxLayout* fila_ = nullptr;
    QHBoxLayout* segunda_ = nullptr;
    QWidget* calendario_ = nullptr;
    QWidget* refrescar_ = nullptr;
    QDate dia_, hoy_;
    UiSuperficie* badgeCaja_ = nullptr;
    QLabel* badge_ = nullptr;
    QLabel* fecha_ = nullptr;
    QPushButton* hoyChip_ = nullptr;
    QPushButton* cobroJunto_ = nullptr;
};
