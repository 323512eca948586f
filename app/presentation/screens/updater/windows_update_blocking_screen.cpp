#include "presentation/screens/updater/windows_update_blocking_screen.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/providers/updater/auto_updater_provider.h"

namespace {

QLabel* label(const QString& text, QWidget* parent, const char* name, const char* role = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    if (role) l->setProperty("role", QString::fromLatin1(role));
    return l;
}

QVBoxLayout* versionColumn(const QString& caption, QLabel* value, QWidget* parent) {
    auto* col = new QVBoxLayout;
    auto* c = new QLabel(caption, parent);
    c->setProperty("role", QStringLiteral("caption"));
    c->setAlignment(Qt::AlignCenter);
    value->setAlignment(Qt::AlignCenter);
    col->addWidget(c);
    col->addWidget(value);
    return col;
}

}  // namespace

WindowsUpdateBlockingScreen::WindowsUpdateBlockingScreen(AutoUpdaterProvider& provider, QWidget* parent)
    : QWidget(parent), provider_(provider) {
    setObjectName(QStringLiteral("WindowsUpdateBlockingScreen"));
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    const AppTheme& t = AppTheme::current();
    const QString accent = AppTheme::css(QColor::fromRgba(kAccent));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* canvas = new QWidget;
    scroll->setWidget(canvas);
    auto* center = new QHBoxLayout(canvas);
    center->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceXl, AppTheme::kSpaceL, AppTheme::kSpaceXl);
    auto* card = new QFrame(canvas);
    card->setProperty("card", true);
    card->setMaximumWidth(540);
    center->addStretch();
    center->addWidget(card, 1, Qt::AlignVCenter);
    center->addStretch();

    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceM);
    icon_ = new QLabel(card);
    icon_->setAlignment(Qt::AlignCenter);
    icon_->setFixedSize(72, 72);
    col->addWidget(icon_, 0, Qt::AlignHCenter);
    title_ = label(QString(), card, "updateTitle", "title");
    title_->setAlignment(Qt::AlignCenter);
    col->addWidget(title_);
    text_ = label(QString(), card, "updateText", "muted");
    text_->setAlignment(Qt::AlignCenter);
    col->addWidget(text_);

    previousBox_ = new QFrame(card);
    previousBox_->setObjectName(QStringLiteral("previousUpdateBox"));
    previousBox_->setStyleSheet(QStringLiteral("#previousUpdateBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                    .arg(AppTheme::css(AppTheme::withAlpha(AppTheme::kWarning, 0.12)),
                                         AppTheme::css(AppTheme::withAlpha(AppTheme::kWarning, 0.5))));
    auto* prevRow = new QHBoxLayout(previousBox_);
    auto* warn = new QLabel(previousBox_);
    warn->setPixmap(AppIcons::pixmap(AppIcons::warning(), QColor::fromRgba(AppTheme::kWarning), 20, devicePixelRatioF()));
    prevRow->addWidget(warn, 0, Qt::AlignTop);
    previous_ = label(QString(), previousBox_, "previousUpdateMessage");
    prevRow->addWidget(previous_, 1);
    col->addWidget(previousBox_);

    auto* versions = new QHBoxLayout;
    currentVersion_ = label(QString(), card, "currentVersion");
    newVersion_ = label(QString(), card, "newVersion");
    newVersion_->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(accent));
    versions->addLayout(versionColumn(QStringLiteral("Versión actual"), currentVersion_, card));
    auto* arrow = new QLabel(AppIcons::forward(), card);
    arrow->setAlignment(Qt::AlignCenter);
    versions->addWidget(arrow);
    versions->addLayout(versionColumn(QStringLiteral("Nueva versión"), newVersion_, card));
    col->addLayout(versions);

    notesBox_ = new QFrame(card);
    notesBox_->setObjectName(QStringLiteral("notesBox"));
    notesBox_->setStyleSheet(QStringLiteral("#notesBox { background: %1; border-radius: 12px; }")
                                 .arg(AppTheme::css(t.background)));
    auto* notesCol = new QVBoxLayout(notesBox_);
    auto* notesTitle = new QLabel(QStringLiteral("Novedades de esta versión:"), notesBox_);
    notesTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    notesCol->addWidget(notesTitle);
    notes_ = label(QString(), notesBox_, "releaseNotes", "muted");
    notesCol->addWidget(notes_);
    col->addWidget(notesBox_);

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
    bar_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(accent));
    progressCol->addWidget(bar_);
    megabytes_ = label(QString(), progressRow_, "updateMegabytes", "caption");
    megabytes_->setAlignment(Qt::AlignRight);
    progressCol->addWidget(megabytes_);
    col->addWidget(progressRow_);

    main_ = new QPushButton(card);
    main_->setObjectName(QStringLiteral("updateMainButton"));
    main_->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(accent));
    col->addWidget(main_);
    postpone_ = new QPushButton(card);
    postpone_->setObjectName(QStringLiteral("updatePostponeButton"));
    postpone_->setProperty("variant", QStringLiteral("text"));
    col->addWidget(postpone_);
    cancel_ = new QPushButton(QStringLiteral("Cancelar Descarga"), card);
    cancel_->setObjectName(QStringLiteral("updateCancelButton"));
    cancel_->setProperty("variant", QStringLiteral("text"));
    col->addWidget(cancel_);

    connect(main_, &QPushButton::clicked, this, [this] { provider_.startDownloadAndInstall(); });
    connect(postpone_, &QPushButton::clicked, this, [this] { provider_.dismissOptional(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { provider_.cancelDownload(); });
    connect(&provider_, &AutoUpdaterProvider::changed, this, &WindowsUpdateBlockingScreen::render);
    render();
}

void WindowsUpdateBlockingScreen::render() {
    const AutoUpdaterState& s = provider_.state();
    const bool error = s.status == UpdaterStatus::error;
    const bool downloading = s.status == UpdaterStatus::downloading;
    const bool installing = s.status == UpdaterStatus::installing;
    const QColor colour = error ? QColor::fromRgba(AppTheme::kWarning) : QColor::fromRgba(kAccent);
    const QString symbol = error ? AppIcons::warning() : (downloading || installing) ? AppIcons::download() : AppIcons::refresh();
    icon_->setStyleSheet(QStringLiteral("background: %1; border-radius: 36px;").arg(AppTheme::css(colour)));
    icon_->setPixmap(AppIcons::pixmap(symbol, Qt::white, 36, devicePixelRatioF()));

    title_->setText(error ? QStringLiteral("Error de Actualización")
                    : installing ? QStringLiteral("Instalando y Reiniciando")
                    : downloading ? QStringLiteral("Descargando Actualización")
                                  : QStringLiteral("Nueva Versión Disponible"));
    text_->setText(error ? s.errorMessage.value_or(QStringLiteral("Ocurrió un error al procesar la actualización."))
                         : QStringLiteral("Hay una nueva versión de Cobalu Merkando lista para instalarse con mejoras de "
                                          "estabilidad y rendimiento."));
    previousBox_->setVisible(s.previousUpdateMessage.has_value());
    previous_->setText(s.previousUpdateMessage.value_or(QString()));
    currentVersion_->setText(s.currentVersion.isEmpty() ? QStringLiteral("Actual") : QStringLiteral("v") + s.currentVersion);
    newVersion_->setText(s.latestVersion ? QStringLiteral("v") + s.latestVersion->version : QStringLiteral("Nueva"));
    const QString notes = s.latestVersion ? s.latestVersion->notasVersion.value_or(QString()) : QString();
    notesBox_->setVisible(!notes.trimmed().isEmpty());
    notes_->setText(notes);

    progressRow_->setVisible(downloading || installing);
    statusMessage_->setText(s.statusMessage);
    percent_->setText(installing ? QStringLiteral("100%") : QString::number(int(s.progress * 100)) + QStringLiteral("%"));
    if (installing) bar_->setRange(0, 0);
    else {
        bar_->setRange(0, 1000);
        bar_->setValue(int(s.progress * 1000));
    }
    megabytes_->setVisible(downloading);
    megabytes_->setText(s.downloadedMbText());

    const bool mayLeave = !s.isMandatory || s.canPostpone;
    main_->setVisible(!downloading && !installing);
    main_->setText(error ? QStringLiteral("Reintentar Actualización") : QStringLiteral("Actualizar e Instalar Ahora"));
    postpone_->setVisible(!downloading && !installing && mayLeave);
    postpone_->setText(s.canPostpone ? QStringLiteral("Continuar al sistema (posponer actualización)")
                                     : QStringLiteral("Recordar más tarde"));
    cancel_->setVisible(downloading && mayLeave);
}
