/*
 * Builds the sheet that creates or edits one printer and carries out its test, save and delete.
 * Clicks change the state fields through setType, setPaper and pickDevice, and render copies that
 * state back to the widgets; name, IP and port are read straight from their line edits. Save and
 * test first pass validar, then armar turns the form into a PrinterConfig that goes to the
 * provider in a coroutine. The provider's changed signal refreshes only the device list. The sheet
 * may be destroyed during each of these waits, so the coroutines check a QPointer before touching
 * members again.
 */
#include "presentation/screens/impresoras/impresora_form_sheet.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QIntValidator>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/printing/printers_provider.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_aviso.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* seccion(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setFont(AppTheme::current().font(13, QFont::Bold));
    return l;
}

// Starts hidden and without text; validar fills it and decides whether it shows.
QLabel* errorCampo(QWidget* parent) {
    auto* l = new QLabel(parent);
    UiEstilo::rol(l, UiEstilo::Rol::error);
    l->hide();
    return l;
}

// A single-choice segmented control.
QButtonGroup* segmentado(const QList<std::pair<QString, int>>& opciones, QHBoxLayout* fila, QWidget* parent) {
    // The ids given in opciones become the button ids, which is how a click is turned back into a
    // type or paper, and how render finds the button to check.
    auto* grupo = new QButtonGroup(parent);
    grupo->setExclusive(true);
    for (const auto& [texto, id] : opciones) {
        // Pills sharing the row; their padding tight so three fit a phone.
        auto* b = new UiChipFiltro(texto, parent);
        b->setMinimumHeight(40);
        b->setMinimumWidth(0);
        // With the width hint ignored the row shares its space evenly, whatever the length of each
        // text.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        UiEstilo::compacto(b);
        fila->addWidget(b);
        grupo->addButton(b, id);
    }
    return grupo;
}

QString iconoDispositivo(PrinterType tipo) { return tipo == PrinterType::usb ? AppGlyphs::usb() : AppGlyphs::bluetooth(); }

// These strings are the values stored in paperWidth, not just labels. The button ids 58 and 80 are
// mapped to and from them in the constructor and in paperButton.
const QString kPapel58 = u"58mm"_s;
const QString kPapel80 = u"80mm"_s;

}  // namespace

