/*
 * Shows the kitchen mode card and one card per configured printer, with buttons to reload the list
 * and to add a printer. The constructor builds the fixed frame and connects the providers' change
 * signals to render(). That method compares the cards on screen with the provider's printers and
 * rebuilds them only when they differ. Adding and editing go through the same form sheet, and the
 * result comes back as a provider change.
 */
#include "presentation/screens/impresoras/dispositivos_tab.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/providers/empleados/empleados_provider.h"
#include "presentation/providers/negocio/modulos_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/impresoras/impresora_card.h"
#include "presentation/screens/impresoras/impresora_form_sheet.h"
#include "presentation/screens/impresoras/modo_cocina_card.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/pull_to_refresh.h"
#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estado_vacio.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_tarjeta.h"

using namespace Qt::StringLiterals;

DispositivosTab::DispositivosTab(Fuentes fuentes, std::function<QCoro::Task<>()> refresh, QWidget* parent)
    : QWidget(parent), f_(fuentes), refresh_(std::move(refresh)) {
    setObjectName(u"DispositivosTab"_s);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cuerpo = new QWidget(scroll);
    UiEstilo::pagina(cuerpo);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    scroll->setWidget(cuerpo);
    raiz->addWidget(scroll);
    // Awaits the refresh, so the pull gesture's task ends when the reload does. An empty refresh_
    // finishes at once.
    pull_ = new PullToRefresh(scroll, [this]() -> QCoro::Task<> {
        if (refresh_) co_await refresh_();
    });

    // "digital" is the starting value until render() sets the mode from the modules'
    // configuration.
    modoCard_ = new ModoCocinaCard(u"digital"_s, [this](QString modo) {
        // The business is looked up at the time of the tap, not when the card is built, since the
        // active one can change. Without a business or a modules provider nothing happens, not
        // even the haptic feedback.
        const std::optional<QString> id = idNegocio();
        if (!id || !f_.modulos) return;
        Haptics::light();
        f_.modulos->setModoKds(*id, std::move(modo));
    }, cuerpo);
    col->addWidget(modoCard_);

    auto* cabecera = new QHBoxLayout;
    auto* titulo = new QLabel(u"IMPRESORAS CONFIGURADAS"_s, cuerpo);
    titulo->setFont(AppTheme::current().font(13, QFont::Bold));
    UiEstilo::tono(titulo, UiEstilo::Tono::muted);
    // Ignoring the width hint lets the title shrink on narrow screens instead of pushing the two
    // buttons out of the row.
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cabecera->addWidget(titulo, 1);
    auto* recargar = new IconBtn(AppIcons::refresh(), u"Recargar lista"_s, 40, cuerpo);
    recargar->setObjectName(u"recargar"_s);
    cabecera->addWidget(recargar);
    auto* agregar = new UiBoton(u"Agregar"_s, UiEstilo::Variante::text, cuerpo);
    agregar->setIcono(AppGlyphs::plus());
    agregar_ = agregar;
    agregar_->setObjectName(u"agregar"_s);
    cabecera->addWidget(agregar_);
    col->addLayout(cabecera);
    connect(recargar, &QAbstractButton::clicked, this, [this] {
        // The task is not awaited here: QCoro tasks start when called, so the reload goes on by
        // itself after the click returns.
        if (refresh_) refresh_();
    });
    connect(agregar_, &QPushButton::clicked, this, [this] { _abrirFormularioImpresora(); });

    lista_ = new QWidget(cuerpo);
    listaLayout_ = new QVBoxLayout(lista_);
    listaLayout_->setContentsMargins(0, 0, 0, 0);
    listaLayout_->setSpacing(AppTheme::kSpaceS);
    col->addWidget(lista_);
    col->addStretch(1);

    if (f_.printers) connect(f_.printers, &PrintersProvider::changed, this, &DispositivosTab::render);
    if (f_.modulos) connect(f_.modulos, &ModulosProvider::changed, this, &DispositivosTab::render);
    if (f_.perfil) connect(f_.perfil, &ProfileProvider::changed, this, &DispositivosTab::render);
    render();
}

// Treats an empty id like a missing one, so callers have a single case to test for "no active
// business".
std::optional<QString> DispositivosTab::idNegocio() const {
    const std::optional<QString> id = f_.perfil ? f_.perfil->idNegocioActivo() : std::nullopt;
    if (!id || id->isEmpty()) return std::nullopt;
    return id;
}

ImpresoraFormSheet* DispositivosTab::openForm() const { return form_.data(); }

// Updates the mode card every time, but leaves the printer cards alone when the list has not
// changed, as a change in the profile or the modules also leads here.
void DispositivosTab::render() {
    const bool conNegocio = idNegocio().has_value();
    modoCard_->setVisible(conNegocio);
    if (conNegocio && f_.modulos) modoCard_->setModo(f_.modulos->config().modoKds);

    // The printer list is short: one card each, rebuilt when it changes.
    const QList<PrinterConfig> lista = f_.printers ? f_.printers->printers() : QList<PrinterConfig>{};
    QList<PrinterConfig> mostradas;
    // The cards themselves record what is shown, so no second copy of the list has to be kept in
    // step.
    for (ImpresoraCard* c : lista_->findChildren<ImpresoraCard*>(Qt::FindDirectChildrenOnly)) mostradas << c->printer();
    const bool vacioMostrado = lista_->findChild<QWidget*>(u"sinImpresoras"_s, Qt::FindDirectChildrenOnly) != nullptr;
    // The placeholder must be compared too. On the first run with no printers both lists are empty
    // and equal, yet nothing has been drawn; vacioMostrado is false and the rebuild goes ahead.
    if (mostradas == lista && vacioMostrado == lista.isEmpty()) return;
    while (QLayoutItem* item = listaLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Detached at once so that the next search among the children of lista_ cannot find an
            // old card. Deletion waits for the event loop, because the change may have started in
            // a handler of that same card.
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt() hands over the layout item, which is separate from the widget and must be
        // deleted on its own.
        delete item;
    }
    for (const PrinterConfig& p : lista) {
        // Dereferencing printers holds here: without a provider the list is empty and the loop
        // body does not run. The edit callback carries its own copy of the printer, since p refers
        // to a list local to this method.
        auto* card = new ImpresoraCard(p, *f_.printers, f_.empleados, f_.catalogo,
                                       [this, p] { _abrirFormularioImpresora(p); }, lista_);
        listaLayout_->addWidget(card);
    }
    if (lista.isEmpty()) {
        auto* vacio = new UiTarjeta(lista_);
        vacio->setObjectName(u"sinImpresoras"_s);
        vacio->setPlana(true);
        vacio->contenido()->addWidget(new UiEstadoVacio(AppGlyphs::printer(), u"No hay impresoras configuradas"_s,
                                                        u"Agrega impresoras térmicas para comanda de cocina o tickets de caja."_s,
                                                        vacio));
        listaLayout_->addWidget(vacio);
    }
}

// Opens the form for a given printer, or without one when called from the add button. Awaiting
// showSheet() keeps this coroutine suspended while the sheet is up.
QCoro::Task<> DispositivosTab::_abrirFormularioImpresora(std::optional<PrinterConfig> printer) {
    if (!f_.printers) co_return;
    Navigator* nav = Navigator::navigatorKey();
    auto* sheet = new ImpresoraFormSheet(*f_.printers, std::move(printer));
    // Stored before the wait, so openForm() can already return the sheet while it is on screen.
    form_ = sheet;
    co_await nav->showSheet(sheet);
}
