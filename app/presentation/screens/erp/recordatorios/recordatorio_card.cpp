/*
 * Builds the card for one reminder and runs the actions started from it. The constructor lays out
 * the whole card once from its stored copy of the reminder; no method here repaints it, so a
 * changed reminder needs a new card. The static helpers turn type and due date into label, colour,
 * icon and text, and the constructor relies on them. Buttons and menu entries start coroutines
 * that go through the reminders provider or open a dialog. The card may be destroyed while one is
 * suspended, so code that resumes works on local copies or checks a guarded pointer first.
 */
#include "presentation/screens/erp/recordatorios/recordatorio_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/di/app_container.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/erp/erp_recordatorios_provider.h"
#include "presentation/screens/erp/recordatorios/modal_posponer_recordatorio.h"
#include "presentation/screens/erp/recordatorios/modal_recordatorio_form.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// The locale is fixed, so month names come out in Spanish whatever the system language is. The
// time of day is dropped.
QString fecha(const QDateTime& d) { return QLocale(u"es_MX"_s).toString(d.date(), u"dd MMM yyyy"_s); }
QString dias(int n) { return Formato::conteo(n, u"día"_s); }

// One colour drives the whole chip: icon and text use it in full, the background at 14 % opacity.
// The parent owns the chip; the caller only has to place it in a layout.
QWidget* metaChip(const QString& icono, const QColor& color, const QString& texto, QWidget* parent) {
    auto* w = new UiSuperficie(AppTheme::withAlpha(color.rgba(), 0.14), {}, AppTokens::kRadiusS, parent);
    w->setObjectName(u"metaChip"_s);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(8, 2, 8, 2);
    h->setSpacing(4);
    h->addWidget(new UiIcono(icono, 12, color, w));
    auto* l = new UiTextoColor(texto, color, w);
    UiEstilo::fuente(l, AppTokens::kTextCaption);
    h->addWidget(l);
    return w;
}

}  // namespace

// The table is built on the first call and shared by all cards. A type that is not in it reads
// "General", the same as the explicit "general" entry.
QString RecordatorioCard::etiquetaTipo(const QString& tipo) {
    static const QHash<QString, QString> t{{u"servicio"_s, u"Servicio"_s}, {u"impuesto"_s, u"SAT"_s},
                                           {u"credito"_s, u"Cobro / Crédito"_s}, {u"tramite"_s, u"Trámite / Licencia"_s},
                                           {u"mantenimiento"_s, u"Mantenimiento"_s}, {u"general"_s, u"General"_s}};
    return t.value(tipo, u"General"_s);
}

// "general" has no branch of its own: it shares the final blue with unknown types. A new type
// needs an entry here, in etiquetaTipo and in iconoTipo, or it looks like a general one.
QColor RecordatorioCard::colorTipo(const QString& tipo) {
    if (tipo == u"servicio"_s) return QColor::fromRgba(AppPalette::kAmber500);
    if (tipo == u"impuesto"_s) return QColor::fromRgba(AppPalette::kIndigo500);
    if (tipo == u"credito"_s) return QColor::fromRgba(AppPalette::kTeal500);
    if (tipo == u"tramite"_s) return QColor::fromRgba(AppPalette::kViolet500);
    if (tipo == u"mantenimiento"_s) return QColor::fromRgba(AppPalette::kOrange500);
    return QColor::fromRgba(AppTheme::kBrightBlue);
}

QString RecordatorioCard::iconoTipo(const QString& tipo) {
    if (tipo == u"servicio"_s) return AppGlyphs::zap();
    if (tipo == u"impuesto"_s) return AppGlyphs::landmark();
    if (tipo == u"credito"_s) return AppGlyphs::wallet();
    if (tipo == u"tramite"_s) return AppGlyphs::file();
    if (tipo == u"mantenimiento"_s) return AppGlyphs::wrench();
    return AppGlyphs::bell();
}