// printer decides the mode for the sheet's whole life: with a value it edits that printer, without
// one it creates a new one. The state fields are filled before the widgets, because the line edits
// take their first text from them.
ImpresoraFormSheet::ImpresoraFormSheet(PrintersProvider& printers, std::optional<PrinterConfig> printer, QWidget* parent)
    : BottomSheet(parent), printers_(printers), printer_(std::move(printer)) {
    setObjectName(u"ImpresoraFormSheet"_s);
    if (printer_) {
        _name = printer_->name;
        _type = printer_->type;
        _address = printer_->address;
        _port = printer_->port;
        _paperWidth = printer_->paperWidth;
    } else {
        _paperWidth = kPapel80;
    }
    const AppTheme& t = AppTheme::current();

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceM, AppTheme::kSpaceL, AppTheme::kSpaceL);
    raiz->setSpacing(AppTheme::kSpaceS);
    auto* cabecera = new QHBoxLayout;
    auto* titulo = new QLabel(printer_ ? u"EDITAR IMPRESORA"_s : u"NUEVA IMPRESORA"_s, this);
    titulo->setFont(t.titleFont());
    cabecera->addWidget(titulo, 1);
    auto* cerrar = new IconBtn(AppIcons::close(), u"Cerrar"_s, 40, this);
    cerrar->setObjectName(u"cerrar"_s);
    // The sheet closes with 0 when dismissed, 1 after a save and 2 after a delete, so whoever
    // opened it can tell them apart.
    connect(cerrar, &QAbstractButton::clicked, this, [this] { done(0); });
    cabecera->addWidget(cerrar);
    raiz->addLayout(cabecera);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contenido_ = new QWidget(scroll);
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceS);
    scroll->setWidget(contenido_);
    raiz->addWidget(scroll, 1);

    col->addWidget(seccion(u"Nombre de la Impresora"_s, contenido_));
    nombre_ = new QLineEdit(_name, contenido_);
    nombre_->setObjectName(u"nombre"_s);
    nombre_->setPlaceholderText(u"Ej. Barra, Cocina Caliente, Caja"_s);
    col->addWidget(nombre_);
    nombreError_ = errorCampo(contenido_);
    col->addWidget(nombreError_);

    col->addWidget(seccion(u"Tipo de Conexión"_s, contenido_));
    auto* filaTipo = new QHBoxLayout;
    // PrinterType values serve as button ids, so the cast in the idClicked handler below and the
    // lookup in typeButton must stay in step with this list.
    tipos_ = segmentado({{u"Red Local (IP)"_s, PrinterType::network},
                         {u"Bluetooth"_s, PrinterType::bluetooth},
                         {u"USB"_s, PrinterType::usb}},
                        filaTipo, contenido_);
    col->addLayout(filaTipo);
    // idClicked comes from a click and not from setChecked, so the render at the end of setType
    // does not call back into it.
    connect(tipos_, &QButtonGroup::idClicked, this, [this](int id) { setType(PrinterType(PrinterType::Value(id))); });

    col->addWidget(seccion(u"Ancho de Papel / Formato"_s, contenido_));
    auto* filaPapel = new QHBoxLayout;
    papeles_ = segmentado({{u"58 mm (Portátil / Mini)"_s, 58}, {u"80 mm (Estándar)"_s, 80}}, filaPapel, contenido_);
    col->addLayout(filaPapel);
    connect(papeles_, &QButtonGroup::idClicked, this, [this](int id) { setPaper(id == 58 ? kPapel58 : kPapel80); });

    // Network: IP twice as wide as the port.
    red_ = new QWidget(contenido_);
    auto* filaRed = new QHBoxLayout(red_);
    filaRed->setContentsMargins(0, 0, 0, 0);
    auto* colIp = new QVBoxLayout;
    colIp->addWidget(seccion(u"Dirección IP"_s, red_));
    // Only a network printer fills these two fields. A new form starts as network, so it shows an
    // empty IP and port 9100; an existing USB or Bluetooth printer leaves both blank, so its
    // device address never appears as an IP.
    ip_ = new QLineEdit(_type == PrinterType::network ? _address : QString(), red_);
    ip_->setObjectName(u"ip"_s);
    ip_->setPlaceholderText(u"Ej. 192.168.1.100"_s);
    ip_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    colIp->addWidget(ip_);
    ipError_ = errorCampo(red_);
    colIp->addWidget(ipError_);
    auto* colPuerto = new QVBoxLayout;
    colPuerto->addWidget(seccion(u"Puerto"_s, red_));
    puerto_ = new QLineEdit(_type == PrinterType::network ? QString::number(_port) : QString(), red_);
    puerto_->setObjectName(u"puerto"_s);
    puerto_->setInputMethodHints(Qt::ImhDigitsOnly);
    // Limits typing to digits in the range of a port; an empty field is left for validar to catch.
    puerto_->setValidator(new QIntValidator(0, 65535, puerto_));
    colPuerto->addWidget(puerto_);
    puertoError_ = errorCampo(red_);
    colPuerto->addWidget(puertoError_);
    filaRed->addLayout(colIp, 2);
    filaRed->addLayout(colPuerto, 1);
    col->addWidget(red_);

    // USB and Bluetooth: the scan and what it found.
    escaneo_ = new QWidget(contenido_);
    auto* colEsc = new QVBoxLayout(escaneo_);
    colEsc->setContentsMargins(0, 0, 0, 0);
    auto* filaEsc = new QHBoxLayout;
    escaneoTitulo_ = seccion(QString(), escaneo_);
    filaEsc->addWidget(escaneoTitulo_, 1);
    auto* escanear = new UiBoton(QString(), UiEstilo::Variante::text, escaneo_);
    escanear->setIcono(AppGlyphs::search());
    escanear_ = escanear;
    escanear_->setObjectName(u"escanear"_s);
    filaEsc->addWidget(escanear_);
    colEsc->addLayout(filaEsc);
    sinBluetooth_ = new QLabel(u"Bluetooth no disponible en este equipo."_s, escaneo_);
    sinBluetooth_->setWordWrap(true);
    UiEstilo::tono(sinBluetooth_, UiEstilo::Tono::warning);
    colEsc->addWidget(sinBluetooth_);
    // The devices found, or what to do to find them, in one card.
    auto* hallados = new UiTarjeta(escaneo_);
    hallados->setRelleno(AppTokens::kSpaceXs);
    // A fixed height keeps the buttons below from jumping when the list and the hint text swap
    // places.
    hallados->setFixedHeight(150);
    dispositivos_ = new QListWidget(hallados);
    dispositivos_->setObjectName(u"dispositivos"_s);
    dispositivos_->setFrameShape(QFrame::NoFrame);
    dispositivos_->setIconSize(QSize(20, 20));
    dispositivos_->viewport()->setAutoFillBackground(false);
    hallados->contenido()->addWidget(dispositivos_);
    vacio_ = new QLabel(hallados);
    vacio_->setObjectName(u"vacio"_s);
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setWordWrap(true);
    UiEstilo::rol(vacio_, UiEstilo::Rol::muted);
    hallados->contenido()->addWidget(vacio_, 1);
    colEsc->addWidget(hallados);
    col->addWidget(escaneo_);
    // One button starts and stops the scan. The provider is asked at click time, so no scanning
    // flag of the sheet's own can go stale.
    connect(escanear_, &QPushButton::clicked, this, [this] {
        if (printers_.isScanning()) printers_.stopBluetoothScan();
        else if (_type == PrinterType::usb) printers_.startUsbScan();
        else printers_.startBluetoothScan();
    });
    // The list is rebuilt by the pick: not inside the view's own click.
    connect(dispositivos_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Keeps the row and not the item pointer, because a rebuild in between deletes the items.
        // Passing this as context drops the call if the sheet is destroyed first.
        const int fila = dispositivos_->row(item);
        QTimer::singleShot(0, this, [this, fila] { pickDevice(fila); });
    });

    auto* probar = new UiBoton(u"Probar Impresión"_s, UiEstilo::Variante::secondary, contenido_);
    probar->setIcono(AppGlyphs::printer());
    probar_ = probar;
    probar_->setObjectName(u"probarImpresion"_s);
    probar_->setMinimumHeight(44);
    col->addWidget(probar_);
    connect(probar_, &QPushButton::clicked, this, [this] { _probarImpresion(); });
    resultadoBox_ = new UiAviso(UiEstilo::Tono::success, contenido_);
    resultadoBox_->setObjectName(u"resultado"_s);
    col->addWidget(resultadoBox_);

    auto* acciones = new QHBoxLayout;
    // Only an existing printer can be deleted, so eliminar_ stays null for a new one and render
    // has to check it.
    if (printer_) {
        eliminar_ = new UiBoton(u"Eliminar"_s, UiEstilo::Variante::danger, contenido_);
        eliminar_->setObjectName(u"eliminar"_s);
        eliminar_->setMinimumHeight(44);
        acciones->addWidget(eliminar_, 1);
        connect(eliminar_, &QPushButton::clicked, this, [this] { _eliminar(); });
    }
    guardar_ = new UiBoton(u"Guardar Impresora"_s, UiEstilo::Variante::primary, contenido_);
    guardar_->setObjectName(u"guardar"_s);
    guardar_->setMinimumHeight(44);
    acciones->addWidget(guardar_, 2);
    col->addLayout(acciones);
    col->addStretch(1);
    connect(guardar_, &QPushButton::clicked, this, [this] { _guardar(); });

    // Scan progress and finds arrive through this signal. Only the list part is redrawn, and the
    // connection ends with the sheet.
    connect(&printers_, &PrintersProvider::changed, this, [this] { renderDispositivos(); });
    render();
}

