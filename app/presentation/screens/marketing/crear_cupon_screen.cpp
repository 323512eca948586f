/*
 * Builds a form that creates a coupon, or edits the one given to the constructor. Typed text stays
 * in the fields until saving, while the discount type, the time limit and the saving flag are
 * members that refrescar() turns into labels, icons and button state. guardar() runs validar(),
 * gathers the fields and awaits the provider; success emits guardado() and closes the page,
 * failure leaves the form open. Both coroutines may resume after the screen is gone, so they check
 * a QPointer before touching members again.
 */
#include "presentation/screens/marketing/crear_cupon_screen.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/time_utils.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/marketing/marketing_provider.h"
#include "presentation/screens/precios_programados/regla_editor_estilo.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/boton_con_progreso.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/formulario_scroll_view.h"
#include "presentation/widgets/toggle_switch.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

using namespace Qt::StringLiterals;

namespace {

// The part of the text matching ^\d+\.?\d* (digits, one point, digits).
QString filtrarDecimal(const QString& texto) {
    // Anchored at the start, so "12.5.3" gives "12.5" and "12a" gives "12", while ".5" and "abc"
    // give an empty text. Being static, the pattern is compiled once.
    static const QRegularExpression patron(u"^\\d+\\.?\\d*"_s);
    const QRegularExpressionMatch m = patron.match(texto);
    return m.hasMatch() ? m.captured(0) : QString();
}

}  // namespace

