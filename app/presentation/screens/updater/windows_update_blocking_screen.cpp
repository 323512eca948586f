/*
 * Builds one card with the controls for all stages of an update, then shows, hides and rewords
 * them from the provider's state. The constructor creates the widgets once and wires the three
 * buttons to provider calls; no button changes a widget itself. The provider's changed signal runs
 * render(), which reads the whole state afresh, so the display follows from the latest state and
 * not from what was shown before. The constructor has to end with a render() of its own, since
 * most texts and all visibilities are left unset until then.
 */
#include "presentation/screens/updater/windows_update_blocking_screen.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "presentation/providers/updater/auto_updater_provider.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta.h"

namespace {

// Word wrap lets long messages and release notes grow downwards instead of widening the card. A
// null role leaves the "role" property unset, so the label keeps its default look.
QLabel* label(const QString& text, QWidget* parent, const char* name, const char* role = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    if (role) UiEstilo::propiedad(l, "role", QString::fromLatin1(role));
    return l;
}

// The value label comes from the caller because render() rewrites it later; only the caption
// belongs to this helper. The returned layout has no owner until the caller adds it to another
// layout.
QVBoxLayout* versionColumn(const QString& caption, QLabel* value, QWidget* parent) {
    auto* col = new QVBoxLayout;
    auto* c = new QLabel(caption, parent);
    UiEstilo::rol(c, UiEstilo::Rol::caption);
    c->setAlignment(Qt::AlignCenter);
    value->setAlignment(Qt::AlignCenter);
    col->addWidget(c);
    col->addWidget(value);
    return col;
}

}  // namespace

