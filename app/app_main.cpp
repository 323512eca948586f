#include "app_main.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

#include "core/platform/platform_channels.h"
#include "engine/engine_context.h"

int appMain(EngineContext* context) {
    if (!context || !context->view) return 1;
    PlatformChannels::setMessenger(context->messenger);
    // First screen until start-up is built.
    auto* root = new QLabel(QStringLiteral("Cobalu merkando"), context->view);
    root->setObjectName(QStringLiteral("rootPlaceholder"));
    root->setAlignment(Qt::AlignCenter);
    QFont font = root->font();
    font.setPointSize(28);
    font.setBold(true);
    root->setFont(font);
    if (context->view->layout()) context->view->layout()->addWidget(root);
    return 0;
}
