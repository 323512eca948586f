/*
 * Builds the form that creates or edits one partner, and runs its save and delete as coroutines.
 * show() opens the dialog and waits for it; inside, guardar() checks the fields, assembles a
 * partner from them and the two selection lists, and sends it to the provider. The stored result
 * is kept in the dialog before it closes, and show() reads it from there. Whether a partner was
 * passed in decides between editing and creating. While a provider call is pending, one busy flag
 * blocks both actions.
 */
#include "core/utils/formato.h"
#include "presentation/screens/reportes/socio_form_dialog.h"

#include <QtCore/QPointer>
#include <QtGui/QDoubleValidator>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_icons.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/reportes/socios_provider.h"
#include "presentation/screens/reportes/cabecera_dialogo_reporte.h"
#include "presentation/screens/reportes/selector_filtro_productos_widget.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/floating_messages.h"

using namespace Qt::StringLiterals;

namespace {

QLineEdit* campo(const QString& nombre, const QString& pista, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nombre);
    e->setPlaceholderText(pista);
    return e;
}

QLabel* etiqueta(const QString& t, QWidget* parent) {
    return new UiTexto(t, UiEstilo::Rol::label, parent);
}

// Starts empty and hidden, so it takes no room in the column until marcar() gives it a message.
QLabel* error(QWidget* parent, const QString& nombre) {
    auto* l = new UiTexto(QString(), UiEstilo::Rol::error, parent);
    l->setObjectName(nombre);
    l->hide();
    return l;
}

// An empty message means the field passed: the same call then clears an earlier error, hides its
// label and takes the error mark off the field.
void marcar(QLineEdit* e, QLabel* l, const QString& mensaje) {
    l->setText(mensaje);
    l->setVisible(!mensaje.isEmpty());
    UiEstilo::propiedad(e, "error", !mensaje.isEmpty());
}

}  // namespace

QString SocioFormDialog::textoPorcentaje(double porcentaje) {
    // The tolerance absorbs floating-point noise: 39.9999999999 lies 1e-10 from 40 and is shown as
    // "40", while 33.5 is 0.5 away from a whole number and goes on to the two-decimal form.
    if (std::abs(porcentaje - std::round(porcentaje)) < 1e-9) return QString::number(qint64(std::llround(porcentaje)));
    // A percentage, not money: two decimals as typed ("33.50").
    return Formato::numero(porcentaje, 2);
}

QString SocioFormDialog::validarNombre(const QString& texto) {
    return texto.trimmed().isEmpty() ? u"Ingresa el nombre"_s : QString();
}

QString SocioFormDialog::validarPorcentaje(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return u"Requerido"_s;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0 || v > 100) return u"1 - 100"_s;
    return QString();
}