// The presence of cupon selects the mode for the life of the screen: the titles, the initial
// values and which provider call guardar() makes.
CrearCuponScreen::CrearCuponScreen(MarketingProvider& marketing, std::optional<Cupon> cupon, QWidget* parent)
    : QWidget(parent), marketing_(marketing), cupon_(std::move(cupon)) {
    setObjectName(u"CrearCuponScreen"_s);
    UiEstilo::pagina(this);
    setAttribute(Qt::WA_StyledBackground);
    const AppTheme& t = AppTheme::current();
    const bool editando = cupon_.has_value();

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* barra = new AppBarVolver(editando ? u"Editar Cupón"_s : u"Nuevo Cupón"_s,
                                   [this] { Navigator::navigatorKey()->popPage(this); }, this);
    barra->columna()->setContentsMargins(8, 8, 16, 8);
    raiz->addWidget(barra);

    scroll_ = new FormularioScrollView(520, QMargins(16, 16, 16, 24), 10, this);
    QWidget* form = scroll_->cuerpo();
    QVBoxLayout* col = scroll_->columna();

    col->addWidget(FormularioScrollView::seccion(u"INFORMACIÓN GENERAL"_s, form));
    QFrame* general = regla_editor_estilo::tarjetaConColumna(u"tarjetaGeneral"_s, form);
    nombre_ = campo(u"nombre"_s, u"Nombre del descuento"_s, u"Ej. Descuento de Apertura"_s, &nombreError_, general);
    codigo_ = campo(u"codigo"_s, u"Código del cupón"_s, u"Ej. APERTURA50"_s, &codigoError_, general);
    // Restricts typing to characters that need no trimming inside the code. Lower case is let
    // through, since guardar() converts it. The pattern also accepts an empty text, so the
    // required and minimum length checks are left to validar().
    codigo_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[a-zA-Z0-9_-]*"_s), codigo_));
    codigo_->setInputMethodHints(Qt::ImhPreferUppercase);
    col->addWidget(general);

    col->addWidget(FormularioScrollView::seccion(u"REGLAS DE DESCUENTO"_s, form));
    QFrame* reglas = regla_editor_estilo::tarjetaConColumna(u"tarjetaReglas"_s, form);
    // The cast relies on tarjetaConColumna() giving the card a QVBoxLayout; campo() relies on the
    // same for each card it is passed.
    auto* colReglas = static_cast<QVBoxLayout*>(reglas->layout());
    colReglas->addWidget(regla_editor_estilo::etiqueta(u"Tipo de descuento"_s, reglas));
    auto* tipos = new QHBoxLayout;
    porcentaje_ = regla_editor_estilo::segmento(u"Porcentaje (%)"_s, reglas);
    porcentaje_->setObjectName(u"tipoPorcentaje"_s);
    monto_ = regla_editor_estilo::segmento(u"Monto Fijo ($)"_s, reglas);
    monto_->setObjectName(u"tipoMonto"_s);
    tipos->addWidget(porcentaje_);
    tipos->addWidget(monto_);
    colReglas->addLayout(tipos);
    // The buttons hold no state of their own that saving reads: a click writes tipo_, and
    // refrescar() then marks the matching segment and rewords the value field.
    connect(porcentaje_, &QPushButton::clicked, this, [this] {
        tipo_ = u"porcentaje"_s;
        refrescar();
    });
    connect(monto_, &QPushButton::clicked, this, [this] {
        tipo_ = u"monto"_s;
        refrescar();
    });
    // Keeps a pointer to this field's label because refrescar() rewrites it whenever the discount
    // type changes.
    valor_ = campo(u"valor"_s, u"Porcentaje de descuento"_s, u"Ej. 15"_s, &valorError_, reglas, &valorRotulo_);
    valorIcono_ = new QLabel(u"%"_s, valor_);
    minimo_ = campo(u"compraMinima"_s, u"Compra mínima (Opcional)"_s, u"Ej. 200 (dejar en 0 si no aplica)"_s, &minimoError_,
                    reglas);
    for (QLineEdit* e : {valor_, minimo_}) {
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // textEdited fires for user edits but not for setText(), so putting the filtered text back
        // doesn't run this handler again. The text is replaced only when it differs, because
        // setText() moves the cursor to the end.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& texto) {
            const QString f = filtrarDecimal(texto);
            if (f != texto) e->setText(f);
        });
    }
    valorIcono_->hide();
    col->addWidget(reglas);

    col->addWidget(FormularioScrollView::seccion(u"LÍMITES Y VIGENCIA"_s, form));
    QFrame* limites = regla_editor_estilo::tarjetaConColumna(u"tarjetaLimites"_s, form);
    usos_ = campo(u"stockMaximo"_s, u"Cantidad máxima de usos"_s, u"Ej. 100"_s, &usosError_, limites);
    // Starting value for a new coupon; when editing, the fill below replaces it with the coupon's
    // own maximum.
    usos_->setText(u"100"_s);
    usos_->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), usos_));
    usos_->setInputMethodHints(Qt::ImhDigitsOnly);
    // The whole row is one button with its own layout inside, so a tap anywhere on it opens the
    // date picker.
    auto* filaLimite = new UiBoton(QString(), UiEstilo::Variante::secondary, limites);
    filaLimite->setObjectName(u"filaLimite"_s);
    filaLimite->setMinimumHeight(60);
    auto* filaL = new QHBoxLayout(filaLimite);
    filaL->setContentsMargins(14, 8, 8, 8);
    auto* textosL = new QVBoxLayout;
    textosL->setSpacing(2);
    auto* rotuloLimite = new QLabel(u"Fecha y hora límite"_s, filaLimite);
    rotuloLimite->setFont(t.font(14, QFont::DemiBold));
    UiEstilo::colorTexto(rotuloLimite, t.text);
    limiteTexto_ = new QLabel(filaLimite);
    limiteTexto_->setObjectName(u"limiteTexto"_s);
    // Without this the labels would lie over the button and take part in mouse handling; now the
    // press goes straight to the row. The calendar icon gets the same treatment.
    for (QLabel* l : {rotuloLimite, limiteTexto_}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    textosL->addWidget(rotuloLimite);
    textosL->addWidget(limiteTexto_);
    filaL->addLayout(textosL, 1);
    limiteIcono_ = new UiIcono(AppGlyphs::calendar(), 18, filaLimite);
    limiteIcono_->setAttribute(Qt::WA_TransparentForMouseEvents);
    filaL->addWidget(limiteIcono_);
    quitarLimite_ = new QToolButton(filaLimite);
    quitarLimite_->setObjectName(u"quitarLimite"_s);
    quitarLimite_->setIcon(AppIcons::icon(AppGlyphs::xCircle(), QColor::fromRgba(AppTheme::kDanger), 24));
    quitarLimite_->setIconSize(QSize(24, 24));
    quitarLimite_->setToolTip(u"Quitar límite"_s);
    quitarLimite_->setAccessibleName(u"Quitar límite"_s);
    quitarLimite_->setFixedSize(30, 30);
    filaL->addWidget(quitarLimite_);
    // A separate button within the row: it handles its own click, so removing the limit doesn't
    // also open the picker.
    connect(quitarLimite_, &QToolButton::clicked, this, [this] { setLimite(std::nullopt); });
    connect(filaLimite, &QPushButton::clicked, this, [this] { elegirLimite(); });
    limites->layout()->addWidget(filaLimite);
    col->addWidget(limites);

    col->addWidget(FormularioScrollView::seccion(u"CANALES DE PUBLICACIÓN"_s, form));
    QFrame* canales = regla_editor_estilo::tarjetaConColumna(u"tarjetaCanales"_s, form);
    auto* filaCanal = new QHBoxLayout;
    auto* textosCanal = new QVBoxLayout;
    auto* c1 = new QLabel(u"Publicar en Cobalu Vecindo B2C"_s, canales);
    c1->setFont(t.font(14, QFont::DemiBold));
    c1->setWordWrap(true);
    auto* c2 = new QLabel(u"Si se activa, el cupón será visible y reclamable por tus clientes desde su app."_s, canales);
    UiEstilo::rol(c2, UiEstilo::Rol::muted);
    c2->setFont(t.font(12));
    c2->setWordWrap(true);
    textosCanal->addWidget(c1);
    textosCanal->addWidget(c2);
    filaCanal->addLayout(textosCanal, 1);
    publicado_ = new ToggleSwitch(canales);
    publicado_->setObjectName(u"publicado"_s);
    // The switch asks for a change through this signal and the connection to its own setOn()
    // grants it. guardar() later reads the result with isOn().
    connect(publicado_, &ToggleSwitch::toggleRequested, publicado_, &ToggleSwitch::setOn);
    filaCanal->addWidget(publicado_);
    static_cast<QVBoxLayout*>(canales->layout())->addLayout(filaCanal);
    col->addWidget(canales);

    guardarBtn_ = new BotonConProgreso(editando ? u"Guardar Cambios"_s : u"Crear Cupón"_s, form);
    guardarBtn_->setObjectName(u"guardar"_s);
    guardarBtn_->setFixedHeight(56);
    connect(guardarBtn_, &QPushButton::clicked, this, [this] { guardar(); });
    col->addSpacing(8);
    col->addWidget(guardarBtn_);
    col->addStretch(1);
    scroll_->terminar();
    raiz->addWidget(scroll_, 1);

    // Filling with setText() emits no textEdited, so neither the decimal filter nor the error
    // hiding runs here. tipo_ and limite_ are written directly, without a refresh for each.
    if (editando) {
        nombre_->setText(cupon_->nombre);
        codigo_->setText(cupon_->codigo);
        valor_->setText(textoCantidad(cupon_->valor));
        minimo_->setText(textoCantidad(cupon_->compraMinima));
        usos_->setText(QString::number(cupon_->stockMaximo));
        tipo_ = cupon_->tipoDescuento;
        limite_ = cupon_->fechaLimite;
        publicado_->setOn(cupon_->publicadoB2c);
    }
    // Has to come last: refrescar() uses the labels and buttons created above, and shows the type
    // and limit just loaded.
    refrescar();
}