// The provider is kept by reference and must outlive the screen. The connections below use the
// screen as their context, so they end with it.
WindowsUpdateBlockingScreen::WindowsUpdateBlockingScreen(AutoUpdaterProvider& provider, QWidget* parent)
    : QWidget(parent), provider_(provider) {
    setObjectName(QStringLiteral("WindowsUpdateBlockingScreen"));
    UiEstilo::pagina(this);
    const AppTheme& t = AppTheme::current();
    const QColor accent = QColor::fromRgba(kAccent);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    // Made without a parent because setWidget() hands it to the scroll area, which then owns it.
    // Scrolling keeps the buttons reachable when long notes make the card taller than the window.
    auto* canvas = new QWidget;
    scroll->setWidget(canvas);
    auto* center = new QHBoxLayout(canvas);
    center->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceXl, AppTheme::kSpaceL, AppTheme::kSpaceXl);
    auto* card = new UiTarjeta(canvas);
    card->setMaximumWidth(540);
    // The card has the only stretch factor, so it takes the width first, up to its limit of 540;
    // the two stretches share the rest and keep it centred.
    center->addStretch();
    center->addWidget(card, 1, Qt::AlignVCenter);
    center->addStretch();

    auto* col = card->contenido();
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceM);
    auto* icono = new UiIcono(AppGlyphs::refresh(), 36, card);
    icono->setColor(Qt::white);
    icono->setDisco(QColor::fromRgba(kAccent), 72);
    // Kept as a plain label pointer, so render() has to cast it back to change the symbol and the
    // disc. The white set above stays for all states.
    icon_ = icono;
    col->addWidget(icon_, 0, Qt::AlignHCenter);
    title_ = label(QString(), card, "updateTitle", "title");
    title_->setAlignment(Qt::AlignCenter);
    col->addWidget(title_);
    text_ = label(QString(), card, "updateText", "muted");
    text_->setAlignment(Qt::AlignCenter);
    col->addWidget(text_);

    // The box, its icon and its message share one parent, so hiding the box in render() hides the
    // three together.
    previousBox_ = new UiSuperficie(AppTheme::withAlpha(AppTheme::kWarning, 0.12), AppTheme::withAlpha(AppTheme::kWarning, 0.5),
                                    AppTokens::kRadiusM, card);
    previousBox_->setObjectName(QStringLiteral("previousUpdateBox"));
    auto* prevRow = new QHBoxLayout(previousBox_);
    auto* warn = new UiIcono(AppGlyphs::warning(), 20, previousBox_);
    warn->setColor(QColor::fromRgba(AppTheme::kWarning));
    prevRow->addWidget(warn, 0, Qt::AlignTop);
    previous_ = label(QString(), previousBox_, "previousUpdateMessage");
    prevRow->addWidget(previous_, 1);
    col->addWidget(previousBox_);

    auto* versions = new QHBoxLayout;
    currentVersion_ = label(QString(), card, "currentVersion");
    newVersion_ = label(QString(), card, "newVersion");
    UiEstilo::colorTexto(newVersion_, accent);
    // font() gives a copy: the weight is changed there and the copy set back, which leaves family
    // and size as they were.
    QFont negrita = newVersion_->font();
    negrita.setBold(true);
    newVersion_->setFont(negrita);
    versions->addLayout(versionColumn(QStringLiteral("Versión actual"), currentVersion_, card));
    auto* arrow = new UiIcono(AppGlyphs::forward(), 18, card);
    arrow->setColor(AppTheme::current().text);
    versions->addWidget(arrow, 0, Qt::AlignCenter);
    versions->addLayout(versionColumn(QStringLiteral("Nueva versión"), newVersion_, card));
    col->addLayout(versions);

    notesBox_ = new UiSuperficie(t.background, {}, AppTokens::kRadiusM, card);
    notesBox_->setObjectName(QStringLiteral("notesBox"));
    auto* notesCol = new QVBoxLayout(notesBox_);
    auto* notesTitle = new QLabel(QStringLiteral("Novedades de esta versión:"), notesBox_);
    QFont tituloNotas = notesTitle->font();
    tituloNotas.setBold(true);
    notesTitle->setFont(tituloNotas);
    notesCol->addWidget(notesTitle);
    notes_ = label(QString(), notesBox_, "releaseNotes", "muted");
    notesCol->addWidget(notes_);
    col->addWidget(notesBox_);

    // One widget around status, percentage, bar and megabytes lets render() hide them in a single
    // call.
    progressRow_ = new QWidget(card);
    auto* progressCol = new QVBoxLayout(progressRow_);
    progressCol->setContentsMargins(0, 0, 0, 0);
    auto* statusRow = new QHBoxLayout;
    statusMessage_ = label(QString(), progressRow_, "updateStatusMessage", "muted");
    percent_ = label(QString(), progressRow_, "updatePercent");
    percent_->setAlignment(Qt::AlignRight);
    statusRow->addWidget(statusMessage_, 1);
    statusRow->addWidget(percent_);
    progressCol->addLayout(statusRow);
    bar_ = new QProgressBar(progressRow_);
    bar_->setTextVisible(false);
    UiEstilo::colorRelleno(bar_, accent);
    progressCol->addWidget(bar_);
    megabytes_ = label(QString(), progressRow_, "updateMegabytes", "caption");
    megabytes_->setAlignment(Qt::AlignRight);
    progressCol->addWidget(megabytes_);
    col->addWidget(progressRow_);

    // No text yet: render() words this button and the next one by state. Only the cancel button
    // has a fixed text.
    main_ = new QPushButton(card);
    main_->setObjectName(QStringLiteral("updateMainButton"));
    UiEstilo::colorRelleno(main_, accent);
    col->addWidget(main_);
    postpone_ = new QPushButton(card);
    postpone_->setObjectName(QStringLiteral("updatePostponeButton"));
    UiEstilo::variante(postpone_, UiEstilo::Variante::text);
    col->addWidget(postpone_);
    cancel_ = new QPushButton(QStringLiteral("Cancelar Descarga"), card);
    cancel_->setObjectName(QStringLiteral("updateCancelButton"));
    UiEstilo::variante(cancel_, UiEstilo::Variante::text);
    col->addWidget(cancel_);

    // The same call serves the first attempt and the retry after an error. The screen changes only
    // when the provider reports its new state.
    connect(main_, &QPushButton::clicked, this, [this] { provider_.startDownloadAndInstall(); });
    connect(postpone_, &QPushButton::clicked, this, [this] { provider_.dismissOptional(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { provider_.cancelDownload(); });
    connect(&provider_, &AutoUpdaterProvider::changed, this, &WindowsUpdateBlockingScreen::render);
    render();
}

// A status other than error, downloading or installing is drawn as an update on offer: refresh
// symbol, "Nueva Versión Disponible" and the install button.
void WindowsUpdateBlockingScreen::render() {
    const AutoUpdaterState& s = provider_.state();
    const bool error = s.status == UpdaterStatus::error;
    const bool downloading = s.status == UpdaterStatus::downloading;
    const bool installing = s.status == UpdaterStatus::installing;
    const QColor colour = error ? QColor::fromRgba(AppTheme::kWarning) : QColor::fromRgba(kAccent);
    const QString symbol = error ? AppGlyphs::warning() : (downloading || installing) ? AppGlyphs::download() : AppGlyphs::refresh();
    if (auto* icono = qobject_cast<UiIcono*>(icon_)) {
        icono->setSimbolo(symbol);
        icono->setDisco(colour, 72);
    }

    title_->setText(error ? QStringLiteral("Error de Actualización")
                    : installing ? QStringLiteral("Instalando y Reiniciando")
                    : downloading ? QStringLiteral("Descargando Actualización")
                                  : QStringLiteral("Nueva Versión Disponible"));
    // The general sentence replaces only an absent error message. Without an error the same text
    // stays through offer, download and installation.
    text_->setText(error ? s.errorMessage.value_or(QStringLiteral("Ocurrió un error al procesar la actualización."))
                         : QStringLiteral("Hay una nueva versión de Cobalu Merkando lista para instalarse con mejoras de "
                                          "estabilidad y rendimiento."));
    previousBox_->setVisible(s.previousUpdateMessage.has_value());
    previous_->setText(s.previousUpdateMessage.value_or(QString()));
    // A known version such as "2.1.0" shows as "v2.1.0"; an empty one shows the word "Actual"
    // instead of a lone "v".
    currentVersion_->setText(s.currentVersion.isEmpty() ? QStringLiteral("Actual") : QStringLiteral("v") + s.currentVersion);
    newVersion_->setText(s.latestVersion ? QStringLiteral("v") + s.latestVersion->version : QStringLiteral("Nueva"));
    // Two things may be missing, the latest version or its notes, and both give an empty string.
    // Trimming serves only the visibility test: notes made of blanks hide the box, others are
    // shown with their spacing intact.
    const QString notes = s.latestVersion ? s.latestVersion->notasVersion.value_or(QString()) : QString();
    notesBox_->setVisible(!notes.trimmed().isEmpty());
    notes_->setText(notes);

    progressRow_->setVisible(downloading || installing);
    statusMessage_->setText(s.statusMessage);
    // The cast drops the fraction, so a progress of 0.999 reads 99% and not 100%. While
    // installing, the text is fixed at 100% whatever progress holds.
    percent_->setText(installing ? QStringLiteral("100%") : QString::number(int(s.progress * 100)) + QStringLiteral("%"));
    // A range of 0 to 0 turns the bar into a busy indicator without a measured value. Other states
    // must put the range back, or the bar would stay busy. Thousandths move it more finely than
    // the text: 0.4567 gives 456 of 1000 beside 45%.
    if (installing) bar_->setRange(0, 0);
    else {
        bar_->setRange(0, 1000);
        bar_->setValue(int(s.progress * 1000));
    }
    // The row is also visible while installing, when there is no download to measure, so this line
    // is hidden separately.
    megabytes_->setVisible(downloading);
    megabytes_->setText(s.downloadedMbText());

    // An optional update can be left, and so can a mandatory one with canPostpone. With
    // isMandatory true and canPostpone false, both the postpone and the cancel button stay hidden.
    const bool mayLeave = !s.isMandatory || s.canPostpone;
    // Visible after an error too, where it is the way to try again.
    main_->setVisible(!downloading && !installing);
    main_->setText(error ? QStringLiteral("Reintentar Actualización") : QStringLiteral("Actualizar e Instalar Ahora"));
    postpone_->setVisible(!downloading && !installing && mayLeave);
    postpone_->setText(s.canPostpone ? QStringLiteral("Continuar al sistema (posponer actualización)")
                                     : QStringLiteral("Recordar más tarde"));
    // Cancelling is offered during the download alone; once installing starts, none of the three
    // buttons is visible.
    cancel_->setVisible(downloading && mayLeave);
}