SocioFormDialog::SocioFormDialog(SociosProvider& socios, QString idNegocio, std::optional<SocioNegocio> socio,
                                 QList<Categoria> categorias, QList<Producto> productos, QWidget* parent)
    : QDialog(parent), socios_(socios), idNegocio_(std::move(idNegocio)), socio_(std::move(socio)) {
    setObjectName(u"SocioFormDialog"_s);
    setMaximumSize(680, 650);
    resize(680, 650);
    UiEstilo::propiedad(this, "kitDialog", true);
    // Editing starts from the partner's own lists; a new partner starts with both empty. This has
    // to come before the selector is built, since it receives these lists as its initial
    // selection.
    if (socio_) {
        categorias_ = socio_->idsCategorias;
        excluidos_ = socio_->idsProductosExcluidos;
    }
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(10);

    v->addLayout(CabeceraDialogoReporte::crear(this, AppGlyphs::user(),
                                               socio_ ? u"Editar Socio / Concesionario"_s : u"Nuevo Socio / Concesionario"_s,
                                               u"Configura su comisión y productos para liquidar ventas con 1 clic."_s,
                                               u"tituloSocio"_s, u"cerrarSocio"_s));

    auto* fila = new QHBoxLayout();
    auto* colNombre = new QVBoxLayout();
    colNombre->addWidget(etiqueta(u"Nombre del Socio o Puesto *"_s, this));
    nombre_ = campo(u"campoNombreSocio"_s, u"Ej. Hamburguesas / Don Pepe"_s, this);
    nombre_->setText(socio_ ? socio_->nombre : QString());
    colNombre->addWidget(nombre_);
    errorNombre_ = error(this, u"errorNombreSocio"_s);
    colNombre->addWidget(errorNombre_);
    fila->addLayout(colNombre, 3);
    auto* colPorcentaje = new QVBoxLayout();
    colPorcentaje->addWidget(etiqueta(u"% Comisión *"_s, this));
    porcentaje_ = campo(u"campoPorcentajeSocio"_s, u"Ej. 40"_s, this);
    // The hint only guides the input method. A hardware keyboard can still type letters, so
    // validarPorcentaje() checks the text on saving.
    porcentaje_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Remembers the exact text first shown, which guardar() compares with the field. A stored
    // 33.333 appears as "33.33"; if that text is still there on saving, 33.333 is kept instead of
    // being cut to 33.33.
    porcentajeInicial_ = socio_ ? textoPorcentaje(socio_->porcentajeComision) : u"40"_s;
    porcentaje_->setText(porcentajeInicial_);
    auto* sufijo = new QHBoxLayout();
    sufijo->addWidget(porcentaje_, 1);
    sufijo->addWidget(new QLabel(u"%"_s, this));
    colPorcentaje->addLayout(sufijo);
    errorPorcentaje_ = error(this, u"errorPorcentajeSocio"_s);
    colPorcentaje->addWidget(errorPorcentaje_);
    fila->addLayout(colPorcentaje, 2);
    v->addLayout(fila);

    v->addWidget(etiqueta(u"Teléfono / WhatsApp (Opcional)"_s, this));
    telefono_ = campo(u"campoTelefonoSocio"_s, u"Para compartir reporte por WhatsApp"_s, this);
    telefono_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    telefono_->setText(socio_ && socio_->telefono ? *socio_->telefono : QString());
    v->addWidget(telefono_);

    auto* seccion = new QLabel(u"Categorías y Excepciones de Productos"_s, this);
    UiEstilo::fuente(seccion, AppTokens::kTextBody, QFont::ExtraBold);
    v->addSpacing(6);
    v->addWidget(seccion);
    selector_ = new SelectorFiltroProductosWidget(std::move(categorias), std::move(productos), categorias_, excluidos_,
                                                  AppTheme::current().isDark(), this);
    // Receives the addresses of the two members, the same lists guardar() later copies into the
    // partner.
    CabeceraDialogoReporte::hospedar(selector_, &categorias_, &excluidos_);
    v->addWidget(selector_, 1);

    auto* pie = new QHBoxLayout();
    // Only an existing partner can be deleted. For a new one eliminar_ stays null, which is why
    // refrescar() tests it.
    if (socio_) {
        eliminar_ = new UiBoton(u"Eliminar"_s, UiEstilo::Variante::text, this);
        eliminar_->setObjectName(u"eliminarSocio"_s);
        UiEstilo::tono(eliminar_, UiEstilo::Tono::danger);
        connect(eliminar_, &QPushButton::clicked, this, [this] { eliminar(); });
        pie->addWidget(eliminar_);
    }
    pie->addStretch();
    cancelar_ = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::text, this);
    cancelar_->setObjectName(u"cancelarSocio"_s);
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    pie->addWidget(cancelar_);
    principal_ = new UiBoton(socio_ ? u"Actualizar Socio"_s : u"Crear Socio"_s, UiEstilo::Variante::primary, this);
    principal_->setObjectName(u"guardarSocio"_s);
    principal_->setIcono(AppGlyphs::check());
    connect(principal_, &QPushButton::clicked, this, [this] { guardar(); });
    pie->addWidget(principal_);
    v->addLayout(pie);
    // Must come after the buttons are created: refrescar() uses principal_ and cancelar_ without a
    // null test.
    refrescar();
}

void SocioFormDialog::refrescar() {
    principal_->setOcupado(ocupado_);
    cancelar_->setEnabled(!ocupado_);
    if (eliminar_) eliminar_->setEnabled(!ocupado_);
}

