#include "presentation/screens/cart/nota_item_sheet.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QTextCursor>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/draggable_sheet.h"

NotaItemSheet::NotaItemSheet(const std::optional<QString>& nota, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NotaItemSheet"));
    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, 0, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceS);
    auto* caption = new QLabel(QStringLiteral("NOTAS"), this);
    caption->setProperty("role", QStringLiteral("caption"));
    caption->setFont(t.font(11, QFont::Bold));
    col->addWidget(caption);

    field_ = new QPlainTextEdit(this);
    field_->setObjectName(QStringLiteral("notaField"));
    field_->setPlaceholderText(QStringLiteral("Escribe aquí las notas o indicaciones para el negocio…"));
    field_->setPlainText(nota.value_or(QString()).left(kMaxChars));
    field_->setTabChangesFocus(true);
    const int line = QFontMetrics(field_->font()).lineSpacing();
    field_->setFixedHeight(line * 3 + 22);
    col->addWidget(field_);
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("notaCounter"));
    counter_->setProperty("role", QStringLiteral("muted"));
    counter_->setAlignment(Qt::AlignRight);
    col->addWidget(counter_);
    connect(field_, &QPlainTextEdit::textChanged, this, &NotaItemSheet::limitar);
    limitar();

    auto* row = new QHBoxLayout;
    row->setSpacing(AppTheme::kSpaceS);
    auto* cancelarBtn = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelarBtn->setProperty("variant", QStringLiteral("secondary"));
    auto* guardarBtn = new QPushButton(QStringLiteral("Guardar nota"), this);
    cancelarBtn->setMinimumHeight(46);
    guardarBtn->setMinimumHeight(46);
    row->addWidget(cancelarBtn, 1);
    row->addWidget(guardarBtn, 1);
    col->addLayout(row);
    connect(cancelarBtn, &QPushButton::clicked, this, &NotaItemSheet::cancelar);
    connect(guardarBtn, &QPushButton::clicked, this, [this] {
        Haptics::medium();
        emit guardar();
    });
    QTimer::singleShot(0, field_, [f = QPointer<QPlainTextEdit>(field_)] {
        if (!f) return;
        f->setFocus();
        f->moveCursor(QTextCursor::End);
    });
}

void NotaItemSheet::limitar() {
    const QString text = field_->toPlainText();
    if (text.size() > kMaxChars) {
        const QSignalBlocker block(field_);
        field_->setPlainText(text.left(kMaxChars));
        field_->moveCursor(QTextCursor::End);
    }
    counter_->setText(QStringLiteral("%1/%2").arg(field_->toPlainText().size()).arg(kMaxChars));
}

QString NotaItemSheet::counterText() const { return counter_->text(); }

QCoro::Task<std::optional<QString>> NotaItemSheet::show(QWidget* context, std::optional<QString> nota) {
    Q_UNUSED(context);
    auto* body = new NotaItemSheet(nota);
    auto* sheet = new DraggableSheet(body);
    QPointer<NotaItemSheet> guard(body);
    QString texto;
    connect(body, &NotaItemSheet::cancelar, sheet, [sheet] { sheet->done(0); });
    connect(body, &NotaItemSheet::guardar, sheet, [sheet, body, &texto] {
        texto = body->field()->toPlainText().trimmed();
        sheet->done(1);
    });
    const int code = co_await Navigator::navigatorKey()->showSheet(sheet);
    if (code != 1) co_return std::nullopt;
    co_return texto;
}