// Completion is tested first, so a reminder resolved after its due day never reads as overdue.
// After that the day count decides: -2 gives "Vencido hace" with 2 days, since the sign is flipped
// for display; 0 gives the "hoy" text, plus the hour if there is one; 3 still gives "Vence en"; 4
// gives only the date.
QString RecordatorioCard::textoVencimiento(const ErpRecordatorio& r) {
    if (r.esCompletado())
        return r.fechaCompletado ? u"Completado el "_s + fecha(*r.fechaCompletado) : u"Completado"_s;
    const int d = r.diasParaVencer();
    if (d < 0) return u"Vencido hace "_s + dias(-d) + u" ("_s + fecha(r.fechaLimite) + u")"_s;
    if (d == 0) return r.horaLimite ? u"¡Vence hoy! a las "_s + *r.horaLimite : u"¡Vence hoy!"_s;
    if (d <= 3) return u"Vence en "_s + dias(d) + u" ("_s + fecha(r.fechaLimite) + u")"_s;
    return u"Vence el "_s + fecha(r.fechaLimite);
}

RecordatorioCard::RecordatorioCard(ErpRecordatorio recordatorio, AppContainer& c, QWidget* parent)
    : UiSuperficie({}, {}, AppTokens::kRadiusL - 4, parent), r_(std::move(recordatorio)), c_(c) {
    setObjectName(u"recordatorioCard"_s);
    const QColor rojo = QColor::fromRgba(AppPalette::kRed500), ambar = QColor::fromRgba(AppPalette::kAmber500);
    QColor bordeColor = QColor::fromRgba(AppPalette::kSlate700);
    // The border warns only about open reminders that are overdue or due today. One due in 2 days
    // keeps the slate border, although its due text further down is already amber.
    if (!r_.esCompletado() && r_.estaVencido()) bordeColor = AppTheme::withAlpha(AppPalette::kRed500, 0.6);
    else if (!r_.esCompletado() && r_.venceHoy()) bordeColor = AppTheme::withAlpha(AppPalette::kAmber500, 0.7);
    setColores(AppTheme::dark().surface, bordeColor);
    const QColor acento = colorTipo(r_.tipo);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 12, 10, 12);
    v->setSpacing(8);

    auto* cabeza = new QHBoxLayout;
    auto* mosaico = new UiIcono(iconoTipo(r_.tipo), 20, acento, this);
    mosaico->setMosaico(AppTheme::withAlpha(acento.rgba(), 0.16), 40, 10);
    cabeza->addWidget(mosaico, 0, Qt::AlignTop);
    auto* titulo =
        new UiTextoColor(r_.titulo, r_.esCompletado() ? AppTheme::dark().mutedText : AppTheme::dark().text, this);
    titulo->setObjectName(u"recordatorioTitulo"_s);
    // Ignoring the width hint keeps a long title from forcing the card wider; the stretch factor
    // then gives the title whatever the icon, badge and menu leave over.
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont fuenteTitulo = AppTheme::current().font(AppTokens::kTextBody, QFont::Bold);
    fuenteTitulo.setStrikeOut(r_.esCompletado());
    titulo->setFont(fuenteTitulo);
    cabeza->addWidget(titulo, 1);
    QString prioridad = u"BAJA"_s;
    QColor colorPrioridad = QColor::fromRgba(AppPalette::kSlate400);
    // The comma joins both assignments under the one condition, so text and colour change
    // together. Any priority other than "alta" or "media" keeps the "BAJA" defaults.
    if (r_.prioridad == u"alta"_s) prioridad = u"URGENTE"_s, colorPrioridad = rojo;
    else if (r_.prioridad == u"media"_s) prioridad = u"MEDIA"_s, colorPrioridad = ambar;
    auto* marcoPrioridad = new UiSuperficie({}, colorPrioridad, 6, this);
    auto* enMarco = new QHBoxLayout(marcoPrioridad);
    enMarco->setContentsMargins(6, 1, 6, 1);
    auto* insignia = new UiTextoColor(prioridad, colorPrioridad, marcoPrioridad);
    insignia->setObjectName(u"recordatorioPrioridad"_s);
    UiEstilo::fuente(insignia, 10, QFont::Bold);
    enMarco->addWidget(insignia);
    cabeza->addWidget(marcoPrioridad, 0, Qt::AlignTop);
    menu_ = new QPushButton(this);
    menu_->setObjectName(u"recordatorioMenu"_s);
    UiEstilo::variante(menu_, UiEstilo::Variante::text);
    UiEstilo::compacto(menu_);
    menu_->setIcon(AppIcons::icon(AppGlyphs::moreVertical(), AppTheme::dark().mutedText, 18));
    // The menu must stay a child of the button, because opcionesMenu finds it through that parent
    // link.
    auto* opciones = new QMenu(menu_);
    // Pending state is read once, while building. The entries discard the returned task; a QCoro
    // task starts at once and keeps running without its handle.
    if (r_.esPendiente()) opciones->addAction(u"Posponer..."_s, this, [this] { posponer(); });
    opciones->addAction(u"Editar"_s, this, [this] { editar(); });
    opciones->addAction(u"Eliminar"_s, this, [this] { confirmarEliminar(); });
    // Opens the menu at the button's lower left corner. popup returns immediately, unlike exec, so
    // no nested event loop runs inside the card.
    connect(menu_, &QPushButton::clicked, this, [this, opciones] { opciones->popup(menu_->mapToGlobal(QPoint(0, menu_->height()))); });
    cabeza->addWidget(menu_, 0, Qt::AlignTop);
    v->addLayout(cabeza);

    auto* metas = new QHBoxLayout;
    metas->setSpacing(6);
    metas->addWidget(metaChip(iconoTipo(r_.tipo), acento, etiquetaTipo(r_.tipo), this));
    const QColor suave = AppTheme::dark().mutedText;
    if (r_.nombreGrupo) metas->addWidget(metaChip(AppGlyphs::building(), suave, *r_.nombreGrupo, this));
    if (r_.nombreProveedor) metas->addWidget(metaChip(AppGlyphs::store(), suave, *r_.nombreProveedor, this));
    if (r_.nombreCliente) metas->addWidget(metaChip(AppGlyphs::user(), suave, *r_.nombreCliente, this));
    // The stretch takes the spare width, which keeps the chips packed to the left.
    metas->addStretch(1);
    v->addLayout(metas);
    if (r_.descripcion && !r_.descripcion->trimmed().isEmpty()) {
        auto* notas = new QLabel(*r_.descripcion, this);
        notas->setProperty("role", "muted");
        notas->setWordWrap(true);
        // Caps the notes at two text lines plus 2 pixels, so long notes are cut off and cards keep
        // a similar height.
        notas->setMaximumHeight(notas->fontMetrics().lineSpacing() * 2 + 2);
        v->addWidget(notas);
    }
    auto* linea = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate700), {}, 0, this);
    linea->setFixedHeight(1);
    v->addWidget(linea);

    auto* pie = new QHBoxLayout;
    const int d = r_.diasParaVencer();
    QColor colorVence = AppTheme::dark().mutedText;
    if (r_.esCompletado()) colorVence = AppTheme::dark().mutedText;
    else if (d < 0) colorVence = rojo;
    else if (d <= 3) colorVence = ambar;
    const QColor verde = QColor::fromRgba(AppPalette::kEmerald500);
    pie->addWidget(new UiIcono(r_.esCompletado() ? AppGlyphs::check() : ErpIcono{0xE304}.texto(), 14,
                               r_.esCompletado() ? verde : colorVence, this));
    auto* vence = new UiTextoColor(textoVencimiento(r_), colorVence, this);
    vence->setObjectName(u"recordatorioVence"_s);
    vence->setWordWrap(true);
    vence->setMinimumWidth(60);
    vence->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    UiEstilo::fuente(vence, AppTokens::kTextBody, !r_.esCompletado() && d <= 0 ? QFont::Bold : QFont::Medium);
    pie->addWidget(vence, 1);
    // An amount of zero or less is treated like a missing one, and the whole column is left out.
    if (r_.montoSugerido && *r_.montoSugerido > 0) {
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        auto* cap = new UiTextoColor(u"Monto estimado"_s, AppTheme::dark().mutedText, this);
        UiEstilo::fuente(cap, 10);
        cap->setAlignment(Qt::AlignRight);
        auto* monto = new QLabel(Formato::dinero(*r_.montoSugerido), this);
        monto->setObjectName(u"recordatorioMonto"_s);
        UiEstilo::fuente(monto, AppTokens::kTextBody, QFont::Bold);
        monto->setAlignment(Qt::AlignRight);
        col->addWidget(cap);
        col->addWidget(monto);
        pie->addLayout(col);
    }
    // Only this branch sets resolver_. For a reminder that is not pending it stays null, so every
    // use of it elsewhere needs a null check.
    if (r_.esPendiente()) {
        auto* botonResolver = new UiBoton(u"Resolver"_s, UiEstilo::Variante::success, this);
        botonResolver->setObjectName(u"recordatorioResolver"_s);
        botonResolver->setIcono(AppGlyphs::check());
        UiEstilo::tamano(botonResolver, UiEstilo::Tamano::small);
        UiEstilo::colorRelleno(botonResolver, verde);
        resolver_ = botonResolver;
        connect(resolver_, &QPushButton::clicked, this, [this] { resolver(); });
        pie->addWidget(resolver_);
    } else {
        auto* hecho = new UiTextoColor(u"Resuelto"_s, verde, this);
        hecho->setObjectName(u"recordatorioResuelto"_s);
        hecho->setFondo(0.14);
        UiEstilo::fuente(hecho, AppTokens::kTextBody, QFont::Bold);
        pie->addWidget(hecho);
    }
    v->addLayout(pie);
}

