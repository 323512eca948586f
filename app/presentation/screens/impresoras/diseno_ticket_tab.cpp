/*
 * Lets the user choose what a printed ticket shows and which logo it carries, with a live preview.
 * A switch or logo button builds a patch, applies it to a copy of the current settings and hands
 * that to the printers provider to save. The provider's change signal leads back to render(),
 * which sets the switches, the logo row and the preview from the stored settings. The content and
 * preview panes are built once and moved between two arrangements as the width changes.
 */
#include "presentation/screens/impresoras/diseno_ticket_tab.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

#include "core/platform/file_selector.h"
#include "core/printing/print_service.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/textos_de_error.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/auth/active_empleado_provider.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/screens/impresoras/ticket_preview_widget.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

// campo is the key that ties a row to valor(), cambio() and the object name of its switch; the
// other two fields are the texts the user reads.
struct Interruptor {
    const char* campo;
    QString titulo;
    QString subtitulo;
};

// Built on the first call and shared afterwards. The order here is the order of the rows on
// screen. A new row also needs its own branch in valor() and cambio(), since both treat an
// unlisted key as showMapsQr.
const QList<Interruptor>& interruptores() {
    static const QList<Interruptor> lista{
        {"showLogo", u"Mostrar Logotipo"_s, u"Imprime el logo de tu negocio en blanco y negro"_s},
        {"showProducts", u"Mostrar Productos"_s, u"Muestra la lista de productos comprados"_s},
        {"showQuantity", u"Mostrar Cantidades"_s, u"Muestra el número de unidades en cada línea"_s},
        {"showTotal", u"Mostrar Totales"_s, u"Imprime el desglose de subtotal, total y redondeo"_s},
        {"showShipping", u"Mostrar Costo de Envío"_s, u"Muestra la tarifa de envío si aplica"_s},
        {"showServer", u"Mostrar Empleado (\"Le Atendió\")"_s, u"Imprime el nombre del cajero/empleado que cobró"_s},
        {"showMapsQr", u"QR de Google Maps (Domicilio)"_s,
         u"Imprime un código QR con la ubicación GPS o enlace en pedidos a domicilio"_s},
    };
    return lista;
}

// Reads the setting behind a key; the last return serves showMapsQr, the one key without a test of
// its own.
bool valor(const PrinterSettings& s, const QString& campo) {
    if (campo == u"showLogo") return s.showLogo;
    if (campo == u"showProducts") return s.showProducts;
    if (campo == u"showQuantity") return s.showQuantity;
    if (campo == u"showTotal") return s.showTotal;
    if (campo == u"showShipping") return s.showShipping;
    if (campo == u"showServer") return s.showServer;
    return s.showMapsQr;
}

// The writing counterpart of valor(): it fills one field of the patch and leaves the others unset,
// so a switch changes its own setting. With campo "showTotal" and on false, just p.showTotal is
// assigned.
PrinterSettings::Patch cambio(const QString& campo, bool on) {
    PrinterSettings::Patch p;
    if (campo == u"showLogo") p.showLogo = on;
    else if (campo == u"showProducts") p.showProducts = on;
    else if (campo == u"showQuantity") p.showQuantity = on;
    else if (campo == u"showTotal") p.showTotal = on;
    else if (campo == u"showShipping") p.showShipping = on;
    else if (campo == u"showServer") p.showServer = on;
    else p.showMapsQr = on;
    return p;
}

QLabel* encabezado(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setFont(AppTheme::current().font(13, QFont::Bold));
    UiEstilo::rol(l, UiEstilo::Rol::muted);
    return l;
}

// The resizable widget makes the pane follow the viewport's width, which lets the word-wrapped
// labels inside break their lines, as there is no horizontal scroll bar to reach hidden text.
QScrollArea* desplazable(QWidget* parent) {
    auto* s = new QScrollArea(parent);
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return s;
}