// Adds label, field and hidden error label to the card, in that order, and returns the field. The
// error label goes out through error, which must not be null; rotulo may be null when the caller
// doesn't need the label. The field's object name gets "Error" appended to name its error label.
QLineEdit* CrearCuponScreen::campo(const QString& nombre, const QString& etiqueta, const QString& hint, QLabel** error,
                                   QWidget* tarjeta, QLabel** rotulo) {
    auto* col = static_cast<QVBoxLayout*>(tarjeta->layout());
    QLabel* l = regla_editor_estilo::etiqueta(etiqueta, tarjeta);
    if (rotulo) *rotulo = l;
    col->addWidget(l);
    auto* e = new QLineEdit(tarjeta);
    e->setObjectName(nombre);
    e->setPlaceholderText(hint);
    col->addWidget(e);
    *error = new QLabel(tarjeta);
    QLabel* etiquetaError = *error;
    // An error disappears as soon as the user edits its field and comes back only if the next
    // validar() still finds it.
    connect(e, &QLineEdit::textEdited, etiquetaError, &QLabel::hide);
    (*error)->setObjectName(nombre + u"Error"_s);
    UiEstilo::rol(*error, UiEstilo::Rol::error);
    (*error)->hide();
    col->addWidget(*error);
    return e;
}

// Drops the decimals of whole numbers so the form shows what a user would type: 15.0 becomes "15",
// while 12.5 goes through Money::fixed2().
QString CrearCuponScreen::textoCantidad(double valor) {
    if (valor == std::floor(valor)) return QString::number(qint64(valor));
    return Money::fixed2(valor);
}

// Both removing and choosing a limit pass through here, so the text, colour and icons stay in step
// with limite_.
void CrearCuponScreen::setLimite(std::optional<QDateTime> limite) {
    limite_ = std::move(limite);
    refrescar();
}