QCoro::Task<> SocioFormDialog::guardar() {
    // A second call while a save or delete is pending ends here, so one form does not send the
    // same partner twice.
    if (ocupado_) co_return;
    const QString msgNombre = validarNombre(nombre_->text());
    const QString msgPorcentaje = validarPorcentaje(porcentaje_->text());
    // Both fields are marked before leaving, so two mistakes show together and a corrected field
    // loses its old message.
    marcar(nombre_, errorNombre_, msgNombre);
    marcar(porcentaje_, errorPorcentaje_, msgPorcentaje);
    if (!msgNombre.isEmpty() || !msgPorcentaje.isEmpty()) co_return;
    SocioNegocio s;
    // A new partner goes out with an empty id, while an edited one keeps the id it came with.
    s.idSocio = socio_ ? socio_->idSocio : QString();
    s.idNegocio = idNegocio_;
    s.nombre = nombre_->text().trimmed();
    // An untouched field keeps the stored value exactly.
    s.porcentajeComision = socio_ && porcentaje_->text().trimmed() == porcentajeInicial_
                               ? socio_->porcentajeComision
                               : porcentaje_->text().trimmed().toDouble();
    const QString tel = telefono_->text().trimmed();
    // A blank field leaves the phone unassigned instead of storing an empty text.
    if (!tel.isEmpty()) s.telefono = tel;
    // The active state, the additional products and the creation date have no field in this form.
    // An edit carries them over from the original, otherwise saving would reset them.
    s.activo = socio_ ? socio_->activo : true;
    s.idsCategorias = categorias_;
    s.idsProductosExcluidos = excluidos_;
    s.idsProductosAdicionales = socio_ ? socio_->idsProductosAdicionales : QStringList{};
    s.creadoEn = socio_ ? socio_->creadoEn : std::nullopt;
    ocupado_ = true;
    refrescar();
    // The dialog can be destroyed while the provider works. The pointer then turns null, and the
    // coroutine must end without touching any member.
    QPointer<SocioFormDialog> self(this);
    const std::optional<SocioNegocio> r = co_await socios_.guardarSocio(s);
    if (!self) co_return;
    ocupado_ = false;
    refrescar();
    if (r) {
        // Stored before accept(), because show() reads it once the dialog has finished.
        guardado_ = r;
        accept();
        co_return;
    }
    // On failure the dialog stays open with everything typed, ready for another try. The
    // provider's text is used when there is one, else a general message.
    const std::optional<QString>& e = socios_.error();
    FloatingMessages::error(e && !e->isEmpty() ? *e : u"Error al guardar socio"_s);
}

QCoro::Task<> SocioFormDialog::eliminar() {
    if (!socio_ || ocupado_) co_return;
    QPointer<SocioFormDialog> self(this);
    const QString titulo = u"¿Eliminar socio?"_s;
    const QString pregunta = u"Se eliminará a \""_s + socio_->nombre + u"\". Las ventas pasadas no se afectarán."_s;
    const bool si = co_await DialogoConfirmarEliminar::preguntar(this, titulo, pregunta);
    // The busy flag is raised only after a yes, so a declined question leaves nothing to restore.
    if (!self || !si) co_return;
    ocupado_ = true;
    refrescar();
    const bool ok = co_await socios_.eliminarSocio(socio_->idSocio);
    if (!self) co_return;
    ocupado_ = false;
    refrescar();
    // Closing as rejected makes show() return nothing, so a deleted partner is not handed back as
    // a saved one.
    if (ok) reject();
}

QCoro::Task<std::optional<SocioNegocio>> SocioFormDialog::show(QWidget* context, SociosProvider& socios,
                                                                QString idNegocio, std::optional<SocioNegocio> socio,
                                                                QList<Categoria> categorias, QList<Producto> productos) {
    // The window of the context becomes the parent; without a context the dialog has none.
    auto* d = new SocioFormDialog(socios, std::move(idNegocio), std::move(socio), std::move(categorias),
                                  std::move(productos), context ? context->window() : nullptr);
    QPointer<SocioFormDialog> guard(d);
    const int codigo = co_await Navigator::navigatorKey()->showDialog(d);
    // The dialog may be gone by the time the wait ends, and its result with it. That case counts
    // as no result, just like a cancel.
    if (codigo != QDialog::Accepted || !guard) co_return std::nullopt;
    co_return guard->guardado();
}