// The default image chooser. It passes on the selector's answer, where an empty optional means
// there is no file to process.
QCoro::Task<std::optional<QString>> elegirConSelector() {
    QList<FileSelector::TypeGroup> tipos{{u"Imágenes"_s, {u"png"_s, u"jpg"_s, u"jpeg"_s, u"bmp"_s, u"gif"_s, u"webp"_s}}};
    co_return co_await FileSelector::openFile(std::move(tipos));
}

}  // namespace

DisenoTicketTab::DisenoTicketTab(Fuentes fuentes, QWidget* parent) : QWidget(parent), f_(fuentes) {
    setObjectName(u"DisenoTicketTab"_s);
    // Both defaults can be replaced through setImageChooser() and setDocumentsFolder(); they are
    // read when a logo is chosen, not here.
    elegir_ = elegirConSelector;
    documentos_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const AppTheme& t = AppTheme::current();

    // Created without a parent: acomodar(), called further down, places this pane and the preview
    // pane under a scroll area or the single column.
    contenido_ = new QWidget;
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);
    col->addWidget(encabezado(u"CONTENIDO DEL TICKET"_s, contenido_));
    auto* tarjeta = new QFrame(contenido_);
    UiEstilo::propiedad(tarjeta, "card", true);
    auto* filas = new QVBoxLayout(tarjeta);
    filas->setContentsMargins(AppTheme::kSpaceM, AppTheme::kSpaceS, AppTheme::kSpaceM, AppTheme::kSpaceS);
    filas->setSpacing(AppTheme::kSpaceS);
    // Puts a divider before each row except the first, so seven switches get six lines between
    // them.
    bool primero = true;
    for (const Interruptor& i : interruptores()) {
        if (!primero) {
            auto* sep = new QFrame(tarjeta);
            sep->setProperty("divider", true);
            sep->setFixedHeight(1);
            filas->addWidget(sep);
        }
        primero = false;
        auto* fila = new QHBoxLayout;
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* titulo = new QLabel(i.titulo, tarjeta);
        titulo->setFont(t.font(14, QFont::Bold));
        titulo->setWordWrap(true);
        textos->addWidget(titulo);
        auto* sub = new QLabel(i.subtitulo, tarjeta);
        sub->setWordWrap(true);
        UiEstilo::rol(sub, UiEstilo::Rol::muted);
        textos->addWidget(sub);
        fila->addLayout(textos, 1);
        auto* sw = new ToggleSwitch(tarjeta);
        // Captured by value in the handler below, which runs long after this loop variable is
        // gone.
        const QString campo = QString::fromLatin1(i.campo);
        sw->setObjectName(u"switch_"_s + campo);
        fila->addWidget(sw, 0, Qt::AlignVCenter);
        filas->addLayout(fila);
        switches_.append({campo, sw});
        connect(sw, &ToggleSwitch::toggleRequested, this, [this, campo](bool on) {
            if (!f_.printers) return;
            // Starts from the provider's settings at the moment of the click, so changes saved
            // since the tab was built are carried along.
            const PrinterSettings nuevo = f_.printers->settings().copyWith(cambio(campo, on));
            // The provider and the settings are passed as parameters, not captured: a coroutine
            // keeps its parameters in its own frame, while captures would die with this temporary
            // lambda at the first suspension. Nobody awaits the task, so the failure is caught and
            // logged inside it.
            [](PrintersProvider* printers, PrinterSettings s) -> QCoro::Task<> {
                try {
                    co_await printers->saveSettings(std::move(s));
                } catch (const std::exception& e) {
                    qWarning().noquote() << u"[PrintersProvider] Error al guardar personalización de ticket: "_s +
                                                errorText(e);
                }
            }(f_.printers, nuevo);
        });
        // The logo controls sit directly below their switch, inside the same card. render() shows
        // or hides this row with showLogo, so the pointers set here must exist before it runs.
        if (campo == u"showLogo") {
            logoFila_ = new QWidget(tarjeta);
            auto* lf = new QHBoxLayout(logoFila_);
            lf->setContentsMargins(0, 0, 0, 0);
            // The logo's thumbnail on a page-coloured tile while there is none.
            marcoMiniatura_ = new UiSuperficie({}, {}, AppTokens::kRadiusS, logoFila_);
            marcoMiniatura_->setFixedSize(50, 50);
            auto* enMarco = new QHBoxLayout(marcoMiniatura_);
            enMarco->setContentsMargins(0, 0, 0, 0);
            miniatura_ = new QLabel(marcoMiniatura_);
            miniatura_->setObjectName(u"miniatura"_s);
            miniatura_->setFixedSize(50, 50);
            miniatura_->setAlignment(Qt::AlignCenter);
            enMarco->addWidget(miniatura_);
            lf->addWidget(marcoMiniatura_);
            auto* elegir = new UiBoton(u"Elegir Logo"_s, UiEstilo::Variante::secondary, logoFila_);
            elegir->setIcono(AppGlyphs::image());
            elegirBtn_ = elegir;
            elegirBtn_->setObjectName(u"elegirLogo"_s);
            lf->addWidget(elegirBtn_);
            // A red text button: removing the logo.
            quitarBtn_ = new UiBoton(u"Quitar"_s, UiEstilo::Variante::text, logoFila_);
            quitarBtn_->setObjectName(u"quitarLogo"_s);
            UiEstilo::tono(quitarBtn_, UiEstilo::Tono::danger);
            lf->addWidget(quitarBtn_);
            lf->addStretch(1);
            filas->addWidget(logoFila_);
            connect(elegirBtn_, &QPushButton::clicked, this, [this] { _elegirLogo(); });
            connect(quitarBtn_, &QPushButton::clicked, this, [this] { _quitarLogo(); });
        }
    }
    col->addWidget(tarjeta);
    col->addStretch(1);

    vista_ = new QWidget;
    auto* colVista = new QVBoxLayout(vista_);
    colVista->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    colVista->setSpacing(AppTheme::kSpaceM);
    colVista->addWidget(encabezado(u"VISTA PREVIA DEL TICKET (SIMULADO)"_s, vista_));
    // Placeholder data until render() at the end of the constructor supplies the real values
    // through setDatos().
    preview_ = new TicketPreviewWidget(PrinterSettings(), u"Mi Negocio"_s, QString(), u"Cajero"_s, vista_);
    preview_->setMaximumWidth(380);
    colVista->addWidget(preview_, 0, Qt::AlignHCenter);
    colVista->addStretch(1);

    auto* raiz = new QHBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    izquierda_ = desplazable(this);
    derecha_ = desplazable(this);
    linea_ = new QFrame(this);
    linea_->setProperty("divider", true);
    linea_->setFixedWidth(1);
    unica_ = desplazable(this);
    columnaUnica_ = new QWidget;
    auto* cu = new QVBoxLayout(columnaUnica_);
    cu->setContentsMargins(0, 0, 0, 0);
    cu->setSpacing(0);
    unica_->setWidget(columnaUnica_);
    // The three scroll areas and the line share one row. Hidden widgets take no space in a layout,
    // so the two panes split the width 6 to 5 when side by side, and unica_ fills it alone
    // otherwise.
    raiz->addWidget(izquierda_, 6);
    raiz->addWidget(linea_);
    raiz->addWidget(derecha_, 5);
    raiz->addWidget(unica_, 1);
    // Needs the scroll areas, the line and both panes, so it comes after all of them. The width
    // may not be final yet; resizeEvent() repeats the call.
    acomodar(width());

    // Any source may be null and is then left out; render() and cajero() fall back to defaults for
    // it. Having this tab as receiver ends the connections when it is destroyed.
    if (f_.printers) connect(f_.printers, &PrintersProvider::changed, this, &DisenoTicketTab::render);
    if (f_.negocio) connect(f_.negocio, &NegocioProvider::changed, this, &DisenoTicketTab::render);
    if (f_.empleadoActivo) connect(f_.empleadoActivo, &ActiveEmpleadoProvider::changed, this, &DisenoTicketTab::render);
    if (f_.perfil) connect(f_.perfil, &ProfileProvider::changed, this, &DisenoTicketTab::render);
    render();
}

