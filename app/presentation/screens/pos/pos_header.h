#pragma once
// The phone point of sale's header: title row (menu, table, day orders,
// inbox), the search row (search bar and scan button) and two shortcut cards
// (categories, favourites). It holds no logic: every control runs an action
// the home screen hands in.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "presentation/screens/pos/pos_search_bar.h"

class IconBtn;
class NotificationBadge;
class QAbstractButton;
class QLabel;

class PosHeader : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    struct Inputs {
        Action onMenu;
        Action onMesa;  // none while an order is edited
        Action onScan;
        PosSearchBar::Inputs busqueda;  // its hint is the header's own
        Action onPedidosDelDia;
        Action onCategorias;
        Action onFavoritos;
        Action onNotificaciones;
    };
    // What the header shows; updated in place so the search field keeps its focus.
    struct Valores {
        std::optional<QString> mesaNombre;
        int gruposCategoria = 0;
        bool moduloMesas = true;
        bool moduloCodigoBarras = true;
        int pedidosDelDia = 0;
        int notificaciones = 0;
        bool mesaEditable = true;  // false while an order is edited
        bool operator==(const Valores&) const = default;
    };

    explicit PosHeader(Inputs inputs, QWidget* parent = nullptr);

    void setValores(const Valores& valores);
    const Valores& valores() const { return valores_; }

    PosSearchBar* searchBar() const { return search_; }
    QWidget* scanButton() const { return scan_; }
    QString mesaTexto() const;
    bool mesaTappable() const;
    QString categoriasSubtitulo() const;
    NotificationBadge* pedidosBadge() const { return pedidosBadge_; }
    NotificationBadge* notificacionesBadge() const { return notifBadge_; }

    static QString subtituloGrupos(int count);

private:
    void render();

    Inputs inputs_;
    Valores valores_;
    QAbstractButton* mesa_;
    QLabel* mesaNombre_;
    QLabel* chevron_;
    IconBtn* pedidos_;
    NotificationBadge* pedidosBadge_;
    IconBtn* notif_;
    NotificationBadge* notifBadge_;
    PosSearchBar* search_;
    QWidget* scan_;
    QLabel* categoriasSub_;
};