// The form sits in a scroll area, so the hint is taken from the content itself. Content of 300 by
// 500 gives 360 by 590: the width has a floor of 360 and the height gets 90 more for what lies
// outside the scrolled part.
QSize ImpresoraFormSheet::sizeHint() const {
    const QSize c = contenido_->sizeHint();
    return {qMax(c.width(), 360), c.height() + 90};
}

// Returns null when no button has that id, which is why render tests the result.
QAbstractButton* ImpresoraFormSheet::typeButton(PrinterType type) const { return tipos_->button(int(type)); }
// Any text other than "58mm" selects the 80 button.
QAbstractButton* ImpresoraFormSheet::paperButton(const QString& paper) const {
    return papeles_->button(paper == kPapel58 ? 58 : 80);
}

// Stands in for a device that reports no name. pickDevice compares the name field with these same
// two texts, so change them in both places.
QString ImpresoraFormSheet::etiquetaPorDefecto() const {
    return _type == PrinterType::usb ? u"Impresora USB"_s : u"Impresora Bluetooth"_s;
}

// A new printer gets the usual paper of its connection: 58mm for Bluetooth, 80mm for network. USB
// keeps what was set, so going from Bluetooth to USB stays at 58mm. An existing printer keeps its
// width until the user picks another.
void ImpresoraFormSheet::setType(PrinterType type) {
    _type = type;
    if (!printer_) {
        if (type == PrinterType::bluetooth) _paperWidth = kPapel58;
        else if (type == PrinterType::network) _paperWidth = kPapel80;
    }
    // The scan belongs to the type being left, so it is stopped before the new type is drawn.
    if (printers_.isScanning()) printers_.stopBluetoothScan();
    render();
}