// Derives the display from tipo_, limite_ and guardando_, so it must be called after changing one
// of them. It leaves the typed values alone and can be repeated freely. A type other than
// "porcentaje" is shown as a fixed amount.
void CrearCuponScreen::refrescar() {
    const AppTheme& t = AppTheme::current();
    const bool esPorcentaje = tipo_ == u"porcentaje"_s;
    regla_editor_estilo::marcarSegmento(porcentaje_, esPorcentaje, AppTheme::kPrimaryBlue);
    regla_editor_estilo::marcarSegmento(monto_, !esPorcentaje, AppTheme::kPrimaryBlue);
    valorRotulo_->setText(esPorcentaje ? u"Porcentaje de descuento"_s : u"Monto de descuento"_s);
    valor_->setPlaceholderText(esPorcentaje ? u"Ej. 15"_s : u"Ej. 100"_s);
    // Builds on the plain label set just above, giving for example "% Porcentaje de descuento".
    // Without that reset, each refresh would add another sign.
    valorRotulo_->setText((esPorcentaje ? u"% "_s : u"$ "_s) + valorRotulo_->text());
    if (limite_) {
        limiteTexto_->setText(Formato::fechaHora(*limite_));
        UiEstilo::colorTexto(limiteTexto_, QColor::fromRgba(AppTheme::kInfo));
    } else {
        limiteTexto_->setText(u"Sin límite (Permanente)"_s);
        UiEstilo::colorTexto(limiteTexto_, t.mutedText);
    }
    // The remove button and the calendar icon take turns in the same place: one is visible exactly
    // when the other is hidden.
    quitarLimite_->setVisible(limite_.has_value());
    limiteIcono_->setVisible(!limite_.has_value());
    guardarBtn_->setOcupado(guardando_, cupon_ ? u"Guardar Cambios"_s : u"Crear Cupón"_s);
}

// Checks the required fields and shows each one's message. The results are joined with &= rather
// than &&, so a failure doesn't skip the later checks and the user sees all the errors at once.
bool CrearCuponScreen::validar() {
    // An empty text means the field passed: it hides an older message and returns true.
    const auto marcar = [](QLabel* error, const QString& texto) {
        error->setText(texto);
        error->setVisible(!texto.isEmpty());
        return texto.isEmpty();
    };
    bool ok = true;
    ok &= marcar(nombreError_, nombre_->text().trimmed().isEmpty() ? u"Requerido"_s : QString());
    const QString codigo = codigo_->text().trimmed();
    // The length is measured after trimming: "ABC" is refused and "ABC1" is accepted.
    ok &= marcar(codigoError_, codigo.isEmpty() ? u"Requerido"_s : codigo.size() < 4 ? u"Mínimo 4 caracteres"_s : QString());
    QString errorValor;
    if (valor_->text().trimmed().isEmpty()) {
        errorValor = u"Requerido"_s;
    } else {
        bool num = false;
        const double v = valor_->text().trimmed().toDouble(&num);
        // Writing !(v > 0) also refuses NaN, which v <= 0 would let through. For percentages 100
        // passes and 100.5 doesn't; a fixed amount has no upper bound here.
        if (!num || !(v > 0)) errorValor = u"Debe ser mayor a 0"_s;
        else if (tipo_ == u"porcentaje"_s && v > 100) errorValor = u"No puede ser mayor a 100%"_s;
    }
    ok &= marcar(valorError_, errorValor);
    QString errorUsos;
    if (usos_->text().trimmed().isEmpty()) {
        errorUsos = u"Requerido"_s;
    } else {
        bool num = false;
        // The field's validator allows any number of digits, so the conversion flag matters:
        // 99999999999 doesn't fit an int, num becomes false and the value is refused.
        const int n = usos_->text().trimmed().toInt(&num);
        if (!num || n < 1) errorUsos = u"Debe ser mayor a 0"_s;
    }
    ok &= marcar(usosError_, errorUsos);
    return ok;
}

