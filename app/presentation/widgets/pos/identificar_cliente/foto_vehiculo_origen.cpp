/*
 * Asks where a vehicle photo should come from and hands the choice to the image picker. The
 * coroutine builds a sheet, suspends until a button closes it with a result code or it is
 * dismissed, and then suspends again for the picker. An empty result covers each way of ending
 * without a picture.
 */
#include "presentation/widgets/pos/identificar_cliente/foto_vehiculo_origen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "core/theme/app_glyphs.h"

using namespace Qt::StringLiterals;

namespace {
// The buttons pass these codes to done; any other result is treated as a dismissal.
constexpr int kConCamara = 1;
constexpr int kConGaleria = 2;
}  // namespace

// The texts and options are taken by value so that they live in the coroutine frame; opciones is
// read only after the first suspension.
QCoro::Task<std::optional<QString>> FotoVehiculoOrigen::elegir(QWidget* contexto, Textos textos,
                                                              ImagePickerOpciones opciones) {
    Navigator* nav = Navigator::navigatorKey();
    // Checked before the sheet is built, so nothing is left to clean up on this exit.
    if (!nav) co_return std::nullopt;
    auto* hoja = new BottomSheet(contexto ? contexto->window() : nullptr);
    hoja->setObjectName(u"fuenteFotoVehiculo"_s);
    auto* col = new QVBoxLayout(hoja);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceS, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceS);
    auto* asa = new QFrame(hoja);
    asa->setObjectName(u"asaHoja"_s);
    asa->setFixedSize(40, 4);
    asa->setProperty("divider", true);
    col->addWidget(asa, 0, Qt::AlignHCenter);
    auto* titulo = new QLabel(textos.titulo, hoja);
    titulo->setProperty("role", u"title"_s);
    col->addWidget(titulo);
    auto* linea = new QLabel(textos.linea, hoja);
    linea->setProperty("role", u"muted"_s);
    linea->setWordWrap(true);
    col->addWidget(linea);
    auto* camara = new UiBoton(kCamara, UiEstilo::Variante::secondary, hoja);
    camara->setIcono(AppGlyphs::camera());
    camara->setObjectName(u"origenCamara"_s);
    QObject::connect(camara, &QPushButton::clicked, hoja, [hoja] { hoja->done(kConCamara); });
    col->addWidget(camara);
    auto* galeria = new UiBoton(kGaleria, UiEstilo::Variante::secondary, hoja);
    galeria->setIcono(AppGlyphs::image());
    galeria->setObjectName(u"origenGaleria"_s);
    QObject::connect(galeria, &QPushButton::clicked, hoja, [hoja] { hoja->done(kConGaleria); });
    col->addWidget(galeria);
    // The calling widget may be destroyed while the sheet is open, and the raw pointer would not
    // show it; QPointer turns null.
    QPointer<QWidget> vivo(contexto);
    const int fuente = co_await nav->showSheet(hoja);
    // A null contexto given from the start is accepted; only one that existed and has since gone
    // cancels the pick.
    if ((contexto && !vivo) || (fuente != kConCamara && fuente != kConGaleria)) co_return std::nullopt;
    co_return co_await ImagePicker::pickImage(fuente == kConCamara, opciones);
}