// Returns the texts in insertion order: three for a pending reminder, otherwise just "Editar" and
// "Eliminar". It depends on the constructor having created the menu.
QStringList RecordatorioCard::opcionesMenu() const {
    QStringList out;
    for (QAction* a : menu_->findChild<QMenu*>()->actions()) out << a->text();
    return out;
}

QCoro::Task<> RecordatorioCard::resolver() {
    // Disabling the button stops further clicks, but this method is public; the flag also stops
    // direct calls while one is in progress. After success neither is reset, so the same card
    // cannot resolve twice.
    if (resolviendo_) co_return;
    resolviendo_ = true;
    if (resolver_) resolver_->setEnabled(false);
    QPointer<RecordatorioCard> self(this);
    // The copy lives in the coroutine frame, so the title is still available for the success
    // message if the card is destroyed during the wait. That path touches no member afterwards.
    const ErpRecordatorio r = r_;
    try {
        co_await c_.get<ErpRecordatoriosProvider>().marcarCompletado(r.idRecordatorio, r.idNegocio);
        FloatingMessages::success(u"Recordatorio \""_s + r.titulo + u"\" resuelto."_s);
    } catch (const std::exception& e) {
        // If the card is gone, its flag and button are gone too, so the coroutine ends without
        // showing the error. Otherwise both are restored and the user can try again.
        if (!self) co_return;
        FloatingMessages::error(u"Error al resolver: "_s + errorText(e));
        resolviendo_ = false;
        if (resolver_) resolver_->setEnabled(true);
    }
}