// Searches by settings key and gives null for a key that has no switch.
ToggleSwitch* DisenoTicketTab::toggle(const QString& field) const {
    for (const auto& [campo, sw] : switches_)
        if (campo == field) return sw;
    return nullptr;
}

void DisenoTicketTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    acomodar(width());
}

// Chooses the arrangement for a width: 720 still stacks the panes in one column, 721 puts them
// side by side.
void DisenoTicketTab::acomodar(int ancho) {
    const bool lado = ancho > 720;
    // Most resizes stay on the same side of the limit and must not move widgets. acomodado_ lets
    // the first call through even though ladoALado_ already starts as false.
    if (acomodado_ && lado == ladoALado_) return;
    acomodado_ = true;
    ladoALado_ = lado;
    // Take both panes out of wherever they are.
    if (izquierda_->widget() == contenido_) izquierda_->takeWidget();
    if (derecha_->widget() == vista_) derecha_->takeWidget();
    // Leaving the parent also takes a pane out of the single column's layout, which covers the
    // change from stacked to side by side.
    contenido_->setParent(nullptr);
    vista_->setParent(nullptr);
    if (lado) {
        izquierda_->setWidget(contenido_);
        derecha_->setWidget(vista_);
    } else {
        auto* cu = static_cast<QVBoxLayout*>(columnaUnica_->layout());
        contenido_->setParent(columnaUnica_);
        vista_->setParent(columnaUnica_);
        cu->addWidget(contenido_);
        cu->addWidget(vista_);
    }
    // Changing the parent hides a widget, so both panes must be shown again explicitly.
    contenido_->show();
    vista_->show();
    izquierda_->setVisible(lado);
    derecha_->setVisible(lado);
    linea_->setVisible(lado);
    unica_->setVisible(!lado);
}

