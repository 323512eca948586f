#pragma once
// The left column of the wide point of sale: the business block, one tile per
// entry of the acting role, and a footer with the employee, the day's figures
// or the tips, and the account sheet. Narrow (76) until the pointer rests on it
// or it is pinned (252). Reports what is chosen; the shell navigates.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "domain/enums/user_role.h"

class QVariantAnimation;
class QVBoxLayout;
class ShellSources;

class TabletRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExpanded = 252;
    static constexpr int kCollapsed = 76;
    static constexpr int kAnimationMs = 260;

    // What the shell hands in on every rebuild.
    struct Estado {
        QString seleccion = QStringLiteral("pos");
        std::optional<QString> panelLateral;
        bool pinned = false;
        QString idNegocioPerfil;  // the profile's own business (tips)
    };
    struct Callbacks {
        std::function<void(const QString& key)> onSelect;
        std::function<void()> openPerfil;
        std::function<void(bool)> setPinned;
        // Reload of the tips owed to `idUsuario` (not awaited).
        std::function<void(const QString& idNegocio, const QString& idUsuario)> cargarPropinas;
        std::function<void()> abrirHistorialPropinas;
        // The summary's refresh button: dashboard, catalogue and groups.
        std::function<void()> refrescarResumen;
        // The demand light, shown while expanded; none leaves it out.
        std::function<QWidget*(QWidget* parent)> semaforo;
    };

    TabletRail(ShellSources& sources, Callbacks callbacks, QWidget* parent = nullptr);

    void setEstado(Estado estado);
    const Estado& estado() const { return estado_; }
    bool expanded() const { return estado_.pinned || hovered_; }
    bool hovered() const { return hovered_; }
    // The width the rail is heading to (the animation may still run).
    int targetWidth() const { return expanded() ? kExpanded : kCollapsed; }

    QStringList tileKeys() const { return keys_; }
    // The tile key shown as selected; empty when none.
    QString selectedKey() const;
    static QString rolLabel(std::optional<UserRole> role);

    QSize sizeHint() const override { return {targetWidth(), 600}; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void animateWidth();
    void requestPropinas();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildTiles(QWidget* parent);
    QWidget* buildFooter(QWidget* parent);
    QWidget* buildPropinas(QWidget* parent, double amount);

    ShellSources& sources_;
    Callbacks callbacks_;
    Estado estado_;
    bool hovered_ = false;
    QWidget* content_ = nullptr;
    QVariantAnimation* anim_;
    QStringList keys_;
    QString selected_;
    QString propinasPara_;  // the id pair of the last tips load
};