void ImpresoraFormSheet::setPaper(const QString& paper) {
    _paperWidth = paper;
    render();
}

// row is an index into the provider's list, which renderDispositivos shows in the same order. The
// call arrives one event loop turn after the click and the list may have shrunk by then, hence the
// range check.
void ImpresoraFormSheet::pickDevice(int row) {
    const QList<DiscoveredPrinter>& lista = printers_.discoveredDevices();
    if (row < 0 || row >= lista.size()) return;
    const DiscoveredPrinter& d = lista.at(row);
    // A device without an address is identified by its name; renderDispositivos applies the same
    // rule when it looks for the chosen row.
    _address = d.address.isEmpty() ? d.name : d.address;
    const QString nombre = d.name.isEmpty() ? etiquetaPorDefecto() : d.name;
    // A default label counts as not typed. After a nameless USB device fills in "Impresora USB",
    // picking one called "Barra" replaces it, but "Barra" then stays when a third device is
    // picked.
    const QString actual = nombre_->text().trimmed();
    // A name the user typed stays.
    if (actual.isEmpty() || actual == u"Impresora USB"_s || actual == u"Impresora Bluetooth"_s) nombre_->setText(nombre);
    renderDispositivos();
}

// Redraws the sheet from its state and can be called at any time once the constructor has built
// the widgets. Every change of type, paper, testing_, guardando_ or resultado_ must be followed by
// a call, as nothing else updates these widgets.
void ImpresoraFormSheet::render() {
    if (QAbstractButton* b = typeButton(_type)) b->setChecked(true);
    if (QAbstractButton* b = paperButton(_paperWidth)) b->setChecked(true);
    red_->setVisible(_type == PrinterType::network);
    escaneo_->setVisible(_type != PrinterType::network);
    probar_->setEnabled(!testing_);
    probar_->setText(testing_ ? u"Probando…"_s : u"Probar Impresión"_s);
    // No result means either no test yet or one under way, and the box is then hidden.
    if (resultado_) {
        resultadoBox_->setText(*resultado_);
        // A check when it went out, a warning when it failed.
        resultadoBox_->setTono(resultadoOk_ ? UiEstilo::Tono::success : UiEstilo::Tono::danger);
        resultadoBox_->setIcono(resultadoOk_ ? AppGlyphs::checkCircle() : AppGlyphs::warning());
        resultadoBox_->show();
    } else {
        resultadoBox_->hide();
    }
    // Save and delete share one flag, so neither can start while the other is waiting for the
    // provider.
    guardar_->setEnabled(!guardando_);
    if (eliminar_) eliminar_->setEnabled(!guardando_);
    renderDispositivos();
}

