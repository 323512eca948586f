/*
 * Declares a settings widget that works over two holders it does not own. A click or other event
 * on a watched child can reach eventFilter, and the widget keeps its option tiles under string
 * keys so that a tile's frame, icon, title and switch can be found together. The kitchen options
 * live apart from the tiles, as key and button pairs.
 */
#pragma once
// The feature switches of the active business and its kitchen mode; every
// change is saved at once through the switches holder.

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

class ModulosProvider;
class ProfileProvider;
class QBoxLayout;
class QFrame;
class QLabel;
class UiAviso;
class UiIcono;
class UiSuperficie;
class UiTarjetaOpcion;
class QPushButton;
class QStackedLayout;
class QVariantAnimation;
class ToggleSwitch;

class ModulosConfigScreen : public QWidget {
    Q_OBJECT
public:
    ModulosConfigScreen(ModulosProvider& modulos, ProfileProvider& perfil, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tile {
        UiSuperficie* marco = nullptr;
        UiIcono* insignia = nullptr;
        QLabel* titulo = nullptr;
        ToggleSwitch* interruptor = nullptr;
        QString icono;
        QColor acento;
        QVariantAnimation* animacion = nullptr;
        bool encendido = true;
    };
    QWidget* construirCuerpo();
    QFrame* tarjetaKds(QWidget* parent);
    void agregarTile(const QString& clave, const QString& icono, QRgb acento, const QString& titulo,
                     const QString& descripcion, QWidget* parent);
    void pintarTile(Tile& tile, const QColor& color);
    void render();

    // Both holders are kept as references, so they must outlive this widget.
    ModulosProvider& modulos_;
    ProfileProvider& perfil_;
    // This pointer and the next two have no default value, so the constructor must set them before
    // they are read.
    QStackedLayout* paginas_;
    QWidget* sinNegocio_;
    QWidget* conNegocio_;
    // Tiles are stored by value and an insertion may move them, so do not keep a Tile reference
    // across one; look it up again by key.
    QHash<QString, Tile> tiles_;
    // A list keeps the options in the order they were added, which a hash would not.
    QList<QPair<QString, QPushButton*>> opcionesKds_;
    QFrame* tarjetaKds_ = nullptr;
    QWidget* vistaKds_ = nullptr;
    QBoxLayout* filaOpciones_ = nullptr;
    UiAviso* banner_ = nullptr;
};