// Finds the name for the preview: the active employee first, then the signed-in profile, then a
// generic word. Names made of spaces count as blank and fall through to the next source.
QString DisenoTicketTab::cajero() const {
    if (f_.empleadoActivo)
        if (const std::optional<Empleado>& e = f_.empleadoActivo->empleadoActivo(); e && !e->nombre.trimmed().isEmpty())
            return e->nombre.trimmed();
    if (f_.perfil)
        if (const std::optional<UserProfile>& p = f_.perfil->profile(); p && !p->nombre.trimmed().isEmpty())
            return p->nombre.trimmed();
    return u"Cajero"_s;
}

// Copies the providers' current state into the widgets and saves nothing. It runs once from the
// constructor and again on each provider change, so a saved switch or logo becomes visible through
// here.
void DisenoTicketTab::render() {
    const PrinterSettings s = f_.printers ? f_.printers->settings() : PrinterSettings();
    for (const auto& [campo, sw] : switches_) sw->setOn(valor(s, campo));
    const bool conRuta = s.logoLocalPath && !s.logoLocalPath->isEmpty();
    logoFila_->setVisible(s.showLogo);
    // Tied to the stored path, not to whether the image loads, so a logo whose file has vanished
    // can still be removed.
    quitarBtn_->setVisible(conRuta);
    QPixmap mini;
    if (conRuta) {
        const QPixmap original(*s.logoLocalPath);
        if (!original.isNull()) {
            // Scales until the shorter side is 50 and then cuts the centre. A 200 by 100 logo
            // becomes 100 by 50, and the copy starts at x 25, y 0.
            mini = original.scaled(50, 50, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            mini = mini.copy((mini.width() - 50) / 2, (mini.height() - 50) / 2, 50, 50);
        }
    }
    // mini stays null both without a path and when the file cannot be read as an image; the icon
    // on the page background stands in for either case.
    if (!mini.isNull()) {
        miniatura_->setPixmap(mini);
        marcoMiniatura_->setColores({});
    } else {
        miniatura_->setPixmap(AppIcons::pixmap(AppGlyphs::image(), AppTheme::current().mutedText, 22, devicePixelRatioF()));
        marcoMiniatura_->setColores(AppTheme::current().background);
    }
    const std::optional<Negocio> negocio = f_.negocio ? f_.negocio->negocio() : std::nullopt;
    const QString nombre = negocio && !negocio->nombre.isEmpty() ? negocio->nombre : u"Mi Negocio"_s;
    const QString telefono = negocio ? negocio->telefono.value_or(QString()) : QString();
    preview_->setDatos(s, nombre, telefono, cajero());
}

// Runs in two stages: wait for the user's choice, then process the image, write it as a new file
// and save its path. Settings are touched last, so a failure in reading, processing or writing
// leaves them as they were.
QCoro::Task<> DisenoTicketTab::_elegirLogo() {
    if (!f_.printers || !elegir_) co_return;
    // The tab may be destroyed while the chooser is open. The guarded pointer reveals that
    // afterwards, and members are used again only once it has been checked.
    QPointer<DisenoTicketTab> self(this);
    PrintersProvider* printers = f_.printers;
    std::optional<QString> ruta;
    try {
        ruta = co_await elegir_();
    } catch (const std::exception& e) {
        if (self) FloatingMessages::error(u"Error al guardar logotipo: "_s + errorText(e));
        co_return;
    }
    // An empty ruta means nothing was chosen, which ends quietly without a message.
    if (!self || !ruta) co_return;
    try {
        QFile archivo(*ruta);
        if (!archivo.open(QIODevice::ReadOnly)) throw std::runtime_error(TextosDeError::archivo(archivo).toStdString());
        const QByteArray listo = PrintService::processLogoBytes(archivo.readAll());
        // The time in milliseconds gives a new logo its own path, such as
        // ticket_logo_1700000000000.png, so the path in the settings changes with the image.
        const QString destino = documentos_ + u"/ticket_logo_"_s +
                                QString::number(QDateTime::currentMSecsSinceEpoch()) + u".png"_s;
        QDir().mkpath(documentos_);
        QFile salida(destino);
        // write() returns the bytes taken, or -1 on error, so the comparison catches a partial
        // write as well as a failed one.
        if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate) || salida.write(listo) != listo.size())
            throw std::runtime_error(TextosDeError::archivo(salida).toStdString());
        // Closed before the save, because render() may load this path as soon as the provider
        // reports the change, and buffered data must be on disk by then.
        salida.close();
        PrinterSettings::Patch patch;
        patch.logoLocalPath = destino;
        patch.showLogo = true;
        // Read after the chooser has closed, so switches changed while it was open are kept.
        PrinterSettings nuevo = printers->settings().copyWith(patch);
        co_await printers->saveSettings(std::move(nuevo));
        // The save is another suspension, so self is tested again, and before isVisible(), which
        // needs a living tab. A tab hidden by now stays silent.
        if (self && isVisible()) FloatingMessages::success(u"Logotipo guardado y listo para imprimir"_s, FloatingMessages::kLongMs);
    } catch (const std::exception& e) {
        if (self && isVisible()) FloatingMessages::error(u"Error al guardar logotipo: "_s + errorText(e));
    }
}

// Clears the path and turns showLogo off in one save, so the settings never ask for a logo without
// having one on account of this button. A failure is just logged.
QCoro::Task<> DisenoTicketTab::_quitarLogo() {
    if (!f_.printers) co_return;
    PrinterSettings::Patch patch;
    patch.clearLogo = true;
    patch.showLogo = false;
    PrinterSettings nuevo = f_.printers->settings().copyWith(patch);
    try {
        co_await f_.printers->saveSettings(std::move(nuevo));
    } catch (const std::exception& e) {
        qWarning().noquote() << u"[PrintersProvider] Error al guardar personalización de ticket: "_s + errorText(e);
    }
}