// Rebuilds the device list and its texts. For a network printer the whole block is hidden, so the
// work is skipped; setType renders again when the user moves to another type.
void ImpresoraFormSheet::renderDispositivos() {
    if (_type == PrinterType::network) return;
    const bool usb = _type == PrinterType::usb;
    const bool escaneando = printers_.isScanning();
    escaneoTitulo_->setText(usb ? u"Dispositivos USB"_s : u"Dispositivos Bluetooth"_s);
    escanear_->setText(usb ? (escaneando ? u"Buscando..."_s : u"Buscar USB"_s)
                           : (escaneando ? u"Escaneando..."_s : u"Escanear"_s));
    sinBluetooth_->setVisible(!usb && !printers_.bluetoothDisponible());
    const QList<DiscoveredPrinter>& lista = printers_.discoveredDevices();
    // Deletes the old items, so no QListWidgetItem pointer may be kept across a call.
    dispositivos_->clear();
    const QString porDefecto = etiquetaPorDefecto();
    for (const DiscoveredPrinter& d : lista) {
        const QString direccion = d.address.isEmpty() ? d.name : d.address;
        // Matches on address or name because pickDevice may have stored either. The empty check
        // comes first: with nothing chosen, a device lacking a name or address would otherwise
        // match and look picked.
        const bool elegido = !_address.isEmpty() && (_address == d.address || _address == d.name);
        auto* item = new QListWidgetItem((d.name.isEmpty() ? porDefecto : d.name) + u"\n"_s + direccion, dispositivos_);
        item->setData(Qt::UserRole, elegido);
        // The chosen device carries a check and the primary colour.
        const QColor c = elegido ? AppTheme::current().primary : AppTheme::current().mutedText;
        item->setIcon(AppIcons::icon(elegido ? AppGlyphs::checkCircle() : iconoDispositivo(_type), c, 20));
        if (elegido) item->setForeground(AppTheme::current().primary);
    }
    // Exactly one of the list and the hint text is visible, depending on whether anything was
    // found.
    dispositivos_->setVisible(!lista.isEmpty());
    vacio_->setVisible(lista.isEmpty());
    if (usb) vacio_->setText(escaneando ? u"Buscando puertos USB..."_s : u"Haz tap en Buscar para listar impresoras USB."_s);
    else vacio_->setText(escaneando ? u"Buscando dispositivos..."_s : u"Haz tap en Escanear para buscar impresoras."_s);
}

// Runs the checks without stopping at the first failure, so an empty name and an empty IP are both
// marked in one go. It tests only for missing text, after trimming, so a field of spaces counts as
// empty.
bool ImpresoraFormSheet::validar() {
    bool ok = true;
    const auto marcar = [&ok](QLabel* error, bool vacio, const QString& texto) {
        error->setText(texto);
        error->setVisible(vacio);
        if (vacio) ok = false;
    };
    marcar(nombreError_, nombre_->text().trimmed().isEmpty(), u"Ingresa un nombre"_s);
    if (_type == PrinterType::network) {
        marcar(ipError_, ip_->text().trimmed().isEmpty(), u"Ingresa una IP"_s);
        marcar(puertoError_, puerto_->text().trimmed().isEmpty(), u"Ingresa un puerto"_s);
    } else {
        // Clears marks left by an earlier network attempt; otherwise they would show again on
        // returning to that type.
        ipError_->hide();
        puertoError_->hide();
    }
    return ok;
}

