/*
 * Builds the small widgets that the finance dialogs are made of and converts between their text
 * and values. Each factory ties its widget to the given parent, so Qt deletes it with the dialog.
 * An amount stays text while it is edited: campoMonto holds it, conCalculadora can overwrite it,
 * validarMonto turns it into a message and leerMonto into a number. The combo helpers share one
 * convention: an id is the item's data, and "none" is an item without data at index 0.
 */
#include "presentation/screens/erp/erp_formulario.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/di/app_container.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/providers/auth/profile_provider.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"
#include "presentation/screens/erp/widgets/erp_drawer.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/utils/input_filters.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

namespace ErpFormulario {

namespace {

// Both parameters are taken by value so that they live on in the coroutine while the calculator is
// open. A field holding "12.5" opens it on 12.5; blank or unreadable text, or conValorInicial
// false, opens it empty.
QCoro::Task<> abrirCalculadora(QPointer<QLineEdit> campo, bool conValorInicial) {
    bool ok = false;
    const double leido = campo->text().trimmed().toDouble(&ok);
    const std::optional<double> inicial = ok && conValorInicial ? std::optional<double>(leido) : std::nullopt;
    const std::optional<double> v = co_await ErpCalculadoraModal::show(campo, inicial);
    // The dialog may have closed during the wait, which makes the QPointer null, so the field is
    // tested again before use. No result, or one of 0 or less, leaves the typed amount alone.
    if (!campo || !v || *v <= 0) co_return;
    campo->setText(Formato::importeEditable(*v));
}

}  // namespace

// The field is reparented into the returned container, so the caller must lay out the container
// and not the field. Multi-line editors are left out of the 42 minimum and keep their own height.
QWidget* conEtiqueta(const QString& etiqueta, QWidget* campo, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* e = new QLabel(etiqueta, w);
    e->setObjectName(u"etiqueta"_s);
    UiEstilo::rol(e, UiEstilo::Rol::label);
    l->addWidget(e);
    if (!campo->inherits("QPlainTextEdit")) campo->setMinimumHeight(42);
    l->addWidget(campo);
    return w;
}

QLineEdit* campoMonto(const QString& nombre, QWidget* parent) {
    auto* c = new QLineEdit(parent);
    c->setObjectName(nombre);
    c->setPlaceholderText(u"0.00"_s);
    c->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    InputFilters::install(c, InputFilters::Kind::money);
    // The sign is a label lying over the field, with a left text margin to make room for it. It is
    // never part of text(), so the parsers see only the number.
    auto* signo = new QLabel(u"$"_s, c);
    signo->setObjectName(u"signo"_s);
    UiEstilo::rol(signo, UiEstilo::Rol::muted);
    c->setTextMargins(14, 0, 0, 0);
    signo->move(10, 13);
    return c;
}

// Takes the field over: it becomes a child of the returned row. Name the field before calling,
// because the button's name derives from it: "monto" gives "montoCalculadora".
QWidget* conCalculadora(QLineEdit* campo, QWidget* parent, bool conValorInicial) {
    auto* w = new QWidget(parent);
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    campo->setParent(w);
    campo->setMinimumHeight(42);
    fila->addWidget(campo, 1);
    auto* calc = new QPushButton(w);
    calc->setObjectName(campo->objectName() + u"Calculadora"_s);
    calc->setIcon(ErpIconHelper::icon(ErpIcono{ErpIconHelper::kCalculadora}, QColor(AppPalette::kSlate700), 20));
    calc->setIconSize(QSize(20, 20));
    UiEstilo::variante(calc, UiEstilo::Variante::secondary);
    UiEstilo::compacto(calc);
    calc->setToolTip(u"Abrir calculadora"_s);
    calc->setFixedSize(42, 42);
    calc->setCursor(Qt::PointingHandCursor);
    QPointer<QLineEdit> destino(campo);
    // The field is the context object, so the connection ends with it and a click always finds it
    // alive. The returned task is dropped; a QCoro task starts at once and carries on without a
    // holder.
    QObject::connect(calc, &QPushButton::clicked, campo, [destino, conValorInicial] { abrirCalculadora(destino, conValorInicial); });
    fila->addWidget(calc);
    return w;
}

// Setting the text does not reveal the label; the caller has to show it as well, and hide it once
// the field is right.
QLabel* error(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(u"error"_s);
    UiEstilo::rol(l, UiEstilo::Rol::error);
    l->hide();
    return l;
}

QComboBox* combo(const QString& nombre, const QString& ninguno, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(nombre);
    // Long names are cut to the field, never widening the dialog past its column.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    // With an empty ninguno there is no "none" item, and index 0 is then the first real choice the
    // caller adds.
    if (!ninguno.isEmpty()) c->addItem(ninguno, QVariant());
    return c;
}

// Returns none for the "none" item, for a combo without items and for an item whose id is empty.
std::optional<QString> elegido(const QComboBox* c) {
    const QVariant v = c->currentData();
    if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return std::nullopt;
    return v.toString();
}

// findData gives -1 for an id that is not listed, and the selection then falls back to index 0.
// Fill the combo first: choosing an id before its item exists selects "none" instead.
void elegir(QComboBox* c, const std::optional<QString>& valor) {
    const int i = valor ? c->findData(*valor) : 0;
    c->setCurrentIndex(i < 0 ? 0 : i);
}

QString validarMonto(const QString& texto, const QString& vacio) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return vacio;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v > 0 ? QString() : u"Monto mayor a 0"_s;
}