QCoro::Task<> RecordatorioCard::confirmarEliminar() {
    QPointer<RecordatorioCard> self(this);
    // Unlike in resolver, the container is needed after a suspension, when the dialog has closed.
    // Taking the reference and the reminder beforehand means nothing is read through the card once
    // it may have been destroyed.
    AppContainer& c = c_;
    const ErpRecordatorio r = r_;
    const bool si = co_await DialogoConfirmarEliminar::preguntar(
        this, u"Eliminar Recordatorio"_s, u"¿Estás seguro de eliminar el recordatorio \""_s + r.titulo + u"\"?"_s,
        u"Eliminar"_s);
    if (!si) co_return;
    try {
        co_await c.get<ErpRecordatoriosProvider>().eliminarRecordatorio(r.idRecordatorio, r.idNegocio);
    } catch (const std::exception&) {
        // The card stays; the store logged it.
    }
    (void)self;
}

// Passes the reminder as it was when the card was built. Nothing runs after the wait, so the card
// may disappear while the dialog is open.
QCoro::Task<> RecordatorioCard::posponer() {
    co_await ModalPosponerRecordatorio::show(this, c_, r_.idNegocio, r_);
}

// Supplying the reminder is what sets this call apart from creating a new one, where the form's
// optional argument stays empty.
QCoro::Task<> RecordatorioCard::editar() { co_await ModalRecordatorioForm::show(this, c_, r_.idNegocio, r_); }