// Turns the form into a record, for a test page when paraPrueba is true and for storage otherwise.
// It starts from a fresh PrinterConfig, so a field the form does not show survives an edit only if
// it is copied from printer_ here.
PrinterConfig ImpresoraFormSheet::armar(bool paraPrueba) const {
    PrinterConfig p;
    // An edited printer keeps its id, so the update hits the same record. A new one gets a fresh
    // UUID on each call, so a retry after a failed save carries another id; a test of an unsaved
    // printer uses a fixed temporary one.
    p.id = printer_ ? printer_->id : (paraPrueba ? u"test_temp"_s : QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString nombre = nombre_->text().trimmed();
    p.name = nombre.isEmpty() && paraPrueba ? u"Prueba"_s : nombre;
    p.type = _type;
    if (_type == PrinterType::network) {
        p.address = ip_->text().trimmed();
        bool ok = false;
        const int port = puerto_->text().trimmed().toInt(&ok, 10);
        // Text that is not a number falls back to 9100, the same default as _port.
        p.port = ok ? port : 9100;
        p.deviceId = std::nullopt;
    } else {
        p.address = _address;
        p.port = printer_ ? printer_->port : 9100;
        // A USB or Bluetooth printer is tied to the provider's device id, while a network printer
        // carries none.
        p.deviceId = printers_.deviceId();
    }
    // The form has no control for the role: an existing printer keeps its own and a new one starts
    // as mixta.
    p.role = printer_ ? printer_->role : PrinterRole(PrinterRole::mixta);
    // The employee links are kept on an update, which would otherwise wipe them; the test record
    // goes without.
    if (!paraPrueba && printer_) {
        p.idEmpleadoCocina = printer_->idEmpleadoCocina;
        p.idEmpleadoCajero = printer_->idEmpleadoCajero;
    }
    p.paperWidth = _paperWidth;
    return p;
}

QCoro::Task<> ImpresoraFormSheet::_guardar() {
    // The busy check comes first, so a repeated call returns without touching the error labels.
    if (guardando_ || !validar()) co_return;
    QPointer<ImpresoraFormSheet> self(this);
    // Held in a local because it is read after done(1), when the sheet's members should no longer
    // be relied on.
    const bool nueva = !printer_;
    PrinterConfig registro = armar(false);
    guardando_ = true;
    render();
    QString fallo;
    try {
        if (nueva) co_await printers_.addPrinter(std::move(registro));
        else co_await printers_.updatePrinter(std::move(registro));
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    // Past the wait, this is checked before the first member access. If the sheet is gone the
    // coroutine ends here, without a message.
    if (!self) co_return;
    guardando_ = false;
    if (!fallo.isEmpty()) {
        // The sheet stays open with what was typed.
        render();
        FloatingMessages::error(u"Error al guardar impresora: "_s + fallo);
        co_return;
    }
    // fallo stayed empty, which is how success is told from failure here.
    done(1);
    FloatingMessages::success(nueva ? u"Impresora agregada exitosamente"_s : u"Impresora actualizada exitosamente"_s,
                              FloatingMessages::kShortMs);
}

QCoro::Task<> ImpresoraFormSheet::_eliminar() {
    if (!printer_ || guardando_) co_return;
    QPointer<ImpresoraFormSheet> self(this);
    guardando_ = true;
    render();
    QString fallo;
    try {
        // A copy in the coroutine's own frame, so the id stays valid even if the sheet and its
        // printer_ are destroyed during the wait.
        const QString id = printer_->id;
        co_await printers_.removePrinter(id);
    } catch (const std::exception& e) {
        fallo = errorText(e);
    }
    if (!self) co_return;
    guardando_ = false;
    if (!fallo.isEmpty()) {
        render();
        FloatingMessages::error(u"Error al eliminar impresora: "_s + fallo);
        co_return;
    }
    // From here on only locals and statics are used. The notice is built without a parent so that
    // it does not go away with the closing sheet.
    done(2);
    // A dark notice of its own.
    auto* aviso = new UiSuperficie(QColor::fromRgba(AppTheme::kPanel), {}, AppTokens::kRadiusM);
    auto* enAviso = new QHBoxLayout(aviso);
    enAviso->setContentsMargins(AppTokens::kSpaceL, AppTokens::kSpaceM, AppTokens::kSpaceL, AppTokens::kSpaceM);
    auto* texto = new QLabel(u"Impresora eliminada exitosamente"_s, aviso);
    UiEstilo::colorTexto(texto, Qt::white);
    enAviso->addWidget(texto);
    FloatingMessages::showCustom(aviso, FloatingMessages::kShortMs);
}

// Prints with the form as it stands, without saving. armar takes a snapshot before the wait, so
// typing during the send does not alter the page.
QCoro::Task<> ImpresoraFormSheet::_probarImpresion() {
    if (testing_ || !validar()) co_return;
    QPointer<ImpresoraFormSheet> self(this);
    testing_ = true;
    // Drops the previous outcome so that render hides its box while the new test runs.
    resultado_.reset();
    render();
    PrinterConfig temporal = armar(true);
    TestPageOptions opciones;
    opciones.titulo = u"PRUEBA DE CONEXIÓN"_s;
    QString fallo;
    bool ok = true;
    try {
        co_await printers_.sendTestPrint(std::move(temporal), std::move(opciones));
    } catch (const std::exception& e) {
        ok = false;
        fallo = errorText(e);
    }
    // The message needs no member, so it is shown even if the sheet was closed and destroyed; the
    // result box below needs the sheet and waits for the check.
    if (ok) FloatingMessages::success(u"Prueba de impresión enviada exitosamente"_s, FloatingMessages::kLongMs);
    else FloatingMessages::error(u"Fallo en la prueba: "_s + fallo);
    if (!self) co_return;
    resultadoOk_ = ok;
    resultado_ = ok ? u"¡Prueba de impresión enviada exitosamente!"_s : u"Fallo en la prueba: "_s + fallo;
    testing_ = false;
    render();
}
