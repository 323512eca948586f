/*
 * Shows one activity record in a modal, read-only dialog. mostrar picks the parent window, builds
 * the dialog and awaits it through the navigator. The constructor lays out the whole content once
 * from its own copy of the record: header, amount, audit rows, reason and removed products,
 * leaving out the sections that have no data. The static text helpers turn missing or unknown
 * values into fixed wording, while fila and encabezadoSeccion keep rows and section titles alike.
 */
#include "presentation/screens/actividad/actividad_detalle_dialog.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/actividad/actividad_tipo_estilo.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

// context is read only before the await, so it need not survive until the dialog closes. The size
// is fitted to the parent: a window of 400 by 700 gives a dialog of 376 by 640.
QCoro::Task<> ActividadDetalleDialog::mostrar(QWidget* context, RegistroActividad registro) {
    Navigator* nav = Navigator::navigatorKey();
    // Prefers the window of the navigator's view, then that of context. With neither, the dialog
    // has no parent.
    QWidget* padre = nav && nav->exists() ? nav->view()->window() : (context ? context->window() : nullptr);
    auto* d = new ActividadDetalleDialog(std::move(registro), padre);
    // At most 560 wide, never wider or taller than the window it opens over.
    if (padre) d->resize(qMin(520, padre->width() - 24), qMin(640, padre->height() - 48));
    if (nav) co_await nav->showDialog(d);
}

// Anything neither approved nor rejected is shown as pending, including a state this code does not
// know.
QString ActividadDetalleDialog::textoEstado(const RegistroActividad& r) {
    if (r.esAprobado()) return u"APROBADA / EJECUTADA"_s;
    if (r.esRechazado()) return u"RECHAZADA"_s;
    return u"PENDIENTE DE AUTORIZACIÓN"_s;
}

// An absent value and an empty one are treated alike. A name "Ana" without a role gives "Ana
// (Cajero)"; with both missing it reads "Usuario (Cajero)".
QString ActividadDetalleDialog::textoSolicitante(const RegistroActividad& r) {
    const QString nombre = r.nombreSolicitante && !r.nombreSolicitante->isEmpty() ? *r.nombreSolicitante : u"Usuario"_s;
    const QString rol = r.rolSolicitante && !r.rolSolicitante->isEmpty() ? *r.rolSolicitante : u"Cajero"_s;
    return nombre + u" ("_s + rol + u")"_s;
}

