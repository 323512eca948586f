#pragma once
// The phone kitchen display's header: back or menu, "ESTACIÓN / KDS", the
// station selector (not for a cook) and the inbox bell with its count.

#include <QtWidgets/QFrame>

#include <functional>

#include "presentation/screens/kds/kds_station.h"

class IconBtn;
class KdsCampana;
class KdsSelectorEstacion;
class QPushButton;

class KdsHeaderMobile : public QFrame {
    Q_OBJECT
public:
    enum class Izquierda { regreso, menu, nada };
    KdsHeaderMobile(Izquierda izquierda, bool conSelector, QWidget* parent = nullptr);

    void setModo(KdsStation modo);
    KdsCampana* campana() const { return campana_; }
    // None without the selector.
    QPushButton* opcion(KdsStation s) const;

signals:
    void modoElegido(KdsStation modo);
    void regresar();
    void abrirMenu();
    void abrirNotificaciones();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KdsSelectorEstacion* selector_ = nullptr;
    KdsCampana* campana_;
};