QPushButton* boton(const QString& texto, const QString& nombre, UiEstilo::Variante variante, QWidget* parent) {
    auto* b = new UiBoton(texto, variante, parent);
    b->setObjectName(nombre);
    b->setMinimumHeight(44);
    return b;
}

QWidget* barraCarga(QWidget* parent) {
    auto* b = new QProgressBar(parent);
    // An equal minimum and maximum of 0 puts QProgressBar in its busy mode, with no percentage.
    b->setRange(0, 0);
    b->setTextVisible(false);
    b->setFixedHeight(4);
    return b;
}

QWidget* estadoVacio(const QString& titulo, const QString& texto, QWidget* parent, QLabel** textoOut) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(24, 30, 24, 24);
    auto* t = new QLabel(titulo, w);
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    UiEstilo::rol(t, UiEstilo::Rol::subtitle);
    auto* x = new QLabel(texto, w);
    x->setObjectName(u"textoVacio"_s);
    x->setAlignment(Qt::AlignCenter);
    x->setWordWrap(true);
    UiEstilo::rol(x, UiEstilo::Rol::muted);
    l->addWidget(t);
    l->addWidget(x);
    l->addStretch(1);
    // The label still belongs to the returned widget, so the caller's pointer is good only while
    // that widget lives.
    if (textoOut) *textoOut = x;
    return w;
}

QLineEdit* buscador(const QString& pista, QWidget* parent) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(u"buscar"_s);
    b->setPlaceholderText(pista);
    b->setClearButtonEnabled(true);
    b->setMinimumHeight(42);
    return b;
}

double leerMonto(const QString& texto) {
    const QString t = texto.trimmed();
    for (const QChar ch : t)
        if (!(ch.isDigit() || ch == u'.' || ch == u'-' || ch == u'+')) return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

std::optional<double> leerNumero(const QString& texto) {
    bool ok = false;
    // Works on a copy because replace changes the string in place. "2,5" becomes 2.5, while
    // "1.234,5" turns into "1.234.5" and yields none, so thousands separators are not accepted.
    const double v = QString(texto).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// An empty id in the profile counts as missing and falls through to the provider's, which is
// returned as it is, even if empty.
QString negocioDeTrabajo(AppContainer& c) {
    const std::optional<UserProfile>& perfil = c.get<ProfileProvider>().profile();
    if (perfil && perfil->idNegocio && !perfil->idNegocio->isEmpty()) return *perfil->idNegocio;
    return c.get<ErpProvider>().idNegocio();
}

QWidget* botonMenuErp(QWidget* pantalla) {
    auto* b = new QToolButton(pantalla);
    b->setObjectName(u"menuErp"_s);
    b->setIcon(AppIcons::icon(AppGlyphs::menu(), AppTheme::current().text, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(u"Menú ERP"_s);
    b->setAccessibleName(u"Menú ERP"_s);
    b->setFixedSize(40, 40);
    QObject::connect(b, &QToolButton::clicked, pantalla, [pantalla] {
        // The container is looked up at each click, not when the button is built; without one the
        // click does nothing.
        if (AppContainer* c = ShellRoutes::container()) ErpDrawer::abrir(*c, pantalla);
    });
    return b;
}

// The callback is moved into the connection and lives as long as the button and its parent. It
// must hold a function, since calling an empty std::function throws.
QWidget* botonCerrar(QWidget* parent, std::function<void()> alCerrar) {
    auto* b = new QToolButton(parent);
    b->setObjectName(u"cerrar"_s);
    b->setIcon(AppIcons::icon(AppGlyphs::close(), QColor(AppPalette::kGray700), 18));
    b->setToolTip(u"Cerrar"_s);
    b->setAccessibleName(u"Cerrar"_s);
    QObject::connect(b, &QToolButton::clicked, parent, std::move(alCerrar));
    return b;
}

}  // namespace ErpFormulario