ActividadDetalleDialog::ActividadDetalleDialog(RegistroActividad registro, QWidget* parent)
    : QDialog(parent), registro_(std::move(registro)) {
    // Refers to the member, because the parameter of almost the same name has already been moved
    // from.
    const RegistroActividad& r = registro_;
    // One colour per event type tints the icon, its disc, the amount and the amount box, so they
    // stay matched.
    const QColor color = QColor::fromRgba(ActividadTipoEstilo::colorDialogo(r.tipoEvento));
    setObjectName(u"actividadDetalleDialog"_s);
    setWindowTitle(r.titulo);
    setModal(true);
    setMaximumWidth(560);
    // Stays in force only when there is no parent window; otherwise mostrar resizes the dialog
    // after construction.
    resize(520, 620);
    UiEstilo::propiedad(this, "kitDialog", true);

    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the width of the viewport, so long texts wrap; with the horizontal bar
    // switched off, they could not be reached otherwise.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cuerpo = new QWidget(scroll);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(22, 20, 22, 18);
    col->setSpacing(14);

    // Header.
    auto* cabecera = new QHBoxLayout;
    auto* icono = new UiIcono(ActividadTipoEstilo::iconoDialogo(r.tipoEvento), 22, cuerpo);
    icono->setColor(color);
    icono->setDisco(AppTheme::withAlpha(color.rgba(), 0.12), 46);
    cabecera->addWidget(icono, 0, Qt::AlignTop);
    auto* encabezado = new QVBoxLayout;
    encabezado->setSpacing(3);
    // The tone is chosen in the same order as the text in textoEstado; change both together, or
    // wording and colour may disagree.
    auto* estado = new UiChip(textoEstado(r),
                              r.esAprobado()    ? UiEstilo::Tono::success
                              : r.esRechazado() ? UiEstilo::Tono::danger
                                                : UiEstilo::Tono::warning,
                              cuerpo);
    estado->setObjectName(u"estado"_s);
    encabezado->addWidget(estado, 0, Qt::AlignLeft);
    auto* titulo = new UiTexto(r.titulo, UiEstilo::Rol::title, cuerpo);
    encabezado->addWidget(titulo);
    // Converted once, so date and time belong to the same local moment: 02:30 UTC at six hours
    // behind shows as 20:30 of the day before.
    const QDateTime local = r.creadoEn.toLocalTime();
    encabezado->addWidget(new UiTexto(Formato::fecha(local.date()) + u" · "_s + AppLocale::time12(local.time()),
                                      UiEstilo::Rol::caption, cuerpo));
    cabecera->addLayout(encabezado, 1);
    auto* cerrarX = new IconBtn(AppGlyphs::close(), u"Cerrar"_s, 32, cuerpo);
    cerrarX->setObjectName(u"cerrarX"_s);
    // Both close buttons accept; the dialog asks no question, so the result carries no choice.
    connect(cerrarX, &QAbstractButton::clicked, this, &QDialog::accept);
    cabecera->addWidget(cerrarX, 0, Qt::AlignTop);
    col->addLayout(cabecera);

    // Records with a zero or negative amount get no amount box.
    if (r.monto > 0) {
        auto* caja = new UiSuperficie(AppTheme::withAlpha(color.rgba(), 0.07), {}, 12, cuerpo);
        caja->setObjectName(u"cajaMonto"_s);
        auto* l = new QHBoxLayout(caja);
        l->setContentsMargins(14, 12, 14, 12);
        auto* rotulo = new UiTexto(u"Monto de la Operación:"_s, UiEstilo::Rol::label, caja);
        // Keeps the label on one line; the stretch after it pushes the amount to the right edge.
        rotulo->setWordWrap(false);
        l->addWidget(rotulo);
        l->addStretch(1);
        auto* monto = new QLabel(Formato::dineroSinSeparador(r.monto), caja);
        monto->setObjectName(u"monto"_s);
        UiEstilo::fuente(monto, 24, QFont::Black);
        UiEstilo::colorTexto(monto, color);
        l->addWidget(monto);
        col->addWidget(caja);
    }

    auto* auditoria = new UiTarjeta(cuerpo);
    auditoria->setObjectName(u"auditoria"_s);
    auditoria->setPlana(true);
    auditoria->setRelleno(14);
    QVBoxLayout* aud = auditoria->contenido();
    aud->setSpacing(10);
    aud->addWidget(new UiTexto(u"AUDITORÍA Y AUTORIZACIÓN"_s, UiEstilo::Rol::overline, auditoria));
    // The only highlighted row, so that the authorising person stands out. An absent or empty name
    // is replaced by a fixed text and the row remains.
    fila(aud, ActividadTipoEstilo::iconoPersona(), u"Administrador que Autorizó:"_s,
         r.nombreAdminAutorizador && !r.nombreAdminAutorizador->isEmpty() ? *r.nombreAdminAutorizador
                                                                           : u"No registrado / Sistema"_s,
         true);
    // Exact, case-sensitive comparison; any method other than these two gets the check mark.
    const QString iconoMetodo = r.metodoAutorizacion == u"pin"_s      ? ActividadTipoEstilo::iconoPin()
                                : r.metodoAutorizacion == u"remoto"_s ? ActividadTipoEstilo::iconoPersona()
                                                                      : AppGlyphs::check();
    fila(aud, iconoMetodo, u"Método de Aprobación:"_s, r.metodoAutorizacionLegible());
    fila(aud, AppGlyphs::user(), u"Solicitado o Ejecutado por:"_s, textoSolicitante(r));
    // Trimming only decides whether the row appears; the folio is printed as stored, after a "#".
    if (r.folio && !r.folio->trimmed().isEmpty()) fila(aud, AppGlyphs::hash(), u"Folio Relacionado:"_s, u"#"_s + *r.folio);
    col->addWidget(auditoria);

    // A reason made only of blanks counts as none, and the section with its heading is left out.
    if (r.descripcion && !r.descripcion->trimmed().isEmpty()) {
        col->addWidget(encabezadoSeccion(u"Motivo o Justificación:"_s, cuerpo));
        auto* caja = new UiTarjeta(cuerpo);
        caja->setPlana(true);
        caja->setRelleno(10);
        auto* t = new UiTexto(*r.descripcion, UiEstilo::Rol::body, caja);
        t->setObjectName(u"motivo"_s);
        caja->contenido()->addWidget(t);
        col->addWidget(caja);
    }

    // A missing key or a value that is not an array yields an empty array, so such records simply
    // show no section.
    const QJsonArray items = r.detallesJson.value(u"items_eliminados"_s).toArray();
    if (!items.isEmpty()) {
        col->addWidget(encabezadoSeccion(u"Productos Cancelados / Eliminados:"_s, cuerpo));
        auto* caja = new UiTarjeta(cuerpo);
        caja->setObjectName(u"eliminados"_s);
        caja->setTono(UiEstilo::Tono::danger);
        caja->setRelleno(12);
        QVBoxLayout* l = caja->contenido();
        l->setSpacing(4);
        const QColor rojo = QColor::fromRgba(AppPalette::kRed700);
        for (const QJsonValue& v : items) {
            // Entries have no fixed type: a string is shown as it is, a number such as 2.5 as
            // "2.5", and an object or array as compact JSON on a single line.
            const QString texto = v.isString() ? v.toString()
                                  : v.isDouble() ? QString::number(v.toDouble())
                                                 : QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
            // Built without a parent; addLayout at the end of the loop hands it to the box.
            auto* renglon = new QHBoxLayout;
            renglon->setSpacing(8);
            auto* marca = new UiIcono(AppGlyphs::circle(), 8, caja);
            marca->setObjectName(u"marcaEliminado"_s);
            marca->setColor(rojo);
            renglon->addWidget(marca, 0, Qt::AlignVCenter);
            auto* linea = new QLabel(texto, caja);
            linea->setObjectName(u"eliminado"_s);
            linea->setWordWrap(true);
            UiEstilo::fuente(linea, 12);
            UiEstilo::colorTexto(linea, rojo);
            // The stretch gives the text all the width left by the mark, which is what lets long
            // names wrap properly.
            renglon->addWidget(linea, 1);
            l->addLayout(renglon);
        }
        col->addWidget(caja);
    }
    // Takes up the spare height, so the button stays at the bottom when the record is short.
    col->addStretch(1);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    auto* cerrar = new UiBoton(u"Cerrar"_s, UiEstilo::Variante::primary, cuerpo);
    cerrar->setObjectName(u"cerrar"_s);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    pie->addWidget(cerrar);
    col->addLayout(pie);
    // The scroll area takes ownership of the body, which already has its layout at this point.
    scroll->setWidget(cuerpo);
    exterior->addWidget(scroll);
}

