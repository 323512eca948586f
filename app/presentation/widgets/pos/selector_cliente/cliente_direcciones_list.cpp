/*
 * Draws a found customer from a state snapshot and sends clicks back to the provider. mostrar is
 * the single entry for new data: it fills the card, then shows either the address tiles or the
 * address form under its heading. Nothing switches by itself on a click; the change appears when
 * mostrar is called with the new state. The form is made elsewhere and is taken into this widget's
 * column the first time it is needed.
 */
#include "presentation/widgets/pos/selector_cliente/cliente_direcciones_list.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"
#include "presentation/widgets/pos/selector_cliente/direccion_tile.h"

using namespace Qt::StringLiterals;

// Zero and negative balances share one sentence: 150 gives "150 pts disponibles en este negocio",
// while -5 reads as 0 points.
QString ClienteDireccionesList::textoPuntos(const PuntosClienteNegocio& p) {
    if (p.puntosSaldo <= 0) return u"0 puntos acumulados en este negocio"_s;
    return QString::number(p.puntosSaldo) + u" pts disponibles en este negocio"_s;
}

// The provider is held by reference and must outlive this widget. The form is just remembered
// here; mostrar gives it its place.
ClienteDireccionesList::ClienteDireccionesList(SelectorClienteProvider& provider, QWidget* formulario, QWidget* parent)
    : QWidget(parent), provider_(provider), formulario_(formulario) {
    setObjectName(u"ClienteDireccionesList"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceM);

    auto* tarjeta = new UiSuperficie(QColor::fromRgba(AppPalette::kGreen50), QColor::fromRgba(AppPalette::kGreen300), 12, this);
    tarjeta->setObjectName(u"tarjetaCliente"_s);
    auto* tc = new QVBoxLayout(tarjeta);
    tc->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM, AppTheme::kSpaceM);
    tc->setSpacing(2);
    nombre_ = new QLabel(tarjeta);
    nombre_->setObjectName(u"nombreCliente"_s);
    nombre_->setFont(AppTheme::current().font(15, QFont::Bold));
    UiEstilo::colorTexto(nombre_, QColor::fromRgba(AppPalette::kGreen900));
    telefono_ = new QLabel(tarjeta);
    UiEstilo::colorTexto(telefono_, QColor::fromRgba(AppPalette::kGreen800));
    puntos_ = new QLabel(tarjeta);
    puntos_->setObjectName(u"puntosCliente"_s);
    UiEstilo::fuente(puntos_, 12);
    UiEstilo::colorTexto(puntos_, QColor::fromRgba(AppPalette::kGreen700));
    tc->addWidget(nombre_);
    tc->addWidget(telefono_);
    tc->addWidget(puntos_);
    col->addWidget(tarjeta);

    auto* titulo = new QLabel(u"Direcciones guardadas"_s, this);
    titulo->setFont(AppTheme::current().font(13, QFont::Bold));
    col->addWidget(titulo);
    sinDirecciones_ = new QLabel(u"Este cliente no tiene direcciones guardadas."_s, this);
    sinDirecciones_->setObjectName(u"sinDirecciones"_s);
    sinDirecciones_->setProperty("role", u"muted"_s);
    col->addWidget(sinDirecciones_);

    // The tiles have a container and layout of their own, so mostrar can empty and refill them
    // without disturbing the fixed rows around them.
    auto* tilesW = new QWidget(this);
    tiles_ = new QVBoxLayout(tilesW);
    tiles_->setContentsMargins(0, 0, 0, 0);
    tiles_->setSpacing(AppTheme::kSpaceS);
    col->addWidget(tilesW);
    nueva_ = new QPushButton(u"+  Nueva dirección"_s, this);
    nueva_->setObjectName(u"nuevaDireccion"_s);
    nueva_->setProperty("variant", u"secondary"_s);
    nueva_->setMinimumHeight(44);
    connect(nueva_, &QPushButton::clicked, &provider_, &SelectorClienteProvider::nuevaDireccion);
    col->addWidget(nueva_);

    // This heading has to stay the last row built here, since mostrar appends the form to the end
    // of the column and it must land right below.
    encabezadoForm_ = new QWidget(this);
    auto* ef = new QHBoxLayout(encabezadoForm_);
    ef->setContentsMargins(0, 0, 0, 0);
    tituloForm_ = new QLabel(encabezadoForm_);
    tituloForm_->setObjectName(u"tituloFormulario"_s);
    tituloForm_->setFont(AppTheme::current().font(13, QFont::Bold));
    ef->addWidget(tituloForm_, 1);
    auto* cancelar = IdentificarClientePiezas::enlace(u"Cancelar"_s, encabezadoForm_);
    cancelar->setObjectName(u"cancelarEdicion"_s);
    connect(cancelar, &QPushButton::clicked, &provider_, &SelectorClienteProvider::cancelarEdicion);
    ef->addWidget(cancelar);
    col->addWidget(encabezadoForm_);
}

void ClienteDireccionesList::mostrar(const SelectorClienteState& s) {
    // Without a customer there is nothing to draw, and the previous contents stay as they were.
    if (!s.cliente) return;
    // Trimming serves the test alone: a name of blanks becomes "Cliente sin nombre", but " Ana "
    // is shown with its spaces.
    nombre_->setText(s.cliente->nombreCompleto.trimmed().isEmpty() ? u"Cliente sin nombre"_s : s.cliente->nombreCompleto);
    telefono_->setText(s.cliente->telefono);
    puntos_->setVisible(s.puntos.has_value());
    if (s.puntos) puntos_->setText(textoPuntos(*s.puntos));
    // Either flag is enough to replace the tiles with the form; editando also chooses the heading
    // text further down.
    const bool enForm = s.mostrarFormulario || s.editando;
    sinDirecciones_->setVisible(s.direcciones.isEmpty() && !enForm);
    const bool tiles = !enForm;
    // Tiles are rebuilt just when the list or the mode changed, so calls caused by other state
    // leave them in place. Both values are needed: on leaving the form with an unchanged list, the
    // mode alone (false to true) brings the tiles back.
    if (tiles != tilesVisibles_ || s.direcciones != mostradas_) {
        IdentificarClientePiezas::vaciar(tiles_);
        if (tiles)
            for (const DireccionCliente& d : s.direcciones) {
                auto* tile = new DireccionTile(d, tiles_->parentWidget());
                // The tile's signals carry no address, so each handler keeps its own copy of d,
                // which stays valid after the snapshot s is gone.
                connect(tile, &DireccionTile::seleccionada, this, [this, d] { provider_.seleccionarDireccion(d); });
                connect(tile, &DireccionTile::editar, this, [this, d] { provider_.editarDireccion(d); });
                tiles_->addWidget(tile);
            }
        // Stored in form mode too, although no tile was made; tilesVisibles_ records that they are
        // missing.
        mostradas_ = s.direcciones;
        tilesVisibles_ = tiles;
    }
    nueva_->setVisible(tiles);
    encabezadoForm_->setVisible(enForm);
    tituloForm_->setText(s.editando ? u"Editar dirección"_s : u"Nueva dirección"_s);
    // Taken over once and then left alone, so the fields keep focus and caret between calls. If
    // another widget has adopted the form meanwhile, the next call in form mode brings it back to
    // the end of the column.
    if (enForm && formulario_->parentWidget() != this) {
        formulario_->setParent(this);
        static_cast<QVBoxLayout*>(layout())->addWidget(formulario_);
    }
}