// Saves the form once. Nothing is sent if a save is already running or validar() finds an error.
QCoro::Task<> CrearCuponScreen::guardar() {
    // The event loop keeps running while the provider is awaited, so a second click could
    // otherwise start a second save.
    if (guardando_) co_return;
    if (!validar()) co_return;
    // Becomes null if the screen is destroyed during the wait, when this itself can no longer be
    // asked.
    QPointer<CrearCuponScreen> self(this);
    // Set before the first suspension, so the guard above and the busy button are in force for the
    // whole wait.
    guardando_ = true;
    refrescar();
    MarketingProvider::DatosCupon datos;
    // Codes are sent in upper case however they were typed: "apertura50" goes out as "APERTURA50".
    datos.codigo = codigo_->text().trimmed().toUpper();
    datos.nombre = nombre_->text().trimmed();
    datos.tipoDescuento = tipo_;
    // validar() has just accepted this text and nothing has suspended since, so the conversion
    // needs no second check. The same holds for the maximum uses.
    datos.valor = valor_->text().trimmed().toDouble();
    // This field is optional and not validated; an empty text converts to 0, which its hint gives
    // as the value for no minimum.
    datos.compraMinima = minimo_->text().trimmed().toDouble();
    datos.fechaLimite = limite_;
    datos.stockMaximo = usos_->text().trimmed().toInt();
    datos.publicadoB2c = publicado_->isOn();
    // Copied to a local because the success message needs it after the wait, before it is known
    // whether the screen and its cupon_ still exist.
    const bool editando = cupon_.has_value();
    QString error;
    bool ok = true;
    try {
        if (editando) {
            const Cupon& c = *cupon_;
            // The form has no fields for the active flag, uses so far, creation time and client,
            // so they are handed over from the coupon being edited.
            co_await marketing_.editarCupon(c.idCupon, std::move(datos), c.activo, c.stockUsado, c.creadoEn, c.idCliente);
        } else {
            co_await marketing_.crearCupon(std::move(datos));
        }
    } catch (...) {
        ok = false;
        error = errorText(std::current_exception());
    }
    if (!ok) {
        // Shown before the check on self, since it needs nothing from the screen: the user learns
        // of the failure even after leaving the page.
        FloatingMessages::error(u"Error: "_s + error);
        if (!self) co_return;
        // Clearing the flag re-enables saving, and the fields keep what was typed so the user can
        // try again.
        guardando_ = false;
        refrescar();
        co_return;
    }
    FloatingMessages::success(editando ? u"Cupón actualizado exitosamente"_s : u"Cupón creado exitosamente"_s, 4000);
    if (!self) co_return;
    guardando_ = false;
    refrescar();
    emit guardado();
    // The true passed here tells a completed save apart from leaving through the top bar, which
    // pops the page without that argument.
    Navigator::navigatorKey()->popPage(this, true);
}

// Asks for a day and then for a time. limite_ is written only at the end, so cancelling the
// calendar leaves the current limit as it was.
QCoro::Task<> CrearCuponScreen::elegirLimite() {
    QPointer<CrearCuponScreen> self(this);
    const QDate hoy = Clock::now().date();
    auto* dialogo = new QDialog(window());
    dialogo->setObjectName(u"selectorFecha"_s);
    dialogo->setWindowTitle(u"Fecha límite"_s);
    auto* col = new QVBoxLayout(dialogo);
    auto* calendario = new QCalendarWidget(dialogo);
    calendario->setObjectName(u"calendario"_s);
    calendario->setMinimumDate(hoy);
    // The choice runs from today to 1825 days ahead, which is 5 × 365.
    calendario->setMaximumDate(hoy.addDays(1825));
    // Opens on the current limit's day, or 30 days ahead if there is none: on 10 March it proposes
    // 9 April.
    calendario->setSelectedDate(limite_ ? limite_->date() : hoy.addDays(30));
    col->addWidget(calendario);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialogo);
    botones->button(QDialogButtonBox::Ok)->setText(u"Aceptar"_s);
    botones->button(QDialogButtonBox::Cancel)->setText(u"Cancelar"_s);
    connect(botones, &QDialogButtonBox::accepted, dialogo, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
    col->addWidget(botones);
    // The calendar belongs to the dialog, which may be destroyed during the wait, so it is watched
    // separately from the screen.
    QPointer<QCalendarWidget> guardCal(calendario);
    const int r = co_await Navigator::navigatorKey()->showDialog(dialogo);
    if (!self || r != QDialog::Accepted || !guardCal) co_return;
    const QDate dia = guardCal->selectedDate();
    // Starts from the current limit's hour and minute with the seconds dropped, so 18:45:30
    // becomes 18:45. Without a limit it proposes the last minute of the day.
    const QTime inicial = limite_ ? QTime(limite_->time().hour(), limite_->time().minute()) : QTime(23, 59);
    const std::optional<QTime> hora = co_await TimeUtils::pickTime12Hour(this, inicial);
    // The time picker is a second wait, so the earlier check no longer proves that the screen
    // exists.
    if (!self) co_return;
    // If no time comes back, the chosen day still counts and the limit falls at 23:59 on it.
    setLimite(QDateTime(dia, hora ? *hora : QTime(23, 59)));
}