// parent owns the label; the caller only has to place it in a layout.
QLabel* ActividadDetalleDialog::encabezadoSeccion(const QString& texto, QWidget* parent) {
    auto* h = new UiTexto(texto, UiEstilo::Rol::body, parent);
    UiEstilo::fuente(h, AppTokens::kTextLabel, QFont::ExtraBold);
    return h;
}

// Widgets are created here without a parent and get one when addLayout attaches the row, so caja
// must already belong to a widget, as the card's content layout does.
void ActividadDetalleDialog::fila(QVBoxLayout* caja, const QString& icono, const QString& rotulo, const QString& valor,
                                  bool resaltar) {
    const QColor azul = QColor::fromRgba(AppPalette::kBlue700);
    auto* l = new QHBoxLayout;
    l->setSpacing(10);
    auto* i = new UiIcono(icono, 16);
    // Slightly wider than the 16 pixel icon, so the texts of all rows start at the same position.
    i->setFixedWidth(20);
    if (resaltar) i->setColor(azul);
    l->addWidget(i, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto* r = new UiTexto(rotulo, UiEstilo::Rol::caption);
    auto* v = new QLabel(valor);
    v->setObjectName(u"valor"_s);
    v->setWordWrap(true);
    // resaltar changes weight and colour together; a normal row keeps the default colour and is
    // only bold.
    UiEstilo::fuente(v, AppTokens::kTextLabel, resaltar ? QFont::ExtraBold : QFont::Bold);
    if (resaltar) UiEstilo::colorTexto(v, azul);
    textos->addWidget(r);
    textos->addWidget(v);
    l->addLayout(textos, 1);
    caja->addLayout(l);
}
